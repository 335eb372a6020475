#include "engine/audio/sound_recipe.h"

#include <algorithm>

#include "engine/core/math.h"

namespace engine::synth {

namespace {

// Effects are levelled to this loudest-window RMS (times their own `loudness`); music sits lower.
constexpr float kEffectRms = 0.24f;
constexpr float kEffectPeak = 0.89f;  // -1 dBFS: headroom for the device's mixing
constexpr float kMusicRms = 0.11f;
constexpr float kMusicPeak = 0.7f;

}  // namespace

int SoundSampleCount(const SoundDef& sound) {
    int count = 0;
    for (const SoundLayer& l : sound.layers) {
        count =
            std::max(count, RoundToInt(std::max(l.delay, 0.0f) * kSampleRate) + PresetSampleCount(l.preset));
    }
    return count;
}

std::vector<float> RenderSound(const SoundDef& sound) {
    std::vector<float> mix(static_cast<std::size_t>(SoundSampleCount(sound)), 0.0f);
    for (const SoundLayer& l : sound.layers) {
        std::vector<float> voice = RenderPreset(l.preset);
        MixInto(mix, voice, RoundToInt(std::max(l.delay, 0.0f) * kSampleRate), l.gain);
    }
    Normalise(mix, kEffectRms * sound.loudness, kEffectPeak);
    return mix;
}

std::vector<float> RenderMusic(const MusicTrack& track) {
    // Music is levelled on its overall RMS: a loop is steady, so its average is what the ear hears.
    return RenderTrack(track, kMusicRms, kMusicPeak);
}

}  // namespace engine::synth
