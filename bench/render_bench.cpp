// A battle-sized frame drawn offscreen with the software renderer: 300 sprites, 200 particles and
// 60 UI texts (or, in the sprites-only variant, 60 more sprites in their place).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

constexpr int kSprites = 300;
constexpr int kParticleSystems = 10;
// Ten systems of twenty bursts each make up the 200 particles, so changing either constant changes
// the load that the rows stand for.
constexpr int kParticlesEach = 20;
constexpr int kTexts = 60;

const char* const kIcons[] = {"mage", "dragon", "castle", "coin", "crossed-swords", "broadsword"};

// The runtime owns the renderer once MakeBattle has moved it in; the raw pointer only borrows it
// and must not be used after the runtime drops it. A null pointer means that no offscreen renderer
// could be made.
struct Battle {
    std::unique_ptr<Runtime> runtime;
    OffscreenRenderer* renderer = nullptr;
};

// Builds the battle; texts: 60 labels on a canvas, otherwise 60 more sprites.
Battle MakeBattle(bool texts) {
    // SDL reads this variable when its video part starts, so it has to be set before the runtime
    // and the renderer exist. The 1 overwrites a value already in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Battle b;
    b.runtime = std::make_unique<Runtime>();
    auto r = OffscreenRenderer::Create();
    if (!r) return b;
    // The pointer is taken before the move, which leaves r empty.
    b.renderer = r.get();
    b.runtime->SetRenderer(std::move(r));
    // A fixed seed gives the same scene on each run. The first 300 sprites also match between the
    // two variants; what follows differs, because the 60 extra sprites draw their random numbers
    // first.
    Random::Seed(42);
    Scene& scene = b.runtime->scene();

    GameObject& camObject = scene.CreateObject("Main Camera");
    camObject.tag = "MainCamera";
    camObject.AddComponent<Camera>().orthographicSize = 12;

    // 300 sprites with texts, 300 + 60 = 360 without.
    int sprites = kSprites + (texts ? 0 : kTexts);
    for (int i = 0; i < sprites; ++i) {
        GameObject& o = scene.CreateObject("unit");
        o.transform().localPosition = {Random::Range(-6.0f, 6.0f), Random::Range(-11.0f, 11.0f), 0};
        o.transform().localRotation = (i % 4 == 0) ? Random::Range(-30.0f, 30.0f) : 0.0f;
        auto& s = o.AddComponent<SpriteRenderer>(kIcons[i % 6], Vec2{1.4f, 1.4f});
        s.sortingLayer = SortingLayer::Game;
        // Orders are unique and the icon is i % 6, so neighbours in the drawing order never share
        // an icon: 0 is a mage, 1 a dragon, and the mage returns at 6.
        s.sortingOrder = i;
        s.flipX = i % 2 == 0;
        if (i % 10 == 0) s.SetFlash(0.6f);
    }
    for (int i = 0; i < kParticleSystems; ++i) {
        GameObject& o = scene.CreateObject("fx");
        o.transform().localPosition = {Random::Range(-5.0f, 5.0f), Random::Range(-9.0f, 9.0f), 0};
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.SetBurst(kParticlesEach);
        ps.duration = 1000;
        ps.startLifetime = 1000;  // the count stays at 200 for the whole run
        ps.startSpeed = {0.01f, 0.05f};
        ps.startSize = {0.2f, 0.5f};
        ps.blend = i % 2 ? BlendMode::Additive : BlendMode::Alpha;
        ps.sortingLayer = SortingLayer::Game;
        // Above the highest sprite order, which is 359 in the variant without texts.
        ps.sortingOrder = 1000;
    }
    if (texts) {
        ui::Canvas& canvas = ui::CreateCanvas(scene, "Hud");
        for (int i = 0; i < kTexts; ++i) {
            GameObject& o = ui::CreateUiObject(scene, "label", &canvas.gameObject());
            auto& rect = *o.GetComponent<ui::RectTransform>();
            rect.SetSize({260, 80});
            rect.SetAnchoredPosition({Random::Range(-400.0f, 400.0f), Random::Range(-880.0f, 880.0f)});
            // The labels run from 100 to 100 + 59 * 37 = 2283 and are all different, so no two
            // texts share a string.
            o.AddComponent<ui::Text>(std::to_string(100 + i * 37), 52.0f);
        }
    }
    b.runtime->Step(1.0 / 60.0);  // first frame: textures load, texts render
    return b;
}

void DrawBattle(benchmark::State& state, bool texts) {
    Battle b = MakeBattle(texts);
    if (!b.renderer) {
        state.SkipWithError("offscreen rendering unavailable");
        return;
    }
    for (auto _ : state) b.renderer->Render(b.runtime->scene());
    // The scene is not stepped between draws, so the last frame's counts can stand for the whole
    // run.
    const RenderStats& s = b.renderer->lastStats();
    state.counters["quads"] = s.quads;
    state.counters["batches"] = s.geometryCalls;
}

void BM_DrawBattleFrame(benchmark::State& state) {
    DrawBattle(state, true);
}
void BM_DrawBattleFrameSpritesOnly(benchmark::State& state) {
    DrawBattle(state, false);
}

// The whole frame: simulation and drawing.
void BM_StepBattleFrame(benchmark::State& state) {
    Battle b = MakeBattle(true);
    if (!b.renderer) {
        state.SkipWithError("offscreen rendering unavailable");
        return;
    }
    for (auto _ : state) b.runtime->Step(1.0 / 60.0);
}

// The same battle headless: what the simulation costs without drawing.
void BM_StepBattleFrameHeadless(benchmark::State& state) {
    Battle b = MakeBattle(true);
    if (!b.renderer) {
        state.SkipWithError("offscreen rendering unavailable");
        return;
    }
    // Removed only after MakeBattle, so the setup and its first step are the same as in
    // BM_StepBattleFrame.
    b.runtime->SetRenderer(nullptr);
    for (auto _ : state) b.runtime->Step(1.0 / 60.0);
}

// Sorting the frame's quads alone.
void BM_SortBattleQuads(benchmark::State& state) {
    DrawList list;
    Random::Seed(3);
    // 300 + 10 * 20 + 60 = 560 quads, added once outside the timed loop.
    for (int i = 0; i < kSprites + kParticleSystems * kParticlesEach + kTexts; ++i) {
        DrawQuad q;
        q.layer = static_cast<SortingLayer>(Random::Range(0, 4));
        q.order = Random::Range(0, 600);
        list.Add(q);
    }
    for (auto _ : state) benchmark::DoNotOptimize(SortForDrawing(list));
}

BENCHMARK(BM_DrawBattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBattleFrameSpritesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBattleFrameHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBattleQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
