/*
 * Turns authored JSON into a read-only controller in which states, parameters, transitions and
 * child paths refer to each other by vector index instead of by name. Parse runs once on a fresh
 * object and fills it in dependency order: parameters, states, the tracks and events of each
 * state, transitions, then the default state. Small reader helpers check the shape of each value
 * and throw on a fault. Where the throw is caught decides the cost: inside one track, event or
 * transition only that item is dropped, while anywhere else FromJson discards the whole controller
 * and returns an empty one.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

namespace {

using nlohmann::json;

// A fault in the authored data; the message says what and where.
struct AuthoringError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws instead of returning an error, so a helper can be used inside an expression and its
// caller needs no check. Before adding a call, look at which try block surrounds it, because that
// decides whether one item or the whole controller is lost.
[[noreturn]] void Fail(const std::string& message) {
    throw AuthoringError(message);
}

// The pointer refers into the caller's document, so it is valid only while that document lives. A
// key present with a JSON null yields a non-null pointer, so an explicit null fails the type
// checks below and does not count as absent.
const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Returns a reference into the document, not a copy. An empty array passes, so a caller that needs
// at least one element must check for that itself.
const json& RequireArray(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (!v || !v->is_array()) Fail(where + ": \"" + key + "\" must be an array");
    return *v;
}

// Null means the key is absent, which callers treat as nothing to read. A key of the wrong type is
// still a fault.
const json* OptionalArray(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (v && !v->is_array()) Fail(where + ": \"" + key + "\" must be an array");
    return v;
}

// Copies the string out of the document. Only the type is checked, so an empty name is accepted.
std::string RequireName(const json& object, const char* key, const std::string& where) {
    const json* v = Member(object, key);
    if (!v || !v->is_string()) Fail(where + ": \"" + key + "\" must be a string");
    return v->get<std::string>();
}

// The fallback covers an absent key only; a value of the wrong type fails and is never replaced by
// the default. Integers are accepted and converted to float.
float NumberOr(const json& object, const char* key, float fallback, const std::string& where) {
    const json* v = Member(object, key);
    if (!v) return fallback;
    if (!v->is_number()) Fail(where + ": \"" + key + "\" must be a number");
    return v->get<float>();
}

bool BoolOr(const json& object, const char* key, bool fallback, const std::string& where) {
    const json* v = Member(object, key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(where + ": \"" + key + "\" must be true or false");
    return v->get<bool>();
}

// Removes the prefix once and returns a view into the caller's text, so the result must not
// outlive that text. A name shorter than the prefix is fine, since substr clamps its length.
std::string_view StripLayer(std::string_view stateName) {
    constexpr std::string_view kLayer = "Base Layer.";
    if (stateName.substr(0, kLayer.size()) == kLayer) stateName.remove_prefix(kLayer.size());
    return stateName;
}

// A non-zero channels value has exactly one bit set and means that each key holds a single number.
// Zero means that the mask is known only once a key value has been read.
struct PropertySpec {
    AnimProperty property;
    std::uint8_t channels;  // 0: taken from the key values (whole-vector properties)
};

// Matches the whole text, case included, and leaves out untouched when nothing matches. Several
// spellings may share one entry value: "alpha" and "color.a" both give Color with bit 8.
bool ParseProperty(std::string_view text, PropertySpec& out) {
    struct Entry {
        std::string_view text;
        PropertySpec spec;
    };
    static constexpr Entry kTable[] = {
        {"localPosition", {AnimProperty::LocalPosition, 0}},
        {"localPosition.x", {AnimProperty::LocalPosition, 1}},
        {"localPosition.y", {AnimProperty::LocalPosition, 2}},
        {"localScale", {AnimProperty::LocalScale, 0}},
        {"localScale.x", {AnimProperty::LocalScale, 1}},
        {"localScale.y", {AnimProperty::LocalScale, 2}},
        {"localRotation", {AnimProperty::LocalRotation, 1}},
        {"localRotation.z", {AnimProperty::LocalRotation, 1}},
        {"color", {AnimProperty::Color, 0}},
        {"color.r", {AnimProperty::Color, 1}},
        {"color.g", {AnimProperty::Color, 2}},
        {"color.b", {AnimProperty::Color, 4}},
        {"color.a", {AnimProperty::Color, 8}},
        {"alpha", {AnimProperty::Color, 8}},
        {"sprite", {AnimProperty::Sprite, 0}},
    };
    for (const Entry& e : kTable) {
        if (e.text == text) {
            out = e.spec;
            return true;
        }
    }
    return false;
}

// Turns a one-bit mask into an array position, for example 4 into 2. The table above supplies only
// 1, 2, 4 and 8 here, so the default case stands for 8; a combined mask would also end up there
// and must not be passed.
int ChannelIndex(std::uint8_t singleChannel) {
    switch (singleChannel) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        default:
            return 3;
    }
}

// Reads one key's value into the track's four channels; returns the channel mask it wrote.
std::uint8_t ReadKeyValue(const json& value, const PropertySpec& spec, float* channels,
                          const std::string& where) {
    // Single-channel properties write one slot and leave the other three as they were. For
    // "color.g" the mask is 2, so the number goes into channels[1] and 2 is returned.
    if (spec.channels != 0) {
        if (!value.is_number()) Fail(where + ": the value must be a number");
        channels[ChannelIndex(spec.channels)] = value.get<float>();
        return spec.channels;
    }
    // Gives the same mask as an [x, y] pair, so one scale track may mix both forms: the keys 1.5
    // and [1, 2] agree.
    if (spec.property == AnimProperty::LocalScale && value.is_number()) {  // uniform scale
        channels[0] = channels[1] = value.get<float>();
        return 0b0011;
    }
    if (!value.is_array()) Fail(where + ": the value must be an array of numbers");
    std::size_t n = value.size();
    // Only position, scale and colour get this far: rotation always has a fixed channel, and Parse
    // handles sprites without calling this function. Bounding n to 4 here also keeps the loop
    // below inside the four-element array.
    bool ok = spec.property == AnimProperty::Color ? (n == 3 || n == 4) : n == 2;
    if (!ok) Fail(where + ": wrong number of components in the value");
    for (std::size_t i = 0; i < n; ++i) {
        if (!value[i].is_number()) Fail(where + ": the value must be an array of numbers");
        channels[i] = value[i].get<float>();
    }
    // Sets the lowest n bits: 2 components give 3 (x, y), 3 give 7 (r, g, b) and 4 give 15 (r, g,
    // b, a). A three-component colour therefore leaves alpha out of the mask.
    return static_cast<std::uint8_t>((1u << n) - 1u);
}

}  // namespace

// Every caller shares one instance, created on the first call. That works because it is handed out
// as const; its default state is -1 and its only path is the animated object.
std::shared_ptr<const AnimatorController> AnimatorController::Empty() {
    static const std::shared_ptr<const AnimatorController> empty = std::make_shared<AnimatorController>();
    return empty;
}

// The name is set before Parse runs because the messages logged there use it.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const json& j,
                                                                       std::string_view sourceName) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name_ = std::string(sourceName);
    try {
        if (controller->Parse(j)) return controller;
    } catch (const AuthoringError& e) {
        Log::Error("Animator controller \"{}\": {}; using an empty controller", sourceName, e.what());
    } catch (const json::exception& e) {
        Log::Error("Animator controller \"{}\": {}; using an empty controller", sourceName, e.what());
    }
    // Parse appends to the members as it goes, so after a throw the first object may be half
    // filled, with indices that lead nowhere. A new object is returned instead, carrying the
    // source name so that it can still be identified.
    auto empty = std::make_shared<AnimatorController>();
    empty->name_ = std::string(sourceName);
    return empty;
}

// Linear search that returns the position in states_, which serves as the state's id. During Parse
// it sees only the states added so far, and the duplicate check relies on that.
int AnimatorController::FindState(std::string_view stateName) const {
    stateName = StripLayer(stateName);
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Compares the name exactly; the layer prefix is stripped for states only.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Tracks that animate the same child share one index. The list starts with the animated object's
// own path, so a track without a path gets 0. Paths are only ever appended, which keeps indices
// already stored in tracks valid.
int AnimatorController::AddPath(const std::string& path) {
    auto it = std::find(paths_.begin(), paths_.end(), path);
    if (it != paths_.end()) return static_cast<int>(it - paths_.begin());
    paths_.push_back(path);
    return static_cast<int>(paths_.size() - 1);
}

// Must run once on a new object, since it appends and clears nothing. The order of the sections
// matters: a state looks up its speed parameter, and transitions look up both states and
// parameters. Failure is reported by throwing; the return value is true whenever the function
// returns.
bool AnimatorController::Parse(const json& j) {
    if (!j.is_object()) Fail("the controller must be a JSON object");
    // A recoverable fault in one item: report it and leave the item out.
    auto skip = [&](const std::string& what, const std::exception& e) {
        Log::Error("Animator controller \"{}\": {} left out: {}", name_, what, e.what());
    };

    // Parameters.
    if (const json* params = OptionalArray(j, "parameters", "controller")) {
        for (const json& p : *params) {
            if (!p.is_object()) Fail("every parameter must be an object");
            AnimParameter param;
            param.name = RequireName(p, "name", "parameter");
            std::string where = "parameter \"" + param.name + "\"";
            // Tested before the parameter is added, so it is compared with earlier ones only. A
            // duplicate rejects the whole controller, because a lookup by name could reach only
            // the first.
            if (FindParameter(param.name) >= 0) Fail(where + " is declared twice");
            std::string type = RequireName(p, "type", where);
            const json* def = Member(p, "default");
            // A trigger takes no default: a "default" given for one is neither used nor
            // type-checked.
            if (type == "trigger") {
                param.type = AnimParamType::Trigger;
            } else if (type == "bool") {
                param.type = AnimParamType::Bool;
                param.defaultBool = BoolOr(p, "default", false, where);
            } else if (type == "float") {
                param.type = AnimParamType::Float;
                param.defaultFloat = NumberOr(p, "default", 0, where);
            } else if (type == "int") {
                param.type = AnimParamType::Int;
                // The library stores 1.0 as a floating-point number, so it is refused here; an
                // integer default must be written as 1.
                if (def && !def->is_number_integer()) Fail(where + ": \"default\" must be an integer");
                param.defaultInt = def ? def->get<int>() : 0;
            } else {
                Fail(where + ": unknown type \"" + type + "\"");
            }
            parameters_.push_back(std::move(param));
        }
    }

    // States: names first, so that transitions and the default state can refer to any of them.
    const json& states = RequireArray(j, "states", "controller");
    for (const json& s : states) {
        if (!s.is_object()) Fail("every state must be an object");
        AnimState state;
        state.name = RequireName(s, "name", "state");
        std::string where = "state \"" + state.name + "\"";
        if (FindState(state.name) >= 0) Fail(where + " is declared twice");
        state.length = NumberOr(s, "length", 1, where);
        // Written as a negated >= so that a NaN, for which every comparison is false, is rejected
        // as well.
        if (!(state.length >= 0)) Fail(where + ": \"length\" must not be negative");
        // A state of length 0 never loops, even if the data asks for it, because a pass of zero
        // seconds uses up no time. BoolOr comes first, so a "loop" of the wrong type still fails.
        state.loop = BoolOr(s, "loop", false, where) && state.length > 0;
        state.speed = NumberOr(s, "speed", 1, where);
        if (const json* sp = Member(s, "speedParameter")) {
            if (!sp->is_string()) Fail(where + ": \"speedParameter\" must be a string");
            int index = FindParameter(sp->get<std::string>());
            // A missing or non-float parameter costs only the link: speedParameter stays -1 and
            // the state is kept. A value that is not a string, tested above, rejects the whole
            // controller.
            if (index < 0 || parameters_[index].type != AnimParamType::Float)
                Log::Error(
                    "Animator controller \"{}\": {}: speed parameter \"{}\" is not a float parameter; "
                    "ignored",
                    name_, where, sp->get<std::string>());
            else
                state.speedParameter = index;
        }
        // Each JSON entry adds exactly one state or the whole parse fails, so states_[i] always
        // matches states[i]. The next loop pairs them by index and would attach tracks to the
        // wrong state if an entry were skipped here.
        states_.push_back(std::move(state));
    }

    // Tracks and events of each state.
    for (std::size_t si = 0; si < states_.size(); ++si) {
        const json& s = states[si];
        // This reference stays valid because states_ does not grow after the loop above.
        AnimState& state = states_[si];
        std::string where = "state \"" + state.name + "\"";
        // This check sits outside the per-track try block, so a "tracks" value that is not an
        // array rejects the whole controller, while a bad element inside the array costs only that
        // track.
        if (const json* tracks = OptionalArray(s, "tracks", where)) {
            for (std::size_t ti = 0; ti < tracks->size(); ++ti) {
                std::string trackWhere = where + " track " + std::to_string(ti);
                try {
                    const json& t = (*tracks)[ti];
                    if (!t.is_object()) Fail("a track must be an object");
                    AnimTrack track;
                    std::string path;
                    if (const json* p = Member(t, "path")) {
                        if (!p->is_string()) Fail("\"path\" must be a string");
                        path = p->get<std::string>();
                    }
                    std::string propertyText = RequireName(t, "property", trackWhere);
                    PropertySpec spec{};
                    if (!ParseProperty(propertyText, spec)) Fail("unknown property \"" + propertyText + "\"");
                    track.property = spec.property;
                    track.interpolation = AnimInterpolation::Linear;
                    if (const json* interp = Member(t, "interpolation")) {
                        std::string text = interp->is_string() ? interp->get<std::string>() : "";
                        if (text == "stepped")
                            track.interpolation = AnimInterpolation::Stepped;
                        else if (text != "linear")
                            Fail("\"interpolation\" must be \"linear\" or \"stepped\"");
                    }
                    // Sprite names cannot be blended, so stepped replaces whatever was chosen. The
                    // authored word has already been checked, so a misspelt one still drops the
                    // track.
                    if (spec.property == AnimProperty::Sprite)
                        track.interpolation = AnimInterpolation::Stepped;
                    const json& keys = RequireArray(t, "keys", trackWhere);
                    // Guarantees that a stored track has at least one time, and a matching value
                    // or sprite.
                    if (keys.empty()) Fail("a track needs at least one key");
                    // Keys in time order (authors may list them in any order; equal times keep theirs).
                    std::vector<std::size_t> order(keys.size());
                    // Sorts a list of indices because the JSON is const. It also keeps each key's
                    // authored position, which the error messages below report.
                    std::iota(order.begin(), order.end(), 0);
                    // Has to come before the sort: the comparator reads "time" with operator[],
                    // which on a const JSON object requires the key to exist.
                    for (const json& k : keys)
                        if (!k.is_object() || !Member(k, "time") || !k["time"].is_number())
                            Fail("every key needs a numeric \"time\"");
                    // With authored times 0.5, 0 and 0.5 the order becomes 1, 0, 2: the two keys
                    // at 0.5 keep their sequence. An unstable sort could swap them and reverse a
                    // deliberate jump at that time.
                    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                        return keys[a]["time"].get<float>() < keys[b]["time"].get<float>();
                    });
                    // Zero means that no key has been read yet; it cannot be mistaken for a
                    // result, since every key yields at least one bit.
                    std::uint8_t mask = 0;
                    for (std::size_t ki : order) {
                        const json& k = keys[ki];
                        const json* value = Member(k, "value");
                        if (!value) Fail("every key needs a \"value\"");
                        track.times.push_back(k["time"].get<float>());
                        // Sprite tracks fill sprites in step with times and leave values empty, so
                        // code that reads a track must check the property before indexing either
                        // list. The mask of 1 only marks the track as having content.
                        if (spec.property == AnimProperty::Sprite) {
                            if (!value->is_string()) Fail("a sprite key's value must be a sprite name");
                            track.sprites.push_back(value->get<std::string>());
                            mask = 1;
                            continue;
                        }
                        // Channels that the key does not write are stored as 0. That is filler,
                        // and the track's channel mask tells which of the four count.
                        float channels[AnimTrack::kChannels] = {0, 0, 0, 0};
                        std::uint8_t keyMask =
                            ReadKeyValue(*value, spec, channels, "key " + std::to_string(ki));
                        // One mask serves the whole track, so its keys must match. A colour track
                        // with [1, 0, 0] (mask 7) and [1, 0, 0, 1] (mask 15) is dropped, since the
                        // first key has no alpha to interpolate from.
                        if (mask != 0 && keyMask != mask) Fail("keys disagree on the number of components");
                        mask = keyMask;
                        // Adds four floats per key whatever the mask, so channel c of key k lies
                        // at values[k * 4 + c]: channel 1 of key 2 is at index 9.
                        track.values.insert(track.values.end(), channels, channels + AnimTrack::kChannels);
                    }
                    track.channels = mask;
                    // The path is registered only after every key has passed, so a dropped track
                    // leaves no unused entry in paths_.
                    track.target = AddPath(path);
                    state.tracks.push_back(std::move(track));
                } catch (const AuthoringError& e) {
                    skip(trackWhere, e);
                } catch (const json::exception& e) {
                    skip(trackWhere, e);
                }
            }
        }
        // Taken after the loop, so it counts the tracks that were kept and not those that were
        // left out.
        maxTracks_ = std::max(maxTracks_, state.tracks.size());
        if (const json* events = OptionalArray(s, "events", where)) {
            for (std::size_t ei = 0; ei < events->size(); ++ei) {
                std::string eventWhere = where + " event " + std::to_string(ei);
                try {
                    const json& e = (*events)[ei];
                    if (!e.is_object()) Fail("an event must be an object");
                    AnimEventKey key;
                    key.name = RequireName(e, "name", eventWhere);
                    if (!Member(e, "time") || !e["time"].is_number())
                        Fail("an event needs a numeric \"time\"");
                    key.time = e["time"].get<float>();
                    // An event outside the state is moved to the nearest end and kept: 0.7 in a
                    // state of 0.5 s becomes 0.5. In a state of length 0 every event ends up at 0.
                    if (key.time < 0 || key.time > state.length) {
                        Log::Warning(
                            "Animator controller \"{}\": {} \"{}\" at {} s lies outside the state's {} s; "
                            "clamped",
                            name_, eventWhere, key.name, key.time, state.length);
                        key.time = std::clamp(key.time, 0.0f, state.length);
                    }
                    state.events.push_back(std::move(key));
                } catch (const AuthoringError& e) {
                    skip(eventWhere, e);
                } catch (const json::exception& e) {
                    skip(eventWhere, e);
                }
            }
            // Done after clamping, which can change the order. The stable sort leaves events with
            // equal times in authored order, including those clamped to the same end.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const AnimEventKey& a, const AnimEventKey& b) { return a.time < b.time; });
        }
    }

    // Transitions.
    if (const json* transitions = OptionalArray(j, "transitions", "controller")) {
        for (std::size_t ti = 0; ti < transitions->size(); ++ti) {
            std::string where = "transition " + std::to_string(ti);
            try {
                const json& t = (*transitions)[ti];
                if (!t.is_object()) Fail("a transition must be an object");
                AnimTransition tr;
                std::string from = RequireName(t, "from", where);
                std::string to = RequireName(t, "to", where);
                where += " (" + from + " -> " + to + ")";
                // Tested before the state lookup, so a bare "Any" as the source always means every
                // state, even if a state has that name. As a target it has no special meaning and
                // is looked up like other names.
                if (from == "Any") {
                    tr.from = AnimTransition::kAnyState;
                } else {
                    tr.from = FindState(from);
                    if (tr.from < 0) Fail("no state named \"" + from + "\"");
                }
                tr.to = FindState(to);
                if (tr.to < 0) Fail("no state named \"" + to + "\"");
                tr.canTransitionToSelf = BoolOr(t, "canTransitionToSelf", false, where);
                // The value has no upper limit, so times above 1 are accepted. hasExitTime is
                // stored separately because 0 is a valid exit time and could not also mean "none".
                if (const json* exit = Member(t, "exitTime")) {
                    if (!exit->is_number() || exit->get<float>() < 0)
                        Fail("\"exitTime\" must be a number >= 0");
                    tr.hasExitTime = true;
                    tr.exitTime = exit->get<float>();
                }
                // A fault in one condition drops the whole transition. Dropping only the condition
                // would leave a transition that is taken more easily than its author wrote it.
                if (const json* conditions = OptionalArray(t, "conditions", where)) {
                    for (const json& c : *conditions) {
                        if (!c.is_object()) Fail("a condition must be an object");
                        std::string pname = RequireName(c, "parameter", where);
                        AnimCondition cond;
                        cond.parameter = FindParameter(pname);
                        if (cond.parameter < 0) Fail("no parameter named \"" + pname + "\"");
                        AnimParamType type = parameters_[cond.parameter].type;
                        const json* eq = Member(c, "equals");
                        const json* ne = Member(c, "notEquals");
                        const json* gt = Member(c, "greater");
                        const json* lt = Member(c, "less");
                        // Counts how many comparisons were given. The cases below use this count
                        // to know which of the four pointers may be dereferenced.
                        int given = (eq != nullptr) + (ne != nullptr) + (gt != nullptr) + (lt != nullptr);
                        if (given > 1) Fail("a condition on \"" + pname + "\" may test one thing only");
                        std::string bad = "condition on \"" + pname + "\" does not fit its type";
                        switch (type) {
                            case AnimParamType::Trigger:
                                if (given != 0) Fail(bad);
                                cond.op = AnimConditionOp::IsSet;
                                break;
                            case AnimParamType::Bool:
                                // A bool may omit the comparison: none, or "equals": true, gives
                                // IsSet, and "equals": false gives IsNotSet. There is no
                                // "notEquals" for bools.
                                if (ne || gt || lt || (eq && !eq->is_boolean())) Fail(bad);
                                cond.op = (!eq || eq->get<bool>()) ? AnimConditionOp::IsSet
                                                                   : AnimConditionOp::IsNotSet;
                                break;
                            case AnimParamType::Float:
                                // The order of these tests matters. With exactly one comparison
                                // given, and neither eq nor ne, either gt or lt must be non-null,
                                // so the dereference at the end is valid.
                                if (given != 1 || eq || ne || !(gt ? gt : lt)->is_number()) Fail(bad);
                                cond.op = gt ? AnimConditionOp::Greater : AnimConditionOp::Less;
                                cond.threshold = (gt ? gt : lt)->get<float>();
                                break;
                            case AnimParamType::Int: {
                                // Picks the one comparison that was given. With none, v is null,
                                // and the count test on the next line must come first to stop it
                                // from being dereferenced. As with defaults, 2.0 is not accepted
                                // as an integer.
                                const json* v = eq ? eq : ne ? ne : gt ? gt : lt;
                                if (given != 1 || !v->is_number_integer()) Fail(bad);
                                cond.op = eq   ? AnimConditionOp::Equals
                                          : ne ? AnimConditionOp::NotEquals
                                          : gt ? AnimConditionOp::Greater
                                               : AnimConditionOp::Less;
                                cond.intValue = v->get<int>();
                                break;
                            }
                        }
                        tr.conditions.push_back(cond);
                    }
                }
                if (tr.conditions.empty() && !tr.hasExitTime) {
                    // It would fire every frame; the end of the state is what such a transition means.
                    Log::Warning(
                        "Animator controller \"{}\": {} has neither conditions nor an exit time; "
                        "it leaves at the end of the state",
                        name_, where);
                    tr.hasExitTime = true;
                    tr.exitTime = 1;
                }
                // The index is taken only once the transition has passed every check, so dropped
                // ones leave no gaps. Each index goes into one list, either the shared "Any" list
                // or that of its source state. Both lists keep authored order, which sets priority
                // because the first transition that holds is taken.
                int index = static_cast<int>(transitions_.size());
                transitions_.push_back(std::move(tr));
                if (transitions_.back().from == AnimTransition::kAnyState)
                    anyTransitions_.push_back(index);
                else
                    states_[transitions_.back().from].transitions.push_back(index);
            } catch (const AuthoringError& e) {
                skip(where, e);
            } catch (const json::exception& e) {
                skip(where, e);
            }
        }
    }

    // Default state.
    if (!states_.empty()) defaultState_ = 0;
    // An unknown name is logged and the first state stays the default, but a value that is not a
    // string rejects the whole controller, even this late.
    if (const json* def = Member(j, "defaultState")) {
        if (!def->is_string()) Fail("\"defaultState\" must be a string");
        int index = FindState(def->get<std::string>());
        if (index < 0)
            Log::Error(
                "Animator controller \"{}\": no state named \"{}\" for the default state; using the first",
                name_, def->get<std::string>());
        else
            defaultState_ = index;
    }
    return true;
}

}  // namespace engine
