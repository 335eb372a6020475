#pragma once
// SwipeableCard: the card of the two swipe offers. It follows the finger, tilts and fades with the
// drag, and on release either flies out to one side (a decision: that side's effects are applied)
// or snaps back. Drags come from the engine's EventSystem.
//
// Layout: the component sits on the card's root rect (with a CanvasGroup for the alpha); the part
// that moves is the content rect (by default the root's second child when it has more than one).
// All motion runs on unscaled time: the game is frozen while an offer is open.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_data.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/easing.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

// A float event with subscribe / unsubscribe by id.
class ProgressEvent {
public:
    using Listener = std::function<void(float)>;
    int Subscribe(Listener listener) {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void Unsubscribe(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    // A copy, so a listener may unsubscribe while it runs.
    void Raise(float value) const {
        const auto copy = listeners_;
        for (const auto& l : copy) l.second(value);
    }
    std::size_t size() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

class SwipeableCard : public engine::Component,
                      public engine::ui::IBeginDragHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IEndDragHandler {
public:
    using Callback = std::function<void()>;

    // ---- tuning (canvas units, degrees, seconds) ----
    float decisionThreshold = 180;
    float maxTilt = 12;
    float flyOutDistance = 900;
    float flyOutDuration = 0.25f;
    float snapBackDuration = 0.18f;
    engine::Ease snapEase = engine::Ease::OutQuad;
    float startDragThreshold = 14;
    float followLerp = 1;  // 1: the card sits exactly under the finger
    bool autoCalibrate = true;
    float thresholdPctOfWidth = 0.28f;
    float flyOutPctOfParentWidth = 0.6f;
    float maxVerticalPct = 0.08f;

    // ---- the card shown ----
    CardDataPtr card;
    engine::Handle<engine::ui::Text> titleText, leftText, rightText;
    engine::Handle<engine::ui::Image> leftIconImage, rightIconImage;
    engine::Handle<engine::ui::Image> bg;
    std::string cardBack;     // sprite of the back face
    std::string startSprite;  // the face sprite, kept while the back shows

    // The signed drag progress: -1 full left .. 1 full right; 0 when the card is let go.
    ProgressEvent OnSwipeProgress;
    // content: the moving rect (null: the card's own rect). Recalibrates when autoCalibrate.
    void Configure(engine::ui::RectTransform* content, Callback onLeft, Callback onRight, CardDataPtr data);
    // The decision threshold, fly-out distance and vertical clamp from the content's size.
    void RecalculateForContent();

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

    // Flies out to one side; the side's effects are applied when the fade ends. Only the first
    // decision counts: a card already leaving ignores further drags and fly-outs.
    void FlyOut(bool isLeft);
    void SnapBack();
    // Apply card.left / card.right, then destroy the card.
    void OnSwipeLeft();
    void OnSwipeRight();
    void Close();
    void ShowBack();
    void ShowFront();

    engine::ui::RectTransform* content() const;
    float maxVertical() const { return maxVertical_; }
    bool dragging() const { return dragging_; }
    bool decided() const { return decided_; }

protected:
    void Awake() override;

private:
    void StopTweens();
    void SetAlpha(float alpha);
    float Alpha() const;
    void Apply(bool isLeft);

    engine::Handle<engine::ui::RectTransform> rt_, content_;
    engine::Handle<engine::ui::CanvasGroup> cg_;
    Callback onLeft_, onRight_;
    engine::Vec2 startPointerLocal_, startPos_;
    float startRotZ_ = 0;
    float maxVertical_ = 40;
    bool dragging_ = false;
    bool pressed_ = false;    // a drag began on this card and has not ended
    bool returning_ = false;  // snapping back: a new grab keeps the place it is returning to
    bool decided_ = false;
};

}  // namespace game
