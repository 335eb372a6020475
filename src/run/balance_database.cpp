/*
 * Turns the balance table's rows and multipliers into unit stats, and layers a hero's upgrade
 * level and class specials on top. For a hero, ApplyArchetype assigns values from the row first;
 * ApplyUpgradeLevel and the special rules then change those values in place, so the row step has
 * to lead. An enemy gets the row step alone. The specials are table-driven: an array per class
 * ties an unlock key to a stat function and a look stage, and the hero's appliedSpecials list
 * remembers which ones have run. The from_json functions fill the same row structs from the
 * authored asset.
 */
#include "run/balance_database.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/math.h"
#include "run/game_data.h"
#include "run/run_unlocks.h"
#include "vocab/asset_fields.h"

namespace game {

namespace {

// One special of a class: its key, the stat change it makes here (none for specials that their own
// code tests where the hero acts) and the look it raises.
struct SpecialRule {
    SpecialUnlock key;
    int stage;
    void (*change)(HeroStats& stats, float m, IBalanceHero& hero);
};

// A growth factor, not a fraction: 20 gives 1.2, and 0 gives 1, which leaves the stat as it was.
// HealSpeed reads its m differently and does not go through here.
float Percent(float m) {
    return 1 + m / 100;
}

// Stands in the rule arrays so that SetSpecialUnlocks can call every rule's change without a null
// test. A special with this entry is still recorded on the hero and still raises its look.
void NoChange(HeroStats&, float, IBalanceHero&) {}

// The product is not rounded, unlike in ApplyArchetype and ApplyUpgradeLevel, so MaxHP can become
// fractional here: 125 with m = 50 gives 187.5.
void ScaleMaxHP(HeroStats& s, float m, IBalanceHero&) {
    s.MaxHP *= Percent(m);
}
// Adds points instead of scaling, so it also works from an Evasion of 0, which a factor would
// leave at 0.
void AddEvasion(HeroStats& s, float m, IBalanceHero&) {
    s.Evasion += m;
}
void AddLifesteal(HeroStats& s, float m, IBalanceHero&) {
    s.Lifesteal += m;
}
void ScaleAttackSpeed(HeroStats& s, float m, IBalanceHero&) {
    s.attackSpeed *= Percent(m);
}
// Damage is a whole number, so the product is rounded, with halves going to the even neighbour: 10
// with m = 25 is 12.5 and becomes 12. A small bonus on a small value can vanish: 4 with m = 10 is
// 4.4 and stays 4.
void ScaleDamage(HeroStats& s, float m, IBalanceHero&) {
    s.Damage = engine::RoundToInt(static_cast<float>(s.Damage) * Percent(m));
}
// The magnitude is ignored: this special is a switch. The flag is set before the hook is called.
void TankSpecial(HeroStats& s, float, IBalanceHero& hero) {
    s.tankSpecialActive = true;
    hero.ActivateTankSpecial();
}
void MaxSpawnsToThree(HeroStats& s, float, IBalanceHero&) {
    if (s.myData && s.myData->summonConfig) s.myData->summonConfig->maxSummons = 3;
}
void ScaleHealAmount(HeroStats& s, float m, IBalanceHero&) {
    s.healerHealAmount *= Percent(m);
}
void HealSpeed(HeroStats& s, float m, IBalanceHero&) {
    // Written as the designers tuned it: the cooldown becomes cooldown x m/100, so 25 makes the
    // heal four times as fast (2 s -> 0.5 s), not 25 % faster.
    const float cooldown = s.healerHealCooldown;
    // An m of 100 keeps the cooldown, more than 100 lengthens it, and 0 brings it down to 0.
    s.healerHealCooldown = cooldown - cooldown * (1 - m / 100);
}

// Array order is the order of application. In each class's array the stage 2 entry stands last, so
// when one call applies several specials the look is asked for stage 1 before stage 2.
constexpr std::array<SpecialRule, 3> kTank{{{SpecialUnlock::Tank_MaxHPPercent, 1, &ScaleMaxHP},
                                            {SpecialUnlock::Tank_DodgeChance, 1, &AddEvasion},
                                            {SpecialUnlock::Tank_Special, 2, &TankSpecial}}};
constexpr std::array<SpecialRule, 3> kMelee{{{SpecialUnlock::Melee_AttackSpeed, 1, &ScaleAttackSpeed},
                                             {SpecialUnlock::Melee_DodgeChance, 1, &AddEvasion},
                                             {SpecialUnlock::Melee_Special, 2, &AddLifesteal}}};
constexpr std::array<SpecialRule, 3> kRanged{{{SpecialUnlock::Ranger_AttackSpeed, 1, &ScaleAttackSpeed},
                                              {SpecialUnlock::Ranger_Dmg, 1, &ScaleDamage},
                                              {SpecialUnlock::Ranger_Special, 2, &NoChange}}};
constexpr std::array<SpecialRule, 3> kSummoner{{{SpecialUnlock::Summoner_MaxSpawns, 1, &MaxSpawnsToThree},
                                                {SpecialUnlock::Summoner_DmgSummons, 1, &NoChange},
                                                {SpecialUnlock::Summoner_Special, 2, &NoChange}}};
constexpr std::array<SpecialRule, 3> kHealer{{{SpecialUnlock::Healer_HealBoost, 1, &ScaleHealAmount},
                                              {SpecialUnlock::Healer_HealSpeed, 1, &HealSpeed},
                                              {SpecialUnlock::Healer_Special, 2, &NoChange}}};
constexpr std::array<SpecialRule, 3> kMage{{{SpecialUnlock::Mage_Damage, 1, &ScaleDamage},
                                            {SpecialUnlock::Mage_AOEBoost, 1, &NoChange},
                                            {SpecialUnlock::Mage_Special, 2, &NoChange}}};

// The arrays have static storage, so the returned span stays valid. Any gets an empty span, which
// makes the loop in SetSpecialUnlocks do nothing. Without a default label, a compiler can warn
// when a new class has no case here.
std::span<const SpecialRule> RulesOf(ArenaClass cls) {
    switch (cls) {
        case ArenaClass::Tank:
            return kTank;
        case ArenaClass::Melee:
            return kMelee;
        case ArenaClass::Ranged:
            return kRanged;
        case ArenaClass::Summoner:
            return kSummoner;
        case ArenaClass::Healer:
            return kHealer;
        case ArenaClass::Mage:
            return kMage;
        case ArenaClass::Any:
            break;
    }
    return {};
}

// Leaves healer and summoner unset; DefaultCharacterArchetypes fills them for the two rows that
// need them.
CharacterArchetypeConfig HeroRow(ArenaClass cls, int damage, float cooldown, float speed, int hp, float range,
                                 float acquire) {
    CharacterArchetypeConfig row;
    row.classType = cls;
    row.baseDamage = damage;
    row.attackCooldown = cooldown;
    row.moveSpeed = speed;
    row.maxHP = hp;
    row.attackRange = range;
    row.acquireRange = acquire;
    return row;
}

EnemyArchetypeConfig EnemyRow(EnemyKind kind, int hp, int damage, float speed, float cooldown, float range,
                              float evasion) {
    // The braces fill the struct by position, so this order must match the field order of
    // EnemyArchetypeConfig. Swapping two fields of the same type there would still compile and
    // silently mix up their values.
    return {kind, hp, damage, speed, cooldown, range, evasion};
}

}  // namespace

const std::string& BalanceDatabase::AssetName() {
    static const std::string name = "Characters/BalanceDatabase";
    return name;
}

std::vector<CharacterArchetypeConfig> BalanceDatabase::DefaultCharacterArchetypes() {
    std::vector<CharacterArchetypeConfig> rows{
        HeroRow(ArenaClass::Tank, 12, 1.0f, 2.8f, 180, 1.3f, 16),
        HeroRow(ArenaClass::Melee, 10, 0.85f, 3.2f, 120, 1.4f, 16),
        HeroRow(ArenaClass::Ranged, 8, 1.05f, 3.0f, 100, 4.5f, 18),
        HeroRow(ArenaClass::Mage, 9, 1.1f, 2.9f, 95, 4.0f, 18),
        HeroRow(ArenaClass::Healer, 4, 1.2f, 2.9f, 90, 4.0f, 18),
        HeroRow(ArenaClass::Summoner, 5, 1.1f, 3.0f, 100, 3.5f, 18),
    };
    // The indexes rely on the row order above: 4 is the Healer, 5 the Summoner. If the rows are
    // reordered these must follow, because ApplyArchetype ignores a healer or summoner block on a
    // row of another class.
    rows[4].healer = HealerConfig{6, 2};
    rows[5].summoner = SummonerConfig{6, 3};
    return rows;
}

std::vector<EnemyArchetypeConfig> BalanceDatabase::DefaultEnemyArchetypes() {
    return {
        EnemyRow(EnemyKind::Orc, 90, 10, 2.9f, 1, 1.3f, 0),
        EnemyRow(EnemyKind::Ranged, 70, 8, 3.1f, 1, 4.5f, 0),
        EnemyRow(EnemyKind::Miniboss, 240, 16, 2.6f, 1, 1.8f, 0),
        EnemyRow(EnemyKind::Boss, 600, 24, 2.4f, 1, 2.0f, 0),
    };
}

const CharacterArchetypeConfig* BalanceDatabase::GetCharacter(ArenaClass cls) const {
    // Searching from the back lets a later duplicate override an earlier row. The result points
    // into the vector itself, so adding or removing rows can leave it dangling.
    auto it = std::find_if(characterArchetypes.rbegin(), characterArchetypes.rend(),
                           [cls](const CharacterArchetypeConfig& row) { return row.classType == cls; });
    return it == characterArchetypes.rend() ? nullptr : &*it;
}

const EnemyArchetypeConfig* BalanceDatabase::GetEnemy(EnemyKind kind) const {
    auto it = std::find_if(enemyArchetypes.rbegin(), enemyArchetypes.rend(),
                           [kind](const EnemyArchetypeConfig& row) { return row.kind == kind; });
    return it == enemyArchetypes.rend() ? nullptr : &*it;
}

// Both early exits come before the first write, which is what lets false mean unchanged. Apart
// from CurrentHP, the stats are assigned from the row and not multiplied into their old values, so
// a repeated call does not compound the multipliers. It does overwrite what the upgrade level and
// the specials made of these fields.
bool BalanceDatabase::ApplyArchetype(HeroStats& s) const {
    if (!s.myData) return false;
    const ArenaClass cls = s.myData->myCharacterClass;
    const CharacterArchetypeConfig* row = GetCharacter(cls);
    if (!row) return false;

    // With charactersDamage at 1.2, the default Ranged row's 8 becomes 9.6 and is stored as 10.
    s.Damage = engine::RoundToInt(charactersDamage * static_cast<float>(row->baseDamage));
    s.attackCooldown = row->attackCooldown;
    s.moveSpeed = row->moveSpeed * charactersMoveSpeed;
    s.MaxHP = static_cast<float>(engine::RoundToInt(charactersHealth * static_cast<float>(row->maxHP)));
    // Needs the new MaxHP from the line above. With a MaxHP of 120, a CurrentHP of 0 becomes 120,
    // 150 is cut to 120 and 50 stays 50. The inner max keeps the upper bound from falling below 0,
    // since std::clamp is undefined when its bounds are reversed.
    s.CurrentHP = s.CurrentHP <= 0 ? s.MaxHP : std::clamp(s.CurrentHP, 0.0f, std::max(s.MaxHP, 0.0f));
    s.acquireRange = row->acquireRange;
    s.attackDistance = row->attackRange;
    // A Summoner row without a summoner block leaves the numbers already in summonConfig alone;
    // the healer branch below treats its values the same way.
    if (cls == ArenaClass::Summoner && row->summoner && s.myData->summonConfig) {
        s.myData->summonConfig->interval = row->summoner->summonInterval;
        s.myData->summonConfig->maxSummons = row->summoner->maxSummons;
    }
    if (cls == ArenaClass::Healer && row->healer) {
        s.healerHealAmount = row->healer->healAmount;
        s.healerHealCooldown = row->healer->healCooldown;
    }
    return true;
}

void BalanceDatabase::ApplyToCharacter(IBalanceHero* ch) const {
    // A false from ApplyArchetype ends the whole set-up, so a hero without a row gets neither
    // upgrade nor specials from here. A true also proves that myData is set, which the level
    // lookup below depends on.
    if (!ch || !ApplyArchetype(ch->GetHeroStats())) return;
    HeroStats& stats = ch->GetHeroStats();
    // Without a GameData only the upgrade is skipped; the specials still follow.
    if (const GameData* data = GameData::Existing())
        ApplyUpgradeLevel(stats, data->HeroLevel(stats.myData->Name));
    SetSpecialUnlocks(ch);
}

float UpgradeStatFactor(int level) {
    // Level 5 gives 1 + 0.05 x 4 = 1.2. Raising the level to 1 before subtracting keeps 0 and
    // negative levels from shrinking the stats. There is no upper limit.
    return 1.0f + 0.05f * static_cast<float>(std::max(level, 1) - 1);
}

void BalanceDatabase::ApplyUpgradeLevel(HeroStats& s, int level) {
    const float factor = UpgradeStatFactor(level);
    // The exact comparison works because level 1 and below add exactly 0. Returning here also
    // spares an unchanged MaxHP the rounding.
    if (factor == 1.0f) return;
    s.MaxHP = static_cast<float>(engine::RoundToInt(s.MaxHP * factor));
    // MaxHP has been rounded but this product is not, so it can overshoot: 90 of 90 at level 2
    // gives a MaxHP of 94 and about 94.5 here, cut back to 94.
    s.CurrentHP = std::clamp(s.CurrentHP * factor, 0.0f, std::max(s.MaxHP, 0.0f));
    // Rounding means low damage does not grow at every level: 4 stays 4 at levels 2 and 3 (4.2 and
    // 4.4) and becomes 5 at level 4 (4.6).
    s.Damage = engine::RoundToInt(static_cast<float>(s.Damage) * factor);
}

void BalanceDatabase::SetSpecialUnlocks(IBalanceHero* ch) {
    if (!ch || !ch->GetHeroStats().myData) return;
    // Resolved per call: the store belongs to the current scene, which is rebuilt every run.
    const RunUnlocks* unlocks = RunUnlocks::Instance();
    if (!unlocks) return;
    SetSpecialUnlocks(*ch, *unlocks);
}

void BalanceDatabase::SetSpecialUnlocks(IBalanceHero& ch, const RunUnlocks& unlocks) {
    const std::optional<ArenaClass> cls = ch.GetHeroStats().Class();
    if (!cls) return;
    for (const SpecialRule& rule : RulesOf(*cls)) {
        // A locked special is passed over without being recorded, so a later call can still apply
        // it once it is unlocked.
        if (!unlocks.Has(*cls, rule.key)) continue;
        // Fetched again for every rule: the look hook may change the stats (its damage step).
        HeroStats& stats = ch.GetHeroStats();
        if (std::ranges::find(stats.appliedSpecials, rule.key) != stats.appliedSpecials.end()) continue;
        // Recorded before the change and the look hook run, so if either led back into this
        // function the rule would not be applied a second time.
        stats.appliedSpecials.push_back(rule.key);
        rule.change(stats, unlocks.Get(*cls, rule.key), ch);
        ch.UpgradeToSpecial(rule.stage, true);
    }
}

bool BalanceDatabase::ApplyToEnemy(EnemyStats& s, EnemyKind kind) const {
    const EnemyArchetypeConfig* row = GetEnemy(kind);
    if (!row) return false;
    s.maxHP = engine::RoundToInt(enemiesHealth * static_cast<float>(row->maxHP));
    // Always full health, with no regard to the old value as heroes have, so calling this on a
    // wounded enemy would heal it.
    s.currentHP = s.maxHP;
    s.damage = engine::RoundToInt(enemiesDamage * static_cast<float>(row->damage));
    s.moveSpeed = row->moveSpeed * enemiesMoveSpeed;
    // Evasion, cooldown and range are taken from the row unscaled; the enemy multipliers cover
    // health, damage and move speed.
    s.Evasion = row->Evasion;
    s.attackCooldown = row->attackCooldown;
    s.attackDistance = row->attackRange;
    return true;
}

void BalanceDatabase::ApplyToEnemy(IBalanceEnemy* e) const {
    if (!e) return;
    ApplyToEnemy(e->GetEnemyStats(), e->GetEnemyKind());
}

// ---- authored form ----

void from_json(const nlohmann::json& j, CharacterArchetypeConfig& out) {
    using namespace asset_fields;
    RequireObject(j);
    ReadEnum(j, "classType", out.classType, &ParseArenaClass, 7);
    Read(j, "baseDamage", out.baseDamage);
    Read(j, "attackCooldown", out.attackCooldown);
    Read(j, "moveSpeed", out.moveSpeed);
    Read(j, "maxHP", out.maxHP);
    Read(j, "attackRange", out.attackRange);
    Read(j, "acquireRange", out.acquireRange);
    if (const nlohmann::json* h = Find(j, "healer")) {
        InContext("healer", [&] {
            RequireObject(*h);
            // Starts from the struct's defaults, so an empty healer block still switches the row's
            // heal values on, with 6 and 2. The copy goes to the row only after both reads, so one
            // that throws leaves the row's healer as it was.
            HealerConfig healer;
            Read(*h, "healAmount", healer.healAmount);
            Read(*h, "healCooldown", healer.healCooldown);
            out.healer = healer;
        });
    }
    if (const nlohmann::json* sm = Find(j, "summoner")) {
        InContext("summoner", [&] {
            RequireObject(*sm);
            SummonerConfig summoner;
            Read(*sm, "summonInterval", summoner.summonInterval);
            Read(*sm, "maxSummons", summoner.maxSummons);
            out.summoner = summoner;
        });
    }
}

void from_json(const nlohmann::json& j, EnemyArchetypeConfig& out) {
    using namespace asset_fields;
    RequireObject(j);
    ReadEnum(j, "kind", out.kind, &ParseEnemyKind, 8);
    Read(j, "maxHP", out.maxHP);
    Read(j, "damage", out.damage);
    Read(j, "moveSpeed", out.moveSpeed);
    Read(j, "attackCooldown", out.attackCooldown);
    Read(j, "attackRange", out.attackRange);
    Read(j, "Evasion", out.Evasion);
}

void from_json(const nlohmann::json& j, BalanceDatabase& out) {
    using namespace asset_fields;
    RequireObject(j, "the balance table");
    // The multipliers are kept apart from the rows and applied at each unit's set-up, so the rows
    // hold the authored numbers.
    Read(j, "charactersDamage", out.charactersDamage);
    Read(j, "charactersHealth", out.charactersHealth);
    Read(j, "charactersMoveSpeed", out.charactersMoveSpeed);
    Read(j, "enemiesDamage", out.enemiesDamage);
    Read(j, "enemiesHealth", out.enemiesHealth);
    Read(j, "enemiesMoveSpeed", out.enemiesMoveSpeed);
    ReadList(j, "characterArchetypes", out.characterArchetypes,
             [](const nlohmann::json& e, CharacterArchetypeConfig& row) { from_json(e, row); });
    ReadList(j, "enemyArchetypes", out.enemyArchetypes,
             [](const nlohmann::json& e, EnemyArchetypeConfig& row) { from_json(e, row); });
}

}  // namespace game
