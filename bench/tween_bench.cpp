// Cost of one tween Tick with many tweens running: the budget is about 0.1 ms per Tick for 1,000
// running float tweens on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// Plain float tweens that belong to no object; forever yoyos so that none ends while measured.
void BM_TweenTickFloats(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    TweenManager tweens;
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        float* v = &values[i];
        tweens
            .To(
                nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                0.5f + 0.001f * static_cast<float>(i))
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) {
        tweens.Tick(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_TweenTickFloats)->Arg(1000);

// Scale tweens of scene objects: the target's life is checked on every update.
void BM_TweenTickObjectScales(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    auto runtime = std::make_unique<Runtime>();
    TweenManager& tweens = runtime->tweens();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& o = runtime->scene().CreateObject("o");
        tweens.Scale(o, 1.2f, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) {
        tweens.Tick(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_TweenTickObjectScales)->Arg(1000);

// The same number of float tweens grouped four to a forever-looping sequence.
void BM_TweenTickSequences(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    TweenManager tweens;
    std::vector<float> values(count);
    for (std::size_t i = 0; i + 3 < count; i += 4) {
        TweenHandle s = tweens.Sequence();
        for (std::size_t k = 0; k < 4; ++k) {
            float* v = &values[i + k];
            s.Append(tweens.To(
                nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.25f));
        }
        s.SetLoops(-1, LoopType::Restart);
    }
    for (auto _ : state) {
        tweens.Tick(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_TweenTickSequences)->Arg(1000);

}  // namespace
