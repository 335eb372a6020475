#pragma once
// CardSelect: the three-card offer (popup CardSelect = 12). It deals three room or hero cards
// (Card) face down into its slots, flips them and waits for the player to drag them onto the
// tower (card_placement), one after another. The hand completes when all three are placed, when
// the player presses "SKIP" (always shown once the cards are face up, so no tower state can leave
// the offer stuck), or when the auto-player can place no more. Completing zooms the camera back to the
// battle, restores the time scale and runs the completion callback given to Init.
//
// While shown the time scale is 0 (the previous one is restored when hidden) and the enemies'
// tower target takes no hits; every animation runs in real time. The popup is kept across scene
// loads with the screen canvas, so it reaches the run's managers through their Existing() each
// time. Game thread only.
#include <functional>
#include <string>
#include <vector>

#include "cards/card.h"
#include "engine/core/handle.h"
#include "feedback/ui_burst.h"
#include "feedback/ui_sequence_animator.h"
#include "ui/ui_element_base.h"
#include "vocab/character_data.h"
#include "vocab/room_data.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

class CardSelect : public UI_Popup {
public:
    static constexpr int kSlots = 3;
    static constexpr float kDimmerAlpha = 0.85f;
    static constexpr float kDimmerSeconds = 0.25f;

    // ---- authored ----
    std::vector<engine::Handle<engine::ui::RectTransform>> cardBase;  // the three slots
    engine::Handle<engine::ui::RectTransform> bannerObj;
    float delayBetweenCards = 0.12f;
    engine::Handle<engine::ui::Image> blackBG;
    std::vector<engine::Handle<UiBurst>> cardPopupPS;  // one per slot
    engine::Handle<UISequenceAnimator> psAnims;        // optional: the banner's sparkle
    engine::Handle<engine::ui::Button> skipButton;     // hidden until the cards are face up
    std::string cardTemplate = "RoomHeroCard";         // Catalog template carrying a Card

    // ---- state ----
    std::vector<engine::Handle<Card>> CardGameObjects;  // the dealt cards, slot order
    std::function<void()> onComplete;
    float prevTimeScale = 1;

    // Zooms in to placement (which pauses the run), stores the callback, deals and animates the
    // cards, lifts the units above the dimmer and shows the bottom bar.
    void Init(CardType aType, std::function<void()> aOnComplete);
    // Destroys the previous cards and deals three new ones of the type (Room when no built room
    // lacks a hero).
    void SetupCards(CardType aType);
    void AnimateCardsWithFlip();
    void ShowBackground(bool showBG);
    // The hero data of the equipped roster heroes, in roster order.
    std::vector<CharacterDataPtr> GetEquippedCharacterPool() const;
    // The rooms that are the home room of at least one equipped hero, in allRooms order.
    std::vector<RoomDataPtr> GetConnectedRoomPool() const;
    // Clears the stored callback, restores the time scale and hides the cards. idx, the clicked
    // card's place, stays for the buttons that call it: every click ends the offer the same way.
    void ClickedPerk(int idx);
    // A card of the hand was placed: the hand completes once every card is.
    void OnCardPlaced();
    // With the auto-player: places the cards one by one, each time a hero that has a free home
    // room first, else the room the tower wants most, until none can go; then completes the
    // offer, so an unattended run never waits here.
    void TryAutoPlaceCards();
    // Ends the offer once: zoom back to the battle, time scale restored, the callback run.
    void CompleteOffer();
    bool completed() const { return completed_; }
    // Says on the banner, for a few seconds, why a dropped card came back.
    void ShowMiss(const std::string& reason);
    // While a room card is held the banner shows the energy there is to build with.
    void ShowPicked(const Card& card);
    // The banner's own words, shown again after a miss.
    static constexpr const char* kBannerText = "PLACE A CARD";

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void SetTowerTargetCollider(bool on);
    void FlipCard(int index);

    engine::ui::Text* BannerText() const;

    bool completed_ = true;
    bool firstFlipDone_ = false;
    int missSerial_ = 0;  // the latest miss restores the banner, not an earlier one
};

}  // namespace game
