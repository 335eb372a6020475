/*
 * Exercises coroutine routines started on a component: when they resume, which clock their waits
 * count, and what ends them early. The fixture puts one object with an Owner in the scene. Tests
 * start routines on it, drive frames with Step, and read locals that the routines write through
 * pointers. Step without a frame length advances 1/60 s, which is what the frame counts below are
 * worked out from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

class Owner : public Component {};

class RoutineTest : public testing_support::RuntimeTest {
protected:
    Owner& owner = scene().CreateObject("owner").AddComponent<Owner>();
};

// Writes *done only once the wait is over, so the caller still reads 0 while the routine waits or
// after it was stopped. The pointer has to stay valid for as long as the routine can resume.
Routine WaitThenMark(float seconds, bool real, int* done) {
    if (real)
        co_await WaitRealSeconds(seconds);
    else
        co_await WaitSeconds(seconds);
    *done = 1;
}

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    std::vector<int> seen;
    // The vector comes in as a parameter, not as a capture: a coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object and are reached through it.
    auto r = [](std::vector<int>* s) -> Routine {
        s->push_back(1);
        co_await NextFrame();
        s->push_back(2);
    };
    owner.StartRoutine(r(&seen));
    EXPECT_EQ(seen, std::vector<int>{1});
    Step();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

struct TimeScaleCase {
    float scale;
    bool real;
    int framesUntilDone;  // at 60 frames a second, for a 0.5 s wait; -1: never
};

class RoutineTimeScaleTest : public RoutineTest, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(RoutineTimeScaleTest, WaitSecondsFollowsTheClockItReads) {
    const auto& c = GetParam();
    time().SetTimeScale(c.scale);
    int done = 0;
    owner.StartRoutine(WaitThenMark(0.5f, c.real, &done));
    int frames = 0;
    // The cap of 200 ends the case that never finishes. Otherwise frames holds the steps needed:
    // 0.5 s is 30 frames at scale 1, and 15 at scale 2, where a frame counts as 1/30 s.
    while (!done && frames < 200) {
        Step();
        ++frames;
    }
    if (c.framesUntilDone < 0)
        EXPECT_EQ(done, 0);
    else
        EXPECT_EQ(frames, c.framesUntilDone);
}

// Scale 0 tells the two clocks apart: the scaled wait never ends, while the real one still takes
// 30 frames.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScaleTest,
                         ::testing::Values(TimeScaleCase{1, false, 30}, TimeScaleCase{2, false, 15},
                                           TimeScaleCase{0, false, -1}, TimeScaleCase{0, true, 30},
                                           TimeScaleCase{2, true, 30}));

TEST_F(RoutineTest, AHeldWaitCountsOnlyTheFramesItIsNotHeld) {
    bool held = false;
    int done = 0;
    auto r = [](bool* h, int* d) -> Routine {
        co_await WaitSecondsUnlessHeld(0.1f, [h] { return *h; });
        *d = 1;
    };
    owner.StartRoutine(r(&held, &done));
    // The wait needs six frames of 1/60 s. Three count here, the 20 held ones add nothing, and the
    // two after the release make five, still one short.
    Step(3);
    held = true;
    Step(20);
    EXPECT_EQ(done, 0);
    held = false;
    Step(2);
    EXPECT_EQ(done, 0);
    Step(1);  // the sixth frame that counted: 0.1 s
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, ChainedWaitsCarryTheirOvershoot) {
    // 0.1 s waits at 1/60 s frames: without carrying the overshoot, each wait would round up to
    // 7 frames (0.1167 s) and ten of them would take 70 frames instead of 60.
    int done = 0;
    auto r = [](int* d) -> Routine {
        for (int i = 0; i < 10; ++i) co_await WaitSeconds(0.1f);
        *d = 1;
    };
    owner.StartRoutine(r(&done));
    Step(59);
    EXPECT_EQ(done, 0);
    // Ten waits add up to 1 s, or 60 frames. Stepping to frame 61 leaves one frame of slack for
    // float rounding.
    Step(2);
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsTheRoutineAndCleansUpLocals) {
    auto token = std::make_shared<int>(0);
    int after = 0;
    auto r = [](std::shared_ptr<int> t, int* a) -> Routine {
        co_await WaitSeconds(1);
        *a = *t + 1;
    };
    owner.StartRoutine(r(token, &after));
    // One reference is the test's own, the other is the copy held in the suspended coroutine's
    // frame.
    EXPECT_EQ(token.use_count(), 2);
    scene().Destroy(owner.gameObject());
    // Two seconds of frames, twice the wait: a routine that survived its owner would have written
    // to after by now.
    Step(120);
    EXPECT_EQ(after, 0);
    // Back to one only if the coroutine frame was destroyed, which runs the destructors of its
    // parameters.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(rt().routines().Count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutines) {
    int done = 0;
    owner.StartRoutine(WaitThenMark(0.1f, false, &done));
    owner.gameObject().SetActive(false);
    // Switching the owner on again must not revive the routine; the 30 frames that follow are far
    // more than the six it needed.
    owner.gameObject().SetActive(true);
    Step(30);
    EXPECT_EQ(done, 0);
}

TEST_F(RoutineTest, DeactivatingStopsTheRoutinesLeftAfterOthersOfTheSameOwnerEnded) {
    int finished = 0, stopped = 0, kept = 0;
    Owner& other = scene().CreateObject("other").AddComponent<Owner>();
    // Routines of this owner first end in three ways: one returns without waiting, one waits its
    // time out, one is stopped by id. The routine started after them must still stop with the
    // owner.
    owner.StartRoutine([]() -> Routine { co_return; }());  // ends at once
    owner.StartRoutine(WaitThenMark(0.05f, false, &finished));
    RoutineHandle cancelled = owner.StartRoutine(WaitThenMark(0.05f, false, &stopped));
    rt().routines().Stop(cancelled.id());
    Step(10);
    ASSERT_EQ(finished, 1);
    int left = 0;
    owner.StartRoutine(WaitThenMark(0.1f, false, &left));
    other.StartRoutine(WaitThenMark(0.1f, false, &kept));
    owner.gameObject().SetActive(false);
    Step(30);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(left, 0) << "the owner's last routine must stop with it";
    EXPECT_EQ(kept, 1) << "another component's routine runs on";
}

TEST_F(RoutineTest, WaitsOnAnotherRoutineAndOnNestedRoutines) {
    std::vector<int> order;
    auto inner = [](std::vector<int>* o) -> Routine {
        co_await WaitSeconds(0.2f);
        o->push_back(1);
    };
    auto outer = [inner](std::vector<int>* o) -> Routine {
        co_await inner(o);
        o->push_back(2);
    };
    owner.StartRoutine(outer(&order));
    // The inner wait takes twelve frames, so nothing has run after 11. By frame 13 the inner
    // routine has ended and the outer one has continued.
    Step(11);
    EXPECT_TRUE(order.empty());
    Step(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    int done = 0;
    RoutineHandle first = owner.StartRoutine(WaitThenMark(0.1f, false, &done));
    auto waiter = [](RoutineHandle h, int* d) -> Routine {
        co_await h;
        *d += 10;
    };
    owner.StartRoutine(waiter(first, &done));
    // The first routine sets done to 1 and the waiter then adds 10. In the opposite order the
    // assignment would overwrite the 10 and leave 1.
    Step(8);
    EXPECT_EQ(done, 11);
}

TEST_F(RoutineTest, EndOfFrameAndFixedStepWaits) {
    std::vector<std::string> seen;
    struct Marker : Component {
        std::vector<std::string>* seen;
        explicit Marker(std::vector<std::string>* s) : seen(s) {}
        void LateUpdate() override { seen->push_back("late"); }
    };
    owner.gameObject().AddComponent<Marker>(&seen);
    auto r = [](std::vector<std::string>* s) -> Routine {
        co_await EndOfFrame();
        s->push_back("end");
        co_await NextFixedStep();
        s->push_back("fixed");
    };
    owner.StartRoutine(r(&seen));
    // Two frames of 0.01 s make up one fixed step of 0.02 s. EndOfFrame resumes after LateUpdate,
    // but the fixed step runs before it, so "fixed" lands ahead of the second "late".
    Step(1, 0.01);  // no fixed step yet
    EXPECT_EQ(seen, (std::vector<std::string>{"late", "end"}));
    Step(1, 0.01);  // the first fixed step is due
    EXPECT_EQ(seen, (std::vector<std::string>{"late", "end", "fixed", "late"}));
}

TEST_F(RoutineTest, StoppingFromInsideTheRoutineIsSafe) {
    int after = 0;
    RoutineHandle self;
    auto r = [](Owner* o, RoutineHandle* me, int* a) -> Routine {
        // A routine runs at once up to its first wait, before StartRoutine has returned the
        // handle. Waiting a frame first makes sure *me has been assigned.
        co_await NextFrame();
        o->StopRoutine(*me);
        // The stop has to take hold here at the latest: nothing after this wait may run.
        co_await NextFrame();
        *a = 1;
    };
    self = owner.StartRoutine(r(&owner, &self, &after));
    Step(5);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    int checks = 0, done = 0;
    bool flag = false;
    auto r = [](int* c, bool* f, int* d) -> Routine {
        co_await WaitUntil([c, f] {
            ++*c;
            return *f;
        });
        *d = 1;
    };
    owner.StartRoutine(r(&checks, &flag, &done));
    // Three frames give three checks; an extra check when the routine starts would make it four.
    Step(3);
    EXPECT_EQ(checks, 3);
    flag = true;
    Step();
    EXPECT_EQ(done, 1);
}

}  // namespace
