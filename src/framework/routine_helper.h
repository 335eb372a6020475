#pragma once
// RoutineHelper: delayed calls, interpolations and update loops, all run as routines on one owner,
// the RoutineHelper scene object (created on first use, kept across scene loads). They therefore
// outlive whatever object asked for them: a routine ends only when it finishes or is stopped, so a
// callback that touches a scene object must hold it by Handle and check it.
//
//   RoutineHelper::DelayedCall(0.1f, [] { ... });
//   RoutineHelper::LerpFloat(0, 1, 0.3f, [h = Handle<Image>(image)](float a) { if (h) h->alpha = a; },
//                            {}, /*unscaledTime=*/true);
//
// Ticks: an interpolation or Run loop ticks at the end of each frame, or after each physics step
// when `fixedUpdate` is set. Clocks: scaled time unless `unscaledTime` is set (see GetCurrentTime).
// Every call returns the routine's handle, empty when no helper could be had (no Runtime). Empty
// callbacks are skipped. Game thread only.
#include <functional>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "framework/singleton.h"

namespace framework {

// A mapping of interpolation progress, such as an easing function or a sampled authored curve.
// Explicit, so that a curve is never taken for a callback. An empty curve means "none".
class Curve {
public:
    Curve() = default;
    explicit Curve(std::function<float(float)> evaluate) : evaluate_(std::move(evaluate)) {}

    bool empty() const { return !evaluate_; }
    // The curve at t; t itself for an empty curve.
    float Evaluate(float t) const { return evaluate_ ? evaluate_(t) : t; }

private:
    std::function<float(float)> evaluate_;
};

class RoutineHelper : public SingletonCreate<RoutineHelper> {
public:
    using Action = std::function<void()>;
    using ProgressCallback = std::function<void(float)>;
    template <class V>
    using ValueCallback = std::function<void(V)>;

    // Waits `delay` seconds of scaled time (real time when unscaledTime), then calls `action`.
    static engine::RoutineHandle DelayedCall(float delay, Action action, bool unscaledTime = false);

    // Interpolation over `duration` seconds:
    //   1. onUpdate(0) at once;
    //   2. each tick, progress = (clock - start) / duration, and onUpdate(progress clamped to [0, 1]);
    //   3. once progress is not below 1, onComplete in that same tick, and the routine ends.
    // So the last onUpdate always sees 1. A duration of 0 (or less, which logs a warning) completes
    // on the first tick. Leave onComplete empty ({} or nullptr) for the form without it.
    static engine::RoutineHandle Lerp(float duration, ProgressCallback onUpdate, Action onComplete = {},
                                      bool unscaledTime = false, bool fixedUpdate = false);
    // As above, but onUpdate receives curve(progress) with the progress unclamped, so the last one
    // sees the curve at 1 or a little beyond: a curve should hold its end value past 1. An empty
    // curve gives the plain form.
    static engine::RoutineHandle Lerp(float duration, Curve curve, ProgressCallback onUpdate,
                                      Action onComplete = {}, bool unscaledTime = false,
                                      bool fixedUpdate = false);

    // Typed interpolations between `from` and `to`: each tick onUpdate gets the linear interpolation
    // at the (curve-mapped) progress, clamped to [0, 1] so values stay between the two ends; onComplete
    // gets `to`. The timing is Lerp's.
    static engine::RoutineHandle LerpFloat(float from, float to, float duration,
                                           ValueCallback<float> onUpdate,
                                           ValueCallback<float> onComplete = {}, bool unscaledTime = false,
                                           bool fixedUpdate = false);
    static engine::RoutineHandle LerpFloat(float from, float to, float duration, Curve curve,
                                           ValueCallback<float> onUpdate,
                                           ValueCallback<float> onComplete = {}, bool unscaledTime = false,
                                           bool fixedUpdate = false);
    static engine::RoutineHandle LerpVector3(engine::Vec3 from, engine::Vec3 to, float duration,
                                             ValueCallback<engine::Vec3> onUpdate,
                                             ValueCallback<engine::Vec3> onComplete = {},
                                             bool unscaledTime = false, bool fixedUpdate = false);
    static engine::RoutineHandle LerpVector3(engine::Vec3 from, engine::Vec3 to, float duration, Curve curve,
                                             ValueCallback<engine::Vec3> onUpdate,
                                             ValueCallback<engine::Vec3> onComplete = {},
                                             bool unscaledTime = false, bool fixedUpdate = false);
    // Rotations are z angles in degrees (the game is 2D; Transform::localRotation). They are mixed as
    // their quaternions would be, normalised-linearly (not spherically): along the shorter arc, so
    // 350 -> 10 passes through 360, not 180. Values are given near `from` (350 -> 370, not 10), so
    // they are continuous; onComplete gets `to` exactly as given.
    static engine::RoutineHandle LerpQuaternion(float fromDegrees, float toDegrees, float duration,
                                                ValueCallback<float> onUpdate,
                                                ValueCallback<float> onComplete = {},
                                                bool unscaledTime = false, bool fixedUpdate = false);
    static engine::RoutineHandle LerpQuaternion(float fromDegrees, float toDegrees, float duration,
                                                Curve curve, ValueCallback<float> onUpdate,
                                                ValueCallback<float> onComplete = {},
                                                bool unscaledTime = false, bool fixedUpdate = false);
    static engine::RoutineHandle LerpColor(engine::Color from, engine::Color to, float duration,
                                           ValueCallback<engine::Color> onUpdate,
                                           ValueCallback<engine::Color> onComplete = {},
                                           bool unscaledTime = false, bool fixedUpdate = false);
    static engine::RoutineHandle LerpColor(engine::Color from, engine::Color to, float duration, Curve curve,
                                           ValueCallback<engine::Color> onUpdate,
                                           ValueCallback<engine::Color> onComplete = {},
                                           bool unscaledTime = false, bool fixedUpdate = false);

    // An update loop: each tick, onUpdate, then isRunning; once isRunning returns false (or is
    // empty), onComplete in that same tick and the routine ends. onUpdate runs at least once, on the
    // first tick. unscaledTime stays so that Run takes the options of the Lerp forms;
    // the loop reads no clock, so it changes nothing.
    static engine::RoutineHandle Run(Action onUpdate, std::function<bool()> isRunning, Action onComplete = {},
                                     bool unscaledTime = false, bool fixedUpdate = false);

    // Stop one routine of the helper, or all of them. Quiet when the helper does not exist.
    static void StopRoutine(const engine::RoutineHandle& handle);
    static void StopAllRoutines();

    // The clock the routines read, in seconds: the fixed-step clock (scaled, or unscaled) when
    // fixedUpdate, else the frame clock (scaled, or unscaled).
    static double GetCurrentTime(bool unscaledTime, bool fixedUpdate);

    // The z-rotation mix used by LerpQuaternion, for progress t in [0, 1].
    static float NlerpDegrees(float fromDegrees, float toDegrees, float t);

private:
    static engine::RoutineHandle StartOnHelper(engine::Routine routine);
};

}  // namespace framework
