/*
 * Checks a static helper that runs delays, interpolations and repeated updates as routines on a
 * single scene object it creates on demand. An interpolation makes its first update inside the
 * call itself, while Run makes its first on the next tick; completion follows the last update in
 * the same tick. The tests start routines, move the clock with Step(frames, seconds) and compare
 * what the callbacks recorded. Two flags choose the clock: scaled or real time, and rendered
 * frames or physics steps. Binary-fraction frame lengths let progress be compared exactly.
 */
#include "framework/routine_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/runtime_fixture.h"

using namespace engine;
using framework::Curve;
using framework::RoutineHelper;

namespace {

// Exact binary fractions, so clock arithmetic has no rounding to argue about.
constexpr double kEighth = 0.125;

// Shared by the suites below that need a runtime. progress holds the values and events the order
// of calls, so a test can check that completion comes after the last update.
class RoutineHelperTest : public testing_support::RuntimeTest {
protected:
    // Records every callback of an interpolation, in order.
    std::vector<std::string> events;
    std::vector<float> progress;
    RoutineHelper::ProgressCallback RecordProgress() {
        return [this](float p) {
            progress.push_back(p);
            events.push_back("update");
        };
    }
    RoutineHelper::Action RecordComplete() {
        return [this] { events.push_back("complete"); };
    }
    int Completions() const { return static_cast<int>(std::count(events.begin(), events.end(), "complete")); }
};

// ---- the helper itself ----

TEST_F(RoutineHelperTest, RunsOnOneKeptHelperObject) {
    // Empty callbacks are accepted, and two requests of different kinds must share the one object.
    RoutineHelper::DelayedCall(1, {});
    RoutineHelper::Lerp(1, {});
    ASSERT_NE(RoutineHelper::Existing(), nullptr);
    EXPECT_EQ(scene().FindObjectsOfType<RoutineHelper>().size(), 1u);
    EXPECT_EQ(RoutineHelper::Existing()->gameObject().name, "RoutineHelper");
    EXPECT_TRUE(RoutineHelper::Existing()->gameObject().keptOnLoad());
}

TEST_F(RoutineHelperTest, RoutinesOutliveTheObjectThatAskedForThem) {
    struct Requester : Component {
        int* fired;
        std::vector<float>* values;
        Requester(int* f, std::vector<float>* v) : fired(f), values(v) {}
        void Start() override {
            // The lambdas copy the pointers out of the component instead of capturing this,
            // because the component is destroyed right after and the routines go on without it.
            RoutineHelper::DelayedCall(0.5f, [f = fired] { ++*f; });
            RoutineHelper::LerpFloat(0, 1, 0.5f, [v = values](float x) { v->push_back(x); });
            scene().Destroy(gameObject());
        }
    };
    int fired = 0;
    std::vector<float> values;
    GameObject& asker = scene().CreateObject("asker");
    asker.AddComponent<Requester>(&fired, &values);
    Handle<GameObject> askerHandle(&asker);
    Step(1, kEighth);
    EXPECT_FALSE(askerHandle);
    Step(4, kEighth);
    EXPECT_EQ(fired, 1);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1.0f);
}

TEST_F(RoutineHelperTest, RoutinesContinueThroughASceneLoad) {
    rt().catalog().RegisterScene("Next", [](Scene& s) { s.CreateObject("fresh"); });
    int fired = 0;
    RoutineHelper::DelayedCall(0.5f, [&] { ++fired; });
    // Time waited before the load counts: 2/8 s here and 1/8 s in the frame after the load make
    // 0.375 s, and the next frame reaches 0.5 s and fires.
    Step(2, kEighth);
    scene().Load("Next");
    Step(1, kEighth);
    EXPECT_EQ(scene().name(), "Next");
    EXPECT_EQ(fired, 0);
    Step(1, kEighth);
    EXPECT_EQ(fired, 1);
}

// ---- DelayedCall ----

struct DelayCase {
    float timeScale;
    bool unscaledTime;
    int framesUntilFired;  // 0.5 s delay at 1/60 s frames; -1: never
    friend void PrintTo(const DelayCase& c, std::ostream* os) {
        *os << "scale " << c.timeScale << (c.unscaledTime ? ", unscaled" : ", scaled");
    }
};

class DelayedCallTest : public RoutineHelperTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedCallTest, WaitsOnTheClockItWasAskedFor) {
    const DelayCase& c = GetParam();
    time().SetTimeScale(c.timeScale);
    int fired = 0;
    RoutineHelper::DelayedCall(
        0.5f, [&] { ++fired; }, c.unscaledTime);
    int frames = 0;
    // The limit of 120 frames, 2 s of real time, ends the loop for the case that never fires.
    while (fired == 0 && frames < 120) {
        Step();
        ++frames;
    }
    if (c.framesUntilFired < 0) {
        EXPECT_EQ(fired, 0);
    } else {
        EXPECT_EQ(frames, c.framesUntilFired);
        Step(60);
        EXPECT_EQ(fired, 1);  // once only
    }
}

// At scale 2 the 0.5 s pass in 0.25 s of real time, 15 frames; at scale 0 the scaled clock never
// gets there. With unscaledTime the scale drops out and the count stays 30.
INSTANTIATE_TEST_SUITE_P(Clocks, DelayedCallTest,
                         ::testing::Values(DelayCase{1, false, 30}, DelayCase{2, false, 15},
                                           DelayCase{0, false, -1}, DelayCase{0, true, 30},
                                           DelayCase{2, true, 30}));

TEST_F(RoutineHelperTest, DelayedCallWithoutActionJustEnds) {
    RoutineHandle h = RoutineHelper::DelayedCall(0.25f, {});
    EXPECT_TRUE(h.IsRunning());
    Step(3, kEighth);
    EXPECT_FALSE(h.IsRunning());
}

// ---- Lerp ----

TEST_F(RoutineHelperTest, ZeroDurationUpdatesWithZeroThenOneAndCompletesOnTheNextTick) {
    RoutineHelper::Lerp(0, RecordProgress(), RecordComplete());
    // No frame has run yet, so this 0 came from inside the Lerp call.
    EXPECT_EQ(progress, std::vector<float>{0});
    EXPECT_EQ(Completions(), 0);
    time().SetTimeScale(0);  // the clock stands still: 0 / 0 must not leave it hanging
    Step();
    EXPECT_EQ(progress, (std::vector<float>{0, 1}));
    EXPECT_EQ(events, (std::vector<std::string>{"update", "update", "complete"}));
}

TEST_F(RoutineHelperTest, NegativeDurationWarnsAndCompletesAtOnce) {
    // The capture must exist before the call, since the warning is expected before any frame runs.
    // Apart from the warning, the lerp gives the values of one with zero duration: 0, then 1 and
    // completion by the next tick.
    LogCapture log;
    RoutineHelper::Lerp(-1, RecordProgress(), RecordComplete());
    EXPECT_TRUE(log.Contains("duration", LogLevel::Warning));
    Step();
    EXPECT_EQ(progress, (std::vector<float>{0, 1}));
    EXPECT_EQ(Completions(), 1);
}

struct LerpCase {
    const char* name;
    bool withCurve;
    std::vector<float> expected;  // onUpdate values for a 0.5 s lerp at 3/16 s frames
    friend void PrintTo(const LerpCase& c, std::ostream* os) { *os << c.name; }
};

class LerpProgressTest : public RoutineHelperTest, public ::testing::WithParamInterface<LerpCase> {};

TEST_P(LerpProgressTest, ReportsProgressEachFrameAndCompletesWithTheLastUpdate) {
    const LerpCase& c = GetParam();
    if (c.withCurve)
        RoutineHelper::Lerp(0.5f, Curve([](float t) { return 2 * t; }), RecordProgress(), RecordComplete());
    else
        RoutineHelper::Lerp(0.5f, RecordProgress(), RecordComplete());
    // Two frames give 0.375 s and the third 0.5625 s, so the lerp ends on a frame that overshoots
    // its 0.5 s.
    Step(2, 0.1875);
    EXPECT_EQ(Completions(), 0);
    Step(1, 0.1875);
    EXPECT_EQ(progress, c.expected);
    ASSERT_EQ(events.size(), c.expected.size() + 1);
    EXPECT_EQ(events.back(), "complete");
    Step(4, 0.1875);
    EXPECT_EQ(progress.size(), c.expected.size());  // ended
}

// Progress per frame is 0.1875 / 0.5 = 0.375. Without a curve the final 1.125 is reported as 1;
// with one, neither the curve's input nor its result is limited, so 2 * 1.125 = 2.25 reaches
// onUpdate.
INSTANTIATE_TEST_SUITE_P(Forms, LerpProgressTest,
                         ::testing::Values(LerpCase{"Plain", false, {0, 0.375f, 0.75f, 1}},
                                           // the curve sees the raw progress, 1.125 on the last tick
                                           LerpCase{"Curve", true, {0, 0.75f, 1.5f, 2.25f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineHelperTest, UnscaledLerpRunsWhileTimeStandsStill) {
    std::vector<float> scaled;
    time().SetTimeScale(0);
    RoutineHelper::Lerp(0.25f, [&](float p) { scaled.push_back(p); });
    RoutineHelper::Lerp(0.25f, RecordProgress(), RecordComplete(), /*unscaledTime=*/true);
    Step(2, kEighth);
    EXPECT_EQ(progress, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(Completions(), 1);
    // The scaled lerp is still called on every frame: one 0 comes from the call and one from each
    // of the two frames.
    EXPECT_EQ(scaled, (std::vector<float>{0, 0, 0}));
}

TEST_F(RoutineHelperTest, FixedUpdateLerpTicksOnEachPhysicsStep) {
    time().SetFixedDeltaTime(kEighth);
    std::vector<float> perFrame;
    RoutineHelper::Lerp(0.5f, [&](float p) { perFrame.push_back(p); });
    RoutineHelper::Lerp(0.5f, RecordProgress(), RecordComplete(), false, /*fixedUpdate=*/true);
    // The frame of 0.25 s holds two physics steps of 0.125 s, each adding 0.125 / 0.5 = 0.25,
    // while the per-frame lerp is updated once and jumps straight to 0.5.
    Step(1, 0.25);  // two physics steps
    EXPECT_EQ(progress, (std::vector<float>{0, 0.25f, 0.5f}));
    EXPECT_EQ(perFrame, (std::vector<float>{0, 0.5f}));
    Step(1, 0.25);
    EXPECT_EQ(progress, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(Completions(), 1);
}

// ---- the typed forms ----

TEST_F(RoutineHelperTest, LerpFloatInterpolatesAndCompletesWithTheEndValue) {
    std::vector<float> values;
    float completed = 0;
    RoutineHelper::LerpFloat(
        10, 20, 0.5f, [&](float v) { values.push_back(v); }, [&](float v) { completed = v; });
    Step(4, kEighth);
    EXPECT_EQ(values, (std::vector<float>{10, 12.5f, 15, 17.5f, 20}));
    EXPECT_EQ(completed, 20);
}

TEST_F(RoutineHelperTest, TypedFormsKeepCurveMappedValuesBetweenTheEnds) {
    std::vector<float> values;
    float completed = 0;
    RoutineHelper::LerpFloat(
        0, 10, 0.5f, Curve([](float t) { return 2 * t; }), [&](float v) { values.push_back(v); },
        [&](float v) { completed = v; });
    Step(3, 0.1875);
    // The curve returns 0.75, 1.5 and 2.25 on the three ticks; the first gives 7.5 and the others
    // are held at the end value 10, where the plain Lerp would hand 1.5 and 2.25 on.
    EXPECT_EQ(values, (std::vector<float>{0, 7.5f, 10, 10}));
    EXPECT_EQ(completed, 10);
}

TEST_F(RoutineHelperTest, LerpVector3AndLerpColorInterpolateEveryComponent) {
    std::vector<Vec3> points;
    std::vector<Color> colors;
    Vec3 pointDone;
    Color colorDone;
    RoutineHelper::LerpVector3(
        {0, 0, 0}, {4, -8, 2}, 0.25f, [&](Vec3 v) { points.push_back(v); }, [&](Vec3 v) { pointDone = v; });
    RoutineHelper::LerpColor(
        {1, 0, 0, 1}, {0, 1, 0, 0}, 0.25f, [&](Color c) { colors.push_back(c); },
        [&](Color c) { colorDone = c; });
    Step(2, kEighth);
    EXPECT_EQ(points, (std::vector<Vec3>{{0, 0, 0}, {2, -4, 1}, {4, -8, 2}}));
    EXPECT_EQ(pointDone, (Vec3{4, -8, 2}));
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[1], (Color{0.5f, 0.5f, 0, 0.5f}));
    EXPECT_EQ(colorDone, (Color{0, 1, 0, 0}));
}

struct RotationCase {
    float from, to, t;
    float expected;
    friend void PrintTo(const RotationCase& c, std::ostream* os) {
        *os << c.from << " -> " << c.to << " at " << c.t;
    }
};

class NlerpDegreesTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(NlerpDegreesTest, MixesAlongTheShorterArcAtQuaternionSpeed) {
    const RotationCase& c = GetParam();
    EXPECT_NEAR(RoutineHelper::NlerpDegrees(c.from, c.to, c.t), c.expected, 1e-3f);
}

// A quarter of the way from 0 to 90 degrees, normalised-linear mixing gives 2 atan2(sin 45 / 4,
// 3/4 + cos 45 / 4), not the 22.5 of an angle lerp or a spherical one.
const float kNlerpQuarter =
    2 * std::atan2(0.25f * std::sin(45 * kDeg2Rad), 0.75f + 0.25f * std::cos(45 * kDeg2Rad)) * kRad2Deg;

// Results stay continuous with the start angle and are not wrapped to 0..360: 350 to 10 is +20, so
// halfway is 360. From -720 to 90 the difference of 810 is two whole turns plus 90, giving -720 +
// 90 = -630. The quarter case comes to about 21.6 degrees; its formula works on half angles, as
// quaternions do, which is where the 45 and the factor 2 come from.
INSTANTIATE_TEST_SUITE_P(Rotations, NlerpDegreesTest,
                         ::testing::Values(RotationCase{0, 90, 0, 0}, RotationCase{0, 90, 1, 90},
                                           RotationCase{0, 90, 0.5f, 45},
                                           RotationCase{0, 90, 0.25f, kNlerpQuarter},
                                           RotationCase{350, 10, 0.5f, 360},   // across 0, near `from`
                                           RotationCase{10, 350, 0.5f, 0},     // and back the short way
                                           RotationCase{0, 270, 0.5f, -45},    // 270 is -90 the short way
                                           RotationCase{-720, 90, 1, -630}));  // whole turns kept

TEST_F(RoutineHelperTest, LerpQuaternionCompletesWithTheEndAngleAsGiven) {
    std::vector<float> angles;
    float completed = 0;
    RoutineHelper::LerpQuaternion(
        350, 10, 0.25f, [&](float a) { angles.push_back(a); }, [&](float a) { completed = a; });
    Step(2, kEighth);
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_NEAR(angles[0], 350, 1e-3f);
    EXPECT_NEAR(angles[1], 360, 1e-3f);
    EXPECT_NEAR(angles[2], 370, 1e-3f);
    // The updates run on to 370, continuous with the start at 350, yet completion gets the
    // caller's 10 itself, not the last update's value.
    EXPECT_EQ(completed, 10);
}

// ---- Run ----

TEST_F(RoutineHelperTest, RunChecksIsRunningAfterEachUpdate) {
    int updates = 0;
    std::vector<int> seenByCheck;
    RoutineHelper::Run([&] { ++updates; },
                       [&] {
                           // Noting the count at each check proves the order: the first entry is
                           // 1, not 0, so an update comes before its check.
                           seenByCheck.push_back(updates);
                           return updates < 3;
                       },
                       RecordComplete());
    Step(2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(Completions(), 0);
    Step();
    EXPECT_EQ(seenByCheck, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Completions(), 1);
    Step(3);
    EXPECT_EQ(updates, 3);
}

TEST_F(RoutineHelperTest, RunWithFixedUpdateTicksOnPhysicsSteps) {
    time().SetFixedDeltaTime(kEighth);
    int updates = 0;
    RoutineHelper::Run([&] { ++updates; }, [] { return true; }, {}, false, /*fixedUpdate=*/true);
    Step(1, 0.25);  // two physics steps in one frame
    EXPECT_EQ(updates, 2);
}

TEST_F(RoutineHelperTest, RunWithoutIsRunningUpdatesOnceAndCompletes) {
    int updates = 0;
    // An empty isRunning acts like one that returns false, so the routine completes after a single
    // update instead of running on.
    RoutineHelper::Run([&] { ++updates; }, {}, RecordComplete());
    Step(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Completions(), 1);
}

// ---- stopping ----

TEST_F(RoutineHelperTest, StopRoutineStopsOnlyThatRoutine) {
    int stopped = 0, kept = 0;
    RoutineHandle h = RoutineHelper::DelayedCall(0.25f, [&] { ++stopped; });
    RoutineHelper::DelayedCall(0.25f, [&] { ++kept; });
    // Stopping midway, at 0.125 s of 0.25 s, tests a routine that is already waiting; the twin
    // with the same delay shows that enough time did pass.
    Step(1, kEighth);
    RoutineHelper::StopRoutine(h);
    Step(2, kEighth);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(kept, 1);
}

TEST_F(RoutineHelperTest, StopAllRoutinesStopsEveryHelperRoutineButNotOthers) {
    struct Other : Component {};
    Other& other = scene().CreateObject("other").AddComponent<Other>();
    int helperCalls = 0;
    int otherCalls = 0;
    RoutineHelper::DelayedCall(0.25f, [&] { ++helperCalls; });
    RoutineHelper::Lerp(0.25f, [&](float) { ++helperCalls; });
    // The pointer is a parameter, not a capture: a coroutine copies its parameters into its own
    // frame, while captures stay in the lambda object and would be lost if that died first.
    auto own = [](int* n) -> Routine {
        co_await WaitSeconds(0.25f);
        ++*n;
    };
    other.StartRoutine(own(&otherCalls));
    // Lerp has already called back once inside the call, so the counter restarts here to count
    // only calls after the stop.
    helperCalls = 0;
    RoutineHelper::StopAllRoutines();
    Step(3, kEighth);
    EXPECT_EQ(helperCalls, 0);
    EXPECT_EQ(otherCalls, 1);
}

TEST_F(RoutineHelperTest, StoppingWithoutAHelperCreatesNone) {
    RoutineHelper::StopRoutine(RoutineHandle());
    RoutineHelper::StopAllRoutines();
    // Starting a routine creates the helper, but stopping must not; a default handle is accepted
    // too.
    EXPECT_EQ(RoutineHelper::Existing(), nullptr);
    EXPECT_EQ(scene().objectCount(), 0u);
}

// ---- clocks ----

struct ClockCase {
    bool unscaledTime, fixedUpdate;
    double expected;  // after one 0.3 s frame at time scale 2 with 1/8 s physics steps
    friend void PrintTo(const ClockCase& c, std::ostream* os) {
        *os << (c.unscaledTime ? "unscaled " : "scaled ") << (c.fixedUpdate ? "fixed" : "frame");
    }
};

class GetCurrentTimeTest : public RoutineHelperTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(GetCurrentTimeTest, ReadsTheChosenClock) {
    time().SetTimeScale(2);
    time().SetFixedDeltaTime(kEighth);
    // Four steps of 1/8 s use 0.5 s of the 0.6 s, and the remaining 0.1 s is not yet in the fixed
    // clock: it reads 0.5 scaled and 4/16 = 0.25 unscaled.
    Step(1, 0.3);  // scaled 0.6 s: four whole physics steps, each 1/16 s of real time
    EXPECT_NEAR(RoutineHelper::GetCurrentTime(GetParam().unscaledTime, GetParam().fixedUpdate),
                GetParam().expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Clocks, GetCurrentTimeTest,
                         ::testing::Values(ClockCase{false, false, 0.6}, ClockCase{true, false, 0.3},
                                           ClockCase{false, true, 0.5}, ClockCase{true, true, 0.25}));

}  // namespace
