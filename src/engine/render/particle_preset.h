#pragma once
// Particle presets: a particle system's settings as data, so effects are tuned without a rebuild.
//
// A preset file is a named resource ("Effects/Heroes" is dataDir/resources/Effects/Heroes.json):
//   { "defaults": { "sortingLayer": "Game", "stopAction": "Destroy" },
//     "presets": { "Sparks": { "burst": 8, "startSpeed": [3, 6], "startColor": [1, 0.9, 0.5] } } }
// Every preset starts from the file's "defaults" (its own fields win). Field names are the
// ParticleSystem's; a field left out keeps the system's own default. Ranges are a number or
// [min, max], colours [r, g, b] or [r, g, b, a], enums their names ("Additive", "Destroy").
// "burst": n is one burst of n at time 0 (SetBurst, before the other fields);
// "colorOverLifetime": {"from": c, "to": c} and "sizeOverLifetime": [start, end] switch those on.
//
// Faults never stop the game: a bad or unknown field is one error line naming the file, the preset
// and the field, and the field keeps its default; a missing file or preset is one error line and a
// system that emits nothing and removes its object when done.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/particle_system.h"

namespace engine {

class GameObject;
class Resources;

// One preset, checked: applying it sets exactly the fields it names.
class ParticlePreset {
public:
    // Reads `fields` (defaults already merged in); each bad field adds a line to `problems`,
    // prefixed with `where` ("Sparks"), and is skipped.
    static ParticlePreset Parse(const nlohmann::json& fields, std::string_view where,
                                std::vector<std::string>& problems);

    void ApplyTo(ParticleSystem& ps) const;

private:
    std::vector<std::function<void(ParticleSystem&)>> setters_;
};

// The presets of one file by name, and what was wrong with it.
struct ParticlePresetFile {
    std::map<std::string, ParticlePreset, std::less<>> presets;
    std::vector<std::string> problems;  // "Sparks.startSpeed must be ...", one per fault
    mutable bool problemsLogged = false;
};

// Parses a whole preset file; never throws (a file that is not an object is one problem).
ParticlePresetFile ParseParticlePresetFile(const nlohmann::json& file);
void from_json(const nlohmann::json& j, ParticlePresetFile& out);

// The preset `name` of `file` through `resources` (parsed once per Resources); null, logged once,
// when either is missing. Problems of the file are logged the first time it is read.
const ParticlePreset* FindParticlePreset(Resources& resources, std::string_view file, std::string_view name);

// The one way templates make particles: a ParticleSystem on `object` set from the preset, looked
// up in the current runtime's resources. Without a runtime or a preset: the fallback above.
ParticleSystem& AddParticles(GameObject& object, std::string_view file, std::string_view name);
// The same on a new child object called `childName`.
ParticleSystem& AddChildParticles(GameObject& parent, std::string childName, std::string_view file,
                                  std::string_view name);

}  // namespace engine
