/*
 * Turns delays, interpolations and update loops into coroutines and starts them on the singleton
 * helper. The typed forms go through StartTyped, which folds the value mixing into a plain
 * progress callback and calls Lerp; Lerp checks the duration and builds LerpRoutine. DelayedCall,
 * Lerp and Run all end in StartOnHelper. Coroutine parameters are taken by value because the frame
 * outlives the call that made it, and a reference to a caller's local would dangle after the first
 * wait.
 */
#include "framework/routine_helper.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/runtime.h"

namespace framework {

namespace {

using engine::Routine;
using Action = RoutineHelper::Action;
using ProgressCallback = RoutineHelper::ProgressCallback;

Routine DelayedCallRoutine(float delay, Action action, bool unscaledTime) {
    if (unscaledTime)
        co_await engine::WaitRealSeconds(delay);
    else
        co_await engine::WaitSeconds(delay);
    if (action) action();
}

Routine LerpRoutine(float duration, Curve curve, ProgressCallback onUpdate, Action onComplete,
                    bool unscaledTime, bool fixedUpdate) {
    // Kept as a double so that the subtraction below is done before narrowing to float; short
    // intervals then stay exact even when the clock has grown large.
    const double start = RoutineHelper::GetCurrentTime(unscaledTime, fixedUpdate);
    // Capturing by reference holds across the waits because curve and onUpdate live in this
    // coroutine's frame. Only the plain form clamps here: for a duration of 0.5 and a tick 0.6 s
    // after the start, progress is 1.2, so onUpdate gets 1 without a curve and curve(1.2) with
    // one.
    auto report = [&](float progress) {
        if (onUpdate) onUpdate(curve.empty() ? engine::Clamp01(progress) : curve.Evaluate(progress));
    };
    report(0);
    while (true) {
        if (fixedUpdate)
            co_await engine::NextFixedStep();
        else
            co_await engine::EndOfFrame();
        // A duration of 0 would divide 0 by 0 while the clock stands still (time scale 0).
        const float progress =
            duration > 0 ? static_cast<float>(
                               (RoutineHelper::GetCurrentTime(unscaledTime, fixedUpdate) - start) / duration)
                         : 1.0f;
        report(progress);
        // Written as a negation so that a NaN progress ends the loop too; the final report has
        // already been made by then, ahead of onComplete.
        if (!(progress < 1)) break;
    }
    if (onComplete) onComplete();
}

Routine RunRoutine(Action onUpdate, std::function<bool()> isRunning, Action onComplete, bool fixedUpdate) {
    while (true) {
        if (fixedUpdate)
            co_await engine::NextFixedStep();
        else
            co_await engine::EndOfFrame();
        if (onUpdate) onUpdate();
        // The emptiness test must come first, since calling an empty std::function throws.
        if (!isRunning || !isRunning()) break;
    }
    if (onComplete) onComplete();
}

// Negative and NaN durations become 0 with a warning, while 0 itself passes silently. NaN needs
// its own test because NaN < 0 is false.
float CheckedDuration(float duration) {
    if (duration < 0 || std::isnan(duration)) {
        engine::Log::Warning("RoutineHelper: interpolation duration {} is not valid; completing at once",
                             duration);
        return 0;
    }
    return duration;
}

// The typed forms: Lerp's timing, with the progress mapped to a value between from and to.
template <class V, class Mix>
engine::RoutineHandle StartTyped(V from, V to, float duration, Curve curve,
                                 RoutineHelper::ValueCallback<V> onUpdate,
                                 RoutineHelper::ValueCallback<V> onComplete, bool unscaledTime,
                                 bool fixedUpdate, Mix mix) {
    // Left empty when there is no onUpdate, so LerpRoutine skips the curve and the mixing
    // altogether; a wrapper round an empty callback would look callable and throw.
    ProgressCallback update;
    if (onUpdate)
        update = [from, to, mix, onUpdate = std::move(onUpdate)](float t) {
            // The clamp flattens a curve that overshoots: going from 10 to 20, a curve output of
            // 1.1 gives 20, not 21.
            onUpdate(mix(from, to, engine::Clamp01(t)));
        };
    Action complete;
    // Hands over the captured end value itself rather than the last mixed one, so rounding in the
    // mix does not reach onComplete.
    if (onComplete) complete = [to, onComplete = std::move(onComplete)] { onComplete(to); };
    return RoutineHelper::Lerp(duration, std::move(curve), std::move(update), std::move(complete),
                               unscaledTime, fixedUpdate);
}

// Each mix takes from, to and a t that StartTyped has already clamped.
constexpr auto kMixFloat = [](float a, float b, float t) { return engine::Lerp(a, b, t); };
constexpr auto kMixVector = [](engine::Vec3 a, engine::Vec3 b, float t) {
    return engine::Vec3::Lerp(a, b, t);
};
constexpr auto kMixColor = [](engine::Color a, engine::Color b, float t) {
    return engine::Color::Lerp(a, b, t);
};
const auto kMixRotation = [](float a, float b, float t) { return RoutineHelper::NlerpDegrees(a, b, t); };

}  // namespace

// The routine belongs to the helper, not to the caller. When Instance gives null, the routine is
// discarded along with the parameter.
engine::RoutineHandle RoutineHelper::StartOnHelper(engine::Routine routine) {
    RoutineHelper* helper = Instance();
    if (!helper) return {};
    return helper->StartRoutine(std::move(routine));
}

engine::RoutineHandle RoutineHelper::DelayedCall(float delay, Action action, bool unscaledTime) {
    return StartOnHelper(DelayedCallRoutine(delay, std::move(action), unscaledTime));
}

// The empty Curve selects the clamped, linear report in LerpRoutine.
engine::RoutineHandle RoutineHelper::Lerp(float duration, ProgressCallback onUpdate, Action onComplete,
                                          bool unscaledTime, bool fixedUpdate) {
    return Lerp(duration, Curve(), std::move(onUpdate), std::move(onComplete), unscaledTime, fixedUpdate);
}

// The typed forms arrive here as well, so this one check covers their durations too.
engine::RoutineHandle RoutineHelper::Lerp(float duration, Curve curve, ProgressCallback onUpdate,
                                          Action onComplete, bool unscaledTime, bool fixedUpdate) {
    return StartOnHelper(LerpRoutine(CheckedDuration(duration), std::move(curve), std::move(onUpdate),
                                     std::move(onComplete), unscaledTime, fixedUpdate));
}

engine::RoutineHandle RoutineHelper::LerpFloat(float from, float to, float duration,
                                               ValueCallback<float> onUpdate, ValueCallback<float> onComplete,
                                               bool unscaledTime, bool fixedUpdate) {
    return StartTyped(from, to, duration, Curve(), std::move(onUpdate), std::move(onComplete), unscaledTime,
                      fixedUpdate, kMixFloat);
}

engine::RoutineHandle RoutineHelper::LerpFloat(float from, float to, float duration, Curve curve,
                                               ValueCallback<float> onUpdate, ValueCallback<float> onComplete,
                                               bool unscaledTime, bool fixedUpdate) {
    return StartTyped(from, to, duration, std::move(curve), std::move(onUpdate), std::move(onComplete),
                      unscaledTime, fixedUpdate, kMixFloat);
}

engine::RoutineHandle RoutineHelper::LerpVector3(engine::Vec3 from, engine::Vec3 to, float duration,
                                                 ValueCallback<engine::Vec3> onUpdate,
                                                 ValueCallback<engine::Vec3> onComplete, bool unscaledTime,
                                                 bool fixedUpdate) {
    return StartTyped(from, to, duration, Curve(), std::move(onUpdate), std::move(onComplete), unscaledTime,
                      fixedUpdate, kMixVector);
}

engine::RoutineHandle RoutineHelper::LerpVector3(engine::Vec3 from, engine::Vec3 to, float duration,
                                                 Curve curve, ValueCallback<engine::Vec3> onUpdate,
                                                 ValueCallback<engine::Vec3> onComplete, bool unscaledTime,
                                                 bool fixedUpdate) {
    return StartTyped(from, to, duration, std::move(curve), std::move(onUpdate), std::move(onComplete),
                      unscaledTime, fixedUpdate, kMixVector);
}

// The angles are plain floats, and only the mix differs from LerpFloat: halfway from 350 to 10
// this gives 360, where LerpFloat would give 180.
engine::RoutineHandle RoutineHelper::LerpQuaternion(float fromDegrees, float toDegrees, float duration,
                                                    ValueCallback<float> onUpdate,
                                                    ValueCallback<float> onComplete, bool unscaledTime,
                                                    bool fixedUpdate) {
    return StartTyped(fromDegrees, toDegrees, duration, Curve(), std::move(onUpdate), std::move(onComplete),
                      unscaledTime, fixedUpdate, kMixRotation);
}

engine::RoutineHandle RoutineHelper::LerpQuaternion(float fromDegrees, float toDegrees, float duration,
                                                    Curve curve, ValueCallback<float> onUpdate,
                                                    ValueCallback<float> onComplete, bool unscaledTime,
                                                    bool fixedUpdate) {
    return StartTyped(fromDegrees, toDegrees, duration, std::move(curve), std::move(onUpdate),
                      std::move(onComplete), unscaledTime, fixedUpdate, kMixRotation);
}

engine::RoutineHandle RoutineHelper::LerpColor(engine::Color from, engine::Color to, float duration,
                                               ValueCallback<engine::Color> onUpdate,
                                               ValueCallback<engine::Color> onComplete, bool unscaledTime,
                                               bool fixedUpdate) {
    return StartTyped(from, to, duration, Curve(), std::move(onUpdate), std::move(onComplete), unscaledTime,
                      fixedUpdate, kMixColor);
}

engine::RoutineHandle RoutineHelper::LerpColor(engine::Color from, engine::Color to, float duration,
                                               Curve curve, ValueCallback<engine::Color> onUpdate,
                                               ValueCallback<engine::Color> onComplete, bool unscaledTime,
                                               bool fixedUpdate) {
    return StartTyped(from, to, duration, std::move(curve), std::move(onUpdate), std::move(onComplete),
                      unscaledTime, fixedUpdate, kMixColor);
}

engine::RoutineHandle RoutineHelper::Run(Action onUpdate, std::function<bool()> isRunning, Action onComplete,
                                         bool /*unscaledTime*/, bool fixedUpdate) {
    return StartOnHelper(
        RunRoutine(std::move(onUpdate), std::move(isRunning), std::move(onComplete), fixedUpdate));
}

void RoutineHelper::StopRoutine(const engine::RoutineHandle& handle) {
    // The qualified name is needed: this static function hides the Component method, so a plain
    // StopRoutine(handle) would call itself without end.
    if (RoutineHelper* helper = Existing()) helper->engine::Component::StopRoutine(handle);
}

void RoutineHelper::StopAllRoutines() {
    // Qualified for the same reason as in StopRoutine.
    if (RoutineHelper* helper = Existing()) helper->engine::Component::StopAllRoutines();
}

// The clocks need not agree with one another, so an interpolation must pass the same two flags for
// its start and for each later reading, as LerpRoutine does.
double RoutineHelper::GetCurrentTime(bool unscaledTime, bool fixedUpdate) {
    const engine::Time& time = engine::Runtime::Current().time();
    if (fixedUpdate) return unscaledTime ? time.fixedUnscaledTime() : time.fixedTime();
    return unscaledTime ? time.unscaledTime() : time.time();
}

// Works on half angles. For 350 to 10 at t = 0.5, a is about (-0.996, 0.087) and b about (0.996,
// 0.087); their dot product is negative, so b is flipped. The blend is then (-0.996, 0), which
// reads as a half angle of 180 and a result of 360.
float RoutineHelper::NlerpDegrees(float fromDegrees, float toDegrees, float t) {
    // A rotation about z is the unit quaternion (w, z) = (cos(a/2), sin(a/2)).
    const float ha = fromDegrees * engine::kDeg2Rad * 0.5f;
    const float hb = toDegrees * engine::kDeg2Rad * 0.5f;
    const float aw = std::cos(ha), az = std::sin(ha);
    float bw = std::cos(hb), bz = std::sin(hb);
    if (aw * bw + az * bz < 0) {  // q and -q are one rotation: take the nearer, for the shorter arc
        bw = -bw;
        bz = -bz;
    }
    // Normalising would not change the angle atan2 reads, so it is left out.
    const float w = aw + (bw - aw) * t;
    const float z = az + (bz - az) * t;
    // Doubling undoes the half angle. atan2 stays within half a turn, so mixed lies between -360
    // and 360 and may be whole turns away from fromDegrees.
    const float mixed = 2.0f * std::atan2(z, w) * engine::kRad2Deg;
    // Express the result within half a turn of `from`, so successive values are continuous.
    float delta = std::fmod(mixed - fromDegrees, 360.0f);
    // fmod keeps the sign of its input and stays inside one turn, so a single correction is
    // enough. For 350 to 10 at t = 1, mixed is -350: the remainder of -700 is -340, which becomes
    // 20 and gives 370. Exactly half a turn always comes out as +180.
    if (delta > 180.0f) delta -= 360.0f;
    if (delta <= -180.0f) delta += 360.0f;
    return fromDegrees + delta;
}

}  // namespace framework
