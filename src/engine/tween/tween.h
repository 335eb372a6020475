#pragma once
// TweenHandle: the caller's grip on a tween made by the TweenManager (engine/tween/tween_manager.h).
//
//   auto& tw = Runtime::Current().tweens();
//   tw.Scale(label, 1.6f, 0.15f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   TweenHandle s = tw.Sequence();
//   s.Append(tw.Move(card, {0, 1, 0}, 0.3f)).Join(tw.Fade(image, 0, 0.3f)).AppendInterval(0.05f);
//
// A tween is a timeline: an optional delay, then its loops. A value tween drives one value of one
// target; a sequence is a list of steps, each a group of tweens run side by side from the step's
// start time. A tween starts on the first tick that moves it past its delay: only then does it read
// its start value. It updates with scaled time, or with unscaled time after SetUpdate(true).
//
// The handle does not own the tween (the manager does) and never dangles: once the tween has
// completed or been killed, or its manager is gone, IsActive() is false and every call is a no-op.
// Settings take effect when made before the tween starts; a tween's delay and loops must be set
// before it is added to a sequence, because they decide where the following steps go.
#include <functional>
#include <memory>

#include "engine/tween/easing.h"

namespace engine {

class Object;
class TweenManager;
namespace detail {
class TweenNode;
}

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every other loop plays backwards (a sequence too)
    Incremental,  // each loop continues from where the last ended (value tweens; a sequence restarts)
};

class TweenHandle {
public:
    TweenHandle() = default;

    // Not yet completed or killed (a tween waiting out its delay, or paused, is active).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    bool IsSequence() const;
    // Seconds of one loop (includeLoops = false) or of all loops, without the delay; -1 when it
    // loops forever; 0 for an inactive handle.
    float Duration(bool includeLoops = true) const;

    // ---- settings (return the same handle, for chaining) ----
    // Value tweens start with the manager's default ease (OutQuad), sequences with Linear. A sequence's
    // ease reshapes its whole timeline.
    TweenHandle SetEase(Ease ease, float overshoot = kDefaultOvershoot) const;
    TweenHandle SetEase(const AnimationCurve& curve) const;  // the curve maps progress 0..1 to share 0..1
    TweenHandle SetDelay(float seconds) const;
    // loops: 1 plays once, -1 (any negative) loops forever; 0 is treated as 1.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Whether the tween runs on unscaled time (it then plays at a time scale of 0). Only the
    // outermost tween's setting counts.
    TweenHandle SetUpdate(bool unscaled) const;
    // The end value is read as an offset from the start value.
    TweenHandle SetRelative(bool relative = true) const;
    // The object this tween belongs to: KillTweensOf(object) kills it, and it ends quietly once the
    // object is gone. Value tweens get theirs when made; use this for sequences and delayed calls.
    TweenHandle SetTarget(Object* target) const;

    // ---- callbacks (one of each; a later call replaces the earlier one) ----
    // None of them runs once the tween's target is gone: such a tween ends without a word.
    // When it begins playing after its delay; again after a Restart, or in each loop of a sequence
    // holding it.
    TweenHandle OnStart(std::function<void()> callback) const;
    TweenHandle OnUpdate(std::function<void()> callback) const;        // after each update of its values
    TweenHandle OnStepComplete(std::function<void()> callback) const;  // at the end of every loop
    TweenHandle OnComplete(std::function<void()> callback) const;      // once, at the end of the last loop
    TweenHandle OnKill(std::function<void()> callback) const;          // once, when it stops for any reason

    // ---- sequences (only on a handle from TweenManager::Sequence, before it starts) ----
    // The added tween must be active, not yet started and not in another sequence; it then belongs to
    // this sequence and is no longer ticked on its own.
    TweenHandle Append(const TweenHandle& tween) const;                // after everything so far
    TweenHandle Join(const TweenHandle& tween) const;                  // alongside the last added step
    TweenHandle Insert(float atTime, const TweenHandle& tween) const;  // at a time from the start
    TweenHandle AppendInterval(float seconds) const;                   // a pause at the end
    TweenHandle PrependInterval(float seconds) const;                  // a pause before everything
    TweenHandle AppendCallback(std::function<void()> callback) const;  // a call at the end
    TweenHandle InsertCallback(float atTime, std::function<void()> callback) const;

    // ---- control (of a whole tween; a tween inside a sequence is controlled through its sequence) ----
    // Stops the tween where it is (OnKill runs), or first jumps it to its end when `complete`
    // (OnComplete, then OnKill). Killing an inactive tween is harmless.
    void Kill(bool complete = false) const;
    // Jumps to the end: every step on the way is applied and every callback runs, then the tween ends.
    // A tween that loops forever ends at the end of its current loop.
    void Complete() const;
    void Pause() const;
    void Play() const;
    // Back to the start values and the start of the delay, playing.
    void Restart() const;

    bool operator==(const TweenHandle& other) const;

private:
    friend class TweenManager;
    explicit TweenHandle(std::weak_ptr<detail::TweenNode> node) : node_(std::move(node)) {}
    std::shared_ptr<detail::TweenNode> Live() const;  // the node while the tween is active, else null

    std::weak_ptr<detail::TweenNode> node_;
};

}  // namespace engine
