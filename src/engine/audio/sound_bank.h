#pragma once
// The built-in sound bank: every named sound effect and music loop the game plays, as synthesiser
// recipes. Nothing here is loaded from disk; clips are rendered on demand (see Audio).
//
// Names are looked up ignoring ASCII case ("victory" finds "Victory"). The bank is immutable and
// lives for the whole process.
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/audio/tracker.h"

namespace engine::synth {

// One voice of a sound, started `delay` seconds into the clip and mixed at `gain`.
struct SoundLayer {
    SoundPreset preset;
    float delay = 0;
    float gain = 1;
};

struct SoundDef {
    std::string_view name;
    std::vector<SoundLayer> layers;
    float loudness = 1;  // relative to the bank's reference level; 1 for a typical effect
};

// Every sound effect of the bank, in a fixed order.
std::span<const SoundDef> SoundBank();
// The sound of that name ignoring ASCII case, or null.
const SoundDef* FindSound(std::string_view name);
// Length of the rendered clip in samples, computed without rendering.
int SoundSampleCount(const SoundDef& sound);
// The mixed clip, levelled to the bank's reference loudness times `loudness`, peak below -1 dBFS.
std::vector<float> RenderSound(const SoundDef& sound);

// Every music loop of the bank.
std::span<const MusicTrack> MusicBank();
const MusicTrack* FindMusic(std::string_view name);
// The loop, levelled to the music reference (quieter than effects, so effects read over it).
std::vector<float> RenderMusic(const MusicTrack& track);

// ASCII case-insensitive equality, as used by the lookups.
bool NamesEqual(std::string_view a, std::string_view b);

}  // namespace engine::synth
