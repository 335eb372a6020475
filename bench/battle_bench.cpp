// The battle frame step, headless: the real main scene with 30 fighting heroes, a crowd of
// enemies of every walking kind closing in on them, and 100 straight projectiles kept in flight
// through the crowd. One iteration is one whole Runtime::Step (input, physics, updates, routines,
// tweens, late updates; no renderer). Nobody dies (health is set very high), so the crowd stays
// the same size while it is measured. Every run times the same 600 steps of the same battle (a
// fixed seed and a fixed count rather than a minimum time), so two builds are timed on the same
// steps: given a minimum time, a faster build would be timed further into a battle that changes as
// it goes on.
// Goals on one core: at most 0.8 ms per step with 300 enemies, at most 2.2 times that with 600 and
// 4.5 times that with 1,200.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "run/character_manager.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/text_overlay_manager.h"
#include "run/wave_manager.h"
#include "units/character.h"
#include "units/enemy.h"
#include "units/projectile.h"
#include "units/projectile_templates.h"

namespace {

using namespace game;
using engine::Vec3;

constexpr int kHeroes = 30;
constexpr int kProjectiles = 100;
constexpr int kMeasuredSteps = 600;
constexpr double kFrame = 1.0 / 60.0;

class Battle {
public:
    Battle(int enemies, bool floatingTexts) {
        engine::Log::Configure("", false);
        engine::Random::Seed(2024);
        runtime_.preferences().SetInt("Tutorial1_Completed", 1);
        RegisterContent(runtime_);
        runtime_.scene().Load(kMainSceneName);
        runtime_.Step(kFrame);
        if (!floatingTexts)
            if (TextOverlayManager* texts = TextOverlayManager::Existing())
                runtime_.scene().Destroy(texts->gameObject());

        GameData* data = GameData::Existing();
        CharacterManager* heroes = CharacterManager::Existing();
        for (int i = 0; data && heroes && i < kHeroes && !data->allCharacters.empty(); ++i) {
            const CharacterData& d =
                *data->allCharacters[static_cast<std::size_t>(i) % data->allCharacters.size()];
            const Vec3 at{-4.5f + 0.3f * static_cast<float>(i), 25 + 0.25f * static_cast<float>(i % 9), 0};
            if (CharacterBase* h = heroes->SpawnCharacter(d, at)) h->MaxHP = h->CurrentHP = 1e9f;
        }

        WaveManager* waves = WaveManager::Existing();
        const char* kinds[] = {"Orc", "Orc", "Ranged", "Minion", "Minion", "Ghost", "Mage", "Miniboss"};
        for (int i = 0; waves && i < enemies; ++i) {
            EnemyGroup group;
            group.prefabKey = kinds[i % 8];
            if (engine::GameObject* o = waves->SpawnEnemy(group))
                if (Enemy* e = o->GetComponent<Enemy>())
                    e->GetEnemyStats().maxHP = e->GetEnemyStats().currentHP = 100000000;
        }
        TopUpProjectiles();
        for (int i = 0; i < 30; ++i) Step();  // everyone has started and closed in
    }

    void Step() { runtime_.Step(kFrame); }

    // Keeps kProjectiles straight shots flying across the battlefield through the crowd.
    void TopUpProjectiles() {
        std::erase_if(shots_, [](const engine::Handle<Projectile>& p) { return !p; });
        engine::Scene& scene = runtime_.scene();
        GameManager* gm = GameManager::Existing();
        while (static_cast<int>(shots_.size()) < kProjectiles) {
            const bool fromLeft = engine::Random::Range(0, 2) == 0;
            const Vec3 from{fromLeft ? -12.0f : 12.0f, engine::Random::Range(20.0f, 30.0f), 0};
            engine::GameObject* o =
                scene.Instantiate(kArrowTemplate, from, gm ? gm->Container.Get() : nullptr);
            Projectile* p = o ? o->GetComponent<Projectile>() : nullptr;
            if (!p) break;
            p->Init(nullptr, {-from.x, engine::Random::Range(20.0f, 30.0f), 0}, 1,
                    Projectile::ProjectileBehaviourEnum::Normal, 0);
            shots_.emplace_back(p);
        }
    }

    int enemies() const {
        const EnemyManager* em = EnemyManager::Existing();
        return em ? static_cast<int>(em->allEnemies.size()) : 0;
    }
    int heroes() const {
        const GameManager* gm = GameManager::Existing();
        return gm ? static_cast<int>(gm->CreatedCharacters.size()) : 0;
    }
    int shots() const { return static_cast<int>(shots_.size()); }

private:
    engine::Runtime runtime_;
    std::vector<engine::Handle<Projectile>> shots_;
};

void RunBattle(benchmark::State& state, bool floatingTexts) {
    Battle battle(static_cast<int>(state.range(0)), floatingTexts);
    for (auto _ : state) {
        state.PauseTiming();
        battle.TopUpProjectiles();
        state.ResumeTiming();
        battle.Step();
        benchmark::ClobberMemory();
    }
    state.counters["enemies"] = battle.enemies();
    state.counters["heroes"] = battle.heroes();
    state.counters["projectiles"] = battle.shots();
}

void BM_BattleFrameStep(benchmark::State& state) {
    RunBattle(state, true);
}
BENCHMARK(BM_BattleFrameStep)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredSteps);

// The same without the floating damage numbers, to tell the units' own cost from the texts'.
void BM_BattleFrameStepNoTexts(benchmark::State& state) {
    RunBattle(state, false);
}
BENCHMARK(BM_BattleFrameStepNoTexts)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredSteps);

}  // namespace
