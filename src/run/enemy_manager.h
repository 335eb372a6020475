#pragma once
// EnemyManager: the registry of the enemies and summoned allies in play, and the enemy anchors of
// the scene. One per game scene (a scene singleton); everything it holds dies with the scene.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "framework/singleton.h"
#include "vocab/unit.h"

namespace game {

class EnemyManager : public framework::Singleton<EnemyManager> {
public:
    // Scene anchors, set by the scene builder. leftSpawnPoint's height is the reference height for
    // spawning heroes; towerTarget is what enemies march on and the centre of the spawn ring.
    engine::Handle<engine::GameObject> leftSpawnPoint;
    engine::Handle<engine::GameObject> rightSpawnPoint;
    engine::Handle<engine::GameObject> towerTarget;

    // Live enemies: an enemy adds itself during its set-up and removes itself when it dies.
    std::vector<engine::Handle<EnemyBase>> allEnemies;
    // Live summoned allies.
    std::vector<engine::Handle<SummonedUnitBase>> allSummons;

    // Adds the enemy unless it is listed already.
    void AddEnemy(EnemyBase& aEnemy);
    // Removes every entry of the enemy (and entries whose enemy is gone).
    void RemoveEnemy(const EnemyBase* aEnemy);

    // An enemy that no hero in play has as its ability Target, chosen uniformly; when every enemy
    // is someone's target, any enemy chosen uniformly; none when no enemy is listed.
    EnemyBase* GetRandomNoTarget() const;

    // The tower target's world position; the authored default when the anchor is missing (logged
    // once per scene).
    engine::Vec3 TowerTargetPosition() const;
    // The height heroes are spawned around (leftSpawnPoint's y; the authored default when missing).
    float HeroSpawnReferenceY() const;

private:
    mutable bool warnedMissingTarget_ = false;
};

}  // namespace game
