/*
 * Checks single tweens: when the start value is read, which clock they follow, how loops and eases
 * shape the value, which callbacks fire, and what happens when a target or the input is bad. Tests
 * create tweens through the manager, step frames of a chosen length, and read the driven value,
 * the handle and the counters. The parameterized suites run one test body over a table of time
 * scales, frame lengths or loop types. Getters, setters and callbacks refer to locals of the test
 * or to scene objects, so a tween must not run on after what it touches is gone; several tests
 * check just that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "engine/animation/tintable.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "tween_fixture.h"

using namespace engine;
using tween_testing::Calls;
using tween_testing::Counted;
using tween_testing::TweenTest;

namespace {

// A drawable that is an engine object, as sprite renderers and UI images are.
class Swatch : public Component, public Tintable {
public:
    // Starts red so that a tint to blue moves two channels in opposite directions, r from 1 to 0
    // and b from 0 to 1.
    Color c{1, 0, 0, 1};
    Color color() const override { return c; }
    void SetColor(Color v) override { c = v; }
    void SetSprite(std::string_view) override {}
};

// A drawable with no lifetime the engine can follow.
class LooseTint : public Tintable {
public:
    Color color() const override { return {}; }
    void SetColor(Color) override {}
    void SetSprite(std::string_view) override {}
};

TEST_F(TweenTest, ValueTweenUsesTheDefaultEaseAndEndsExactlyOnItsEndValue) {
    float v = 2;
    float* p = &v;
    // Built with To directly because the fixture's Tween sets a linear ease, which would hide the
    // default one.
    TweenHandle h = tw().To(
        nullptr, [p] { return *p; }, [p](float x) { *p = x; }, 7.0f, 1.0f);
    EXPECT_TRUE(h.IsActive());
    StepSeconds(0.5, 0.125);
    // OutQuad gives 1 - (1 - 0.5) * (1 - 0.5) = 0.75, so v is 2 + 3.75 = 5.75.
    EXPECT_FLOAT_EQ(v, 2 + 5 * 0.75f);  // OutQuad at half time
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(v, 7.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tw().ActiveCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
    GameObject& o = scene().CreateObject("o");
    Calls calls;
    Counted(tw().MoveLocal(o, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear), calls);
    // Only half of the 0.5 s delay has passed, so the position can still change without the tween
    // having read it.
    StepSeconds(0.25, 0.125);
    o.transform().localPosition = {4, 0, 0};  // moved after the tween was made, before it starts
    StepSeconds(0.25, 0.125);
    EXPECT_EQ(o.transform().localPosition.x, 4.0f);  // the delay is over but no time has passed since
    EXPECT_EQ(calls.start, 0);
    StepSeconds(0.5, 0.125);
    EXPECT_FLOAT_EQ(o.transform().localPosition.x, 7.0f);  // half way from 4 to 10
    EXPECT_EQ(calls.start, 1);
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(o.transform().localPosition.x, 10.0f);
    EXPECT_EQ(calls.complete, 1);
}

// One row of the clock table. With timeScale 2 and unscaled false, 0.5 s of real time counts as 1
// s, so the tween is already at 1.
struct ClockCase {
    float timeScale;
    bool unscaled;
    float valueAfterHalfASecond;  // of a 1 s linear tween from 0 to 1, in real time
};

class TweenClockTest : public TweenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClockTest, ScaledTweensFollowTheTimeScaleUnscaledOnesRealTime) {
    const auto& c = GetParam();
    time().SetTimeScale(c.timeScale);
    float v = 0;
    Calls calls;
    Counted(Tween(v, 1, 1).SetUpdate(c.unscaled), calls);
    StepSeconds(0.5, 1.0 / 60);
    // Thirty frames of 1/60 s do not add up to exactly 0.5 in binary, hence the tolerance.
    EXPECT_NEAR(v, c.valueAfterHalfASecond, 1e-4f);
    // A scaled tween at time scale 0 has not even started.
    EXPECT_EQ(calls.start, c.valueAfterHalfASecond > 0 ? 1 : 0);
}

// The last two rows show an unscaled tween reaching 0.5 both with time stopped and with time
// doubled.
INSTANTIATE_TEST_SUITE_P(Scales, TweenClockTest,
                         ::testing::Values(ClockCase{1, false, 0.5f}, ClockCase{2, false, 1.0f},
                                           ClockCase{0.5f, false, 0.25f}, ClockCase{0, false, 0.0f},
                                           ClockCase{0, true, 0.5f}, ClockCase{2, true, 0.5f}));

// One row of the frame rate table. framesToEnd is the first frame at or past 1 s: with 0.3 s
// frames, three reach only 0.9 s, so the fourth ends the tween.
struct FrameRateCase {
    double delta;
    int framesToEnd;  // of a 1 s tween
    int halfFrame;    // the frame at 0.5 s; 0 when no frame lands there
};

class TweenFrameRateTest : public TweenTest, public ::testing::WithParamInterface<FrameRateCase> {};

TEST_P(TweenFrameRateTest, EndsOnTheSameFrameAndValueWhateverTheFrameRate) {
    // 0.01 s as a float is a little under 0.01: a hundred of them fall short of 1 s by a rounding
    // error, which must not cost a frame.
    const auto& c = GetParam();
    float v = 0;
    int endedOnFrame = -1, frame = 0;
    // SetEase replaces the linear ease that the fixture's Tween has set.
    Tween(v, 1, 1).SetEase(Ease::OutBack).OnComplete([&] { endedOnFrame = frame; });
    float half = -1;
    while (endedOnFrame < 0 && frame < 1000) {
        // Counted before the step, so that the completion callback sees the number of the frame it
        // runs in. Frames thus start at 1, and a halfFrame of 0 never matches.
        ++frame;
        Step(1, c.delta);
        if (frame == c.halfFrame) half = v;
    }
    EXPECT_EQ(endedOnFrame, c.framesToEnd);
    EXPECT_EQ(v, 1.0f);
    // `half` keeps its -1 when no frame lands on 0.5 s, and the midpoint check is skipped.
    if (half >= 0) {
        EXPECT_NEAR(half, Evaluate(Ease::OutBack, 0.5f), 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, TweenFrameRateTest,
                         ::testing::Values(FrameRateCase{1.0 / 60, 60, 30}, FrameRateCase{1.0 / 30, 30, 15},
                                           FrameRateCase{0.01, 100, 50}, FrameRateCase{1.0 / 7, 7, 0},
                                           FrameRateCase{0.3, 4, 0}));

// One row of the yoyo table. An even number of loops ends on the start value 0, an odd one on the
// end value 1.
struct YoyoRateCase {
    double delta;
    int loops;
    float endValue;
};

class TweenYoyoRateTest : public TweenTest, public ::testing::WithParamInterface<YoyoRateCase> {};

TEST_P(TweenYoyoRateTest, YoyoEndsExactlyOnTheRightSide) {
    const auto& c = GetParam();
    float v = 0;
    TweenHandle h = Tween(v, 1, 0.3f).SetEase(Ease::InOutSine).SetLoops(c.loops, LoopType::Yoyo);
    // The loop stops by itself when the tween ends; the cap turns a tween that never ends into a
    // failure instead of a hang.
    for (int i = 0; i < 1000 && h.IsActive(); ++i) Step(1, c.delta);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(v, c.endValue);
}

INSTANTIATE_TEST_SUITE_P(Rates, TweenYoyoRateTest,
                         ::testing::Values(YoyoRateCase{1.0 / 60, 2, 0.0f}, YoyoRateCase{1.0 / 60, 3, 1.0f},
                                           YoyoRateCase{1.0 / 7, 2, 0.0f}, YoyoRateCase{0.01, 3, 1.0f},
                                           YoyoRateCase{0.25, 4, 0.0f}));

struct LoopCase {
    LoopType type;
    int loops;
    // Values of a 0.5 s linear tween from 0 to 1 at 0.25 s, 0.625 s and at the end.
    float quarter, fiveEighths, end;
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, EachLoopTypeAndCount) {
    const auto& c = GetParam();
    float v = 0;
    Calls calls;
    Counted(Tween(v, 1, 0.5f).SetLoops(c.loops, c.type), calls);
    StepSeconds(0.25, 0.125);
    EXPECT_FLOAT_EQ(v, c.quarter);
    // 0.625 s in all is 0.125 s into the second loop, a quarter of it: Restart gives 0.25, Yoyo 1
    // - 0.25 = 0.75 and Incremental 1 + 0.25 = 1.25.
    StepSeconds(0.375, 0.125);
    EXPECT_FLOAT_EQ(v, c.fiveEighths);
    EXPECT_EQ(calls.step, 1);
    StepSeconds(0.5 * c.loops, 0.125);  // well past the end
    EXPECT_EQ(v, c.end);
    // The last loop counts as a step too, so steps equal loops, while start and complete fire once
    // for the whole tween.
    EXPECT_EQ(calls.step, c.loops);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(calls.start, 1);
}

// Incremental begins each loop where the one before ended, so three loops from 0 to 1 finish at 3.
INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{LoopType::Restart, 3, 0.5f, 0.25f, 1.0f},
                                           LoopCase{LoopType::Yoyo, 2, 0.5f, 0.75f, 0.0f},
                                           LoopCase{LoopType::Yoyo, 3, 0.5f, 0.75f, 1.0f},
                                           LoopCase{LoopType::Incremental, 3, 0.5f, 1.25f, 3.0f}));

TEST_F(TweenTest, OneLongFrameRunsThroughSeveralLoops) {
    float v = 0;
    Calls calls;
    Counted(Tween(v, 1, 0.1f).SetLoops(4, LoopType::Incremental), calls);
    // 0.25 s holds two whole loops of 0.1 s and half of a third: two step callbacks, and a value
    // of 2 + 0.5.
    Step(1, 0.25);
    EXPECT_NEAR(v, 2.5f, 1e-5f);
    EXPECT_EQ(calls.step, 2);
    // 0.5 s in all passes the 0.4 s total, so the remaining two loops end here and the surplus is
    // dropped.
    Step(1, 0.25);
    EXPECT_EQ(calls.step, 4);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_NEAR(v, 4.0f, 1e-5f);
}

TEST_F(TweenTest, ForeverLoopRunsUntilKilled) {
    float v = 0;
    Calls calls;
    TweenHandle h = Counted(Tween(v, 1, 0.25f).SetLoops(-1, LoopType::Yoyo), calls);
    // 600 frames of 1/60 s are 10 s, or 40 loops of 0.25 s, which is the step count expected
    // below.
    for (int i = 0; i < 600; ++i) {
        Step(1, 1.0 / 60);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_TRUE(h.IsActive());
    // A forever loop has no finite length and reports -1.
    EXPECT_EQ(h.Duration(), -1.0f);
    EXPECT_EQ(calls.step, 40);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    const float stopped = v;
    Step(30);
    EXPECT_EQ(v, stopped);
    EXPECT_EQ(calls.kill, 1);
    EXPECT_EQ(calls.complete, 0);
}

TEST_F(TweenTest, CompletingAForeverLoopEndsItsCurrentLoop) {
    float v = 0;
    Calls calls;
    TweenHandle h = Counted(Tween(v, 1, 0.5f).SetLoops(-1, LoopType::Yoyo), calls);
    StepSeconds(0.625, 0.125);  // a quarter into the second, backward loop
    EXPECT_FLOAT_EQ(v, 0.75f);
    h.Complete();
    // The loop under way runs backward, so its end is the start value, not 1.
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(calls.complete, 1);
    // Completing also fires the kill callback, once; a plain Kill fires it without the completion.
    EXPECT_EQ(calls.kill, 1);
}

TEST_F(TweenTest, CallbacksRunExactlyOnce) {
    struct Case {
        const char* name;
        int endHow;  // 0: plays out, 1: Complete() twice, 2: Kill(true), 3: Kill()
        int complete, kill;
        float value;
    };
    // The kill count is 1 in every row because each way of ending fires that callback. Only the
    // plain Kill leaves the value where it was, at 0.25 after a quarter of the tween.
    const Case cases[] = {{"plays out", 0, 1, 1, 1.0f},
                          {"Complete twice", 1, 1, 1, 1.0f},
                          {"Kill(complete)", 2, 1, 1, 1.0f},
                          {"Kill", 3, 0, 1, 0.25f}};
    for (const auto& c : cases) {
        float v = 0;
        Calls calls;
        TweenHandle h = Counted(Tween(v, 1, 1), calls);
        StepSeconds(0.25, 0.125);
        if (c.endHow == 1) {
            h.Complete();
            h.Complete();
        } else if (c.endHow == 2) {
            h.Kill(true);
        } else if (c.endHow == 3) {
            h.Kill();
        }
        // Long enough for the first case to play out, and for a tween that wrongly survived to
        // move on. The Kill and Complete that follow reach an ended tween and must change no
        // counter.
        StepSeconds(2, 0.125);
        h.Kill();
        h.Complete();
        EXPECT_EQ(calls.start, 1) << c.name;
        EXPECT_EQ(calls.complete, c.complete) << c.name;
        EXPECT_EQ(calls.kill, c.kill) << c.name;
        EXPECT_FLOAT_EQ(v, c.value) << c.name;
        EXPECT_FALSE(h.IsActive()) << c.name;
    }
}

TEST_F(TweenTest, PausePlayAndRestart) {
    float v = 0;
    Calls calls;
    TweenHandle h = Counted(Tween(v, 1, 1).SetDelay(0.25f), calls);
    StepSeconds(0.5, 0.125);
    // 0.5 s less the 0.25 s delay leaves a quarter of the tween.
    EXPECT_FLOAT_EQ(v, 0.25f);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // Time spent paused is not made up later: after Play, 0.25 s moves v from 0.25 to 0.5 and no
    // further.
    StepSeconds(1, 0.125);
    EXPECT_FLOAT_EQ(v, 0.25f);
    h.Play();
    EXPECT_TRUE(h.IsPlaying());
    StepSeconds(0.25, 0.125);
    EXPECT_FLOAT_EQ(v, 0.5f);
    h.Restart();  // back to the start value and to the start of the delay
    EXPECT_EQ(v, 0.0f);
    StepSeconds(0.25, 0.125);
    EXPECT_EQ(v, 0.0f);
    StepSeconds(0.5, 0.125);
    EXPECT_FLOAT_EQ(v, 0.5f);
    // A restarted tween starts anew once its delay has passed again, so OnStart has fired twice.
    EXPECT_EQ(calls.start, 2);
    EXPECT_EQ(calls.complete, 0);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    GameObject& o = scene().CreateObject("o");
    o.transform().localPosition = {1, 1, 0};
    // The end is start plus offset, {1 + 2, 1 - 1, 0} = {3, 0, 0}.
    tw().MoveLocal(o, {2, -1, 0}, 0.5f).SetRelative();
    StepSeconds(1, 0.125);
    EXPECT_EQ(o.transform().localPosition, (Vec3{3, 0, 0}));
}

TEST_F(TweenTest, TransformMakersDriveTheirProperty) {
    GameObject& parent = scene().CreateObject("parent");
    parent.transform().localPosition = {10, 0, 0};
    GameObject& o = scene().CreateObject("o", &parent);
    // Move takes a world position. With the parent at x = 10, world {0, 5, 0} is local {-10, 5,
    // 0}. The three tweens share one object but write different properties, so they run side by
    // side.
    tw().Move(o, {0, 5, 0}, 0.5f);
    tw().Scale(o, 2.0f, 0.5f);
    tw().RotateLocal(o, 90, 0.5f);
    StepSeconds(0.5, 0.125);
    EXPECT_NEAR(o.transform().position().x, 0, 1e-5f);
    EXPECT_NEAR(o.transform().position().y, 5, 1e-5f);
    EXPECT_EQ(o.transform().localPosition, (Vec3{-10, 5, 0}));
    EXPECT_EQ(o.transform().localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(o.transform().localRotation, 90.0f);
    parent.transform().localRotation = 30;
    // Rotate takes a world angle too: under a parent turned by 30, a world rotation of 0 needs a
    // local one of -30.
    tw().Rotate(o, 0, 0.25f);
    StepSeconds(0.25, 0.125);
    EXPECT_NEAR(o.transform().rotation(), 0, 1e-4f);
    EXPECT_NEAR(o.transform().localRotation, -30, 1e-4f);
}

TEST_F(TweenTest, CurveEaseShapesTheProgress) {
    float v = 0;
    // The curve leaves 0 with slope 2 and reaches 1 with slope 0. At half time the cubic gives 0.5
    // + 0.125 * 2 = 0.75, hence 7.5 out of 10.
    Tween(v, 10, 1).SetEase(AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}));
    StepSeconds(0.5, 0.125);
    EXPECT_NEAR(v, 7.5f, 1e-4f);
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(v, 10.0f);
}

TEST_F(TweenTest, TintAndFadeADrawable) {
    Swatch& s = scene().CreateObject("s").AddComponent<Swatch>();
    tw().Tint(s, {0, 0, 1, 1}, 0.5f).SetEase(Ease::Linear);
    StepSeconds(0.25, 0.125);
    EXPECT_FLOAT_EQ(s.c.r, 0.5f);
    EXPECT_FLOAT_EQ(s.c.b, 0.5f);
    StepSeconds(0.25, 0.125);
    EXPECT_EQ(s.c, (Color{0, 0, 1, 1}));
    tw().Fade(s, 0, 0.5f).SetEase(Ease::Linear);
    StepSeconds(0.25, 0.125);
    EXPECT_EQ(s.c, (Color{0, 0, 1, 0.5f}));  // the colour is kept
    // The target of a fade is the component itself, so destroying only the component, with its
    // object still there, is enough to end it.
    EXPECT_TRUE(tw().IsTweening(&s));
    // The drawable goes mid-fade: nothing more is written, nothing crashes.
    scene().DestroyComponent(s);
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(tw().ActiveCount(), 0u);
}

TEST_F(TweenTest, TargetDestroyedMidTweenEndsItQuietly) {
    GameObject& o = scene().CreateObject("o");
    GameObject* op = &o;
    // Counts setter calls, one per frame while the tween runs, so that a write after the target is
    // gone would show up.
    int sets = 0;
    Calls calls;
    TweenHandle h = Counted(tw().To(
                                op, [op] { return op->transform().localPosition.x; },
                                [op, &sets](float x) {
                                    ++sets;
                                    op->transform().localPosition.x = x;
                                },
                                5.0f, 1.0f),
                            calls);
    Step(10);
    EXPECT_EQ(sets, 10);
    scene().Destroy(o);  // at the end of this frame
    Step(1);
    // Taken after the frame that removes the object, because the tween may still write during that
    // frame.
    const int setsBeforeGone = sets;
    Step(90);
    EXPECT_EQ(sets, setsBeforeGone);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(calls.complete, 0);
    EXPECT_EQ(calls.kill, 0);  // its callbacks may belong to what is gone
    // Calls on a handle whose target is gone must stay without effect and fire nothing.
    h.Complete();
    h.Kill();
    EXPECT_EQ(calls.complete + calls.kill, 0);
}

TEST_F(TweenTest, KillTweensOfATarget) {
    GameObject& a = scene().CreateObject("a");
    GameObject& b = scene().CreateObject("b");
    Calls aCalls, bCalls;
    TweenHandle aMove = Counted(tw().Move(a, {5, 0, 0}, 1), aCalls);
    TweenHandle aScale = tw().Scale(a, 3, 1);
    float free = 0;
    // The sequence has no target of its own and `free` belongs to no object; only the RotateLocal
    // step links the sequence to a.
    TweenHandle seq = tw().Sequence().Append(Tween(free, 1, 0.5f)).Append(tw().RotateLocal(a, 45, 0.5f));
    TweenHandle bMove = Counted(tw().Move(b, {5, 0, 0}, 1), bCalls);
    StepSeconds(0.25, 0.125);
    // Kept to show that a stays where the kill left it, without jumping to its end.
    const Vec3 aPos = a.transform().localPosition;

    // Null matches nothing, although the tween of `free` was made with a null target.
    EXPECT_EQ(tw().KillTweensOf(nullptr), 0);
    EXPECT_EQ(tw().KillTweensOf(&a), 3);  // its two tweens and the sequence with a step of it
    EXPECT_FALSE(aMove.IsActive());
    EXPECT_FALSE(aScale.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(bMove.IsActive());
    EXPECT_FALSE(tw().IsTweening(&a));
    EXPECT_TRUE(tw().IsTweening(&b));
    EXPECT_EQ(aCalls.kill, 1);
    EXPECT_EQ(aCalls.complete, 0);
    StepSeconds(0.25, 0.125);
    EXPECT_EQ(a.transform().localPosition, aPos);

    // By handle, completing: b jumps to its end.
    EXPECT_EQ(tw().KillTweensOf(Handle<GameObject>(&b), true), 1);
    EXPECT_EQ(b.transform().localPosition, (Vec3{5, 0, 0}));
    // Killing with completion fires both callbacks, completion and kill, once each.
    EXPECT_EQ(bCalls.complete, 1);
    EXPECT_EQ(bCalls.kill, 1);
    EXPECT_EQ(tw().ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayedCallsOnEitherClock) {
    // With scaled time stopped, only calls on the real clock, or without a delay, can fire.
    time().SetTimeScale(0);
    int scaled = 0, real = 0, now = 0;
    tw().DelayedCall(0.5f, [&] { ++scaled; });
    TweenHandle r = tw().DelayedCall(
        0.5f, [&] { ++real; }, true);
    tw().DelayedCall(0, [&] { ++now; });
    Step(1);
    EXPECT_EQ(now, 1);  // no delay: the next tick, whatever the clock
    // 29 frames of 1/60 s in all, one short of the 0.5 s delay; the next step is the 30th.
    Step(28);
    EXPECT_EQ(real, 0);
    EXPECT_TRUE(r.IsActive());
    Step(1);
    EXPECT_EQ(real, 1);
    EXPECT_FALSE(r.IsActive());
    // A full second of real time passes and the scaled call still waits; it fires only after the
    // time scale is back at 1.
    Step(60);
    EXPECT_EQ(scaled, 0);
    time().SetTimeScale(1);
    StepSeconds(0.5);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, TweenMadeInACallbackFirstMovesOnTheNextTick) {
    float a = 0, b = 0;
    TweenHandle later;
    Tween(a, 1, 0.125f).OnComplete([&] { later = Tween(b, 1, 1); });
    Step(1, 0.25);  // a ends with 0.125 s to spare; b must not get it
    EXPECT_EQ(a, 1.0f);
    EXPECT_TRUE(later.IsActive());
    EXPECT_EQ(b, 0.0f);
    // The whole 0.25 s of this frame goes to b, and none of the time left over from the frame
    // before.
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenTest, CallbackKillsATweenBeforeItsTurnInTheSameTick) {
    float a = 0, c = 0;
    Calls cCalls;
    TweenHandle victim;
    // Made before the victim, so that its update runs first in the tick. `victim` is captured by
    // reference and filled in before any frame runs.
    Tween(a, 1, 1).OnUpdate([&] { victim.Kill(); });
    victim = Counted(Tween(c, 1, 1), cCalls);
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(cCalls.kill, 1);
    // Killed before its turn, the victim has never started, yet its kill callback still fires.
    EXPECT_EQ(cCalls.start, 0);
}

TEST_F(TweenTest, TweenStoppedFromItsOwnCallbacks) {
    // Killed from its own step callback: stops at once, no completion.
    float v = 0;
    Calls calls;
    TweenHandle self;
    // `self` is declared beforehand so that the callback can capture it by reference and find the
    // finished handle in it.
    self = Counted(Tween(v, 1, 0.25f).SetLoops(5), calls).OnStepComplete([&] {
        ++calls.step;
        if (calls.step == 2) self.Kill();
    });
    // One 1 s frame has room for four of the five 0.25 s loops, so stopping at two steps shows
    // that the kill takes effect in mid-frame.
    Step(1, 1.0);
    EXPECT_EQ(calls.step, 2);
    EXPECT_EQ(calls.kill, 1);
    EXPECT_EQ(calls.complete, 0);
    EXPECT_FALSE(self.IsActive());

    // Completed from its own update: finishes once the update is over.
    float w = 0;
    Calls wCalls;
    TweenHandle other;
    other = Counted(Tween(w, 1, 1), wCalls).OnUpdate([&] {
        ++wCalls.update;
        other.Complete();
    });
    // The frame covers only an eighth of the tween, so w can be 1 only through the Complete call.
    Step(1, 0.125);
    EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(wCalls.complete, 1);
    EXPECT_EQ(wCalls.kill, 1);
    EXPECT_FALSE(other.IsActive());
}

TEST_F(TweenTest, BadInputIsLoggedAndMadeSafe) {
    LogCapture log;
    float v = 0;
    // A negative duration reads as 0: the tween ends on the next tick.
    TweenHandle negative = Tween(v, 3, -1);
    EXPECT_TRUE(log.Contains("not a valid time", LogLevel::Warning));
    Step(1);
    EXPECT_EQ(v, 3.0f);
    EXPECT_FALSE(negative.IsActive());

    log.Clear();
    float w = 0;
    Calls calls;
    // std::nanf("") gives a NaN delay, which no comparison with a time would ever satisfy. Neither
    // bad value blocks the tween: it plays one loop and completes within the second.
    Counted(Tween(w, 1, 0.25f).SetDelay(std::nanf("")).SetLoops(0), calls);
    EXPECT_TRUE(log.Contains("delay", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("loop 0 times", LogLevel::Warning));
    StepSeconds(1, 0.125);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(calls.step, 1);

    log.Clear();
    // An empty std::function stands for the missing setter. No tween is made, and the handle
    // returned is inactive.
    TweenHandle noSetter = tw().To(
        nullptr, [] { return 0.0f; }, std::function<void(float)>{}, 1.0f, 1.0f);
    EXPECT_TRUE(log.Contains("getter and a setter", LogLevel::Error));
    EXPECT_FALSE(noSetter.IsActive());
    noSetter.SetEase(Ease::OutBack).SetLoops(3).Kill();  // every call on it is harmless

    log.Clear();
    LooseTint loose;
    // LooseTint is no engine object, so a tween of it would have nothing to tell it when the
    // drawable goes; both makers refuse it and log once each.
    EXPECT_FALSE(tw().Tint(loose, Color::Black(), 1).IsActive());
    EXPECT_FALSE(tw().Fade(loose, 0, 1).IsActive());
    EXPECT_EQ(log.Count("engine object"), 2);

    log.Clear();
    tw().To(
            nullptr, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f)
        .Append(tw().Sequence());
    EXPECT_TRUE(log.Contains("Only a sequence", LogLevel::Warning));

    // A default-made handle refers to no tween, and calls on it do nothing.
    TweenHandle none;
    EXPECT_FALSE(none.IsActive());
    none.Pause();
    none.Complete();
}

// The tween pass runs after Update and before LateUpdate.
class TweenInUpdate : public Component {
public:
    float value = 0;
    // -1 lies outside the tween's 0 .. 1 range, so a LateUpdate that never ran is not mistaken for
    // a tween still at 0.
    float seenInLateUpdate = -1;
    // Update runs every frame, so this flag limits it to a single tween.
    bool made = false;
    void Update() override {
        if (made) return;
        made = true;
        // The tween has `this` as its target because its getter and setter use `this`: it ends
        // with the component and does not touch it afterwards.
        Runtime::Current()
            .tweens()
            .To(
                this, [this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear);
    }
    void LateUpdate() override { seenInLateUpdate = value; }
};

TEST_F(TweenTest, TweenMadeInUpdateMovesInThatFrameBeforeLateUpdate) {
    auto& c = scene().CreateObject("c").AddComponent<TweenInUpdate>();
    Step(1, 0.125);
    // An eighth of the 1 s tween in the very first frame: Update made it, the tween pass moved it,
    // and LateUpdate saw the result.
    EXPECT_FLOAT_EQ(c.seenInLateUpdate, 0.125f);
    Step(1, 0.125);
    EXPECT_FLOAT_EQ(c.seenInLateUpdate, 0.25f);
    // Tweens of a component end with it.
    scene().Destroy(c.gameObject());
    // Two frames let the destroy take effect and the tween pass drop the tween.
    Step(2);
    EXPECT_EQ(tw().ActiveCount(), 0u);
}

}  // namespace
