/*
 * Renders each game sound and music track in memory, measures the samples and formats one table
 * row per clip. SoundReport drives it: the synthesiser's output goes through MeasureWaveform, and
 * Line turns the resulting numbers into text and a verdict. Nothing is played and no state is kept
 * between calls.
 */
#include "devtools/sound_report.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "feedback/sound_library.h"

namespace game {

namespace {

constexpr float kSilentRms = 0.01f;  // about -40 dBFS over the loudest window: nothing a player hears

std::string Line(std::string_view kind, std::string_view name, const WaveformStats& s) {
    // The logarithm of zero is minus infinity, so an all-zero clip shows -120 instead. A peak of
    // 0.5 gives about -6.0 dB.
    const float peakDb = s.peak > 0 ? 20.0f * std::log10(s.peak) : -120.0f;
    std::string verdict = "ok";
    if (s.loudestRms < kSilentRms) verdict = "SILENT";
    // Tested last so that clipping wins when a clip meets both conditions.
    if (s.clippedSamples > 0) verdict = "CLIPPED";
    return fmt::format("{:<6} {:<24} {:>8.3f} {:>7.3f} {:>7.1f} {:>7.3f} {:>7.3f} {:>8.0f}  {}\n", kind, name,
                       s.seconds, s.peak, peakDb, s.rms, s.loudestRms, s.brightnessHz, verdict);
}

}  // namespace

WaveformStats MeasureWaveform(std::span<const float> samples, int sampleRate) {
    WaveformStats s;
    // Leaves all statistics at zero, which Line reports as SILENT, and keeps the divisions below
    // away from a zero length or rate.
    if (samples.empty() || sampleRate <= 0) return s;
    s.seconds = static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    s.peak = engine::synth::Peak(samples);
    s.loudestRms = engine::synth::LoudestWindowRms(samples);
    double sum = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        if (std::abs(samples[i]) >= 1.0f) ++s.clippedSamples;
        // Zero counts as positive: 0.2, 0, -0.1 is one crossing, not two.
        if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    s.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    // A full wave crosses zero twice, so 880 crossings in 2 seconds give 220 Hz.
    s.brightnessHz = static_cast<float>(crossings) / 2.0f / s.seconds;
    return s;
}

std::string SoundReport() {
    std::string out = fmt::format("{:<6} {:<24} {:>8} {:>7} {:>7} {:>7} {:>7} {:>8}  {}\n", "kind", "name",
                                  "length_s", "peak", "peak_dB", "rms", "rms20ms", "bright_Hz", "verdict");
    const int rate = engine::synth::kSampleRate;
    for (const engine::synth::SoundDef& def : GameSounds())
        out += Line("effect", def.name, MeasureWaveform(engine::synth::RenderSound(def), rate));
    for (const engine::synth::MusicTrack& track : GameMusic())
        out += Line("music", track.name, MeasureWaveform(engine::synth::RenderMusic(track), rate));
    return out;
}

}  // namespace game
