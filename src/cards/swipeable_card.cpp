/*
 * Turns a drag on a card into a left or right decision and plays the motion around it. Configure
 * binds the moving rect, the card data and the callbacks; OnBeginDrag records the resting place,
 * OnDrag moves, tilts and fades the card, and OnEndDrag picks FlyOut or SnapBack by distance. When
 * the fly-out ends, the side's effects are applied, the card is destroyed and the side's callback
 * runs. The flags pressed_, dragging_, returning_ and decided_ keep these stages apart.
 */
#include "cards/swipeable_card.h"

#include <algorithm>
#include <cmath>

#include "cards/card_effect_executor.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/game_manager.h"

namespace game {

namespace {

// Lower limits for the calibrated distances, so a small or scaled-down card still needs a real
// swipe.
constexpr float kDecisionFloor = 80;
constexpr float kFlyOutFloor = 300;
constexpr float kVerticalFloor = 40;
constexpr float kFlyOutTiltShare = 0.85f;
// Share of the opacity lost at full progress: alpha goes from 1 down to 0.75.
constexpr float kFadeAtFullTravel = 0.25f;
constexpr float kSnapFadeShare = 0.9f;

// Null without a runtime. FlyOut and SnapBack then return before they change anything, so the card
// stays undecided where it is.
engine::TweenManager* Tweens() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current().tweens() : nullptr;
}

void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

}  // namespace

void SwipeableCard::Awake() {
    rt_ = GetComponent<engine::ui::RectTransform>();
    cg_ = GetComponent<engine::ui::CanvasGroup>();
    if (!cg_) cg_ = &gameObject().AddComponent<engine::ui::CanvasGroup>();
    // A rect that Configure set before Awake is kept. If the chosen object has no rect, the card's
    // own is used.
    if (!content_) {
        const auto& kids = gameObject().children();
        engine::GameObject* moving = kids.size() > 1 ? kids[1] : &gameObject();
        content_ = moving->GetComponent<engine::ui::RectTransform>();
        if (!content_) content_ = rt_;
    }
}

engine::ui::RectTransform* SwipeableCard::content() const {
    return content_ ? content_.Get() : rt_.Get();
}

void SwipeableCard::Configure(engine::ui::RectTransform* content, Callback onLeft, Callback onRight,
                              CardDataPtr data) {
    // Null selects the card's own rect, even if Awake had found another. This comes before the
    // calibration, which measures the content.
    content_ = content ? content : rt_.Get();
    onLeft_ = std::move(onLeft);
    onRight_ = std::move(onRight);
    if (autoCalibrate) RecalculateForContent();
    card = std::move(data);
    // Without data, the callbacks and distances above are still set and the old texts and icons
    // stay.
    if (!card) return;
    if (auto* t = titleText.Get()) t->SetText(card->displayName);
    if (auto* t = leftText.Get()) t->SetText(card->SideText(true));
    if (auto* t = rightText.Get()) t->SetText(card->SideText(false));
    if (auto* i = leftIconImage.Get()) i->SetSprite(card->iconLeft);
    if (auto* i = rightIconImage.Get()) i->SetSprite(card->iconRight);
}

void SwipeableCard::RecalculateForContent() {
    engine::ui::RectTransform* c = content();
    if (!c) return;
    const engine::Vec3 scale = c->transform().lossyScale();
    const float width = c->size().x * scale.x;
    // With no parent rect, the content's own size stands in for the parent's.
    float parentWidth = width;
    float parentHeight = c->size().y;
    if (engine::ui::RectTransform* parent = c->parentRect()) {
        const engine::Vec3 parentScale = parent->transform().lossyScale();
        parentWidth = parent->size().x * parentScale.x;
        parentHeight = parent->size().y * parentScale.y;
    }
    // With the default shares, a 500-wide card in a 500 x 700 parent at scale 1 gets a threshold
    // of 500 * 0.28 = 140, a fly-out of 500 * 0.6 = 300 and a vertical limit of 700 * 0.08 = 56.
    // The results replace any values set by hand.
    decisionThreshold = std::max(kDecisionFloor, width * thresholdPctOfWidth);
    flyOutDistance = std::max(kFlyOutFloor, parentWidth * flyOutPctOfParentWidth);
    maxVertical_ = std::max(kVerticalFloor, parentHeight * maxVerticalPct);
}

// ---- dragging ----

namespace {

// A canvas point in the space of the content's parent (canvas space when it has none).
engine::Vec2 InParentSpace(const engine::ui::RectTransform& content, engine::Vec2 canvasPoint) {
    engine::Vec2 local = canvasPoint;
    if (const engine::ui::RectTransform* parent = content.parentRect())
        parent->CanvasPointToLocal(canvasPoint, local);
    return local;
}

}  // namespace

void SwipeableCard::OnBeginDrag(engine::ui::PointerEventData& e) {
    engine::ui::RectTransform* c = content();
    if (!c || decided_) return;
    const bool wasReturning = returning_;
    StopTweens();
    // Grabbed again on its way back: it still belongs where it was returning to, not mid-way.
    if (!wasReturning) {
        startPos_ = c->anchoredPosition();
        startRotZ_ = c->transform().localRotation;
    }
    returning_ = false;
    // From where the finger went down, so the whole travel counts towards the drag threshold.
    startPointerLocal_ = InParentSpace(*c, e.pressPosition);
    // Pressed but not yet dragging: OnDrag waits for startDragThreshold before it moves the card.
    dragging_ = false;
    pressed_ = true;
}

void SwipeableCard::OnDrag(engine::ui::PointerEventData& e) {
    engine::ui::RectTransform* c = content();
    if (!c || decided_ || !pressed_) return;
    // Both points go through the same conversion, so the difference is in the parent's units and
    // can be added to startPos_.
    const engine::Vec2 d = InParentSpace(*c, e.position) - startPointerLocal_;
    if (!dragging_) {
        // With the default of 14, a shorter movement leaves the card still. Once passed, dragging_
        // stays set, so coming back within 14 units still moves the card.
        if (d.Length() < startDragThreshold) return;
        dragging_ = true;
    }
    engine::Vec2 target{startPos_.x + d.x, std::clamp(startPos_.y + d.y, -maxVertical_, maxVertical_)};
    // Below 1, the card covers that share of the remaining way per drag event: at 0.5, a card at 0
    // with its target at 100 goes to 50.
    if (followLerp < 0.999f) {
        const engine::Vec2 now = c->anchoredPosition();
        target = now + (target - now) * engine::Clamp01(followLerp);
    }
    c->SetAnchoredPosition(target);
    // Progress comes from the card's place, not the finger's, so tilt, fade and release agree even
    // when the card lags. With a threshold of 140, 70 to the right gives 0.5: rotation -6 at a
    // maxTilt of 12, and alpha 0.875.
    const float p = std::clamp((target.x - startPos_.x) / decisionThreshold, -1.0f, 1.0f);
    c->transform().localRotation = -maxTilt * p;
    SetAlpha(1 - kFadeAtFullTravel * std::abs(p));
    OnSwipeProgress.Raise(p);
}

void SwipeableCard::OnEndDrag(engine::ui::PointerEventData& /*e*/) {
    engine::ui::RectTransform* c = content();
    if (!c || decided_ || !pressed_) return;
    pressed_ = false;
    dragging_ = false;
    // Distance alone decides, not speed. With a threshold of 140, exactly -140 flies out left,
    // while 139 snaps back.
    const float dx = c->anchoredPosition().x - startPos_.x;
    if (dx <= -decisionThreshold)
        FlyOut(true);
    else if (dx >= decisionThreshold)
        FlyOut(false);
    else
        SnapBack();
}

// ---- leaving ----

void SwipeableCard::FlyOut(bool isLeft) {
    engine::ui::RectTransform* c = content();
    engine::TweenManager* tweens = Tweens();
    if (!c || !tweens || decided_) return;
    decided_ = true;
    pressed_ = dragging_ = false;
    // Tweens left from a snap-back would pull against the exit on the same targets.
    StopTweens();
    const float s = isLeft ? -1.0f : 1.0f;
    const engine::Vec2 from = c->anchoredPosition();
    tweens
        ->To(
            c, [c] { return c->anchoredPosition(); }, [c](engine::Vec2 v) { c->SetAnchoredPosition(v); },
            engine::Vec2{from.x + s * flyOutDistance, from.y}, flyOutDuration)
        .SetEase(engine::Ease::InCubic)
        .SetUpdate(true);
    tweens
        ->RotateLocal(c->gameObject(), c->transform().localRotation + s * kFlyOutTiltShare * maxTilt,
                      flyOutDuration)
        .SetEase(engine::Ease::InCubic)
        .SetUpdate(true);
    engine::Handle<SwipeableCard> self(this);
    // The fade carries the completion and lasts as long as the move and the turn, so the effects
    // apply once the card has left. The handle lets the completion give up if the card was
    // destroyed earlier.
    tweens
        ->To(
            cg_.Get(), [this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 0.0f, flyOutDuration)
        .SetEase(engine::Ease::InCubic)
        .SetUpdate(true)
        .OnComplete([self, isLeft] {
            if (!self) return;
            // The callbacks outlive the card: it is destroyed by the side's handler.
            const Callback after = isLeft ? self->onLeft_ : self->onRight_;
            if (isLeft)
                self->OnSwipeLeft();
            else
                self->OnSwipeRight();
            if (after) after();
        });
    // Listeners hear 0 and the tutorial step is reported at the moment of decision, before the
    // effects are applied.
    OnSwipeProgress.Raise(0);
    GameManager::seams.Tutorial().StepCompleted(TutorialStepsEnum::PlaceRoom);
}

void SwipeableCard::SnapBack() {
    engine::ui::RectTransform* c = content();
    engine::TweenManager* tweens = Tweens();
    if (!c || !tweens) return;
    StopTweens();
    tweens
        ->To(
            c, [c] { return c->anchoredPosition(); }, [c](engine::Vec2 v) { c->SetAnchoredPosition(v); },
            startPos_, snapBackDuration)
        .SetEase(snapEase)
        .SetUpdate(true);
    // Cleared when the turn back ends, which takes as long as the move. Until then a new grab
    // keeps startPos_ and startRotZ_.
    returning_ = true;
    engine::Handle<SwipeableCard> self(this);
    tweens->RotateLocal(c->gameObject(), startRotZ_, snapBackDuration)
        .SetEase(snapEase)
        .SetUpdate(true)
        .OnComplete([self] {
            if (self) self->returning_ = false;
        });
    // Slightly shorter than the move, 0.9 * 0.18 = 0.162 seconds by default, so the card is opaque
    // just before it comes to rest.
    tweens
        ->To(
            cg_.Get(), [this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 1.0f,
            kSnapFadeShare * snapBackDuration)
        .SetUpdate(true);
    OnSwipeProgress.Raise(0);
}

void SwipeableCard::Apply(bool isLeft) {
    // A card without data applies nothing but is still closed. The pick is noted before its
    // effects run.
    if (card) {
        GameManager::seams.AutoPlay().NotePick(card->cardId, isLeft);
        CardEffectExecutor::Apply(isLeft ? card->left : card->right);
    }
    Close();
}

void SwipeableCard::OnSwipeLeft() {
    Apply(true);
}

void SwipeableCard::OnSwipeRight() {
    Apply(false);
}

void SwipeableCard::Close() {
    gameObject().scene().Destroy(gameObject());
}

// ---- faces ----

void SwipeableCard::ShowBack() {
    // ShowFront puts startSprite back on the face, so ShowBack has to come first to save it. The
    // title is left as it is.
    if (auto* image = bg.Get()) {
        startSprite = image->sprite();
        image->SetSprite(cardBack);
    }
    SetShown(leftIconImage.Get(), false);
    SetShown(rightIconImage.Get(), false);
    SetShown(leftText.Get(), false);
    SetShown(rightText.Get(), false);
}

void SwipeableCard::ShowFront() {
    if (auto* image = bg.Get()) image->SetSprite(startSprite);
    SetShown(leftIconImage.Get(), true);
    SetShown(rightIconImage.Get(), true);
    SetShown(leftText.Get(), true);
    SetShown(rightText.Get(), true);
}

// ---- helpers ----

void SwipeableCard::StopTweens() {
    engine::TweenManager* tweens = Tweens();
    if (!tweens) return;
    // The targets must match those the tweens were started on: the content rect for the move, its
    // game object for the turn, the group for the fade. A tween on another target would need its
    // own line here to be stopped by a grab.
    if (engine::ui::RectTransform* c = content()) {
        tweens->KillTweensOf(c);
        tweens->KillTweensOf(&c->gameObject());
    }
    tweens->KillTweensOf(cg_.Get());
}

void SwipeableCard::SetAlpha(float alpha) {
    if (auto* g = cg_.Get()) g->alpha = alpha;
}

float SwipeableCard::Alpha() const {
    // Without a group the card counts as opaque.
    const auto* g = cg_.Get();
    return g ? g->alpha : 1;
}

}  // namespace game
