// Auto-played runs, headless: how many seconds of game time one real second simulates (one run of
// level 3), and the resident memory over 50 consecutive runs (each ends by a scene reload).
// A run that does not end by itself stops at a game-time cap, as the command line's loop does.
// The log is silent unless GARRIVON_BENCH_LOG is set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "cards/card_data.h"
#include "cards/card_effect_executor.h"
#include "devtools/autoplay_runner.h"
#include "devtools/dev_tester.h"
#include "devtools/dev_tools_content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime.h"
#include "engine/core/scene.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"
#include "run/wave_manager.h"

namespace {

// Stands in for what the card offers and the run-end popups will do, so that a run has heroes and
// ends: one second into a run without heroes it spawns eight random heroes, and once the run is won
// or lost it records the run and reloads the scene, unless a popup did that within 3 s (real).
class BenchRunStandIn : public engine::Component {
public:
    void Start() override { recordedAtStart_ = game::DevTester::Runs.size(); }

    void Update() override {
        const engine::Time& time = engine::Runtime::Current().time();
        game::GameManager* gm = game::GameManager::Existing();
        const game::WaveManager* waves = game::WaveManager::Existing();
        if (!gm || !waves) return;
        using State = game::WaveManager::RunnerState;
        if (!spawned_ && waves->runnerState() == State::Running && gm->CreatedCharacters.empty()) {
            game::EffectStep spawn;
            spawn.type = game::EffectType::Spawn;
            spawn.targetClass = game::ArenaClass::Any;
            spawn.amount = 8;
            game::CardEffectExecutor::ApplyStep(spawn);
            spawned_ = true;
        }
        const bool won = waves->runnerState() == State::Ended;
        const bool lost = spawned_ && gm->isPaused;
        if (!won && !lost) return;
        if (endedAt_ < 0) endedAt_ = time.unscaledTime();
        if (game::DevTester::Runs.size() > recordedAtStart_ || time.unscaledTime() - endedAt_ < 3) return;
        if (game::GameManager::seams.recordAutoPlayRun) game::GameManager::seams.recordAutoPlayRun(won);
        gameObject().scene().Load(game::kMainSceneName);
        SetEnabled(false);
    }

private:
    std::size_t recordedAtStart_ = 0;
    bool spawned_ = false;
    double endedAt_ = -1;
};

std::unique_ptr<engine::Runtime> AutoPlayRuntime(const char* level) {
    engine::Log::Configure("", std::getenv("GARRIVON_BENCH_LOG") != nullptr);
    engine::Random::Seed(1);
    engine::RuntimeOptions options;
    options.headless = true;
    auto runtime = std::make_unique<engine::Runtime>(options);
    game::RegisterContent(*runtime);
    game::AddMainScenePart("BenchRunStandIn", [](game::MainSceneRefs& refs) {
        refs.scene.CreateObject("BenchRunStandIn").AddComponent<BenchRunStandIn>();
    });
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
    limits.maxGameSecondsPerRun = 120;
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
