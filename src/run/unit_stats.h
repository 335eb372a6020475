#pragma once
// The fighting values that the balance table sets on a hero or an enemy, kept apart from the unit
// components so that the balance rules can be applied, and tested, without a scene unit.
//
// A hero (units/character.h) and an enemy (units/enemy.h) each hold one block privately and hand it
// out through IBalanceHero::GetHeroStats / IBalanceEnemy::GetEnemyStats below.
//
// The balance code (run/balance_database.h) only reads and writes these blocks and calls the two
// hooks; it keeps no pointer to the unit after the call returns.
#include <optional>
#include <vector>

#include "vocab/character_data.h"
#include "vocab/shared_types.h"

namespace game {

// A hero's fighting values; the defaults are those of a hero before its set-up.
struct HeroStats {
    std::optional<CharacterData> myData;  // the hero's own copy of its data; none before set-up

    int Damage = 1;               // damage per hit before buffs
    float attackCooldown = 0.9f;  // seconds between two swings at a buff multiplier of 1
    float attackDistance = 1.5f;  // reach, world units
    float acquireRange = 18;      // world units; despite its name, target choice is not limited by it
    float attackSpeed = 0;        // raised by the attack-speed specials; the swing rhythm does not read it
    float moveSpeed = 2.25f;      // world units per second
    float MaxHP = 100;
    float CurrentHP = 100;
    float Evasion = 0;    // percentage points: chance to dodge an incoming hit
    float Lifesteal = 0;  // percentage points of the damage dealt that heals the hero
    float healerHealAmount = 15;
    float healerHealCooldown = 2.5f;  // seconds
    bool tankSpecialActive = false;   // set by the Tank_Special unlock
    // The run's specials already applied to this hero, so that each changes it once.
    std::vector<SpecialUnlock> appliedSpecials;

    // The hero's class, or nullopt when it has no data yet.
    std::optional<ArenaClass> Class() const {
        return myData ? std::optional<ArenaClass>(myData->myCharacterClass) : std::nullopt;
    }
};

// Takes a hero's own stats from its data copy (stats.myData): Damage = attackPower, attackSpeed,
// moveSpeed and attackCooldown as they are, MaxHP = Health, attackDistance = the data's
// AttackDistance(). CurrentHP is left alone. Does nothing without data.
void TakeStatsFromData(HeroStats& stats);

// An enemy's fighting values; the defaults are those of an enemy template that sets nothing.
struct EnemyStats {
    int maxHP = 5;
    int currentHP = 5;
    int damage = 1;            // damage of one attack
    float moveSpeed = 2;       // world units per second
    float attackCooldown = 1;  // seconds between attacks
    float attackDistance = 5;  // reach, world units
    float Evasion = 0;         // percent chance to dodge a hit
};

// What a hero offers the balance table. Implemented by the hero component.
class IBalanceHero {
public:
    virtual HeroStats& GetHeroStats() = 0;
    // Raises the hero's special look to `visualLevel` (1 or 2), never lowering it; a hero with that
    // stage's art also gains the stage's damage step, once. Called by the balance table once per
    // special it applies.
    virtual void UpgradeToSpecial(int visualLevel, bool playEffect) = 0;
    // Turns on the tank's special (its shield).
    virtual void ActivateTankSpecial() = 0;

protected:
    ~IBalanceHero() = default;
};

// What an enemy offers the balance table. Implemented by the enemy component.
class IBalanceEnemy {
public:
    virtual EnemyStats& GetEnemyStats() = 0;
    virtual EnemyKind GetEnemyKind() const = 0;

protected:
    ~IBalanceEnemy() = default;
};

}  // namespace game
