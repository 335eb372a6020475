#pragma once
// Shared by the tween tests: a fresh runtime whose frames may be long (so one frame can cross
// several steps), a linear tween of a plain float, and callback counters.
#include <gtest/gtest.h>

#include "engine/tween/tween_manager.h"
#include "support/runtime_fixture.h"

namespace tween_testing {

class TweenTest : public testing_support::RuntimeTest {
protected:
    TweenTest() { time().SetMaximumDeltaTime(1.0f); }

    engine::TweenManager& tw() { return rt().tweens(); }

    // A linear tween of v that belongs to no object; v must outlive the test's steps.
    engine::TweenHandle Tween(float& v, float end, float duration) {
        float* p = &v;
        return tw()
            .To(
                nullptr, [p] { return *p; }, [p](float x) { *p = x; }, end, duration)
            .SetEase(engine::Ease::Linear);
    }
};

struct Calls {
    int start = 0, update = 0, step = 0, complete = 0, kill = 0;
};

// Hooks every callback of the tween up to the counters.
inline engine::TweenHandle Counted(engine::TweenHandle h, Calls& c) {
    return h.OnStart([&c] { ++c.start; })
        .OnUpdate([&c] { ++c.update; })
        .OnStepComplete([&c] { ++c.step; })
        .OnComplete([&c] { ++c.complete; })
        .OnKill([&c] { ++c.kill; });
}

}  // namespace tween_testing
