// Auto-played runs, headless: how many seconds of game time one real second simulates (one run of
// level 3), and the resident memory over 50 consecutive runs (each ends by its Victory or Game Over
// popup reloading the scene). A run that does not end by itself stops at a game-time cap, as the
// command line's loop does.
// The log is silent unless GARRIVON_BENCH_LOG is set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "devtools/autoplay_runner.h"
#include "devtools/dev_tester.h"
#include "devtools/dev_tools_content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "game/main_scene.h"

namespace {

std::unique_ptr<engine::Runtime> AutoPlayRuntime(const char* level) {
    engine::Log::Configure("", std::getenv("GARRIVON_BENCH_LOG") != nullptr);
    engine::Random::Seed(1);
    engine::RuntimeOptions options;
    options.headless = true;
    auto runtime = std::make_unique<engine::Runtime>(options);
    game::RegisterContent(*runtime);
    game::SetAutoPlayLaunch(true, level);
    runtime->scene().Load(game::kMainSceneName);
    return runtime;
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_AutoPlayRunLevel3(benchmark::State& state) {
    game::AutoPlayLimits limits;
    limits.maxGameSecondsPerRun = 900;
    double gameSeconds = 0;
    int stalled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = AutoPlayRuntime("level3_waves.json");
        state.ResumeTiming();
        const game::AutoPlayResult result = game::PlayAutoRuns(*runtime, 1, limits);
        gameSeconds += result.gameSeconds;
        stalled += result.stalled;
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    game::SetAutoPlayLaunch(false);
    state.counters["game_s_per_real_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_run"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["capped_runs"] = stalled;
}

void BM_AutoPlayFiftyRuns(benchmark::State& state) {
    game::AutoPlayLimits limits;
    limits.maxGameSecondsPerRun = 900;
    for (auto _ : state) {
        auto runtime = AutoPlayRuntime("level3_waves.json");
        const game::AutoPlayResult result = game::PlayAutoRuns(*runtime, 50, limits, [&](int run) {
            if (run == 1 || run == 10 || run == 50)
                state.counters["rss_mb_run" + std::to_string(run)] = ResidentMegabytes();
        });
        state.counters["capped_runs"] = result.stalled;
        state.counters["game_s"] = result.gameSeconds;
    }
    game::SetAutoPlayLaunch(false);
}

}  // namespace

BENCHMARK(BM_AutoPlayRunLevel3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_AutoPlayFiftyRuns)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
