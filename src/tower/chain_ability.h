#pragma once
// The chain abilities: what a chain of three or more heroes of one home room type unlocks. Each is
// an authored data asset; Activate writes "<abilityName> triggered!" and starts the ability's
// routine on the ChainManager, which spawns its actors (chain_actors.h) from Catalog templates
// under GameManager::Container (the scene root without one).
//
//   ArenaSpecialAbility    two chariots at the spawn point, one driving left and one right
//   BunkerSpecialAbility   one plane at the spawn point, unrotated
//   BloodSpecialAbility    poison clouds in a row widening on both sides, a pair per delay
//   FireballRainAbility    meteorites at random points of an area above, until the summed random
//                          delays reach spawnDuration
//
// The spawn point is roomBase (a world position, the tower's foot) + spawnAreaOffset. All waits
// are scaled game time: the abilities stand still while an offer freezes the game. An ability's
// routine copies what it needs, so it never reads the asset after starting. Game thread only.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "vocab/shared_types.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

class ChainAbility {
public:
    virtual ~ChainAbility() = default;

    std::string abilityName;  // named in the log line
    std::string icon;         // sprite of the skill button
    float cooldown = 10;      // seconds between firings
    RoomType roomType = RoomType::Magic;
    engine::Vec3 roomBase{0, 24, 0};
    engine::Vec3 spawnAreaOffset{0, 1.2f, 0};

    // The log line, then the ability's routine started on `owner` (the ChainManager).
    void Activate(engine::Component& owner) const;

    engine::Vec3 SpawnPoint() const { return roomBase + spawnAreaOffset; }

protected:
    virtual engine::Routine Run() const = 0;
};

class ArenaSpecialAbility : public ChainAbility {
public:
    std::string chariotPrefab;

protected:
    engine::Routine Run() const override;
};

class BunkerSpecialAbility : public ChainAbility {
public:
    BunkerSpecialAbility() { spawnAreaOffset = {-10, 10, 0}; }
    std::string planePrefab;

protected:
    engine::Routine Run() const override;
};

class BloodSpecialAbility : public ChainAbility {
public:
    std::string poisonPrefab;
    float delayBetweenPoison = 0.5f;
    float offsetBetweenPoison = 1;
    int amountOfPoison = 10;

protected:
    engine::Routine Run() const override;
};

class FireballRainAbility : public ChainAbility {
public:
    FireballRainAbility() { spawnAreaOffset = {0, 10, 0}; }
    std::string fireballPrefab;
    float delayBetween = 0.2f;
    float spawnDuration = 2;
    engine::Vec2 spawnAreaSize{10, 5};

    // A point of the rain area: the spawn point + (u, v), u and v drawn from [-size / 2, size / 2].
    engine::Vec3 GetRandomSpawnPosition() const;

protected:
    engine::Routine Run() const override;
};

// Builds `templateName` at `position` under GameManager::Container (the scene root without one).
// Null, with an error line, when the template is unknown.
engine::GameObject* SpawnChainActor(const std::string& templateName, engine::Vec3 position);

}  // namespace game
