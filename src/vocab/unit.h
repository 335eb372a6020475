#pragma once
// What the run flow reads of the units in play. The unit components themselves (Character, Enemy,
// SummonedUnit, Room) derive from these bases and add their behaviour; the run's lists
// (GameManager::CreatedCharacters, EnemyManager::allEnemies, ...) hold handles of the bases, so a
// destroyed unit simply reads as none there.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

struct CharacterData;
class CharacterBuff;
class EnemyBase;

// Anything an enemy can attack: heroes, summoned allies and rooms.
class IEnemyTarget {
public:
    virtual ~IEnemyTarget() = default;
    virtual bool isDead() const = 0;
    // Damage in health points; the receiver decides what it does with it (a room ignores it).
    virtual void TakeDamage(float amount) = 0;
};

// A hero in play. Character derives from it.
class CharacterBase : public engine::Component, public IEnemyTarget {
public:
    float MaxHP = 100;
    float CurrentHP = 100;
    bool IsDead = false;
    // The enemy the hero's ability aims at (separate from whom it fights).
    engine::Handle<EnemyBase> Target;

    bool isDead() const override { return IsDead; }

    // Called by CharacterManager::SpawnCharacter, in this order, right after the hero's template
    // was instantiated: the hero's idle animation is switched off, it is set up from its data, then
    // it receives a fresh copy of every global buff. Empty by default.
    virtual void SetCharacterAnimatorEnabled(bool /*enabled*/) {}
    virtual void Init(const CharacterData& /*data*/) {}
    virtual void ApplyBuffCopy(const CharacterBuff& /*buff*/) {}
};

// An enemy in play. Enemy derives from it. The object counts as an enemy in the scene (for the
// wave runner) as long as it carries this component, dead or not.
class EnemyBase : public engine::Component {
public:
    bool isDead = false;

    // Full set-up of a freshly spawned enemy from its wave group; called once by the wave runner
    // right after the template was instantiated. The enemy adds itself to EnemyManager::allEnemies.
    virtual void Initialize(float hpMultiplier, float speedMultiplier, float damageMultiplier,
                            int xpRewardOverride) = 0;

    // Whether this enemy keeps a wave that waits for all enemies from ending. An enemy that nobody
    // can reach (a flying one while no room stands on the tower) answers false, so that no wave
    // can hang on it. Dying enemies still count until their object is removed.
    virtual bool HoldsWave() const { return true; }
};

// A summoned ally in play. SummonedUnit derives from it.
class SummonedUnitBase : public engine::Component, public IEnemyTarget {};

// A room built on the tower. Room derives from it.
class RoomBase : public engine::Component, public IEnemyTarget {};

}  // namespace game
