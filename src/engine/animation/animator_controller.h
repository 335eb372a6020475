#pragma once
// An animator controller: the authored, read-only description an Animator plays. Named states
// (length, loop, speed), parameters with defaults, transitions with conditions, per-state tracks
// that animate transform and tint properties, and per-state events at authored times.
//
// Every name is resolved to an index when the controller is loaded, so an Animator never compares
// strings while it runs. A controller is shared (shared_ptr<const>) by every Animator that plays it.
//
// JSON form (times in seconds within the state; exitTime is a normalised time):
//   { "defaultState": "Idle",
//     "parameters": [ {"name": "Attack", "type": "trigger"},
//                     {"name": "isRunning", "type": "bool", "default": false},
//                     {"name": "AttackSpeed", "type": "float", "default": 1},
//                     {"name": "Variant", "type": "int", "default": 0} ],
//     "states": [ {"name": "Attack", "length": 0.5, "loop": false, "speed": 1,
//                  "speedParameter": "AttackSpeed",
//                  "tracks": [ {"path": "Body/Sword", "property": "localRotation",
//                               "interpolation": "linear",
//                               "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": -40}]} ],
//                  "events": [ {"time": 0.3, "name": "AnimEvent_AttackHit"} ] } ],
//     "transitions": [ {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
//                      {"from": "Attack", "to": "Idle", "exitTime": 1},
//                      {"from": "Idle", "to": "Walk",
//                       "conditions": [{"parameter": "isRunning", "equals": true}]} ] }
//
// Track properties: "localPosition" ([x, y]), "localPosition.x", "localPosition.y",
// "localScale" (a number for uniform x and y, or [x, y]), "localScale.x", "localScale.y",
// "localRotation" or "localRotation.z" (degrees), "color" ([r, g, b] or [r, g, b, a]),
// "color.r", "color.g", "color.b", "color.a" or "alpha", and "sprite" (a sprite name; always
// stepped). "interpolation" is "linear" (default) or "stepped". "path" is "" for the animated
// object itself or a '/'-separated chain of child names.
//
// Conditions: {"parameter": p} alone means a trigger is set or a bool is true; otherwise exactly one
// of "equals" (bool, int), "notEquals" (int), "greater" or "less" (float, int). A transition from
// "Any" may leave any state; it does not re-enter the state it would leave unless
// "canTransitionToSelf" is true. "duration" (a cross-fade) is accepted and ignored.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimParamType : std::uint8_t { Trigger, Bool, Float, Int };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimConditionOp : std::uint8_t { IsSet, IsNotSet, Greater, Less, Equals, NotEquals };

struct AnimCondition {
    int parameter = -1;
    AnimConditionOp op = AnimConditionOp::IsSet;
    float threshold = 0;  // Greater, Less on floats
    int intValue = 0;     // Equals, NotEquals, Greater, Less on ints
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;  // normalised time of the state left
    bool canTransitionToSelf = false;
};

enum class AnimProperty : std::uint8_t { LocalPosition, LocalScale, LocalRotation, Color, Sprite };
enum class AnimInterpolation : std::uint8_t { Linear, Stepped };

struct AnimTrack {
    static constexpr int kChannels = 4;
    int target = 0;  // index into AnimatorController::paths(); 0 is the animated object
    AnimProperty property = AnimProperty::LocalPosition;
    // Channels written: bit 0 x / r, bit 1 y / g, bit 2 z / b, bit 3 a. Rotation uses bit 0.
    std::uint8_t channels = 0;
    AnimInterpolation interpolation = AnimInterpolation::Linear;
    std::vector<float> times;          // ascending, seconds
    std::vector<float> values;         // kChannels per key
    std::vector<std::string> sprites;  // one per key, Sprite tracks only
};

struct AnimEventKey {
    float time = 0;  // seconds within the state
    std::string name;
};

struct AnimState {
    std::string name;
    float length = 1;  // seconds at speed 1; 0 is a pose that completes at once
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;  // a float parameter that multiplies the speed, or -1
    std::vector<AnimTrack> tracks;
    std::vector<AnimEventKey> events;  // sorted by time
    std::vector<int> transitions;      // indices into transitions(), authored order
};

class AnimatorController {
public:
    // Reads a controller. Malformed JSON (wrong shape or types, duplicate or missing names) logs
    // an error naming `sourceName` and yields an empty controller, which animators accept and
    // ignore. A transition, condition or track that names something unknown logs an error and is
    // left out; the rest of the controller stands. Never returns null.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json,
                                                              std::string_view sourceName);
    static std::shared_ptr<const AnimatorController> Empty();

    const std::string& name() const { return name_; }
    bool empty() const { return states_.empty(); }
    int defaultState() const { return defaultState_; }  // -1 when empty
    const std::vector<AnimState>& states() const { return states_; }
    const std::vector<AnimParameter>& parameters() const { return parameters_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    const std::vector<int>& anyStateTransitions() const { return anyTransitions_; }
    // Child paths that tracks animate; index 0 is always "" (the animated object).
    const std::vector<std::string>& paths() const { return paths_; }
    std::size_t maxTracksPerState() const { return maxTracks_; }

    // -1 when absent. A "Base Layer." prefix on a state name is accepted and ignored.
    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;

private:
    bool Parse(const nlohmann::json& json);
    int AddPath(const std::string& path);

    std::string name_;
    std::vector<AnimState> states_;
    std::vector<AnimParameter> parameters_;
    std::vector<AnimTransition> transitions_;
    std::vector<int> anyTransitions_;
    std::vector<std::string> paths_{""};
    int defaultState_ = -1;
    std::size_t maxTracks_ = 0;
};

}  // namespace engine
