#pragma once
// ImageTweener: a looping or entry tween of one UI image (or any scene object), in real time so it
// also plays while the game is frozen.
//
//   Rotation360Loop  turns about z to -360 degrees over rotationDuration, linear, forever
//   Pulse            scale 1 -> 1.2 over pulseSpeed (ease-out-quad), forever as a yoyo
//   ButtonPress      scale to 0.9 in 0.1 s (ease-out-quad), back to 1 in 0.2 s (ease-out-back)
//   SingleAnimation  enters from offsetAmount towards entryDirection back to its place over
//                    singleAnimDuration with entryEase (needs a RectTransform; the place is the
//                    anchored position it had on its first use)
//
// ApplyTween() kills the running tween first, so calling it again restarts the effect. The tween
// belongs to this object: it ends with it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace game {

class ImageTweener : public engine::Component {
public:
    enum class TweenType { Rotation360Loop = 0, Pulse = 1, ButtonPress = 2, SingleAnimation = 3 };
    enum class EntryDirection { Top = 0, Bottom = 1, Left = 2, Right = 3 };

    TweenType tweenType = TweenType::Rotation360Loop;
    float rotationDuration = 2;
    float pulseSpeed = 0.5f;
    // Started by a TweenNotifier above it, and by screens that restart the tweens below them.
    bool applyTweenInStart = false;
    engine::Ease entryEase = engine::Ease::OutBack;
    EntryDirection entryDirection = EntryDirection::Top;
    float offsetAmount = 200;
    float singleAnimDuration = 0.4f;

    void ApplyTween();
    // Stops the running tween where it is.
    void KillTween();
    bool isTweening() const { return active_.IsActive(); }

private:
    engine::TweenHandle active_;
    bool placeRemembered_ = false;
    engine::Vec2 place_;
};

// The unit step of each entry direction (Top is +y).
engine::Vec2 EntryOffset(ImageTweener::EntryDirection direction);

// ApplyTween() on every ImageTweener below `root` (root included, inactive ones too); with
// `onlyStartFlagged` only those whose applyTweenInStart is set.
void ApplyTweensBelow(engine::GameObject& root, bool onlyStartFlagged);
// KillTween() on every ImageTweener below `root` (root included, inactive ones too).
void KillTweensBelow(engine::GameObject& root);

}  // namespace game
