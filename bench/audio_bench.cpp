// Cost of making the game's sounds: every effect, each music loop, a pitched copy, and a silent play.
// "x_realtime" is seconds of audio made per second of CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "feedback/sound_library.h"
#include "feedback/sound_names.h"

namespace {

using namespace engine::synth;

// One iteration renders the whole effect table, so the reported time is for the full set, not for
// one sound.
void BM_RenderAllEffects(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        for (const SoundDef& s : game::GameSounds()) {
            std::vector<float> clip = RenderSound(s);
            seconds += static_cast<double>(clip.size()) / kSampleRate;
            benchmark::DoNotOptimize(clip.data());
        }
    }
    // Seconds of audio add up over all iterations and kIsRate divides the sum by the time
    // measured: 12 s of audio made in 0.5 s reads 24.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderAllEffects)->Unit(benchmark::kMillisecond);

void BM_RenderMusic(benchmark::State& state) {
    // The benchmark argument is an index into the music table; 0 and 1 are registered below, so
    // the table needs at least two tracks.
    const MusicTrack& track = game::GameMusic()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(track.name);
    double seconds = 0;
    for (auto _ : state) {
        std::vector<float> loop = RenderMusic(track);
        seconds += static_cast<double>(loop.size()) / kSampleRate;
        benchmark::DoNotOptimize(loop.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderMusic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PitchVariant(benchmark::State& state) {
    const auto sounds = game::GameSounds();
    // Searches by the name member through a projection. The table is held in a local because
    // std::ranges::find on a temporary container would yield no usable iterator.
    const auto boom = std::ranges::find(sounds, game::SoundNames::MeteoriteExplosion, &SoundDef::name);
    // Rendered once, outside the timed loop, so that only the resampling is measured.
    std::vector<float> clip = RenderSound(*boom);
    for (auto _ : state) {
        std::vector<float> copy = Resample(clip, 1.12f);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PitchVariant)->Unit(benchmark::kMicrosecond);

void BM_SilentPlaySound(benchmark::State& state) {
    engine::Audio audio(true);
    // The generator returns as many samples as the length declared, 4410. The clip is added before
    // timing starts, which leaves the PlaySound call alone in the loop.
    const engine::AudioClip clip = audio.AddClip("Hit", 4410, [] { return std::vector<float>(4410, 0.0f); });
    for (auto _ : state) benchmark::DoNotOptimize(audio.PlaySound(clip));
}
BENCHMARK(BM_SilentPlaySound);

}  // namespace
