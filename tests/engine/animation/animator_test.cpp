/*
 * Plays small controllers on scene objects and checks what the animator does to state, time,
 * events and pose. Most tests call Advance with a chosen number of seconds. Those concerned with
 * time scale or with frames run the whole fixture through Step. A step first tests transitions
 * against the time reached so far, then moves time on in the resulting state, fires the events it
 * crossed and applies the tracks. The fakes record what reaches a drawable or a receiver, so both
 * the order and the number of calls can be checked.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/tintable.h"
#include "engine/core/log.h"
#include "support/runtime_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// A drawable stand-in: remembers what the animator asked of it.
class FakeDrawable : public Component, public Tintable {
public:
    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    // Appends on each call and does not compare with the last name, so a needless repeat by the
    // animator would show.
    void SetSprite(std::string_view spriteName) override { sprites.emplace_back(spriteName); }
    // Public so that a test can set a tint beforehand and read the result directly.
    Color color_ = Color::White();
    std::vector<std::string> sprites;
};

// Collects the events that reach components on the animated object.
class EventLog : public Component, public AnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view eventName) override {
        // Recorded before the callback runs, so an event whose callback changes the state or the
        // controller is still in the list.
        events.emplace_back(eventName);
        if (onEvent) onEvent(eventName);
    }
    std::vector<std::string> events;
    // Optional reaction to an event. When left empty, the log just records.
    std::function<void(std::string_view)> onEvent;
};

// Hero-like controller: idle loop, walk on a bool, attack on a trigger from any state, death.
const char* kHeroController = R"({
  "defaultState": "Idle",
  "parameters": [
    {"name": "Attack", "type": "trigger"},
    {"name": "Die", "type": "trigger"},
    {"name": "isRunning", "type": "bool"},
    {"name": "AttackSpeed", "type": "float", "default": 1},
    {"name": "Fear", "type": "float", "default": 0},
    {"name": "Variant", "type": "int", "default": 0}
  ],
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Walk", "length": 0.5, "loop": true},
    {"name": "Flee", "length": 1, "loop": true},
    {"name": "Cheer", "length": 1, "loop": true},
    {"name": "Attack", "length": 0.5, "speedParameter": "AttackSpeed",
     "events": [{"time": 0.25, "name": "AnimEvent_AttackHit"}]},
    {"name": "Die", "length": 1},
    {"name": "Die2", "length": 1}
  ],
  "transitions": [
    {"from": "Any", "to": "Die", "conditions": [{"parameter": "Die"}]},
    {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
    {"from": "Attack", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "isRunning", "equals": true}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "isRunning", "equals": false}]},
    {"from": "Idle", "to": "Flee", "conditions": [{"parameter": "Fear", "greater": 0.5}]},
    {"from": "Flee", "to": "Idle", "conditions": [{"parameter": "Fear", "less": 0.25}]},
    {"from": "Idle", "to": "Cheer", "conditions": [{"parameter": "Variant", "equals": 2}]}
  ]
})";

class AnimatorTest : public testing_support::RuntimeTest {
protected:
    // Puts an animator on the given object, or on a new one when none is given. It also points
    // object at that one, so a second call redirects the member; a test that needs the earlier
    // object must keep its own reference.
    Animator& Make(const char* controllerJson, GameObject* on = nullptr) {
        GameObject& o = on ? *on : scene().CreateObject("unit");
        object = &o;
        return o.AddComponent<Animator>(AnimatorController::FromJson(json::parse(controllerJson), "test"));
    }
    GameObject* object = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPlaysByName) {
    Animator& a = Make(kHeroController);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_TRUE(a.IsInState("Idle"));
    // Names may carry the "Base Layer." prefix, though the controller's states are stored without
    // it.
    EXPECT_TRUE(a.HasState("Base Layer.Die2"));
    EXPECT_FALSE(a.HasState("Die3"));
    a.Play("Base Layer.Die2");
    EXPECT_TRUE(a.IsInState("Die2"));
    EXPECT_FLOAT_EQ(a.StateLength("Walk"), 0.5f);
}

// Normalized time is seconds played divided by the state's length. For a loop it keeps counting,
// so 1.5 means one full pass and half of the next. A one-shot stops at 1.
TEST_F(AnimatorTest, LoopingAndOneShotStatesKeepTimeDifferently) {
    const char* controller = R"({"states": [{"name": "Loop", "length": 1, "loop": true},
                                            {"name": "ShortLoop", "length": 0.5, "loop": true},
                                            {"name": "Once", "length": 1}]})";
    struct Case {
        const char* state;
        int steps;
        float expectedNormalized;
    };
    const Case cases[] = {
        {"Loop", 3, 0.75f},                          // 0.75 s into a 1 s loop
        {"Loop", 6, 1.5f},                           // half-way into its second pass
        {"ShortLoop", 3, 1.5f},                      // 0.75 s of a 0.5 s loop
        {"Once", 3, 0.75f},     {"Once", 10, 1.0f},  // a finished one-shot stays at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " x" + std::to_string(c.steps));
        Animator& a = Make(controller);
        a.Play(c.state, 0);
        // Quarter seconds are exact in binary, so the sums carry no rounding error.
        for (int i = 0; i < c.steps; ++i) a.Advance(0.25f);
        EXPECT_TRUE(a.IsInState(c.state));
        EXPECT_FLOAT_EQ(a.normalizedTime(), c.expectedNormalized);
    }
}

TEST_F(AnimatorTest, UpdateFollowsScaledTimeAndAllSpeedsMultiply) {
    Animator& a = Make(kHeroController);
    // The animator's own speed and the state's speed parameter both apply, together with the
    // game's time scale.
    a.speed = 2;
    a.SetFloat("AttackSpeed", 1.5f);
    a.Play("Attack");
    Step(1, 0.05);  // 0.05 s x 2 x 1.5 = 0.15 s of a 0.5 s state
    EXPECT_NEAR(a.normalizedTime(), 0.3f, 1e-5f);
    time().SetTimeScale(0);
    Step(5, 0.05);
    EXPECT_NEAR(a.normalizedTime(), 0.3f, 1e-5f) << "scaled time stands still";
}

// Callers may ask for the same state each frame, so a Play without a time must not rewind a state
// already playing. An explicit time is always obeyed, even for the current state: 0 rewinds it and
// 1 enters at the end.
TEST_F(AnimatorTest, PlayWithoutATimeKeepsACurrentStateRunning) {
    Animator& a = Make(kHeroController);
    a.Play("Cheer");
    a.Advance(0.25f);
    a.Play("Cheer");  // as a unit does every frame while it moves
    EXPECT_EQ(a.normalizedTime(), 0.25f);
    a.Play("Cheer", 0);
    EXPECT_EQ(a.normalizedTime(), 0.0f);
    a.Play("Die", 1);
    EXPECT_EQ(a.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator& a = Make(kHeroController);
    a.SetTrigger("Attack");
    // A pending trigger can be read like a bool until a transition uses it up.
    EXPECT_TRUE(a.GetBool("Attack"));
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Attack"));
    EXPECT_FALSE(a.GetBool("Attack")) << "consumed on the way in";
    // Attack plays through once (exit time 1), then goes back to Idle and stays there.
    for (int i = 0; i < 6; ++i) a.Advance(0.1f);
    // The first step entered Attack and played 0.1 s of its 0.5 s. Four more reach the end, the
    // next one leaves, and the sixth is to spare. The step after this shows that the used trigger
    // does not start a second attack.
    EXPECT_TRUE(a.IsInState("Idle"));
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    Animator& a = Make(kHeroController);
    a.SetTrigger("Attack");
    // Cancelled before a step has looked at it, so no transition ever sees the trigger.
    a.ResetTrigger("Attack");
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimatorTest, ParameterConditionsPickTheirTransition) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // The comparison "greater" is strict: 0.6 passes the limit of 0.5, while 0.5 itself does not.
    // The rows that expect Idle show that an unmet condition leaves the state alone.
    const Case cases[] = {
        {"bool true", [](Animator& a) { a.SetBool("isRunning", true); }, "Walk"},
        {"float above", [](Animator& a) { a.SetFloat("Fear", 0.6f); }, "Flee"},
        {"float at the threshold", [](Animator& a) { a.SetFloat("Fear", 0.5f); }, "Idle"},
        {"int equal", [](Animator& a) { a.SetInteger("Variant", 2); }, "Cheer"},
        {"int different", [](Animator& a) { a.SetInteger("Variant", 3); }, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per row, so parameters set by one case cannot leak into the next.
        Animator& a = Make(kHeroController);
        c.set(a);
        a.Advance(0.1f);
        EXPECT_EQ(a.currentStateName(), c.expected);
    }
}

TEST_F(AnimatorTest, ConditionsAreReevaluatedToLeaveAState) {
    Animator& a = Make(kHeroController);
    a.SetBool("isRunning", true);
    a.Advance(0.1f);
    ASSERT_TRUE(a.IsInState("Walk"));
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Walk")) << "still running";
    a.SetBool("isRunning", false);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Idle"));

    a.SetFloat("Fear", 0.9f);
    a.Advance(0.1f);
    ASSERT_TRUE(a.IsInState("Flee"));
    // Flee is entered above 0.5 and left below 0.25. The gap keeps a value hovering near one limit
    // from flipping the state back and forth.
    a.SetFloat("Fear", 0.3f);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Flee")) << "0.3 is not below 0.25";
    a.SetFloat("Fear", 0.2f);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionUntilTheStateHasPlayedThatFar) {
    Animator& a = Make(R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "states": [{"name": "Open", "length": 1}, {"name": "Shown", "length": 1}],
      "transitions": [{"from": "Open", "to": "Shown", "exitTime": 0.5,
                       "conditions": [{"parameter": "Go", "equals": true}]}]
    })");
    // The condition holds from the start, so the exit time is the only thing holding the
    // transition back.
    a.SetBool("Go", true);
    a.Advance(0.25f);
    a.Advance(0.125f);
    EXPECT_TRUE(a.IsInState("Open")) << "0.375 of the state played";
    a.Advance(0.125f);
    EXPECT_TRUE(a.IsInState("Open")) << "tested at 0.375, before the time moved on to 0.5";
    // This step begins at 0.5, so the exit time is now met and the transition is taken.
    a.Advance(0.125f);
    EXPECT_TRUE(a.IsInState("Shown"));
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButDoNotReenterTheirTarget) {
    Animator& a = Make(kHeroController);
    a.SetBool("isRunning", true);
    a.Advance(0.1f);
    ASSERT_TRUE(a.IsInState("Walk"));
    a.SetTrigger("Die");
    a.Advance(0.25f);
    EXPECT_TRUE(a.IsInState("Die"));
    // The step that takes a transition also plays its full time in the new state, so 0.25 s of Die
    // has already passed.
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-6f);
    // Die has no canTransitionToSelf, so its any-state transition is ignored while Die plays.
    // Nothing uses the second trigger, which therefore stays pending.
    a.SetTrigger("Die");
    a.Advance(0.25f);
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-6f) << "Die is not restarted by its own any-state transition";
    EXPECT_TRUE(a.GetBool("Die")) << "an unused trigger stays set";
}

TEST_F(AnimatorTest, AnyStateTransitionToSelfRestartsWhenAllowed) {
    Animator& a = Make(R"({
      "parameters": [{"name": "Hit", "type": "trigger"}],
      "states": [{"name": "Flinch", "length": 1, "events": [{"time": 0, "name": "start"}]}],
      "transitions": [{"from": "Any", "to": "Flinch", "canTransitionToSelf": true,
                       "conditions": [{"parameter": "Hit"}]}]
    })");
    auto& log = object->AddComponent<EventLog>();
    a.Advance(0.5f);
    // The restart sets time back to 0 before the step's 0.25 s are added, which gives 0.25 and not
    // 0.75. It also enters the state again, so the event at time 0 fires a second time.
    a.SetTrigger("Hit");
    a.Advance(0.25f);
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-6f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "start"}));
}

class AnimatorEventTest : public AnimatorTest {
protected:
    // A 1 s loop with events early, mid and at its very end.
    Animator& MakeLoop() {
        // The events are written out of order so that firing in time order depends on the loader's
        // sorting.
        Animator& a = Make(R"({
          "states": [{"name": "Loop", "length": 1, "loop": true,
                      "events": [{"time": 0.8, "name": "late"}, {"time": 0.2, "name": "early"},
                                 {"time": 1.0, "name": "end"}]}]
        })");
        // Added after the animator, so receivers must not be looked up once and for all when the
        // animator is created.
        log = &object->AddComponent<EventLog>();
        return a;
    }
    EventLog* log = nullptr;
};

TEST_F(AnimatorEventTest, EachEventFiresOncePerPassInTimeOrder) {
    Animator& a = MakeLoop();
    // The eighth step lands exactly on 1.0, where "end" fires.
    for (int i = 0; i < 8; ++i) a.Advance(0.125f);  // exactly one pass, in small frames
    EXPECT_EQ(log->events, (std::vector<std::string>{"early", "late", "end"}));
    log->events.clear();
    // The next 0.15 s stay short of "early" at 0.2, so silence here also shows that "end" is not
    // fired again at the start of the new pass.
    a.Advance(0.1f);
    a.Advance(0.05f);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(AnimatorEventTest, ALongFrameFiresEveryCrossedEventAcrossLoopPasses) {
    Animator& a = MakeLoop();
    a.Advance(0.7f);
    ASSERT_EQ(log->events, (std::vector<std::string>{"early"}));
    log->events.clear();
    // A single step may span several passes, and the events of each pass must fire in turn. A
    // frame hitch would otherwise swallow hits or sounds.
    a.Advance(2.0f);  // 0.7 -> 2.7: late, end, early, late, end, early
    EXPECT_EQ(log->events, (std::vector<std::string>{"late", "end", "early", "late", "end", "early"}));
    EXPECT_NEAR(a.normalizedTime(), 2.7f, 1e-5f);
}

TEST_F(AnimatorEventTest, AFinishedOneShotFiresItsEndEventOnce) {
    Animator& a = Make(R"({
      "states": [{"name": "PopupSlideOpen", "length": 0.3,
                  "events": [{"time": 0.3, "name": "OpenAnimationComplete"}]}]
    })");
    auto& events = object->AddComponent<EventLog>();
    // This is 1.5 s for a state of 0.3 s. Time stays at the end for the remaining steps, and
    // standing there must not count as crossing the event again.
    for (int i = 0; i < 30; ++i) a.Advance(0.05f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"OpenAnimationComplete"}));
    // Playing from 0 arms the event again, and one long step past the end is still enough to fire
    // it.
    a.Play("PopupSlideOpen", 0);
    a.Advance(1.0f);
    EXPECT_EQ(events.events.size(), 2u) << "played again, fires again";
}

TEST_F(AnimatorEventTest, EventsAtTheEntryTimeFireOnTheFirstStep) {
    Animator& a = Make(R"({
      "states": [{"name": "Idle", "length": 1},
                 {"name": "Hit", "length": 0.5, "events": [{"time": 0, "name": "begin"},
                                                          {"time": 0.25, "name": "mid"}]},
                 {"name": "Snap", "length": 0, "events": [{"time": 0, "name": "snap"}]}]
    })");
    auto& events = object->AddComponent<EventLog>();
    // Half of a 0.5 s state is 0.25 s, exactly where "mid" lies. An event at the entry time counts
    // as crossed on the first step, while "begin" at 0 lies before the entry and is skipped.
    a.Play("Hit", 0.5f);
    a.Advance(0.01f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"mid"}));
    // Snap has length 0, so normalized time cannot come from a division. The state counts as
    // finished, at 1, on its first step, even when that step is zero seconds long. The step after
    // it must not fire "snap" again.
    a.Play("Snap");
    a.Advance(0);  // a pose state completes at once
    a.Advance(0.1f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"mid", "snap"}));
    EXPECT_EQ(a.normalizedTime(), 1.0f);
}

TEST_F(AnimatorEventTest, UnscaledAnimatorsFireEventsWhileTheGameIsFrozen) {
    Animator& a = MakeLoop();
    a.updateMode = Animator::UpdateMode::UnscaledTime;
    GameObject& other = scene().CreateObject("gameplay");
    // Make now points object at the second object, but log still refers to the receiver on the
    // first.
    Animator& scaled =
        Make(R"({"states": [{"name": "S", "length": 1, "events": [{"time": 0.1, "name": "x"}]}]})", &other);
    auto& scaledLog = other.AddComponent<EventLog>();
    // At scale 0 the fixture's frames bring no scaled time, so only the unscaled animator moves:
    // 15 / 60 = 0.25 s, just past "early" at 0.2.
    time().SetTimeScale(0);
    Step(15, 1.0 / 60.0);  // 0.25 s of real time
    EXPECT_EQ(log->events, (std::vector<std::string>{"early"}));
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-4f);
    EXPECT_TRUE(scaledLog.events.empty());
    EXPECT_EQ(scaled.normalizedTime(), 0.0f);
}

TEST_F(AnimatorEventTest, ListenersAndReceiversOnTheObjectHearEventsOthersDoNot) {
    Animator& a = MakeLoop();
    // A child of the animated object: its receiver must stay silent, because events go to the
    // animator's own object and are not passed down.
    GameObject& child = scene().CreateObject("child", object);
    auto& childLog = child.AddComponent<EventLog>();
    std::vector<std::string> heard;
    int id = a.AddEventListener([&](std::string_view e) { heard.emplace_back(e); });
    a.Advance(0.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"early"}));
    EXPECT_EQ(log->events, (std::vector<std::string>{"early"}));
    EXPECT_TRUE(childLog.events.empty());
    // The next step goes from 0.5 to 0.9 and crosses "late", so an unchanged list proves that the
    // removal took effect.
    a.RemoveEventListener(id);
    a.Advance(0.4f);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AnimatorEventTest, AListenerMayRemoveItselfAndAddAnotherWhileBeingCalled) {
    Animator& a = MakeLoop();
    std::vector<std::string> heard;
    // Declared before the listener so the lambda can capture it by reference. AddEventListener
    // fills in the id before an event can arrive.
    int first = 0;
    first = a.AddEventListener([&](std::string_view e) {
        heard.push_back("first:" + std::string(e));
        a.RemoveEventListener(first);
        a.AddEventListener([&](std::string_view e2) { heard.push_back("second:" + std::string(e2)); });
    });
    // One step crosses both events. The listener added during "early" does not hear that event but
    // does hear "late", so the list of listeners must tolerate changes while it is being called.
    a.Advance(0.9f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:early", "second:late"}));
}

TEST_F(AnimatorEventTest, AReceiverThatChangesTheStateStopsTheOldStatesEvents) {
    Animator& a = Make(R"({
      "states": [{"name": "Attack", "length": 1,
                  "events": [{"time": 0.2, "name": "hit"}, {"time": 0.6, "name": "recover"}]},
                 {"name": "Die", "length": 1, "events": [{"time": 0.0, "name": "fall"}]}]
    })");
    auto& events = object->AddComponent<EventLog>();
    events.onEvent = [&](std::string_view e) {
        // The step crosses both 0.2 and 0.6, but after this call the animator is no longer in
        // Attack, so "recover" must be dropped.
        if (e == "hit") a.Play("Die");
    };
    a.Advance(0.9f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"hit"}));
    EXPECT_TRUE(a.IsInState("Die"));
    // The rest of the interrupted step is not spent on Die; its event at time 0 fires only on this
    // next step.
    a.Advance(0.1f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"hit", "fall"}));
}

// One state that covers the kinds of track: two-component and single-component positions, a
// uniform scale, stepped rotation, full colour, alpha alone and sprite names. Some tracks start
// late or end early, such as Sword's y from 0.5 to 0.75, to show that the first value holds before
// the first key and the last value after the last key.
const char* kPosedController = R"({
  "states": [
    {"name": "Sway", "length": 1, "tracks": [
      {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, -4]}]},
      {"property": "localScale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]},
      {"property": "localRotation", "interpolation": "stepped",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]},
      {"property": "color",
       "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [0, 0.5, 1, 0]}]},
      {"path": "Body/Sword", "property": "localPosition.y",
       "keys": [{"time": 0.5, "value": 10}, {"time": 0.75, "value": 20}]},
      {"path": "Body/Sword", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
      {"path": "Body/Sword", "property": "sprite",
       "keys": [{"time": 0, "value": "sword_a"}, {"time": 0.5, "value": "sword_b"}]}
    ]}
  ]
})";

TEST_F(AnimatorEventTest, AReceiverMaySwapTheControllerMidStep) {
    Animator& a = MakeLoop();
    auto other = AnimatorController::FromJson(json::parse(kPosedController), "other");
    // The swap happens while the old controller's events are being fired, so the animator must
    // stop using the old state's data once the receiver returns.
    log->onEvent = [&](std::string_view) { a.SetController(other); };
    a.Advance(0.9f);  // "early" swaps; "late" belonged to the old controller and must not fire
    EXPECT_EQ(log->events, (std::vector<std::string>{"early"}));
    EXPECT_TRUE(a.IsInState("Sway"));
    // Sway starts from 0 after the swap, so 0.5 s brings x half-way from 0 to 2.
    a.Advance(0.5f);
    EXPECT_NEAR(object->transform().localPosition.x, 1.0f, 1e-5f) << "the new controller's tracks apply";
}

class AnimatorPoseTest : public AnimatorTest {
protected:
    // Builds hero, Body and Sword before the animator is added, so that the path "Body/Sword"
    // leads to a real object.
    void SetUp() override {
        GameObject& root = scene().CreateObject("hero");
        drawable = &root.AddComponent<FakeDrawable>();
        GameObject& body = scene().CreateObject("Body", &root);
        sword = &scene().CreateObject("Sword", &body);
        // Only y is animated on the sword, so x and z get unusual values here that would reveal a
        // track overwriting the whole position.
        sword->transform().localPosition = Vec3{7, 0, 3};
        swordDrawable = &sword->AddComponent<FakeDrawable>();
        // The same idea for colour: a tint that an alpha-only track has to leave in place.
        swordDrawable->color_ = Color{0.2f, 0.3f, 0.4f, 1};
        animator = &Make(kPosedController, &root);
    }
    Animator* animator = nullptr;
    FakeDrawable* drawable = nullptr;
    FakeDrawable* swordDrawable = nullptr;
    GameObject* sword = nullptr;
};

TEST_F(AnimatorPoseTest, TracksInterpolateAlongTheirKeys) {
    struct Case {
        float at;
        Vec3 position, scale;
        float rotation;
        Color color;
        float swordY;
    };
    // Take the row at 0.625. Position is 0.625 of the way to (2, -4), giving (1.25, -2.5). Scale
    // reached its last key at 0.5 and stays at 2. Rotation is stepped and jumped to 90 at 0.5. Red
    // falls from 1 to 0.375, and green from 1 towards 0.5 to 0.6875. Sword's y is half-way between
    // its keys at 0.5 and 0.75, so it is 15.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {1, 1, 1}, 0, {1, 1, 1, 1}, 10},
        {0.25f, {0.5f, -1, 0}, {1.5f, 1.5f, 1}, 0, {0.75f, 0.875f, 1, 0.75f}, 10},
        {0.5f, {1, -2, 0}, {2, 2, 1}, 90, {0.5f, 0.75f, 1, 0.5f}, 10},
        {0.625f, {1.25f, -2.5f, 0}, {2, 2, 1}, 90, {0.375f, 0.6875f, 1, 0.375f}, 15},
        {1.0f, {2, -4, 0}, {2, 2, 1}, 90, {0, 0.5f, 1, 0}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        animator->Play("Sway", c.at);
        // A step of zero seconds applies the pose without moving time away from the value under
        // test.
        animator->Advance(0);
        const Transform& t = object->transform();
        EXPECT_NEAR(t.localPosition.x, c.position.x, 1e-5f);
        EXPECT_NEAR(t.localPosition.y, c.position.y, 1e-5f);
        EXPECT_NEAR(t.localScale.x, c.scale.x, 1e-5f);
        EXPECT_NEAR(t.localScale.y, c.scale.y, 1e-5f);
        EXPECT_EQ(t.localScale.z, 1.0f) << "uniform scale leaves z alone";
        EXPECT_EQ(t.localRotation, c.rotation);
        EXPECT_NEAR(drawable->color_.r, c.color.r, 1e-5f);
        EXPECT_NEAR(drawable->color_.g, c.color.g, 1e-5f);
        EXPECT_NEAR(drawable->color_.b, c.color.b, 1e-5f);
        EXPECT_NEAR(drawable->color_.a, c.color.a, 1e-5f);
        EXPECT_NEAR(sword->transform().localPosition.y, c.swordY, 1e-5f);
        EXPECT_EQ(sword->transform().localPosition.x, 7.0f) << "a .y track leaves x alone";
        EXPECT_EQ(sword->transform().localPosition.z, 3.0f);
        // Sword's alpha runs straight from 1 to 0 over the one-second state, so it equals 1 minus
        // the time.
        EXPECT_NEAR(swordDrawable->color_.a, 1 - c.at, 1e-5f);
        EXPECT_EQ(swordDrawable->color_.r, 0.2f) << "an alpha track keeps the tint";
    }
}

TEST_F(AnimatorPoseTest, SpriteTracksStepAndOnlySwapOnChange) {
    // Eight poses are applied but the sprite differs only twice, on the first step and at 0.5, so
    // a repeated name must not reach the drawable.
    for (int i = 0; i < 8; ++i) animator->Advance(0.125f);
    EXPECT_EQ(swordDrawable->sprites, (std::vector<std::string>{"sword_a", "sword_b"}));
    EXPECT_TRUE(drawable->sprites.empty());
}

TEST_F(AnimatorPoseTest, AMissingChildPathWarnsOnceAndTheRestStillAnimates) {
    LogCapture log;
    GameObject& lone = scene().CreateObject("lone");
    lone.AddComponent<FakeDrawable>();
    Animator& a = Make(kPosedController, &lone);
    // The four steps cover the whole second. The missing child is reported once and not on each
    // frame, and the root still reaches its last key at x = 2.
    for (int i = 0; i < 4; ++i) a.Advance(0.25f);
    EXPECT_EQ(log.Count("Body/Sword"), 1);
    EXPECT_NEAR(lone.transform().localPosition.x, 2.0f, 1e-5f);
}

TEST_F(AnimatorPoseTest, ADestroyedTargetIsSkipped) {
    scene().Destroy(*sword);
    // Gives the scene a frame to carry out the destruction. The animator had been given a path to
    // this object, and must not write to it afterwards.
    Step();
    // Half a second is enough to reach the last scale key, which then holds at 2, so the length of
    // the frame before does not matter.
    animator->Advance(0.5f);
    EXPECT_NEAR(object->transform().localScale.x, 2.0f, 1e-5f);
}

TEST_F(AnimatorTest, DisablingResetsToTheDefaultUnlessAskedToKeepState) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Animator& a = Make(kHeroController);
        a.keepStateOnDisable = keep;
        a.SetFloat("AttackSpeed", 3);
        a.Play("Cheer");
        a.Advance(0.1f);
        // Switching the object off is what disables the animator. Without keepStateOnDisable, both
        // the state and the parameters go back to the controller's defaults, so AttackSpeed
        // returns to 1.
        object->SetActive(false);
        object->SetActive(true);
        EXPECT_EQ(a.currentStateName(), keep ? "Cheer" : "Idle");
        EXPECT_EQ(a.GetFloat("AttackSpeed"), keep ? 3.0f : 1.0f);
    }
}

TEST_F(AnimatorTest, APlayWhileInactiveSurvivesActivation) {
    Animator& a = Make(kHeroController);
    object->SetActive(false);
    // The reset belongs to switching off. If it happened on activation instead, a state chosen
    // while the object was inactive would be lost.
    a.Play("Die", 1);
    object->SetActive(true);
    EXPECT_TRUE(a.IsInState("Die"));
    EXPECT_EQ(a.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, UnknownNamesAndWrongTypesWarnOnceAndChangeNothing) {
    LogCapture log;
    Animator& a = Make(kHeroController);
    // Units make such calls every frame, so a wrong name is reported once and then ignored, or it
    // would flood the log.
    for (int i = 0; i < 5; ++i) {
        a.SetBool("isFlying", true);
        a.Play("Dance");
        // isRunning exists but is a bool; a setter of the wrong type must warn and leave the value
        // as it was.
        a.SetFloat("isRunning", 1);
    }
    EXPECT_EQ(log.Count("isFlying"), 1);
    EXPECT_EQ(log.Count("Dance"), 1);
    EXPECT_EQ(log.Count("isRunning"), 1);
    EXPECT_TRUE(log.Contains("isFlying", LogLevel::Warning));
    EXPECT_FALSE(a.GetBool("isRunning"));
    EXPECT_FALSE(a.GetBool("isFlying"));
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimatorTest, IdOverloadsMatchTheNamedOnes) {
    Animator& a = Make(kHeroController);
    // Ids let a caller look a name up once and reuse the number. An unknown name gives -1, which
    // is why both are checked before use.
    const int running = a.ParameterId("isRunning");
    const int walk = a.StateId("Walk");
    ASSERT_GE(running, 0);
    ASSERT_GE(walk, 0);
    a.SetBool(running, true);
    EXPECT_TRUE(a.GetBool("isRunning"));
    a.Play(walk);
    EXPECT_TRUE(a.IsInState("Walk"));
    EXPECT_EQ(a.ParameterId("nope"), -1);
}

TEST_F(AnimatorTest, AnEmptyControllerIsHarmless) {
    LogCapture log;
    GameObject& o = scene().CreateObject("plain");
    // Created without a controller at all. Playing, setting triggers and stepping must still work
    // and report no state, as -1 and an empty name.
    Animator& a = o.AddComponent<Animator>();
    a.Play("Open");
    a.SetTrigger("Go");
    Step(3);
    a.Advance(1);
    EXPECT_EQ(a.currentStateName(), "");
    EXPECT_EQ(a.currentState(), -1);
    EXPECT_EQ(a.normalizedTime(), 0.0f);
    EXPECT_TRUE(log.Contains("Open", LogLevel::Warning));
    // Passing null explicitly must leave the animator able to run another frame, just like never
    // having had a controller.
    a.SetController(nullptr);
    Step();
}

}  // namespace
