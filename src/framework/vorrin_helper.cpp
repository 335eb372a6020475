#include "framework/vorrin_helper.h"

#include <utility>

#include "framework/pause_state.h"

namespace framework {

namespace {

engine::Routine RunAfterDelayRoutine(float delay, std::function<void()> action) {
    if (delay > 0) {
        co_await engine::WaitPerFrame([elapsed = 0.0f, delay](float deltaTime, float) mutable {
            elapsed += deltaTime;
            return elapsed >= delay;
        });
    }
    if (action) action();
}

}  // namespace

void PauseAwareWait::await_suspend(std::coroutine_handle<engine::Routine::promise_type> routine) {
    engine::WaitPerFrame([elapsed = 0.0f, duration = duration_](float deltaTime, float) mutable {
        if (!PauseState::IsPaused()) elapsed += deltaTime;
        return !(elapsed < duration);
    }).await_suspend(routine);
}

engine::RoutineHandle VorrinHelper::RunAfterDelay(engine::Component& owner, float delay,
                                                  std::function<void()> action) {
    return owner.StartRoutine(RunAfterDelayRoutine(delay, std::move(action)));
}

}  // namespace framework
