/*
 * Checks how a sequence lays its steps on one timeline and plays them through loops, yoyo,
 * restart, completion, kills and lost targets. A test typically builds the sequence from linear
 * tweens of local floats, advances the runtime with Step or StepSeconds, and then compares the
 * floats and callback counters with values worked out by hand. The tweens and callbacks reach
 * those locals through pointers and references, so the locals must stay alive while frames run.
 * Many times are multiples of 0.125 s, which a float holds exactly, so step boundaries fall on
 * frame boundaries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "tween_fixture.h"

using namespace engine;
using tween_testing::Calls;
using tween_testing::Counted;
using tween_testing::TweenTest;

namespace {

using TweenSequenceTest = TweenTest;

TEST_F(TweenSequenceTest, StepsStartWhereAppendJoinInsertIntervalAndCallbackPutThem) {
    float a = 0, b = 0, c = 0, d = 0;
    int calls = 0;
    Calls seqCalls;
    TweenHandle s = Counted(tw().Sequence(), seqCalls);
    s.Append(Tween(a, 1, 1))               // a: 0 .. 1
        .Join(Tween(b, 1, 0.5f))           // b: 0 .. 0.5, alongside a
        .AppendInterval(0.5f)              // nothing: 1 .. 1.5
        .AppendCallback([&] { ++calls; })  // at 1.5
        .Insert(0.25f, Tween(c, 1, 0.5f))  // c: 0.25 .. 0.75; the end stays at 1.5
        .Append(Tween(d, 1, 0.25f));       // d: 1.5 .. 1.75
    // The joined and inserted steps finish inside the timeline built by the appends and add
    // nothing to it: 1 + 0.5 + 0.25 = 1.75. These numbers are exact in binary, which allows plain
    // equality.
    EXPECT_EQ(s.Duration(), 1.75f);

    struct Sample {
        double time;
        float a, b, c, d;
        int calls;
    };
    // Each row holds a time since the start and the values due then. At 0.5 s, for example, c has
    // run 0.25 of its 0.5 s and stands at 0.5; at 1.375 s the interval is playing and nothing
    // moves; at 1.5 s the callback has run while d is still 0.
    const Sample samples[] = {
        {0.125, 0.125f, 0.25f, 0, 0, 0}, {0.25, 0.25f, 0.5f, 0, 0, 0}, {0.5, 0.5f, 1, 0.5f, 0, 0},
        {0.75, 0.75f, 1, 1, 0, 0},       {1.375, 1, 1, 1, 0, 0},       {1.5, 1, 1, 1, 0, 1},
        {1.625, 1, 1, 1, 0.5f, 1},       {1.75, 1, 1, 1, 1, 1},
    };
    double now = 0;
    for (const auto& x : samples) {
        // Row times are absolute, so only the gap since the row before is played; each gap is a
        // whole number of 0.125 s frames.
        StepSeconds(x.time - now, 0.125);
        now = x.time;
        EXPECT_FLOAT_EQ(a, x.a) << "at " << x.time;
        EXPECT_FLOAT_EQ(b, x.b) << "at " << x.time;
        EXPECT_FLOAT_EQ(c, x.c) << "at " << x.time;
        EXPECT_FLOAT_EQ(d, x.d) << "at " << x.time;
        EXPECT_EQ(calls, x.calls) << "at " << x.time;
    }
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(seqCalls.start, 1);
    EXPECT_EQ(seqCalls.complete, 1);
    // Another second after the end must run neither the callback nor the completion again.
    StepSeconds(1, 0.125);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seqCalls.complete, 1);
}

TEST_F(TweenSequenceTest, ThreeShortStepsAllFinishInOneLongFrame) {
    // Each step reads its start value when it starts, after the step before has ended.
    float v = 0;
    // OnStart runs before the step writes its first value, so it records what the step before left
    // in v.
    std::vector<float> startsSeen;
    std::vector<std::string> order;
    // `name` is captured by value because the parameter is gone once this lambda returns, before
    // the callback runs.
    auto step = [&](float end, const char* name) {
        return Tween(v, end, 0.1f).OnStart([&] { startsSeen.push_back(v); }).OnComplete([&order, name] {
            order.push_back(name);
        });
    };
    TweenHandle s = tw().Sequence();
    s.Append(step(1, "first")).Append(step(5, "second")).Append(step(2, "third"));
    s.OnComplete([&] { order.push_back("sequence"); });
    // One 0.5 s frame covers all 0.3 s of steps, so every start and end has to happen in order
    // inside it.
    Step(1, 0.5);
    EXPECT_EQ(v, 2.0f);
    EXPECT_EQ(startsSeen, (std::vector<float>{0, 1, 5}));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third", "sequence"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, LoopingSequenceCarriesTheFrameIntoItsNextLoop) {
    float v = 0;
    Calls first;
    TweenHandle s = tw().Sequence();
    s.Append(Counted(Tween(v, 1, 0.1f), first)).Append(Tween(v, 5, 0.1f)).Append(Tween(v, 2, 0.1f));
    s.SetLoops(2);
    Step(1, 0.5);  // loop one whole, then 0.2 s into loop two: the third step is due but not begun
    EXPECT_EQ(v, 5.0f);
    // A step starts and completes anew in each loop. The 0.2 s left after loop one pays for the
    // first step again and then the second, which leaves v at 5.
    EXPECT_EQ(first.complete, 2);
    EXPECT_EQ(first.start, 2);
    EXPECT_TRUE(s.IsActive());
    Step(1, 0.5);
    EXPECT_EQ(v, 2.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, ShortStepsDoNotDriftWithTheFrameRate) {
    float v = 0;
    TweenHandle s = tw().Sequence();
    // Ten steps of 0.1 s make 1 s, or 60 default frames. 0.1 has no exact float, so errors summed
    // from step to step could end the sequence a frame early or late.
    for (int i = 1; i <= 10; ++i) s.Append(Tween(v, static_cast<float>(i), 0.1f));
    Step(59);
    EXPECT_TRUE(s.IsActive());
    Step(1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(v, 10.0f);
}

TEST_F(TweenSequenceTest, YoyoSequencePlaysBackAndEndsOnTheStart) {
    float a = 0, b = 0;
    int calls = 0;
    TweenHandle s = tw().Sequence();
    // One loop lasts 1 s: a fills 0 .. 0.5, the callback sits at 0.5 and b fills 0.5 .. 1. The
    // backward loop therefore undoes b first and then a.
    s.Append(Tween(a, 1, 0.5f)).AppendCallback([&] { ++calls; }).Append(Tween(b, 1, 0.5f));
    s.SetLoops(3, LoopType::Yoyo);
    StepSeconds(1.25, 0.125);  // a quarter into the backward loop: b half way back
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    StepSeconds(0.375, 0.125);  // into a's part of the backward loop
    // 1.625 s in all is 0.625 s into the backward loop: b took the first 0.5 s, and a has gone
    // back for 0.125 of its 0.5 s.
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(calls, 1);  // callbacks run forward only
    StepSeconds(0.375, 0.125);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    StepSeconds(0.75, 0.125);  // forward again
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(b, 0.5f);
    StepSeconds(0.25, 0.125);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(s.IsActive());

    // An even count of a yoyo ends exactly where it began.
    float x = 3;
    TweenHandle t =
        tw().Sequence().Append(Tween(x, 8, 0.3f).SetEase(Ease::OutBack)).SetLoops(2, LoopType::Yoyo);
    // Frames of 1/7 s miss the loop ends at 0.3 s and 0.6 s, and OutBack overshoots on the way, so
    // the finish must snap to the start value. The cap of 200 keeps a tween that never ends from
    // hanging the test.
    for (int i = 0; i < 200 && t.IsActive(); ++i) Step(1, 1.0 / 7);
    EXPECT_EQ(x, 3.0f);
}

TEST_F(TweenSequenceTest, RestartedLoopPutsLaterStepsBackToTheirStart) {
    float a = 0, b = 10;
    TweenHandle s = tw().Sequence();
    s.Append(Tween(a, 1, 0.5f)).Append(Tween(b, 20, 0.5f)).SetLoops(2);
    StepSeconds(1.125, 0.125);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(b, 10.0f);  // not reached yet in the second loop: back at its start
    StepSeconds(1, 0.125);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 20.0f);
}

TEST_F(TweenSequenceTest, RestartPutsEveryStartedStepBack) {
    float a = 0, b = 10;
    TweenHandle s = tw().Sequence().Append(Tween(a, 1, 0.5f)).Append(Tween(b, 20, 0.5f));
    StepSeconds(0.75, 0.125);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 15.0f);
    // The values go back inside this call, before another frame runs; the checks right after it
    // rely on that.
    s.Restart();
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 10.0f);
    StepSeconds(0.25, 0.125);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 10.0f);
    StepSeconds(0.75, 0.125);
    EXPECT_EQ(b, 20.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, CallbackKillingItsSequenceStopsTheRest) {
    float a = 0, b = 0;
    Calls calls;
    TweenHandle s = Counted(tw().Sequence(), calls);
    // The frame has time left for b after the callback at 0.25 s, so only the kill keeps b at 0.
    s.Append(Tween(a, 1, 0.25f)).AppendCallback([&] { s.Kill(); }).Append(Tween(b, 1, 0.25f));
    Step(1, 1.0);  // one frame over the whole sequence
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(calls.kill, 1);
    EXPECT_EQ(calls.complete, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, SequenceEaseReshapesItsTimeline) {
    float v = 0;
    // The inner tween is linear, so the curve comes from the sequence alone: half time maps to 0.5
    // * 0.5 = 0.25 of the timeline.
    tw().Sequence().Append(Tween(v, 1, 1)).SetEase(Ease::InQuad);
    StepSeconds(0.5, 0.125);
    EXPECT_FLOAT_EQ(v, 0.25f);
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenSequenceTest, NestedSequenceKeepsItsOwnLoops) {
    float a = 0, b = 0;
    TweenHandle inner = tw().Sequence().Append(Tween(a, 1, 0.25f)).SetLoops(2, LoopType::Yoyo);
    TweenHandle outer = tw().Sequence().Append(inner).Append(Tween(b, 1, 0.5f)).SetDelay(0.25f);
    // The inner sequence counts with both loops, 2 * 0.25 s, plus 0.5 s for b. The delay is not
    // part of the duration.
    EXPECT_EQ(outer.Duration(), 1.0f);
    StepSeconds(0.5, 0.125);
    EXPECT_FLOAT_EQ(a, 1.0f);
    StepSeconds(0.125, 0.125);
    EXPECT_FLOAT_EQ(a, 0.5f);
    // 1 s in all, less the 0.25 s delay, is 0.75 s into the outer sequence: the inner one ended at
    // 0.5 s with a back at 0, and b is half way.
    StepSeconds(0.375, 0.125);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_TRUE(inner.IsActive());  // alive as long as the sequence holding it
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenSequenceTest, PrependIntervalAndDelayPushEverythingBack) {
    float v = 0;
    int calls = 0;
    TweenHandle s = tw().Sequence();
    // The prepended interval shifts what is already placed: the callback moves from 0 to 0.25 s,
    // and the tween of v to 0.25 .. 0.75 s.
    s.InsertCallback(0, [&] { ++calls; }).Append(Tween(v, 1, 0.5f)).PrependInterval(0.25f).SetDelay(0.25f);
    EXPECT_EQ(s.Duration(), 0.75f);
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(calls, 1);  // at 0.25 into the sequence, after its delay
    EXPECT_EQ(v, 0.0f);
    StepSeconds(0.25, 0.125);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenSequenceTest, CompletingMidWayRunsEveryRemainingStep) {
    float a = 0, b = 0;
    std::vector<int> fired;
    TweenHandle s = tw().Sequence();
    s.Append(Tween(a, 1, 1))
        .InsertCallback(0.5f, [&] { fired.push_back(1); })
        .AppendCallback([&] { fired.push_back(2); })
        .Append(Tween(b, 4, 1));
    StepSeconds(0.25, 0.125);
    // Called at 0.25 s, ahead of both callbacks (0.5 s and 1 s), so each still has to fire, in
    // timeline order.
    s.Complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 4.0f);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, TargetGoneInsideASequenceOnlyStopsItsOwnStep) {
    GameObject& o = scene().CreateObject("o");
    float v = 0;
    int done = 0;
    TweenHandle s = tw().Sequence();
    // OnComplete here belongs to the sequence, since Append and Join hand back the sequence and
    // not the step.
    s.Append(tw().MoveLocal(o, {4, 0, 0}, 1)).Join(Tween(v, 1, 1)).OnComplete([&] { ++done; });
    StepSeconds(0.25, 0.125);
    scene().Destroy(o);
    StepSeconds(1, 0.125);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSequenceTest, SequenceWithATargetEndsQuietlyWhenItGoes) {
    GameObject& o = scene().CreateObject("o");
    float v = 0;
    Calls calls;
    TweenHandle s = Counted(tw().Sequence().Append(Tween(v, 1, 1)).SetTarget(&o), calls);
    StepSeconds(0.25, 0.125);
    EXPECT_TRUE(tw().IsTweening(&o));
    scene().Destroy(o);  // gone at the end of the next frame, which still plays
    StepSeconds(1, 0.125);
    // 0.25 s before the destroy plus one last 0.125 s frame.
    EXPECT_FLOAT_EQ(v, 0.375f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(calls.complete + calls.kill, 0);
}

TEST_F(TweenSequenceTest, TweensInsideASequenceAreDrivenOnlyByIt) {
    LogCapture log;
    float v = 0;
    TweenHandle child = Tween(v, 1, 1);
    TweenHandle s = tw().Sequence().Append(child);
    // Once appended, the child no longer counts as an active tween of its own.
    EXPECT_EQ(tw().ActiveCount(), 1u);
    child.Kill();
    child.Pause();
    child.Complete();
    EXPECT_EQ(log.Count("through its sequence"), 3);
    EXPECT_TRUE(child.IsActive());
    StepSeconds(0.5, 0.125);
    EXPECT_FLOAT_EQ(v, 0.5f);  // ticked once per frame, by the sequence only
    s.Kill();
    EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenSequenceTest, RefusedBuildsAreLogged) {
    LogCapture log;
    float v = 0, w = 0;
    struct Case {
        const char* fragment;
        std::function<void()> attempt;
    };
    TweenHandle other = tw().Sequence();
    TweenHandle shared = Tween(v, 1, 1);
    other.Append(shared);
    TweenHandle running = Tween(w, 1, 1);
    TweenHandle started = tw().Sequence().AppendInterval(5);
    TweenHandle dead = Tween(w, 1, 1);
    dead.Kill();
    Step(1);  // `running` and `started` have now begun
    TweenHandle s = tw().Sequence();
    TweenHandle inner = tw().Sequence();
    // Puts `inner` inside `s`, so that appending `s` to `inner` below would close a cycle.
    s.Append(inner);
    const Case cases[] = {
        {"already belongs to a sequence", [&] { s.Append(shared); }},
        {"has started", [&] { s.Append(running); }},
        {"finished or killed", [&] { s.Append(dead); }},
        {"cannot contain itself", [&] { s.Join(s); }},
        {"cannot contain itself", [&] { inner.Append(s); }},
        {"once it has started", [&] { started.AppendInterval(1); }},
        {"not a valid time", [&] { s.Insert(-1, tw().Sequence()); }},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a warning from an earlier attempt cannot satisfy this one.
        log.Clear();
        c.attempt();
        EXPECT_TRUE(log.Contains(c.fragment, LogLevel::Warning)) << c.fragment;
    }
    EXPECT_EQ(s.Duration(), 0.0f);  // only the empty sequence inserted at 0 went in

    // A forever loop cannot sit inside a sequence: it plays once.
    log.Clear();
    float x = 0;
    TweenHandle once = tw().Sequence().Append(Tween(x, 1, 0.25f).SetLoops(-1));
    EXPECT_TRUE(log.Contains("loops forever", LogLevel::Warning));
    // One pass of 0.25 s, not the -1 that a forever loop reports as its duration.
    EXPECT_EQ(once.Duration(), 0.25f);
    StepSeconds(0.5, 0.125);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(once.IsActive());
}

}  // namespace
