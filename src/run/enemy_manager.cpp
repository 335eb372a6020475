/*
 * Keeps the enemies in play as handles that can go empty, picks a random one with preference for
 * those no hero targets, and gives scene positions that fall back to layout defaults when an
 * anchor is missing.
 */
#include "run/enemy_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "run/game_manager.h"
#include "vocab/battlefield_layout.h"

namespace game {

void EnemyManager::AddEnemy(EnemyBase& aEnemy) {
    for (const auto& e : allEnemies)
        if (e.Get() == &aEnemy) return;
    allEnemies.emplace_back(&aEnemy);
}

void EnemyManager::RemoveEnemy(const EnemyBase* aEnemy) {
    // A null argument only sweeps out the empty handles.
    std::erase_if(allEnemies,
                  [aEnemy](const engine::Handle<EnemyBase>& e) { return !e || e.Get() == aEnemy; });
}

EnemyBase* EnemyManager::GetRandomNoTarget() const {
    std::vector<EnemyBase*> enemies;
    for (const auto& e : allEnemies)
        if (e) enemies.push_back(e.Get());
    if (enemies.empty()) return nullptr;

    std::vector<EnemyBase*> untargeted;
    const GameManager* gm = GameManager::Existing();
    for (EnemyBase* enemy : enemies) {
        bool targeted = false;
        // Without a GameManager nobody counts as targeted, so the choice is among all live
        // enemies.
        if (gm) {
            for (const auto& hero : gm->CreatedCharacters)
                if (hero && hero->Target.Get() == enemy) {
                    targeted = true;
                    break;
                }
        }
        if (!targeted) untargeted.push_back(enemy);
    }
    // Of three enemies with two targeted, the pool is the remaining one. It cannot be empty, since
    // an empty list has returned above.
    const std::vector<EnemyBase*>& pool = untargeted.empty() ? enemies : untargeted;
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

engine::Vec3 EnemyManager::TowerTargetPosition() const {
    if (towerTarget) return towerTarget->transform().position();
    if (!warnedMissingTarget_) {
        // The flag is mutable so that this const query can remember having warned.
        warnedMissingTarget_ = true;
        engine::Log::Warning("EnemyManager has no towerTarget; using the default tower position");
    }
    return layout::kTowerTarget;
}

float EnemyManager::HeroSpawnReferenceY() const {
    if (leftSpawnPoint) return leftSpawnPoint->transform().position().y;
    engine::Log::Warning("EnemyManager has no leftSpawnPoint; heroes spawn at the default height");
    return layout::kLeftSpawnPoint.y;
}

}  // namespace game
