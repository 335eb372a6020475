#pragma once
// SwipeOffer: what the two swipe card popups share. While shown the game is frozen (time scale 0,
// saved and restored), the enemies' tower target stops catching hits, and the heroes are lifted
// above the dimmer so the player sees whom the card will touch. A swipe applies the chosen side
// (SwipeableCard), then ResolveSwipe hands control back and closes the popup.
//
// The offer keeps no pointers into the game scene: the run's managers are looked up each time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_data.h"
#include "cards/swipeable_card.h"
#include "engine/core/handle.h"
#include "ui/canvas_controller.h"
#include "ui/ui_element_base.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class SwipeOffer : public UI_Popup {
public:
    using Callback = std::function<void()>;

    // ---- authored ----
    engine::Handle<engine::ui::RectTransform> cardAnchor;
    engine::Handle<engine::ui::Image> blackBG;
    engine::Handle<engine::ui::Image> arrow1, arrow2;
    engine::Handle<engine::ui::Text> leftText, rightText;
    // Each icon's parent object is the whole drawback badge of its side.
    engine::Handle<engine::ui::Image> leftIconImage, rightIconImage;

    // ---- the current offer ----
    engine::Handle<SwipeableCard> _card;
    float _prevTimeScale = 1;
    Callback _onComplete;

    // Builds and shows the offer of a card drawn from the card library, which decides its kind;
    // requestedType stays so that every offer opens through one call.
    void Init(CardType requestedType, Callback onComplete);
    // Builds and shows the offer of a given card (a card that gave way to the re-roll comes back).
    virtual void Offer(CardDataPtr card, Callback onComplete) = 0;
    // Ends the offer after the chosen side was applied.
    void ResolveSwipe(bool isLeft);
    // Gives way to another offer without applying anything: the card goes, the camera and the
    // heroes are put back, and a completion callback is handed over that opens this popup again
    // with the same card, so the offer is not lost; the offer's own completion follows when that
    // card is decided. (The popup is hidden by the
    // offer that opens next). No value while the offer is deciding or resolving: then it must run
    // its course.
    std::optional<Callback> HandOver();

    void FadeBG(bool show);
    void AnimateArrows(bool intro);
    void SetupNegatives();
    static std::vector<EffectStep> GetNegative(const std::optional<EffectBundle>& bundle);
    // A step that costs the player: heroes lost or rerolled, or health taken. Destroying enemies
    // is no drawback.
    static bool IsNegative(const EffectStep& step);
    // The badge's words and picture for a drawback: the step's own hint when it has one, else
    // what it costs ("-20% HP", "-2 heroes", "Team rerolled").
    static std::string DrawbackText(const EffectStep& step);
    static std::string DrawbackIcon(const EffectStep& step);
    // The moving part of a card: its child "ContentRoot"; else the first child with an image whose
    // name has no "shadow" in it; else the card itself.
    static engine::ui::RectTransform* GetContentRoot(SwipeableCard& card);

    // Heroes above the dimmer (true) or back on the battlefield (false).
    static void LiftHeroes(bool aboveDimmer);

protected:
    virtual CanvasPopups PopupId() const = 0;
    // The card this offer draws when it opens.
    virtual CardDataPtr Draw() const = 0;
    // Seconds between the dimmer's fade and the arrows' intro.
    virtual float ArrowsDelay() const { return 0; }

    // Steps 1 to 4 of opening: the camera framing, a fresh card from `templateName` showing `card`.
    // Null when no card could be made (then the offer has already been resolved).
    SwipeableCard* OpenWithCard(const std::string& templateName, CardDataPtr card, Callback onComplete);
    // Flies the card out to a random side a moment later when the game plays itself.
    void AutoPlayIfOn();

    void OnShow() override;
    void OnHide() override;

private:
    int offerSerial_ = 0;  // counts the offers opened on this popup
    void FillBadge(engine::ui::Image* icon, engine::ui::Text* text,
                   const std::optional<EffectBundle>& bundle);
};

}  // namespace game
