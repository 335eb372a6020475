#pragma once
// The balance table: six global multipliers and one archetype row per hero class and per enemy
// kind. When a hero or an enemy is set up, the row of its class or kind (when there is one)
// overrides the stats the unit brought from its data or template, scaled by the multipliers. The
// same table applies the run's class specials (RunUnlocks) to a hero.
//
// Exactly one table is used: the named resource "Characters/BalanceDatabase", loaded on the first
// BalanceDatabase::Instance() and kept while the runtime's resources keep it. A missing or
// malformed resource leaves Instance() empty (with an error line); heroes and enemies then keep
// their own stats. A default-constructed table holds the built-in rows below; every field of the
// authored asset is optional and falls back to those defaults.
//
// Numbers: floats are single precision; every rounding to an integer is to the nearest, halves to
// the even neighbour (engine::RoundToInt). Game thread only.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/singleton_asset.h"
#include "run/unit_stats.h"
#include "vocab/shared_types.h"

namespace game {

class RunUnlocks;

// What a hero's upgrade level (bought between runs) does in a run: its health and damage are
// multiplied by 1 + 0.05 x (level - 1) when it enters, before any card effect. 1 for level 1 (and
// below). A small step: a few cheap upgrades already decide hard levels.
float UpgradeStatFactor(int level);

struct HealerConfig {
    float healAmount = 6;
    float healCooldown = 2;  // seconds
};

struct SummonerConfig {
    float summonInterval = 6;  // seconds
    int maxSummons = 3;
};

struct CharacterArchetypeConfig {
    ArenaClass classType = ArenaClass::Tank;
    int baseDamage = 8;
    float attackCooldown = 1;  // seconds; not scaled by any multiplier
    float moveSpeed = 3;       // world units per second
    int maxHP = 100;
    float attackRange = 1.5f;  // world units
    float acquireRange = 18;   // world units
    std::optional<HealerConfig> healer;
    std::optional<SummonerConfig> summoner;
};

struct EnemyArchetypeConfig {
    EnemyKind kind = EnemyKind::Orc;
    int maxHP = 80;
    int damage = 8;
    float moveSpeed = 2.8f;
    float attackCooldown = 1;  // seconds
    float attackRange = 1.5f;  // world units
    float Evasion = 0;         // percent chance to dodge a hit
};

class BalanceDatabase : public framework::SingletonAsset<BalanceDatabase> {
public:
    // The named resource Instance() loads: "Characters/BalanceDatabase".
    static const std::string& AssetName();

    // The six hero rows (Tank .. Summoner) and four enemy rows (Orc, Ranged, Miniboss, Boss) of a
    // new table, in that order.
    static std::vector<CharacterArchetypeConfig> DefaultCharacterArchetypes();
    static std::vector<EnemyArchetypeConfig> DefaultEnemyArchetypes();

    float charactersDamage = 1;     // multiplies every hero row's baseDamage
    float charactersHealth = 1;     // multiplies every hero row's maxHP
    float charactersMoveSpeed = 1;  // multiplies every hero row's moveSpeed
    float enemiesDamage = 1;
    float enemiesHealth = 1;
    float enemiesMoveSpeed = 1;
    std::vector<CharacterArchetypeConfig> characterArchetypes = DefaultCharacterArchetypes();
    std::vector<EnemyArchetypeConfig> enemyArchetypes = DefaultEnemyArchetypes();

    // The last row of the class (or kind), or nullptr. The pointer is valid until the lists change.
    const CharacterArchetypeConfig* GetCharacter(ArenaClass cls) const;
    const EnemyArchetypeConfig* GetEnemy(EnemyKind kind) const;

    // The archetype part of a hero's set-up, on its stats alone: Damage, attackCooldown, moveSpeed,
    // MaxHP and CurrentHP (CurrentHP <= 0 becomes MaxHP, otherwise it is clamped to [0, MaxHP]),
    // acquireRange, attackDistance, the summoner's summonConfig numbers (on stats.myData) and the
    // healer's heal values. False, with nothing changed, when the stats have no data or the class
    // has no row. Applies no specials.
    bool ApplyArchetype(HeroStats& stats) const;

    // The hero's balance set-up, called by the hero after it took its stats from its data:
    // ApplyArchetype, then the hero's upgrade level from the roster of the scene's GameData
    // (ApplyUpgradeLevel), then SetSpecialUnlocks. Nothing when `ch` is null, has no data or its
    // class has no row.
    void ApplyToCharacter(IBalanceHero* ch) const;

    // What the upgrade level bought in the armory does when a hero enters a run: MaxHP and Damage
    // times UpgradeStatFactor(level) (each rounded to a whole number), CurrentHP in proportion.
    static void ApplyUpgradeLevel(HeroStats& stats, int level);

    // Applies every special the run has unlocked for the hero's class (RunUnlocks of the current
    // scene) and the hero has not had yet, in the class's fixed order, on top of the current
    // values, and raises the hero's look through UpgradeToSpecial(stage, true). Each special
    // changes a hero once, with the magnitude stored when it reaches the hero, however often this
    // runs. Nothing when `ch` is null or has no data; without a RunUnlocks in the scene nothing is
    // unlocked. Needs no table, so callers may use it when Instance() is empty.
    static void SetSpecialUnlocks(IBalanceHero* ch);
    // The same against a given store.
    static void SetSpecialUnlocks(IBalanceHero& ch, const RunUnlocks& unlocks);

    // The enemy's balance set-up on its stats alone: currentHP and maxHP, damage, moveSpeed,
    // Evasion, attackCooldown and attackDistance from the kind's row. False, with nothing changed,
    // when the kind has no row.
    bool ApplyToEnemy(EnemyStats& stats, EnemyKind kind) const;
    // The same for an enemy unit; nothing when `e` is null.
    void ApplyToEnemy(IBalanceEnemy* e) const;
};

// Every field optional, with the defaults above; a field of the wrong type or an unknown class or
// kind name throws (the resource is then reported and Instance() stays empty).
void from_json(const nlohmann::json& j, BalanceDatabase& out);
void from_json(const nlohmann::json& j, CharacterArchetypeConfig& out);
void from_json(const nlohmann::json& j, EnemyArchetypeConfig& out);

}  // namespace game
