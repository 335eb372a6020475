/*
 * Feeds JSON text to the animator controller loader and checks the tables it builds and the
 * messages it logs. Names are resolved to indices on loading: states, parameters, paths and
 * transitions refer to each other by position, and -1 stands for none. Faults fall into three
 * grades. A broken overall structure gives an empty controller, a faulty transition or track is
 * dropped while the rest stays, and a questionable value is replaced or clamped with a message.
 */
#include "engine/animation/animator_controller.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

using namespace engine;
using nlohmann::json;

namespace {

TEST(AnimatorControllerTest, ReadsStatesParametersTransitionsTracksAndEvents) {
    LogCapture log;
    // Events and keys are written out of time order, and Idle comes second though it is the
    // default, so code that just kept the file's order would fail the checks below.
    auto c = AnimatorController::FromJson(json::parse(R"({
      "defaultState": "Idle",
      "parameters": [{"name": "Attack", "type": "trigger"},
                     {"name": "isRunning", "type": "bool", "default": true},
                     {"name": "AttackSpeed", "type": "float", "default": 1.5},
                     {"name": "Variant", "type": "int", "default": 4}],
      "states": [
        {"name": "Attack", "length": 0.5, "speed": 2, "speedParameter": "AttackSpeed",
         "events": [{"time": 0.4, "name": "b"}, {"time": 0.1, "name": "a"}],
         "tracks": [{"path": "Body/Sword", "property": "localScale.x", "interpolation": "stepped",
                     "keys": [{"time": 0.3, "value": 2}, {"time": 0, "value": 1}]},
                    {"path": "Body/Sword", "property": "color", "keys": [{"time": 0, "value": [1, 0, 0]}]}]},
        {"name": "Idle", "loop": true}
      ],
      "transitions": [{"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack"}],
                       "duration": 0.1},
                      {"from": "Attack", "to": "Idle", "exitTime": 0.9}]
    })"),
                                          "Hero");
    // A well-formed controller must load silently, or real problems would drown in noise.
    EXPECT_TRUE(log.lines().empty());
    ASSERT_FALSE(c->empty());
    EXPECT_EQ(c->defaultState(), c->FindState("Idle"));

    const AnimState& attack = c->states()[c->FindState("Attack")];
    EXPECT_FLOAT_EQ(attack.length, 0.5f);
    EXPECT_FLOAT_EQ(attack.speed, 2.0f);
    // The speed parameter is stored as an index into the parameters, so playback needs no lookup
    // by name.
    EXPECT_EQ(attack.speedParameter, c->FindParameter("AttackSpeed"));
    ASSERT_EQ(attack.events.size(), 2u);
    EXPECT_EQ(attack.events[0].name, "a") << "events are kept in time order";
    const AnimState& idle = c->states()[c->FindState("Idle")];
    EXPECT_FLOAT_EQ(idle.length, 1.0f) << "length defaults to one second";
    EXPECT_TRUE(idle.loop);

    ASSERT_EQ(attack.tracks.size(), 2u);
    const AnimTrack& scale = attack.tracks[0];
    // A track's target is an index into paths(). Tracks on the same child share one entry, so that
    // child needs to be found just once.
    EXPECT_EQ(c->paths()[scale.target], "Body/Sword");
    EXPECT_EQ(attack.tracks[1].target, scale.target) << "one path entry per distinct path";
    EXPECT_EQ(scale.interpolation, AnimInterpolation::Stepped);
    EXPECT_EQ(scale.times, (std::vector<float>{0, 0.3f})) << "keys are kept in time order";
    // The value has to move along with its time when the keys are sorted: 1 was written second but
    // belongs to time 0.
    EXPECT_EQ(scale.values[0], 1.0f);
    // A bit mask of the components a track writes, the first component in the lowest bit.
    // localScale.x sets only bit 0, and an rgb colour sets bits 0 to 2, leaving bit 3 for alpha.
    EXPECT_EQ(scale.channels, 0b0001);
    EXPECT_EQ(attack.tracks[1].channels, 0b0111) << "an rgb colour leaves alpha alone";

    const AnimParameter& running = c->parameters()[c->FindParameter("isRunning")];
    EXPECT_TRUE(running.defaultBool);
    EXPECT_EQ(c->parameters()[c->FindParameter("Variant")].defaultInt, 4);
    // Transitions from "Any" are kept in a list of their own and do not appear among a state's
    // transitions.
    EXPECT_EQ(c->anyStateTransitions().size(), 1u);
    ASSERT_EQ(attack.transitions.size(), 1u);
    // A state lists positions in the controller's shared transition table, not the transitions
    // themselves.
    const AnimTransition& back = c->transitions()[attack.transitions[0]];
    EXPECT_TRUE(back.hasExitTime);
    EXPECT_FLOAT_EQ(back.exitTime, 0.9f);
}

// One row for faults that spoil the whole controller. The name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct Malformed {
    const char* name;
    const char* json;
    const char* expectedInLog;
};

class MalformedControllerTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedControllerTest, LogsAnErrorAndYieldsAnEmptyController) {
    LogCapture log;
    // The texts are valid JSON, so parsing succeeds and the fault is left for the loader to find.
    auto c = AnimatorController::FromJson(json::parse(GetParam().json), "Broken");
    // The result is an empty controller, not null, so an animator can be given it without a
    // special case.
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->empty());
    EXPECT_EQ(c->defaultState(), -1);
    // Nothing read before the fault may stay behind, or a half-filled controller would look
    // usable.
    EXPECT_TRUE(c->parameters().empty());
    // The name passed to FromJson must appear in the message, as it tells the reader which
    // controller to mend.
    EXPECT_TRUE(log.Contains("Broken", LogLevel::Error));
    EXPECT_TRUE(log.Contains(GetParam().expectedInLog, LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedControllerTest,
    ::testing::Values(
        Malformed{"NotAnObject", R"([1, 2])", "JSON object"},
        Malformed{"NoStates", R"({"parameters": []})", "\"states\""},
        Malformed{"StatesNotAnArray", R"({"states": {"Idle": {}}})", "\"states\""},
        Malformed{"StateWithoutName", R"({"states": [{"length": 1}]})", "\"name\""},
        Malformed{"LengthAsText", R"({"states": [{"name": "Idle", "length": "long"}]})", "\"length\""},
        Malformed{"NegativeLength", R"({"states": [{"name": "Idle", "length": -1}]})", "negative"},
        Malformed{"DuplicateState", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "twice"},
        Malformed{"UnknownParameterType",
                  R"({"parameters": [{"name": "x", "type": "vector"}], "states": [{"name": "Idle"}]})",
                  "vector"},
        Malformed{
            "BoolDefaultAsNumber",
            R"({"parameters": [{"name": "x", "type": "bool", "default": 1}], "states": [{"name": "Idle"}]})",
            "\"default\""}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.name; });

// One row for a fault confined to a single item. Each row fills one of the two arrays with a
// faulty entry and passes [] for the other, so the message can come only from that entry.
struct BadItem {
    const char* name;
    const char* transitions;  // JSON array
    const char* tracks;       // JSON array, on state "Idle"
    const char* expectedInLog;
};

class BadItemTest : public ::testing::TestWithParam<BadItem> {};

// One faulty transition or track is left out with an error; the rest of the controller works.
TEST_P(BadItemTest, IsLeftOutAndTheRestStands) {
    const BadItem& p = GetParam();
    // The frame around the row is sound: a trigger "t", a float "f" and the states Idle and Run.
    // Names such as "Fly", "Swim" and "zz" are therefore unknown on purpose.
    std::string text = std::string(R"({"parameters": [{"name": "t", "type": "trigger"},
                                                       {"name": "f", "type": "float"}],
                                      "states": [{"name": "Idle", "tracks": )") +
                       p.tracks + R"(}, {"name": "Run"}], "transitions": )" + p.transitions + "}";
    LogCapture log;
    auto c = AnimatorController::FromJson(json::parse(text), "Partly");
    // Both states survive, which sets these faults apart from the malformed controllers above.
    EXPECT_EQ(c->states().size(), 2u);
    EXPECT_TRUE(c->transitions().empty());
    EXPECT_TRUE(c->states()[0].tracks.empty());
    EXPECT_TRUE(log.Contains(p.expectedInLog, LogLevel::Error));
}

// A condition has to suit its parameter's type: a trigger is tested only for being set, and a
// float takes greater or less but not equals. A localPosition value has two components, so [1, 2,
// 3] is refused. A colour may have three or four, but the keys of one track must agree, so three
// followed by four is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadItemTest,
    ::testing::Values(
        BadItem{"UnknownTarget", R"([{"from": "Idle", "to": "Fly", "conditions": [{"parameter": "t"}]}])",
                "[]", "Fly"},
        BadItem{"UnknownSource", R"([{"from": "Swim", "to": "Run", "exitTime": 1}])", "[]", "Swim"},
        BadItem{"UnknownParameter", R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "zz"}]}])",
                "[]", "zz"},
        BadItem{"TriggerCompared",
                R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "t", "equals": 1}]}])", "[]",
                "does not fit"},
        BadItem{"FloatEquality",
                R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "f", "equals": 1}]}])", "[]",
                "does not fit"},
        BadItem{"UnknownProperty", "[]", R"([{"property": "skew", "keys": [{"time": 0, "value": 1}]}])",
                "skew"},
        BadItem{"NoKeys", "[]", R"([{"property": "localScale", "keys": []}])", "at least one key"},
        BadItem{"WrongComponentCount", "[]",
                R"([{"property": "localPosition", "keys": [{"time": 0, "value": [1, 2, 3]}]}])",
                "components"},
        BadItem{"MixedComponentCounts", "[]",
                R"([{"property": "color", "keys": [{"time": 0, "value": [1, 1, 1]},
                                                   {"time": 1, "value": [1, 1, 1, 0]}]}])",
                "disagree"},
        BadItem{"SpriteAsNumber", "[]", R"([{"property": "sprite", "keys": [{"time": 0, "value": 3}]}])",
                "sprite name"}),
    [](const ::testing::TestParamInfo<BadItem>& info) { return info.param.name; });

// With neither a condition nor an exit time, the transition is given exit time 1, the end of the
// state. It is kept, so the message is a warning and not an error.
TEST(AnimatorControllerTest, ATransitionWithNothingToWaitForLeavesAtTheEnd) {
    LogCapture log;
    auto c = AnimatorController::FromJson(
        json::parse(
            R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})"),
        "Bare");
    ASSERT_EQ(c->transitions().size(), 1u);
    EXPECT_TRUE(c->transitions()[0].hasExitTime);
    EXPECT_EQ(c->transitions()[0].exitTime, 1.0f);
    EXPECT_TRUE(log.Contains("neither conditions nor an exit time", LogLevel::Warning));
}

// The controller stays usable from state 0, yet the wrong name is logged as an error so that it
// gets noticed.
TEST(AnimatorControllerTest, AnUnknownDefaultStateFallsBackToTheFirst) {
    LogCapture log;
    auto c = AnimatorController::FromJson(
        json::parse(R"({"defaultState": "Nope", "states": [{"name": "A"}, {"name": "B"}]})"), "Def");
    EXPECT_EQ(c->defaultState(), 0);
    EXPECT_TRUE(log.Contains("Nope", LogLevel::Error));
}

// With a length of 0.5, the time 0.9 becomes 0.5 and -1 becomes 0. Each clamp logs its own
// message, hence two, and the result is still in time order.
TEST(AnimatorControllerTest, EventsOutsideTheStateAreClampedToIt) {
    LogCapture log;
    auto c = AnimatorController::FromJson(json::parse(R"({"states": [{"name": "A", "length": 0.5,
        "events": [{"time": 0.9, "name": "late"}, {"time": -1, "name": "early"}]}]})"),
                                          "Ev");
    const auto& events = c->states()[0].events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "early");
    EXPECT_EQ(events[0].time, 0.0f);
    EXPECT_EQ(events[1].time, 0.5f);
    EXPECT_EQ(log.Count("outside the state"), 2);
}

}  // namespace
