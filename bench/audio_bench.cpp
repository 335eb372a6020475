// Cost of making the game's sounds: every effect, each music loop, a pitched copy, and a silent play.
// "x_realtime" is seconds of audio made per second of CPU time.
#include <benchmark/benchmark.h>

#include "engine/audio/audio.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"

namespace {

using namespace engine::synth;

void BM_RenderAllEffects(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        for (const SoundDef& s : SoundBank()) {
            std::vector<float> clip = RenderSound(s);
            seconds += static_cast<double>(clip.size()) / kSampleRate;
            benchmark::DoNotOptimize(clip.data());
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderAllEffects)->Unit(benchmark::kMillisecond);

void BM_RenderMusic(benchmark::State& state) {
    const MusicTrack& track = MusicBank()[static_cast<std::size_t>(state.range(0))];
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
    std::vector<float> clip = RenderSound(*FindSound("MeteoriteExplosion"));
    for (auto _ : state) {
        std::vector<float> copy = Resample(clip, 1.12f);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PitchVariant)->Unit(benchmark::kMicrosecond);

void BM_SilentPlaySound(benchmark::State& state) {
    engine::Audio audio(true);
    for (auto _ : state) benchmark::DoNotOptimize(audio.PlaySound("EnemyHit"));
}
BENCHMARK(BM_SilentPlaySound);

}  // namespace
