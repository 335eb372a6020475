// Cost of one physics step and of the area queries at battle size: a crowd of enemies moved by
// their transforms (dynamic bodies, gravity scale 0, box colliders) and about a hundred projectile
// triggers flying through it. The budget is a small share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/runtime.h"

namespace {

using namespace engine;

constexpr int kEnemyLayer = 8;
constexpr int kShotLayer = 9;

class HitCounter : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { ++hits; }
    int hits = 0;
};

struct Battle {
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    std::vector<GameObject*> enemies, shots;

    // Enemies on a grid 0.8 apart with 0.6 boxes; shots in rows left of the crowd.
    Battle(int enemyCount, int shotCount, bool enemiesCollide) {
        Scene& scene = runtime->scene();
        if (!enemiesCollide) runtime->physics().IgnoreLayerCollision(kEnemyLayer, kEnemyLayer);
        for (int i = 0; i < enemyCount; ++i) {
            GameObject& e = scene.CreateObject("enemy");
            e.layer = kEnemyLayer;
            e.transform().SetPosition(
                {static_cast<float>(i % 30) * 0.8f - 12, static_cast<float>(i / 30) * 0.8f});
            auto& rb = e.AddComponent<Rigidbody2D>();
            rb.SetGravityScale(0);
            rb.SetFreezeRotation(true);
            e.AddComponent<BoxCollider2D>().SetSize({0.6f, 0.6f});
            e.AddComponent<HitCounter>();
            enemies.push_back(&e);
        }
        for (int i = 0; i < shotCount; ++i) {
            GameObject& s = scene.CreateObject("shot");
            s.layer = kShotLayer;
            s.transform().SetPosition(
                {-20.0f - static_cast<float>(i % 10), static_cast<float>(i / 10) * 1.6f + 0.3f});
            auto& rb = s.AddComponent<Rigidbody2D>();
            rb.SetGravityScale(0);
            rb.SetVelocity({15, 0});
            auto& c = s.AddComponent<CircleCollider2D>();
            c.SetRadius(0.15f);
            c.SetTrigger(true);
            s.AddComponent<HitCounter>();
            shots.push_back(&s);
        }
    }

    // What the game does between steps: every enemy walks a little by its transform, and shots
    // that left the field are put back on the left.
    void MoveByCode(int tick) {
        const float dx = (tick / 25) % 2 == 0 ? 0.02f : -0.02f;
        for (GameObject* e : enemies) e->transform().Translate({dx, 0, 0});
        for (GameObject* s : shots)
            if (s->transform().position().x > 20) s->transform().Translate({-45, 0, 0});
    }
};

void RunStep(benchmark::State& state, bool enemiesCollide) {
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), enemiesCollide);
    PhysicsWorld& physics = battle.runtime->physics();
    int tick = 0;
    for (int i = 0; i < 50; ++i) {  // settle the crowd and get the shots flying
        battle.MoveByCode(tick++);
        physics.Step(0.02f);
    }
    for (auto _ : state) {
        battle.MoveByCode(tick++);
        physics.Step(0.02f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Enemies pass through each other (their layer ignores itself); shots hit them as triggers.
void BM_PhysicsStepBattle(benchmark::State& state) {
    RunStep(state, false);
}
BENCHMARK(BM_PhysicsStepBattle)->Args({300, 100})->Args({600, 100})->Unit(benchmark::kMicrosecond);

// The same crowd with solid enemy-against-enemy contacts, for comparison.
void BM_PhysicsStepBattleSolidCrowd(benchmark::State& state) {
    RunStep(state, true);
}
BENCHMARK(BM_PhysicsStepBattleSolidCrowd)->Args({600, 100})->Unit(benchmark::kMicrosecond);

// An area hit: every collider within radius 2 of a point inside the crowd.
void BM_OverlapCircleInCrowd(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), 0, false);
    PhysicsWorld& physics = battle.runtime->physics();
    physics.Step(0.02f);
    std::vector<Collider2D*> found;
    int n = 0;
    for (auto _ : state) {
        const float x = -10 + static_cast<float>(n++ % 20);
        physics.OverlapCircleNonAlloc({x, 7}, 2, found, 1u << kEnemyLayer);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_OverlapCircleInCrowd)->Arg(600);

}  // namespace
