#pragma once
// Card: a room or hero card of the three-card offer (CardSelect), on the screen canvas.
//
// A Room card carries the RoomData to build on the tower grid; a Character card carries the hero
// data whose hero moves into a room. The player picks a card up and drags it over the tower: the
// card glides to the finger over kGlideSeconds (real time, so it works while the offer holds the
// time scale at 0) and then follows it in the parent rect's space. Releasing it asks
// card_placement to place it under the finger; a placed card gives a medium haptic, hides and
// calls onComplete (the offer's completion), anything else glides it back to its slot.
//
// The template (card_select_content.cpp) authors the faces: a child "Content" holding the face
// background, picture, title, description and the two type icons; toDisable lists what hides
// while dragging. Owned by the offer popup; game thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_events.h"
#include "vocab/character_data.h"
#include "vocab/room_data.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

// The face colour of a card style ("cardbg_magic", "cardbg_magic_upgrade", ...); the plain face for
// an empty or unknown style (with a warning for an unknown one).
engine::Color FaceColour(std::string_view style);

class Card : public engine::Component,
             public engine::ui::IBeginDragHandler,
             public engine::ui::IDragHandler,
             public engine::ui::IEndDragHandler {
public:
    static constexpr float kGlideSeconds = 0.2f;         // pick-up glide to the finger
    static constexpr float kIconScaleSeconds = 0.3f;     // icon pop at pick-up
    static constexpr float kRoomIconScale = 0.7383271f;  // a room card's icon while dragged
    static constexpr float kReturnSeconds = 0.25f;       // glide back to the slot after a miss

    CardType cardType = CardType::Random;
    RoomDataPtr roomData;
    CharacterDataPtr characterData;
    engine::Handle<engine::ui::RectTransform> rectTransform;
    engine::Vec2 originalPos;      // anchored position at the start of the last drag
    engine::Vec2 originalIconPos;  // the icon's anchored position at creation
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Image> bg;
    engine::Handle<engine::ui::Text> Title;
    engine::Handle<engine::ui::Text> Description;
    bool isLerping = false;
    float lerpTime = 0;
    engine::Vec2 lerpStartPos;
    engine::Vec3 originalScaleIcon{1, 1, 1};
    std::vector<engine::Handle<engine::GameObject>> toDisable;
    std::function<void()> onComplete;
    // Told why a card dropped where it cannot go came back (the offer shows it to the player).
    std::function<void(const std::string& reason)> onMissed;
    // Told when the card is picked up (the offer shows what the player has to spend).
    std::function<void(const Card& card)> onPicked;
    engine::Handle<engine::ui::RectTransform> theCanvas;
    std::string cardBack = "cardbg_back";
    // Authored, optional: the back's pattern, drawn over the whole face while the back shows.
    engine::Handle<engine::GameObject> backCover;
    engine::Handle<engine::ui::Image> cardTypeIcon;
    engine::Handle<engine::ui::Image> damageTypeIcon;
    std::string startSprite;

    // A provisional set-up from the run's data: a room card on an empty tower, otherwise a room
    // (one in four) or a hero when a built room still lacks a hero. Sets only the data and icon.
    void SetupRandom();
    void Setup(RoomDataPtr aData, std::function<void()> AonComplete);
    void Setup(CharacterDataPtr aData, std::function<void()> AonComplete);
    // The back hides the picture, title and type icons and shows cardBack; the front undoes it.
    void ShowBack();
    void ShowFront();
    bool showingBack() const { return showingBack_; }
    // The card style the face background shows now ("cardbg_magic", cardBack while the back shows).
    const std::string& faceStyle() const { return faceStyle_; }
    bool IsCharacter() const { return cardType == CardType::Character; }
    bool IsRoom() const { return cardType == CardType::Room; }

    // A medium haptic: the feedback of a placement.
    void ShakePlace();
    // The auto-player's placement: the card's room on a valid cell, or its hero in a free room
    // (one of its home type first). Completes the offer when placed; returns whether it was.
    bool TryAutoPlace();
    // Whether the card could be placed anywhere now (see card_placement).
    bool CanBePlaced() const;

    // True between pick-up and release.
    bool dragging() const { return dragging_; }
    // True once the card was placed: it no longer takes the pointer.
    bool placed() const { return placed_; }

    void Awake() override;
    void Update() override;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

private:
    // Canvas space (y up) -> the card's anchored position under its parent; false when the
    // parent cannot invert (scale 0).
    bool CanvasToAnchored(engine::Vec2 canvasPoint, engine::Vec2& anchored) const;
    void SetIconSprite(const std::string& sprite);
    void ApplyStyle(const std::string& style);
    void SetFace(const std::string& background, const std::string& title, const std::string& typeIcon,
                 const std::string& damageIcon);
    void FinishPlacement();
    void ReturnToSlot();
    void SetDragLook(bool dragging);
    // The moving face of the card: its second child (see the template).
    engine::ui::RectTransform* ContentRect() const;

    std::string faceStyle_;
    engine::Vec2 restPos_;  // the face's pose in the dealt fan, restored after a miss
    float restTilt_ = 0;
    bool showingBack_ = false;
    bool dragging_ = false;
    bool placed_ = false;
};

}  // namespace game
