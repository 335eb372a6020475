#include "framework/vorrin_helper.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/pause_state.h"
#include "support/runtime_fixture.h"

using namespace engine;
using framework::PauseState;
using framework::VorrinHelper;

namespace {

constexpr double kQuarter = 0.25;  // an exact binary fraction: sums of it round to nothing

class Owner : public Component {};

class VorrinHelperTest : public testing_support::RuntimeTest {
protected:
    VorrinHelperTest() {
        PauseState::SetQuery([this] { return paused; });
    }
    ~VorrinHelperTest() override { PauseState::SetQuery({}); }

    Owner& owner = scene().CreateObject("owner").AddComponent<Owner>();
    bool paused = false;
};

// ---- RunAfterDelay ----

struct DelayCase {
    float timeScale;
    int framesUntilCalled;  // 0.5 s at 1/4 s frames; -1: never
    friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << "scale " << c.timeScale; }
};

class RunAfterDelayTest : public VorrinHelperTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(RunAfterDelayTest, CountsScaledFrameTime) {
    time().SetTimeScale(GetParam().timeScale);
    int called = 0;
    VorrinHelper::RunAfterDelay(owner, 0.5f, [&] { ++called; });
    int frames = 0;
    while (called == 0 && frames < 40) {
        Step(1, kQuarter);
        ++frames;
    }
    if (GetParam().framesUntilCalled < 0) {
        EXPECT_EQ(called, 0);
    } else {
        EXPECT_EQ(frames, GetParam().framesUntilCalled);
        Step(8, kQuarter);
        EXPECT_EQ(called, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, RunAfterDelayTest,
                         ::testing::Values(DelayCase{1, 2}, DelayCase{2, 1}, DelayCase{0.5f, 4},
                                           DelayCase{0, -1}));

TEST_F(VorrinHelperTest, RunAfterDelayEndsWithItsOwner) {
    int called = 0;
    VorrinHelper::RunAfterDelay(owner, 1, [&] { ++called; });
    Step(1, kQuarter);
    scene().Destroy(owner.gameObject());  // gone at the end of the next frame, still 1/2 s early
    Step(8, kQuarter);
    EXPECT_EQ(called, 0);
}

TEST_F(VorrinHelperTest, RunAfterDelayIsCancelledByStoppingTheOwnersRoutines) {
    int called = 0;
    VorrinHelper::RunAfterDelay(owner, 0.5f, [&] { ++called; });
    owner.StopAllRoutines();
    Step(8, kQuarter);
    EXPECT_EQ(called, 0);
}

TEST_F(VorrinHelperTest, RunAfterDelayOfZeroCallsAtOnce) {
    int called = 0;
    VorrinHelper::RunAfterDelay(owner, 0, [&] { ++called; });
    EXPECT_EQ(called, 1);
    VorrinHelper::RunAfterDelay(owner, 0, {});  // no action: nothing to call, nothing breaks
    Step(2, kQuarter);
    EXPECT_EQ(called, 1);
}

// ---- WaitForSecondsRespectPause ----

Routine WaitRespectingPause(float seconds, int* done) {
    co_await VorrinHelper::WaitForSecondsRespectPause(seconds);
    *done = 1;
}

struct PauseCase {
    const char* name;
    std::string schedule;  // one letter per 1/4 s frame: 'p' paused, 's' time scale 0, '.' playing
    int doneAfter;         // frames until a 2 s wait ends
    friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

class RespectPauseTest : public VorrinHelperTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(RespectPauseTest, CountsOnlyUnpausedScaledTime) {
    const PauseCase& c = GetParam();
    int done = 0;
    owner.StartRoutine(WaitRespectingPause(2, &done));
    int frames = 0;
    while (done == 0 && frames < 64) {
        const char mode = frames < static_cast<int>(c.schedule.size()) ? c.schedule[frames] : '.';
        paused = mode == 'p';
        time().SetTimeScale(mode == 's' ? 0.0f : 1.0f);
        Step(1, kQuarter);
        ++frames;
    }
    EXPECT_EQ(frames, c.doneAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, RespectPauseTest,
    ::testing::Values(PauseCase{"NeverPaused", "", 8},
                      // paused from the start: ends 2 s of play after the pause is lifted
                      PauseCase{"PausedFirst", "pppppp", 14},
                      // 1 s of play, 2 s paused, then the last second
                      PauseCase{"PausedInTheMiddle", "....pppppppp", 16},
                      // the global time scale at 0 counts for nothing either
                      PauseCase{"TimeStopped", "..ssss", 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VorrinHelperTest, RespectPauseOfZeroDoesNotWait) {
    int done = 0;
    paused = true;
    owner.StartRoutine(WaitRespectingPause(0, &done));
    EXPECT_EQ(done, 1);
}

TEST_F(VorrinHelperTest, ChainedPauseAwareWaitsDoNotDriftWithTheFrameRate) {
    // Ten 0.1 s waits at 1/60 s frames: each alone would end 0.0167 s late, so without carrying
    // the overshoot into the next wait the chain would take 70 frames instead of 60.
    int done = 0;
    auto chain = [](int* d) -> Routine {
        for (int i = 0; i < 10; ++i) co_await VorrinHelper::WaitForSecondsRespectPause(0.1f);
        *d = 1;
    };
    owner.StartRoutine(chain(&done));
    Step(59);
    EXPECT_EQ(done, 0);
    Step(2);
    EXPECT_EQ(done, 1);
}

TEST(PauseStateTest, WithoutAQueryTheGameCountsAsRunning) {
    PauseState::SetQuery({});
    EXPECT_FALSE(PauseState::IsPaused());
    PauseState::SetQuery([] { return true; });
    EXPECT_TRUE(PauseState::IsPaused());
    PauseState::SetQuery({});
    EXPECT_FALSE(PauseState::IsPaused());
}

}  // namespace
