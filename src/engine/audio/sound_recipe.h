#pragma once
// Layered sound recipes: a sound effect made of synthesiser voices mixed at offsets, and the
// levelling that makes effects and music loops sit together. The recipes themselves are the game's;
// the engine only renders them.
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
    float loudness = 1;  // relative to the effects' reference level; 1 for a typical effect
};

// Length of the rendered clip in samples, computed without rendering.
int SoundSampleCount(const SoundDef& sound);
// The mixed clip, levelled to the effects' reference loudness times `loudness`, peak below -1 dBFS.
std::vector<float> RenderSound(const SoundDef& sound);

// The loop, levelled to the music reference (quieter than effects, so effects read over it).
std::vector<float> RenderMusic(const MusicTrack& track);

}  // namespace engine::synth
