#pragma once
// The tween manager: makes tweens and runs them, once per frame after the routines
// (Runtime::Step). Reach it with Runtime::Current().tweens().
//
// Every tween made here starts playing by itself; the returned TweenHandle adjusts it (ease, delay,
// loops, callbacks) before it starts. A tween made during Tick (from a callback) first moves on the
// next Tick. A value tween reads its start value when it starts, after its delay, not when it is
// made.
//
// Targets: a value tween belongs to a target object. It writes only while the target lives; once
// the target is destroyed the tween ends quietly (no further getter, setter or callback call), so
// getters and setters may capture raw pointers to the target itself. A null target is allowed for
// tweens that belong to nothing; their getters and setters must then stay valid on their own.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine {

class GameObject;
class Tintable;
namespace detail {
class TweenNode;
}

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // ---- value tweens: from the getter's value at the start to endValue over `duration` seconds ----
    TweenHandle To(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                   float endValue, float duration);
    TweenHandle To(Object* target, std::function<Vec2()> getter, std::function<void(Vec2)> setter,
                   Vec2 endValue, float duration);
    TweenHandle To(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                   Vec3 endValue, float duration);
    TweenHandle To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
                   Color endValue, float duration);
    // A number from `from` to `to`, handed to onValue at each update.
    TweenHandle Value(Object* target, float from, float to, float duration,
                      std::function<void(float)> onValue);

    // ---- a scene object's transform; the object is the target ----
    TweenHandle Move(GameObject& object, Vec3 endWorldPosition, float duration);
    TweenHandle MoveLocal(GameObject& object, Vec3 endLocalPosition, float duration);
    TweenHandle Scale(GameObject& object, Vec3 endLocalScale, float duration);
    TweenHandle Scale(GameObject& object, float endLocalScale, float duration);  // all three axes
    // Degrees about z, counter-clockwise, taken as plain numbers (350 to 10 turns back through 180).
    TweenHandle Rotate(GameObject& object, float endWorldDegrees, float duration);
    TweenHandle RotateLocal(GameObject& object, float endLocalDegrees, float duration);

    // ---- a drawable's colour; the drawable (a component) is the target ----
    // A Tintable that is not an engine Object has no lifetime to follow: it is refused with an error
    // and the handle is inactive.
    TweenHandle Tint(Tintable& drawable, Color endColor, float duration);
    TweenHandle Fade(Tintable& drawable, float endAlpha, float duration);  // keeps the colour

    // ---- timelines ----
    // An empty sequence; fill it with Append, Join, Insert and the rest before it starts.
    TweenHandle Sequence();
    // Runs callback after `delay` seconds of scaled time, or of real time when `unscaled`. A delay of
    // 0 runs it at the next Tick.
    TweenHandle DelayedCall(float delay, std::function<void()> callback, bool unscaled = false);

    // ---- by target ----
    // Kills every tween that belongs to target or has a step that does (a whole sequence goes);
    // with `complete` they first jump to their end. Returns how many were killed. A null target
    // matches nothing.
    int KillTweensOf(const Object* target, bool complete = false);
    template <class T>
    int KillTweensOf(const Handle<T>& target, bool complete = false) {
        return KillTweensOf(static_cast<const Object*>(target.Get()), complete);
    }
    // Whether any active tween (paused ones too) belongs to target or has a step that does.
    bool IsTweening(const Object* target) const;
    int KillAll(bool complete = false);
    // Tweens still running or waiting (those inside sequences are counted with their sequence).
    std::size_t ActiveCount() const;

    // The ease a new value tween starts with.
    Ease defaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

    // Advances every running tween: with scaledDelta, or with unscaledDelta for those set to
    // unscaled update. Seconds; negative or non-finite deltas count as 0. Called by Runtime::Step.
    void Tick(float scaledDelta, float unscaledDelta);

private:
    TweenHandle Adopt(std::shared_ptr<detail::TweenNode> node);
    template <class T>
    TweenHandle MakeTo(Object* target, std::function<T()> getter, std::function<void(T)> setter, T endValue,
                       float duration);

    std::vector<std::shared_ptr<detail::TweenNode>> tweens_;  // outermost tweens, in creation order
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace engine
