/*
 * Turns JSON into presets, which are lists of setters that write to a ParticleSystem, and attaches
 * systems configured by them to objects. Parsing checks a value first and then captures it in a
 * setter; a refused value becomes a problem text and yields no setter, so the system keeps what it
 * had. FindParticlePreset fetches a file through Resources, logs its problems and looks up the
 * name. AddParticles applies the preset it finds, or else sets the system up to emit nothing and
 * destroy its object.
 */
#include "engine/render/particle_preset.h"

#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/layers.h"
#include "engine/render/particle_system.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"

namespace engine {

namespace {

using nlohmann::json;
using Setter = std::function<void(ParticleSystem&)>;

std::optional<float> Number(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const float f = v.get<float>();
    // Tested after the conversion to float, so a value such as 1e300, finite as a double but
    // infinite as a float, is refused too.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// Accepts 3 and 3.0 alike, since a JSON writer may add the decimal point; 3.5 and "3" are refused.
std::optional<int> WholeNumber(const json& v) {
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>())
        return static_cast<int>(v.get<double>());
    return std::nullopt;
}

// A lone number makes a range from that one value. A pair must be in order, though its ends may be
// equal: [2, 5] and [3, 3] pass, [5, 2] is refused.
std::optional<FloatRange> Range(const json& v) {
    if (auto f = Number(v)) return FloatRange(*f);
    if (!v.is_array() || v.size() != 2) return std::nullopt;
    auto lo = Number(v[0]), hi = Number(v[1]);
    if (!lo || !hi || *lo > *hi) return std::nullopt;
    return FloatRange(*lo, *hi);
}

std::optional<Color> ColorOf(const json& v) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return std::nullopt;
    // Alpha starts at 1 and stays so when three components are given: [1, 0.5, 0] becomes (1, 0.5,
    // 0, 1).
    std::array<float, 4> c{1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto f = Number(v[i]);
        if (!f) return std::nullopt;
        c[i] = *f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

// The index of the matching name is cast to E, so the name arrays must list their names in the
// order of the enumerators' values. The match is case-sensitive.
template <class E, std::size_t N>
std::optional<E> EnumOf(const json& v, const std::array<std::string_view, N>& names) {
    if (!v.is_string()) return std::nullopt;
    const std::string s = v.get<std::string>();
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<E>(i);
    return std::nullopt;
}

constexpr std::array<std::string_view, 2> kSpaces{"World", "Local"};
constexpr std::array<std::string_view, 3> kStopActions{"None", "Disable", "Destroy"};
constexpr std::array<std::string_view, 2> kBlends{"Alpha", "Additive"};

// The member is a template argument, not a captured value, so each instantiation is a plain
// function whose address fits Field::parse. The setter holds its own copy of the number and does
// not need the JSON afterwards.
template <float ParticleSystem::*M>
std::optional<Setter> FloatField(const json& v) {
    auto f = Number(v);
    if (!f) return std::nullopt;
    return [f = *f](ParticleSystem& ps) { ps.*M = f; };
}
template <float ParticleSystem::*M>
std::optional<Setter> NonNegativeField(const json& v) {
    auto f = Number(v);
    if (!f || *f < 0) return std::nullopt;
    return [f = *f](ParticleSystem& ps) { ps.*M = f; };
}
template <bool ParticleSystem::*M>
std::optional<Setter> BoolField(const json& v) {
    if (!v.is_boolean()) return std::nullopt;
    return [b = v.get<bool>()](ParticleSystem& ps) { ps.*M = b; };
}
template <int ParticleSystem::*M>
std::optional<Setter> IntField(const json& v) {
    auto n = WholeNumber(v);
    if (!n) return std::nullopt;
    return [n = *n](ParticleSystem& ps) { ps.*M = n; };
}
template <FloatRange ParticleSystem::*M>
std::optional<Setter> RangeField(const json& v) {
    auto r = Range(v);
    if (!r) return std::nullopt;
    return [r = *r](ParticleSystem& ps) { ps.*M = r; };
}

std::optional<Setter> BurstField(const json& v) {
    auto n = WholeNumber(v);
    if (!n || *n < 0) return std::nullopt;
    return [n = *n](ParticleSystem& ps) { ps.SetBurst(n); };
}
// One bad entry refuses the whole list, so a system never gets half of its bursts. An entry may
// leave out "time" or "count" and then keeps ParticleBurst's default for it. An empty array is
// valid and clears the list.
std::optional<Setter> BurstsField(const json& v) {
    if (!v.is_array()) return std::nullopt;
    std::vector<ParticleBurst> bursts;
    for (const json& b : v) {
        if (!b.is_object()) return std::nullopt;
        ParticleBurst burst;
        if (auto t = b.find("time"); t != b.end()) {
            auto f = Number(*t);
            if (!f || *f < 0) return std::nullopt;
            burst.time = *f;
        }
        if (auto c = b.find("count"); c != b.end()) {
            auto n = WholeNumber(*c);
            if (!n || *n < 0) return std::nullopt;
            burst.count = *n;
        }
        bursts.push_back(burst);
    }
    // Assigned by copy, not moved, because the same preset can be applied to many systems.
    return [bursts = std::move(bursts)](ParticleSystem& ps) { ps.bursts = bursts; };
}
std::optional<Setter> MaxParticlesField(const json& v) {
    auto n = WholeNumber(v);
    if (!n || *n < 0) return std::nullopt;
    return [n = *n](ParticleSystem& ps) { ps.maxParticles = n; };
}
std::optional<Setter> StartColorField(const json& v) {
    auto c = ColorOf(v);
    if (!c) return std::nullopt;
    return [c = *c](ParticleSystem& ps) { ps.startColor = c; };
}
std::optional<Setter> ColorOverLifetimeField(const json& v) {
    // Both keys are checked before the lookups below, as operator[] on a const json requires the
    // key to exist.
    if (!v.is_object() || !v.contains("from") || !v.contains("to")) return std::nullopt;
    auto from = ColorOf(v["from"]), to = ColorOf(v["to"]);
    if (!from || !to) return std::nullopt;
    return [g = Gradient::FromTo(*from, *to)](ParticleSystem& ps) {
        // Giving the colours also switches the effect on. "colorOverLifetimeEnabled" comes later
        // in kFields, so an explicit false there still wins.
        ps.colorOverLifetimeEnabled = true;
        ps.colorOverLifetime = g;
    };
}
// The pair is a start and an end, not a range, so it may fall: [1, 0] shrinks to nothing. It
// switches the effect on in the same way as the colours do.
std::optional<Setter> SizeOverLifetimeField(const json& v) {
    if (!v.is_array() || v.size() != 2) return std::nullopt;
    auto start = Number(v[0]), end = Number(v[1]);
    if (!start || !end) return std::nullopt;
    return [s = *start, e = *end](ParticleSystem& ps) {
        ps.sizeOverLifetimeEnabled = true;
        ps.sizeOverLifetimeStart = s;
        ps.sizeOverLifetimeEnd = e;
    };
}
// Checks only the type; a name that matches no sprite is not noticed here.
std::optional<Setter> SpriteField(const json& v) {
    if (!v.is_string()) return std::nullopt;
    return [s = v.get<std::string>()](ParticleSystem& ps) { ps.sprite = s; };
}
std::optional<Setter> SimulationSpaceField(const json& v) {
    auto e = EnumOf<SimulationSpace>(v, kSpaces);
    if (!e) return std::nullopt;
    return [e = *e](ParticleSystem& ps) { ps.simulationSpace = e; };
}
std::optional<Setter> StopActionField(const json& v) {
    auto e = EnumOf<StopAction>(v, kStopActions);
    if (!e) return std::nullopt;
    return [e = *e](ParticleSystem& ps) { ps.stopAction = e; };
}
std::optional<Setter> BlendField(const json& v) {
    auto e = EnumOf<BlendMode>(v, kBlends);
    if (!e) return std::nullopt;
    return [e = *e](ParticleSystem& ps) { ps.blend = e; };
}
std::optional<Setter> SortingLayerField(const json& v) {
    if (!v.is_string()) return std::nullopt;
    // FindSortingLayer rather than SortingLayerFromName, so a typo is reported as a problem of
    // this preset and the system's own layer stays, instead of becoming Default.
    auto layer = FindSortingLayer(v.get<std::string>());
    if (!layer) return std::nullopt;
    return [l = *layer](ParticleSystem& ps) { ps.sortingLayer = l; };
}

// One setting: its JSON key, the words that complete the problem text, and the parser, which
// returns nullopt to refuse a value. A negative drag in a preset "spark" reads "spark.drag must be
// a number, 0 or more; keeping the default".
struct Field {
    std::string_view name;
    std::string_view expected;
    std::optional<Setter> (*parse)(const json&);
};

// In the order they are applied: "burst" first, since SetBurst resets the stream and looping.
constexpr Field kFields[] = {
    {"burst", "a whole number, 0 or more", &BurstField},
    {"bursts", "an array of {\"time\", \"count\"}, 0 or more", &BurstsField},
    {"duration", "a number, 0 or more", &NonNegativeField<&ParticleSystem::duration>},
    {"looping", "true or false", &BoolField<&ParticleSystem::looping>},
    {"playOnAwake", "true or false", &BoolField<&ParticleSystem::playOnAwake>},
    {"useUnscaledTime", "true or false", &BoolField<&ParticleSystem::useUnscaledTime>},
    {"maxParticles", "a whole number, 0 or more", &MaxParticlesField},
    {"simulationSpace", "\"World\" or \"Local\"", &SimulationSpaceField},
    {"stopAction", "\"None\", \"Disable\" or \"Destroy\"", &StopActionField},
    {"startLifetime", "a number or [min, max]", &RangeField<&ParticleSystem::startLifetime>},
    {"startSpeed", "a number or [min, max]", &RangeField<&ParticleSystem::startSpeed>},
    {"startSize", "a number or [min, max]", &RangeField<&ParticleSystem::startSize>},
    {"startRotation", "a number or [min, max]", &RangeField<&ParticleSystem::startRotation>},
    {"angularVelocity", "a number or [min, max]", &RangeField<&ParticleSystem::angularVelocity>},
    {"startColor", "[r, g, b] or [r, g, b, a]", &StartColorField},
    {"gravity", "a number", &FloatField<&ParticleSystem::gravity>},
    {"drag", "a number, 0 or more", &NonNegativeField<&ParticleSystem::drag>},
    {"rateOverTime", "a number, 0 or more", &NonNegativeField<&ParticleSystem::rateOverTime>},
    {"direction", "a number", &FloatField<&ParticleSystem::direction>},
    {"spread", "a number, 0 or more", &NonNegativeField<&ParticleSystem::spread>},
    {"radius", "a number, 0 or more", &NonNegativeField<&ParticleSystem::radius>},
    {"colorOverLifetime", "{\"from\": colour, \"to\": colour}", &ColorOverLifetimeField},
    {"colorOverLifetimeEnabled", "true or false", &BoolField<&ParticleSystem::colorOverLifetimeEnabled>},
    {"sizeOverLifetime", "[start, end]", &SizeOverLifetimeField},
    {"sizeOverLifetimeEnabled", "true or false", &BoolField<&ParticleSystem::sizeOverLifetimeEnabled>},
    {"sprite", "a string", &SpriteField},
    {"blend", "\"Alpha\" or \"Additive\"", &BlendField},
    {"sortingLayer", "a sorting layer name (\"Default\", \"Game\", \"UI\", \"MoreUI\")", &SortingLayerField},
    {"sortingOrder", "a whole number", &IntField<&ParticleSystem::sortingOrder>},
};

bool KnownField(std::string_view key) {
    for (const Field& f : kFields)
        if (f.name == key) return true;
    return false;
}

// Problems already logged for names that could not be found, so a missing preset is one line, not
// one per effect spawned. Game thread only, like Resources.
bool FirstReport(const std::string& problem) {
    // Callers start the text with the data directory, so the same name missing under another
    // directory gets its own line.
    static std::set<std::string, std::less<>> reported;
    return reported.insert(problem).second;
}

// What a system gets without its preset: nothing emitted, and its object goes when playback ends.
void Fallback(ParticleSystem& ps) {
    // Looping has to go as well, so that playback has an end for the stop action to follow.
    ps.bursts.clear();
    ps.rateOverTime = 0;
    ps.looping = false;
    ps.stopAction = StopAction::Destroy;
}

}  // namespace

// Keeps whatever fields are valid and appends a text to problems for the others, prefixed with
// where. A value that is not an object gives an empty preset, which changes nothing when applied.
ParticlePreset ParticlePreset::Parse(const json& fields, std::string_view where,
                                     std::vector<std::string>& problems) {
    ParticlePreset preset;
    if (!fields.is_object()) {
        problems.push_back(std::string(where) + " must be an object of particle settings");
        return preset;
    }
    for (const auto& [key, value] : fields.items())
        if (!KnownField(key))
            problems.push_back(std::string(where) + "." + key + " is not a particle setting");
    // Walks the table, not the JSON, so setters are stored in table order however the file orders
    // its keys. A "looping" written before "burst" is therefore still applied after it.
    for (const Field& f : kFields) {
        auto it = fields.find(f.name);
        if (it == fields.end()) continue;
        if (auto setter = f.parse(*it))
            preset.setters_.push_back(std::move(*setter));
        else
            problems.push_back(std::string(where) + "." + std::string(f.name) + " must be " +
                               std::string(f.expected) + "; keeping the default");
    }
    return preset;
}

// Writes only the settings the preset holds; the rest of the system stays as it was, so the order
// of setters_ is all that matters.
void ParticlePreset::ApplyTo(ParticleSystem& ps) const {
    for (const auto& set : setters_) set(ps);
}

// Bad defaults are reported and treated as empty, and a bad preset is skipped, so the other
// presets still load. Without a usable "presets" object the result holds problems only.
ParticlePresetFile ParseParticlePresetFile(const json& file) {
    ParticlePresetFile out;
    if (!file.is_object()) {
        out.problems.emplace_back("the file must hold one object with \"presets\"");
        return out;
    }
    json defaults = json::object();
    if (auto d = file.find("defaults"); d != file.end()) {
        if (d->is_object())
            defaults = *d;
        else
            out.problems.emplace_back("defaults must be an object of particle settings");
    }
    auto presets = file.find("presets");
    if (presets == file.end() || !presets->is_object()) {
        out.problems.emplace_back("presets must be an object of presets by name");
        return out;
    }
    for (const auto& [name, fields] : presets->items()) {
        if (!fields.is_object()) {
            out.problems.push_back(name + " must be an object of particle settings");
            continue;
        }
        json merged = defaults;
        // The preset's own keys win: defaults {"drag": 1, "gravity": 2} with {"drag": 3} give drag
        // 3 and gravity 2. Only top-level keys merge, so a preset's "colorOverLifetime" replaces
        // the default one whole. Defaults are checked only in this merged form, so a mistake there
        // is reported for each preset that does not override it.
        merged.update(fields);
        out.presets.emplace(name, ParticlePreset::Parse(merged, name, out.problems));
    }
    return out;
}

// The hook that nlohmann::json finds by argument-dependent lookup when converting to
// ParticlePresetFile. A file of the wrong shape comes back as problems in out, not as an
// exception.
void from_json(const json& j, ParticlePresetFile& out) {
    out = ParseParticlePresetFile(j);
}

// The result points into the loaded file and does not keep it alive, so use it at once, as
// AddParticles does, rather than storing it. Null means the file or the name was not found.
const ParticlePreset* FindParticlePreset(Resources& resources, std::string_view file, std::string_view name) {
    std::shared_ptr<const ParticlePresetFile> presets = resources.LoadAssetIfExists<ParticlePresetFile>(file);
    if (!presets) {
        // Missing, or not fitting (LoadAsset has logged that); either way one line is enough.
        if (!resources.HasJson(file) && FirstReport(resources.dataDir() + "|" + std::string(file)))
            Log::Error("Particle preset file {}.json is missing: its effects emit nothing", file);
        return nullptr;
    }
    // The flag belongs to the loaded file, so the first lookup logs the problems of all its
    // presets, whichever name was asked for, and later lookups stay quiet.
    if (!presets->problemsLogged) {
        presets->problemsLogged = true;
        for (const std::string& problem : presets->problems)
            Log::Error("Particle preset file {}.json: {}", file, problem);
    }
    auto it = presets->presets.find(name);
    if (it == presets->presets.end()) {
        if (FirstReport(resources.dataDir() + "|" + std::string(file) + "|" + std::string(name)))
            Log::Error("Particle preset file {}.json has no preset \"{}\": that effect emits nothing", file,
                       name);
        return nullptr;
    }
    return &it->second;
}

ParticleSystem& AddParticles(GameObject& object, std::string_view file, std::string_view name) {
    auto& ps = object.AddComponent<ParticleSystem>();
    // Without a Runtime there are no Resources to ask, so the system takes the fallback with
    // nothing logged.
    const ParticlePreset* preset =
        Runtime::Exists() ? FindParticlePreset(Runtime::Current().resources(), file, name) : nullptr;
    if (preset)
        preset->ApplyTo(ps);
    else
        Fallback(ps);
    return ps;
}

// With the system on a child of its own, a stop action of Destroy, including the fallback's, takes
// the child and leaves the parent in place.
ParticleSystem& AddChildParticles(GameObject& parent, std::string childName, std::string_view file,
                                  std::string_view name) {
    GameObject& child = parent.scene().CreateObject(std::move(childName), &parent);
    return AddParticles(child, file, name);
}

}  // namespace engine
