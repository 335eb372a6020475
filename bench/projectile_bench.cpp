// Projectiles in flight: the frame step with N shots in the air (half straight fireballs, half lobbed
// arrows), each replaced by a new one as soon as it ends, over a line of frozen targets they fly
// past. The battle peaks at about 100 projectiles; the 0 row is the same scene without them, so the
// ratio of the rows is the projectiles' own cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/random.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"
#include "units/projectile.h"
#include "units/projectile_templates.h"

namespace {

using namespace engine;
using game::Projectile;

// A target that is never hit by these shots (hero shots only hurt enemies): it only makes the
// physics find trigger overlaps, as a crowd of heroes would.
void AddBystanders(Scene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject& o = scene.CreateObject("Bystander");
        o.transform().localPosition = {-12 + 24 * static_cast<float>(i) / static_cast<float>(count), 25, 0};
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetSize({0.9f, 1.5f});
        box.SetTrigger(true);
    }
}

void Launch(Scene& scene, Handle<Projectile>& slot, int i) {
    const bool arc = i % 2 == 1;
    const float x = Random::Range(-10.0f, 10.0f);
    GameObject* o = scene.Instantiate(arc ? game::kArrowTemplate : game::kFireballTemplate, {x, 25.5f, 0});
    Projectile* p = o->GetComponent<Projectile>();
    const Vec3 to{x + Random::Range(-8.0f, 8.0f), 24, 0};
    if (arc)
        p->InitWithArc(nullptr, to, 5, 0, Projectile::ProjectileBehaviourEnum::FaceDirection, 0);
    else
        p->Init(nullptr, to, 5, Projectile::ProjectileBehaviourEnum::Normal, 1.2f);
    slot = p;
}

void BM_ProjectilesInFlight(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Runtime runtime;
    runtime.physics().SetGravity({0, -9.81f});
    game::RegisterProjectileTemplates(runtime.catalog());
    Scene& scene = runtime.scene();
    Random::Seed(1);
    AddBystanders(scene, 30);
    std::vector<Handle<Projectile>> shots(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) Launch(scene, shots[static_cast<std::size_t>(i)], i);
    runtime.Step(1.0 / 60.0);
    int launched = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            Handle<Projectile>& slot = shots[static_cast<std::size_t>(i)];
            if (!slot || slot->gameObject().destroyRequested()) {
                Launch(scene, slot, i);
                ++launched;
            }
        }
        runtime.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["projectiles"] = count;
    state.counters["launched/frame"] =
        benchmark::Counter(static_cast<double>(launched) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProjectilesInFlight)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
