// The game scene "Main_Garrivon" with each level background: one frame stepped headless (the
// simulation alone: looping art tweens, particles, the managers) and one frame drawn offscreen with
// the software renderer, plus the same drawn frame with the backgrounds hidden, to show what the
// scenery costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/prefs/preferences.h"
#include "engine/render/frame_renderer.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"

namespace {

std::unique_ptr<engine::Runtime> MakeScene(bool draw, int background) {
    if (draw) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto runtime = std::make_unique<engine::Runtime>();
    if (draw) {
        auto r = engine::OffscreenRenderer::Create();
        if (!r) return nullptr;
        runtime->SetRenderer(std::move(r));
    }
    game::RegisterContent(*runtime);
    runtime->preferences().SetInt("Tutorial1_Completed", 1);  // the menu: no run starts
    runtime->scene().Load(game::kMainSceneName);
    runtime->Step(1.0 / 60.0);
    game::GameManager& gm = *game::GameManager::Existing();
    if (background < 0) {
        for (auto& bg : gm.LevelBackgrounds) bg->SetActive(false);
    } else {
        gm.ShowBackground(static_cast<game::BackgroundEnum>(background));
    }
    for (int i = 0; i < 10; ++i) runtime->Step(1.0 / 60.0);  // sprites rasterised, caches warm
    return runtime;
}

void BM_MainSceneStepHeadless(benchmark::State& state) {
    auto runtime = MakeScene(false, static_cast<int>(state.range(0)));
    for (auto _ : state) runtime->Step(1.0 / 60.0);
}

void BM_MainSceneDrawFrame(benchmark::State& state) {
    auto runtime = MakeScene(true, static_cast<int>(state.range(0)));
    if (!runtime) {
        state.SkipWithError("video cannot start here");
        return;
    }
    for (auto _ : state) runtime->Step(1.0 / 60.0);
}

}  // namespace

// 0 Forest, 1 Desset, 2 Void, 3 Volcano; -1 no background (castle, counter and cameras only).
BENCHMARK(BM_MainSceneStepHeadless)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSceneDrawFrame)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
