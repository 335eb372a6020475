#pragma once
// VorrinHelper: class-level helpers shared by the game's components. This header holds the timed
// waits; further helper groups join the class as the game needs them.
#include <coroutine>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace framework {

// An awaitable for use inside routines: ends once `duration` seconds of scaled time have been
// counted, counting only frames in which the run is not paused (PauseState::IsPaused()). The pause
// is read in the routine pass of each frame. A duration of 0 or less does not wait at all.
class PauseAwareWait {
public:
    explicit PauseAwareWait(float duration) : duration_(duration) {}

    bool await_ready() const noexcept { return !(0.0f < duration_); }
    void await_suspend(std::coroutine_handle<engine::Routine::promise_type> routine);
    void await_resume() const noexcept {}

private:
    float duration_;
};

class VorrinHelper {
public:
    VorrinHelper() = delete;

    // Starts on `owner` a routine that adds up each frame's scaled delta time from 0 until the sum
    // reaches `delay`, then calls `action` (at once when delay is 0 or less). It is the owner's
    // routine: stopping the owner's routines, deactivating or destroying it cancels the call. Empty
    // handle (and a warning from the engine) when the owner is inactive.
    static engine::RoutineHandle RunAfterDelay(engine::Component& owner, float delay,
                                               std::function<void()> action);

    //   co_await VorrinHelper::WaitForSecondsRespectPause(2);
    // Waits 2 s of scaled time during which the run was not paused; see PauseAwareWait.
    static PauseAwareWait WaitForSecondsRespectPause(float duration) { return PauseAwareWait(duration); }
};

}  // namespace framework
