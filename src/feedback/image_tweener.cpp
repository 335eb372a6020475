/*
 * Plays one of four effects on its object, chosen by tweenType. ApplyTween clears the old tween
 * through KillTween, builds the new one, keeps its handle in active_ and lastly sets it to real
 * time. The two functions ending in Below do the same work for a whole subtree.
 */
#include "feedback/image_tweener.h"

#include "engine/core/game_object.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

constexpr float kPulseScale = 1.2f;
constexpr float kPressScale = 0.9f;
constexpr float kPressDown = 0.1f;
constexpr float kPressUp = 0.2f;

}  // namespace

engine::Vec2 EntryOffset(ImageTweener::EntryDirection direction) {
    switch (direction) {
        case ImageTweener::EntryDirection::Bottom:
            return {0, -1};
        case ImageTweener::EntryDirection::Left:
            return {-1, 0};
        case ImageTweener::EntryDirection::Right:
            return {1, 0};
        // Shares the final return with values outside the enum, which therefore enter from the
        // top.
        case ImageTweener::EntryDirection::Top:
            break;
    }
    return {0, 1};
}

void ImageTweener::ApplyTween() {
    KillTween();
    if (!engine::Runtime::Exists()) return;
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    engine::GameObject& self = gameObject();
    engine::Transform& t = transform();
    switch (tweenType) {
        case TweenType::Rotation360Loop:
            // A full turn ends in the orientation it began with, so the restart shows no jump.
            active_ = tweens.RotateLocal(self, -360, rotationDuration)
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(-1, engine::LoopType::Restart);
            break;
        case TweenType::Pulse:
            // A killed pulse leaves the scale where it stopped; starting from 1.1, say, the yoyo
            // would swing between 1.1 and 1.2 instead of 1 and 1.2.
            t.localScale = {1, 1, 1};
            active_ = tweens.Scale(self, engine::Vec3{kPulseScale, kPulseScale, 1}, pulseSpeed)
                          .SetEase(engine::Ease::OutQuad)
                          .SetLoops(-1, engine::LoopType::Yoyo);
            break;
        case TweenType::ButtonPress:
            // Wider than KillTween, which ends only active_: tweens that other code started on
            // this object stop as well.
            tweens.KillTweensOf(&self);
            active_ = tweens.Sequence();
            active_.Append(tweens.Scale(self, kPressScale, kPressDown).SetEase(engine::Ease::OutQuad))
                .Append(tweens.Scale(self, 1, kPressUp).SetEase(engine::Ease::OutBack))
                .SetTarget(&self);
            break;
        case TweenType::SingleAnimation: {
            auto* rect = GetComponent<engine::ui::RectTransform>();
            if (!rect) return;
            // Remembered once, because a restart in mid-flight would read a position on the way.
            // With place y 50 and offset 200 from the top, the entry runs from 250 to 50;
            // restarted at 120, it must still end at 50.
            if (!placeRemembered_) {
                place_ = rect->anchoredPosition();
                placeRemembered_ = true;
            }
            tweens.KillTweensOf(&self);
            // Set before the tween is made, since its getter supplies the current position as the
            // start.
            rect->SetAnchoredPosition(place_ + EntryOffset(entryDirection) * offsetAmount);
            active_ =
                tweens
                    .To(
                        &self, [rect] { return rect->anchoredPosition(); },
                        [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, place_, singleAnimDuration)
                    .SetEase(entryEase);
            break;
        }
    }
    active_.SetUpdate(true);
}

void ImageTweener::KillTween() {
    if (active_.IsActive()) active_.Kill();
    // An empty handle also covers the early returns in ApplyTween, which leave no new tween
    // behind.
    active_ = {};
}

void ApplyTweensBelow(engine::GameObject& root, bool onlyStartFlagged) {
    for (ImageTweener* tweener : root.GetComponentsInChildren<ImageTweener>(true))
        if (!onlyStartFlagged || tweener->applyTweenInStart) tweener->ApplyTween();
}

void KillTweensBelow(engine::GameObject& root) {
    for (ImageTweener* tweener : root.GetComponentsInChildren<ImageTweener>(true)) tweener->KillTween();
}

}  // namespace game
