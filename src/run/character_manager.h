#pragma once
// CharacterManager: puts heroes into play near the tower, and keeps the global buffs that every
// hero, present and future, receives. One per game scene (a scene singleton).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "framework/singleton.h"
#include "vocab/character_data.h"
#include "vocab/unit.h"

namespace game {

class CharacterManager : public framework::Singleton<CharacterManager> {
public:
    // Buffs every hero spawned later also receives (a fresh copy each).
    std::vector<std::shared_ptr<const CharacterBuff>> globalBuffs;
    // Particle template played where a hero is placed (Catalog name; empty or unknown: none).
    std::string placementParticles = "HeroPlacementBurst";

    // Spawns the hero at a random point near the tower: x within 2 of 0, y within 2 of 2 above
    // EnemyManager::leftSpawnPoint (see RandomSpawnPosition).
    CharacterBase* SpawnCharacter(const CharacterData& data);
    // Spawns the hero at a world position under GameManager::Container: plays "SpawnCharacter" and
    // the placement particles, pops its scale (1.2, then 0.85; unscaled time), switches its idle
    // animation off, sets it up from data and gives it every global buff once (one its set-up
    // handed out has reached it already). Null (logged) when the
    // data names no template or the template carries no hero.
    CharacterBase* SpawnCharacter(const CharacterData& data, engine::Vec3 position);
    // Keeps the buff in globalBuffs and gives a fresh copy to every hero in play.
    void ApplyGlobalBuffToAll(std::shared_ptr<const CharacterBuff> buff);

    // x = (r1 - 200) / 100, y = referenceY + 2 + (r2 - 200) / 100, r1 and r2 reals in [0, 400].
    static engine::Vec3 RandomSpawnPosition(float referenceY);
};

}  // namespace game
