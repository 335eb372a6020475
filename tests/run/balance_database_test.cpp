/*
 * Checks how the balance table turns its rows and multipliers into hero and enemy stats, and how
 * unlocked specials then change a hero. Most tests build a fake hero or enemy, adjust the table or
 * the unlock store, apply the table and compare the resulting stats. For heroes the row comes
 * first and the specials follow, so a special works on numbers the row has already set; several
 * tests call the specials step alone to separate the two. The last tests load the table as a named
 * resource and cover partial, malformed and absent data.
 */
#include "run/balance_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "run/run_unlocks.h"
#include "support/runtime_fixture.h"
#include "units/fake_hero.h"

using namespace game;
using engine::LogCapture;
using engine::LogLevel;
using unit_testing::FakeEnemy;
using unit_testing::FakeHero;

namespace {

// The fixture puts a RunUnlocks store in the scene for each test, so specials can be unlocked
// without an error about a missing store. A test that needs the store to be absent has to use
// plain TEST with its own runtime.
class BalanceTest : public testing_support::RuntimeTest {
protected:
    // A hero of `cls` with its own stats taken from data, the way the hero's set-up does it.
    static FakeHero Hero(ArenaClass cls, int attackPower = 3, int health = 50) {
        // TakeStatsFromData turns attackPower into Damage and Health into MaxHP, so the defaults
        // give a hero with 3 damage and 50 health. These differ from the numbers of every built-in
        // row, which shows whether a row was applied.
        FakeHero hero(cls);
        hero.stats.myData->attackPower = attackPower;
        hero.stats.myData->Health = health;
        TakeStatsFromData(hero.stats);
        return hero;
    }

    // This initialiser calls scene() while the fixture is being constructed, before SetUp runs, so
    // the base class must already have a scene by then.
    RunUnlocks& unlocks = scene().CreateObject("RunUnlocks").AddComponent<RunUnlocks>();
    BalanceDatabase db;  // a fresh table: the built-in rows, multipliers 1
};

// ---- the fresh table ----

TEST(BalanceDefaults, AFreshTableHoldsTheBuiltInRowsInOrder) {
    struct HeroRow {
        ArenaClass cls;
        int damage;
        float cooldown, speed;
        int hp;
        float range, acquire;
    };
    // The order is part of what is checked. Other tests reach rows by position, such as 0 for
    // Tank, 2 for Ranged and 4 for Healer, and would silently change a different class if rows
    // moved.
    const HeroRow heroes[] = {
        {ArenaClass::Tank, 12, 1, 2.8f, 180, 1.3f, 16},   {ArenaClass::Melee, 10, 0.85f, 3.2f, 120, 1.4f, 16},
        {ArenaClass::Ranged, 8, 1.05f, 3, 100, 4.5f, 18}, {ArenaClass::Mage, 9, 1.1f, 2.9f, 95, 4, 18},
        {ArenaClass::Healer, 4, 1.2f, 2.9f, 90, 4, 18},   {ArenaClass::Summoner, 5, 1.1f, 3, 100, 3.5f, 18},
    };
    const BalanceDatabase db;
    // Fatal on purpose: the loop indexes the table with the length of the expected list, so a
    // shorter table would be read past its end.
    ASSERT_EQ(db.characterArchetypes.size(), std::size(heroes));
    for (std::size_t i = 0; i < std::size(heroes); ++i) {
        SCOPED_TRACE(std::string(ToString(heroes[i].cls)));
        const CharacterArchetypeConfig& row = db.characterArchetypes[i];
        EXPECT_EQ(row.classType, heroes[i].cls);
        EXPECT_EQ(row.baseDamage, heroes[i].damage);
        EXPECT_FLOAT_EQ(row.attackCooldown, heroes[i].cooldown);
        EXPECT_FLOAT_EQ(row.moveSpeed, heroes[i].speed);
        EXPECT_EQ(row.maxHP, heroes[i].hp);
        EXPECT_FLOAT_EQ(row.attackRange, heroes[i].range);
        EXPECT_FLOAT_EQ(row.acquireRange, heroes[i].acquire);
        // The healer and summoner parts are optional values, and a built-in row carries one only
        // when its class matches.
        EXPECT_EQ(row.healer.has_value(), heroes[i].cls == ArenaClass::Healer);
        EXPECT_EQ(row.summoner.has_value(), heroes[i].cls == ArenaClass::Summoner);
    }
    EXPECT_FLOAT_EQ(db.characterArchetypes[4].healer->healAmount, 6);
    EXPECT_FLOAT_EQ(db.characterArchetypes[4].healer->healCooldown, 2);
    EXPECT_FLOAT_EQ(db.characterArchetypes[5].summoner->summonInterval, 6);
    EXPECT_EQ(db.characterArchetypes[5].summoner->maxSummons, 3);

    struct EnemyRow {
        EnemyKind kind;
        int hp, damage;
        float speed, range;
    };
    // Position matters here too: the rounding test edits row 0 as Orc and the multiplier test
    // edits row 3 as Boss.
    const EnemyRow enemies[] = {{EnemyKind::Orc, 90, 10, 2.9f, 1.3f},
                                {EnemyKind::Ranged, 70, 8, 3.1f, 4.5f},
                                {EnemyKind::Miniboss, 240, 16, 2.6f, 1.8f},
                                {EnemyKind::Boss, 600, 24, 2.4f, 2}};
    ASSERT_EQ(db.enemyArchetypes.size(), std::size(enemies));
    for (std::size_t i = 0; i < std::size(enemies); ++i) {
        const EnemyArchetypeConfig& row = db.enemyArchetypes[i];
        EXPECT_EQ(row.kind, enemies[i].kind);
        EXPECT_EQ(row.maxHP, enemies[i].hp);
        EXPECT_EQ(row.damage, enemies[i].damage);
        EXPECT_FLOAT_EQ(row.moveSpeed, enemies[i].speed);
        EXPECT_FLOAT_EQ(row.attackCooldown, 1);
        EXPECT_FLOAT_EQ(row.attackRange, enemies[i].range);
        EXPECT_FLOAT_EQ(row.Evasion, 0);
    }
    // A kind without a row gives a null pointer, not a default row. That is how applying the table
    // can tell that an enemy should keep its template stats.
    for (EnemyKind kind : {EnemyKind::Mage, EnemyKind::Ghost, EnemyKind::Kamikaze, EnemyKind::Minion})
        EXPECT_EQ(db.GetEnemy(kind), nullptr) << ToString(kind);
}

// ---- hero archetypes ----

TEST_F(BalanceTest, TankRowOverridesTheHerosOwnStats) {
    // The hero starts with 3 damage and 50 health, so 12 and 180 can only come from the row. No
    // special is unlocked, which is why no look may be raised.
    FakeHero tank = Hero(ArenaClass::Tank, 3, 50);
    tank.stats.CurrentHP = 0;  // a hero that has not been healed yet
    db.ApplyToCharacter(&tank);
    EXPECT_EQ(tank.stats.Damage, 12);
    EXPECT_FLOAT_EQ(tank.stats.MaxHP, 180);
    EXPECT_FLOAT_EQ(tank.stats.CurrentHP, 180);
    EXPECT_FLOAT_EQ(tank.stats.attackCooldown, 1);
    EXPECT_FLOAT_EQ(tank.stats.moveSpeed, 2.8f);
    EXPECT_FLOAT_EQ(tank.stats.attackDistance, 1.3f);
    EXPECT_FLOAT_EQ(tank.stats.acquireRange, 16);
    EXPECT_TRUE(tank.looks.empty());
}

TEST_F(BalanceTest, CurrentHealthIsFilledWhenEmptyAndClampedOtherwise) {
    // Current health at or below zero is filled to the new maximum; anything else is kept but
    // capped. With a maximum of 180, -5 becomes 180, 100 stays 100 and 250 drops to 180.
    const struct { float before, after; } cases[] = {{0, 180}, {-5, 180}, {100, 100}, {180, 180}, {250, 180}};
    for (const auto& c : cases) {
        FakeHero tank = Hero(ArenaClass::Tank);
        tank.stats.CurrentHP = c.before;
        db.ApplyToCharacter(&tank);
        EXPECT_FLOAT_EQ(tank.stats.CurrentHP, c.after) << "from " << c.before;
    }
}

// One multiplier and base value with the whole number they must give. The same case is run through
// damage and health for both a hero and an enemy, so all four must share one rounding rule.
struct RoundingCase {
    float multiplier;
    int base;
    int expected;
    // GoogleTest finds this friend through the argument type and uses it to print the case, so a
    // failure shows the sum instead of raw bytes.
    friend void PrintTo(const RoundingCase& c, std::ostream* os) {
        *os << c.multiplier << " x " << c.base << " -> " << c.expected;
    }
};

class BalanceRoundingTest : public BalanceTest, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(BalanceRoundingTest, HeroAndEnemyNumbersRoundHalvesToEven) {
    const RoundingCase c = GetParam();
    // All four multipliers and all four base values get the same numbers, so a stat that used
    // another rounding would stand out against the single expected value.
    db.charactersDamage = c.multiplier;
    db.charactersHealth = c.multiplier;
    db.enemiesDamage = c.multiplier;
    db.enemiesHealth = c.multiplier;
    db.characterArchetypes[2].baseDamage = c.base;  // Ranged
    db.characterArchetypes[2].maxHP = c.base;
    db.enemyArchetypes[0].damage = c.base;  // Orc
    db.enemyArchetypes[0].maxHP = c.base;

    FakeHero hero = Hero(ArenaClass::Ranged);
    db.ApplyToCharacter(&hero);
    EXPECT_EQ(hero.stats.Damage, c.expected);
    EXPECT_FLOAT_EQ(hero.stats.MaxHP, static_cast<float>(c.expected));

    // This overload works on bare stats and takes the kind separately. Its result is true here
    // because the Orc row exists, and current health must end equal to the rounded maximum.
    EnemyStats orc;
    ASSERT_TRUE(db.ApplyToEnemy(orc, EnemyKind::Orc));
    EXPECT_EQ(orc.damage, c.expected);
    EXPECT_EQ(orc.maxHP, c.expected);
    EXPECT_EQ(orc.currentHP, c.expected);
}

// 1.25 and 0.5 are exact in binary, so 12.5, 17.5, 2.5 and 3.5 are true ties and go to 12, 18, 2
// and 4. Rounding halves up would give 13 and 3 for the first and third. The last two cases are
// not ties and guard the ordinary path.
INSTANTIATE_TEST_SUITE_P(Halves, BalanceRoundingTest,
                         ::testing::Values(RoundingCase{1.25f, 10, 12}, RoundingCase{1.25f, 14, 18},
                                           RoundingCase{0.5f, 5, 2}, RoundingCase{0.5f, 7, 4},
                                           RoundingCase{1.1f, 10, 11}, RoundingCase{1, 13, 13}));

TEST_F(BalanceTest, SpeedIsScaledCooldownAndRangesAreNot) {
    // Only speed and damage have a multiplier that matters here: 3 x 1.5 = 4.5 and 8 x 2 = 16.
    // Cooldown and both ranges must come through exactly as the row has them.
    db.charactersMoveSpeed = 1.5f;
    db.charactersDamage = 2;
    FakeHero ranger = Hero(ArenaClass::Ranged);
    db.ApplyToCharacter(&ranger);
    EXPECT_FLOAT_EQ(ranger.stats.moveSpeed, 4.5f);
    EXPECT_FLOAT_EQ(ranger.stats.attackCooldown, 1.05f);
    EXPECT_FLOAT_EQ(ranger.stats.attackDistance, 4.5f);
    EXPECT_FLOAT_EQ(ranger.stats.acquireRange, 18);
    EXPECT_EQ(ranger.stats.Damage, 16);
}

TEST_F(BalanceTest, TheLastRowOfAClassOrKindWins) {
    // The added row leaves its cooldown unset. Rows of one class are not merged: the later one
    // replaces the earlier as a whole, including with its defaults.
    CharacterArchetypeConfig second;
    second.classType = ArenaClass::Melee;
    second.baseDamage = 20;
    second.maxHP = 150;
    db.characterArchetypes.push_back(second);
    ASSERT_NE(db.GetCharacter(ArenaClass::Melee), nullptr);
    EXPECT_EQ(db.GetCharacter(ArenaClass::Melee)->baseDamage, 20);

    FakeHero melee = Hero(ArenaClass::Melee);
    db.ApplyToCharacter(&melee);
    EXPECT_EQ(melee.stats.Damage, 20);
    EXPECT_FLOAT_EQ(melee.stats.MaxHP, 150);
    EXPECT_FLOAT_EQ(melee.stats.attackCooldown, 1);  // the later row's own default, not 0.85

    EnemyArchetypeConfig boss;
    boss.kind = EnemyKind::Boss;
    boss.maxHP = 1000;
    // Placing the new row first tests the rule from the other side: the built-in Boss row now
    // comes later, so 600 must win over 1000.
    db.enemyArchetypes.insert(db.enemyArchetypes.begin(), boss);  // earlier than the built-in Boss row
    EXPECT_EQ(db.GetEnemy(EnemyKind::Boss)->maxHP, 600);
}

TEST_F(BalanceTest, AClassWithoutARowKeepsTheHerosOwnStats) {
    std::erase_if(db.characterArchetypes, [](const auto& row) { return row.classType == ArenaClass::Mage; });
    FakeHero mage = Hero(ArenaClass::Mage, 7, 60);
    // The unlock is there to be noticed if it leaks through: 50 percent on 7 damage would give
    // 10.5, rounded to 10, and would also raise a look.
    unlocks.Unlock(ArenaClass::Mage, SpecialUnlock::Mage_Damage, 50, false);
    const HeroStats before = mage.stats;
    // False tells the caller that no row matched. ApplyToCharacter must then stop before the
    // specials, leaving the stats equal to the copy taken above.
    EXPECT_FALSE(db.ApplyArchetype(mage.stats));
    db.ApplyToCharacter(&mage);
    EXPECT_EQ(mage.stats.Damage, before.Damage);
    EXPECT_FLOAT_EQ(mage.stats.MaxHP, before.MaxHP);
    EXPECT_FLOAT_EQ(mage.stats.CurrentHP, before.CurrentHP);
    EXPECT_TRUE(mage.looks.empty()) << "without a row the specials are not applied either";
}

TEST_F(BalanceTest, MissingHeroOrDataChangesNothing) {
    // Both entry points must accept a null hero and simply return. The same holds below for a hero
    // whose myData has been reset.
    db.ApplyToCharacter(nullptr);
    BalanceDatabase::SetSpecialUnlocks(nullptr);
    FakeHero noData(ArenaClass::Tank);
    noData.stats.myData.reset();
    // Without the check for missing data this unlock would raise the maximum above 100, so the
    // expectations below would catch it. The values 1 and 100 are what a new hero's stats start
    // with.
    unlocks.Unlock(ArenaClass::Tank, SpecialUnlock::Tank_MaxHPPercent, 20, false);
    db.ApplyToCharacter(&noData);
    BalanceDatabase::SetSpecialUnlocks(&noData);
    EXPECT_EQ(noData.stats.Damage, 1);
    EXPECT_FLOAT_EQ(noData.stats.MaxHP, 100);
    EXPECT_TRUE(noData.looks.empty());
}

TEST_F(BalanceTest, SummonerAndHealerRowsSetTheirSupportNumbers) {
    FakeHero summoner = Hero(ArenaClass::Summoner);
    // The interval of 9 and limit of -1 are there to be overwritten by the row's 6 and 3. The
    // prefab name has no counterpart in the row and must survive.
    summoner.stats.myData->summonConfig = SummonConfig{"Summons/Probe", 9, -1};
    db.ApplyToCharacter(&summoner);
    ASSERT_TRUE(summoner.stats.myData->summonConfig);
    EXPECT_FLOAT_EQ(summoner.stats.myData->summonConfig->interval, 6);
    EXPECT_EQ(summoner.stats.myData->summonConfig->maxSummons, 3);
    EXPECT_EQ(summoner.stats.myData->summonConfig->summonPrefab, "Summons/Probe");

    // The row adjusts an existing summon setup but never creates one, so a summoner without a
    // summonConfig still has none afterwards.
    FakeHero plain = Hero(ArenaClass::Summoner);  // summons nothing: stays so
    db.ApplyToCharacter(&plain);
    EXPECT_FALSE(plain.stats.myData->summonConfig);

    FakeHero healer = Hero(ArenaClass::Healer);
    db.ApplyToCharacter(&healer);
    EXPECT_FLOAT_EQ(healer.stats.healerHealAmount, 6);
    EXPECT_FLOAT_EQ(healer.stats.healerHealCooldown, 2);

    // The rows' support parts only reach their own class.
    db.characterArchetypes[0].healer = HealerConfig{50, 9};
    // The Tank row now carries a healer part of 50 and 9, yet the tank keeps the stats' own heal
    // amount of 15. The class decides whether the part is used, not its presence in the row.
    FakeHero tank = Hero(ArenaClass::Tank);
    db.ApplyToCharacter(&tank);
    EXPECT_FLOAT_EQ(tank.stats.healerHealAmount, 15);
}

// ---- enemies ----

TEST_F(BalanceTest, EnemyRowSetsEveryStatWithItsMultipliers) {
    // The products are 600 x 1.25 = 750 health and 2.4 x 1.5 = 3.6 speed. Evasion, cooldown and
    // range are copied from the row unscaled.
    db.enemiesHealth = 1.25f;
    db.enemiesDamage = 1.0625f;  // 24 x 1.0625 = 25.5 -> 26
    db.enemiesMoveSpeed = 1.5f;
    db.enemyArchetypes[3].Evasion = 12.5f;
    FakeEnemy boss;
    boss.kind = EnemyKind::Boss;
    // Each starting value differs from the expected one, so a field the table forgets to set shows
    // up. Current health starts at 1 and still ends at 750: enemies are refilled completely,
    // unlike heroes, who keep a value within range.
    boss.stats = {3, 1, 2, 9, 4, 7, 50};
    db.ApplyToEnemy(&boss);
    EXPECT_EQ(boss.stats.maxHP, 750);
    EXPECT_EQ(boss.stats.currentHP, 750);
    EXPECT_EQ(boss.stats.damage, 26);
    EXPECT_FLOAT_EQ(boss.stats.moveSpeed, 3.6f);
    EXPECT_FLOAT_EQ(boss.stats.Evasion, 12.5f);
    EXPECT_FLOAT_EQ(boss.stats.attackCooldown, 1);
    EXPECT_FLOAT_EQ(boss.stats.attackDistance, 2);
}

TEST_F(BalanceTest, AKindWithoutARowKeepsItsTemplateStats) {
    FakeEnemy kamikaze;
    kamikaze.kind = EnemyKind::Kamikaze;
    // Current health is below the maximum to show that a kind without a row is not even refilled:
    // 33 must stay 33.
    kamikaze.stats = {40, 33, 6, 4.2f, 0.5f, 1.1f, 5};
    db.ApplyToEnemy(&kamikaze);
    EXPECT_EQ(kamikaze.stats.maxHP, 40);
    EXPECT_EQ(kamikaze.stats.currentHP, 33);
    EXPECT_EQ(kamikaze.stats.damage, 6);
    EXPECT_FLOAT_EQ(kamikaze.stats.moveSpeed, 4.2f);
    EXPECT_FLOAT_EQ(kamikaze.stats.attackCooldown, 0.5f);
    EXPECT_FLOAT_EQ(kamikaze.stats.attackDistance, 1.1f);
    EXPECT_FLOAT_EQ(kamikaze.stats.Evasion, 5);
    db.ApplyToEnemy(nullptr);
}

// ---- specials ----

TEST_F(BalanceTest, TankMaxHPPercentAppliesOnceHoweverOftenTheSpecialsAreApplied) {
    FakeHero tank = Hero(ArenaClass::Tank);
    tank.stats.CurrentHP = 0;
    // The row gives 180 and the special adds 20 percent, 216. Applying the specials a second time
    // must not compound that to 259.2.
    unlocks.Unlock(ArenaClass::Tank, SpecialUnlock::Tank_MaxHPPercent, 20, false);
    db.ApplyToCharacter(&tank);
    EXPECT_FLOAT_EQ(tank.stats.MaxHP, 216);
    EXPECT_FLOAT_EQ(tank.stats.CurrentHP, 180) << "health was set before the special raised the maximum";
    BalanceDatabase::SetSpecialUnlocks(&tank);
    EXPECT_FLOAT_EQ(tank.stats.MaxHP, 216);
    // A single entry after two rounds of specials shows that the repeat raised no second look
    // either.
    const std::vector<std::pair<int, bool>> looks{{1, true}};
    EXPECT_EQ(tank.looks, looks);
}

TEST_F(BalanceTest, HealSpeedMakesTheCooldownThatShareOfItself) {
    FakeHero healer = Hero(ArenaClass::Healer);
    db.ApplyToCharacter(&healer);
    // Fixes the starting point for the share below: the Healer row has set the cooldown to 2
    // before anything is unlocked.
    ASSERT_FLOAT_EQ(healer.stats.healerHealCooldown, 2);
    // The magnitude is the percentage of the cooldown that remains, not the part taken off: 2 x
    // 0.25 = 0.5, where a reduction by 25 percent would give 1.5.
    unlocks.Unlock(ArenaClass::Healer, SpecialUnlock::Healer_HealSpeed, 25, false);
    BalanceDatabase::SetSpecialUnlocks(&healer);
    EXPECT_FLOAT_EQ(healer.stats.healerHealCooldown, 0.5f);
}

TEST_F(BalanceTest, MaxSpawnsSetsThreeWhateverTheMagnitude) {
    for (float magnitude : {0.0f, 1.0f, 10.0f, -4.0f}) {
        // A new hero each round puts the limit back to 7, so every magnitude, zero and negative
        // included, has to bring it to 3 by itself. The special sets the limit and does not add to
        // it, so here it lowers it.
        FakeHero summoner = Hero(ArenaClass::Summoner);
        summoner.stats.myData->summonConfig = SummonConfig{"Summons/Probe", 5, 7};
        unlocks.Unlock(ArenaClass::Summoner, SpecialUnlock::Summoner_MaxSpawns, magnitude, false);
        BalanceDatabase::SetSpecialUnlocks(&summoner);
        EXPECT_EQ(summoner.stats.myData->summonConfig->maxSummons, 3) << "magnitude " << magnitude;
        EXPECT_FLOAT_EQ(summoner.stats.myData->summonConfig->interval, 5);
    }
}

// One special with its magnitude, the look stage it must raise and a check on the stats
// afterwards. The check is a std::function so that a case can hold either a lambda or the plain
// NothingChanged function.
struct SpecialCase {
    ArenaClass cls;
    SpecialUnlock key;
    float magnitude;
    int stage;
    std::function<void(const HeroStats&)> check;
    friend void PrintTo(const SpecialCase& c, std::ostream* os) { *os << ToString(c.key); }
};

class SpecialRuleTest : public BalanceTest, public ::testing::WithParamInterface<SpecialCase> {};

// Each special on its own, from the same starting values: the stat it changes and the look it raises.
TEST_P(SpecialRuleTest, ChangesItsStatAndRaisesItsLook) {
    const SpecialCase& c = GetParam();
    FakeHero hero(c.cls);
    HeroStats& s = hero.stats;
    // The stats are set by hand and the table's row is not applied, so each result depends only on
    // these numbers and the magnitude. Untouched compares against the same literals; change both
    // together.
    s.Damage = 10;
    s.attackSpeed = 2;
    s.Evasion = 5;
    s.Lifesteal = 1;
    s.MaxHP = 100;
    s.healerHealAmount = 10;
    s.healerHealCooldown = 2;
    // Every class gets a summon setup, not just the summoner, because Untouched reads its limit
    // without testing whether it exists.
    s.myData->summonConfig = SummonConfig{"", 5, 7};
    unlocks.Unlock(c.cls, c.key, c.magnitude, false);
    BalanceDatabase::SetSpecialUnlocks(&hero);
    c.check(s);
    // hasLookArt stays at its default here, so a look is recorded without changing Damage. That is
    // why a special with no stat of its own can be checked with NothingChanged.
    const std::vector<std::pair<int, bool>> looks{{c.stage, true}};
    EXPECT_EQ(hero.looks, looks);
    // Tank_Special is the one case that acts through a call on the hero and a flag in its stats.
    // The other cases must leave both alone.
    EXPECT_EQ(hero.tankSpecials, c.key == SpecialUnlock::Tank_Special ? 1 : 0);
    EXPECT_EQ(s.tankSpecialActive, c.key == SpecialUnlock::Tank_Special);
}

// What a special leaves alone, so each case names only what it changes.
void Untouched(const HeroStats& s, bool damage, bool speed, bool evasion, bool lifesteal, bool hp,
               bool heal) {
    // A true flag means the stat must still have its starting value. A case passes false for the
    // stat it changes and checks that one itself.
    if (damage) {
        EXPECT_EQ(s.Damage, 10);
    }
    if (speed) {
        EXPECT_FLOAT_EQ(s.attackSpeed, 2);
    }
    if (evasion) {
        EXPECT_FLOAT_EQ(s.Evasion, 5);
    }
    if (lifesteal) {
        EXPECT_FLOAT_EQ(s.Lifesteal, 1);
    }
    if (hp) {
        EXPECT_FLOAT_EQ(s.MaxHP, 100);
    }
    if (heal) {
        EXPECT_FLOAT_EQ(s.healerHealAmount, 10);
        EXPECT_FLOAT_EQ(s.healerHealCooldown, 2);
    }
    // The summon limit has no flag, so a special that changes it cannot use this helper;
    // Summoner_MaxSpawns is tested separately.
    EXPECT_EQ(s.myData->summonConfig->maxSummons, 7);
}
void NothingChanged(const HeroStats& s) {
    Untouched(s, true, true, true, true, true, true);
}

// Tank_MaxHPPercent, Healer_HealSpeed and Summoner_MaxSpawns are left out because their own tests
// above cover them. Magnitudes are used in two ways below: dodge and lifesteal add points, while
// damage, attack speed and healing grow by a percentage.
INSTANTIATE_TEST_SUITE_P(
    EveryClass, SpecialRuleTest,
    ::testing::Values(
        SpecialCase{ArenaClass::Tank, SpecialUnlock::Tank_DodgeChance, 15, 1,
                    [](const HeroStats& s) {
                        // Added as points: 5 + 15 = 20. Scaling by 15 percent would give 5.75.
                        EXPECT_FLOAT_EQ(s.Evasion, 20);
                        Untouched(s, true, true, false, true, true, true);
                    }},
        SpecialCase{ArenaClass::Tank, SpecialUnlock::Tank_Special, 1, 2, &NothingChanged},
        SpecialCase{ArenaClass::Melee, SpecialUnlock::Melee_AttackSpeed, 50, 1,
                    [](const HeroStats& s) {
                        // Scaled by percentage: 2 x 1.5 = 3.
                        EXPECT_FLOAT_EQ(s.attackSpeed, 3);
                        Untouched(s, true, false, true, true, true, true);
                    }},
        SpecialCase{ArenaClass::Melee, SpecialUnlock::Melee_DodgeChance, 10, 1,
                    [](const HeroStats& s) {
                        EXPECT_FLOAT_EQ(s.Evasion, 15);
                        Untouched(s, true, true, false, true, true, true);
                    }},
        SpecialCase{ArenaClass::Melee, SpecialUnlock::Melee_Special, 20, 2,
                    [](const HeroStats& s) {
                        // Lifesteal is added as points, 1 + 20 = 21, and Damage stays as it was.
                        EXPECT_FLOAT_EQ(s.Lifesteal, 21);
                        Untouched(s, true, true, true, false, true, true);
                    }},
        SpecialCase{ArenaClass::Ranged, SpecialUnlock::Ranger_AttackSpeed, 25, 1,
                    [](const HeroStats& s) {
                        EXPECT_FLOAT_EQ(s.attackSpeed, 2.5f);
                        Untouched(s, true, false, true, true, true, true);
                    }},
        SpecialCase{ArenaClass::Ranged, SpecialUnlock::Ranger_Dmg, 25, 1,
                    [](const HeroStats& s) {
                        EXPECT_EQ(s.Damage, 12);  // 12.5 rounds to even
                        Untouched(s, false, true, true, true, true, true);
                    }},
        SpecialCase{ArenaClass::Ranged, SpecialUnlock::Ranger_Special, 1, 2, &NothingChanged},
        SpecialCase{ArenaClass::Summoner, SpecialUnlock::Summoner_DmgSummons, 30, 1, &NothingChanged},
        SpecialCase{ArenaClass::Summoner, SpecialUnlock::Summoner_Special, 1, 2, &NothingChanged},
        SpecialCase{ArenaClass::Healer, SpecialUnlock::Healer_HealBoost, 30, 1,
                    [](const HeroStats& s) {
                        EXPECT_FLOAT_EQ(s.healerHealAmount, 13);
                        // The heal flag covers amount and cooldown together. Since this case
                        // switches it off for the amount, 10 x 1.3 = 13, the unchanged cooldown
                        // has to be checked here.
                        EXPECT_FLOAT_EQ(s.healerHealCooldown, 2);
                        Untouched(s, true, true, true, true, true, false);
                    }},
        SpecialCase{ArenaClass::Healer, SpecialUnlock::Healer_Special, 1, 2, &NothingChanged},
        SpecialCase{ArenaClass::Mage, SpecialUnlock::Mage_Damage, 35, 1,
                    [](const HeroStats& s) {
                        EXPECT_EQ(s.Damage, 14);  // 13.5 rounds to even
                        Untouched(s, false, true, true, true, true, true);
                    }},
        SpecialCase{ArenaClass::Mage, SpecialUnlock::Mage_AOEBoost, 50, 1, &NothingChanged},
        SpecialCase{ArenaClass::Mage, SpecialUnlock::Mage_Special, 1, 2, &NothingChanged}));

TEST_F(BalanceTest, SpecialsApplyInTheClassOrderWithTheLookStepBetween) {
    // Ranged tests its attack speed before its damage: the look of the first special (x1.2, truncated)
    // comes before the damage boost rounds: 10 -> 12 -> round(15) = 15. The other order would give 14.
    FakeHero ranger(ArenaClass::Ranged);
    // With look art present, raising a look also multiplies Damage, which makes the order of the
    // steps visible in the final number.
    ranger.hasLookArt = true;
    ranger.stats.Damage = 10;
    // Damage is unlocked before attack speed on purpose: the result must follow the fixed order of
    // the class, not the order of unlocking.
    unlocks.Unlock(ArenaClass::Ranged, SpecialUnlock::Ranger_Dmg, 25, false);
    unlocks.Unlock(ArenaClass::Ranged, SpecialUnlock::Ranger_AttackSpeed, 10, false);
    unlocks.Unlock(ArenaClass::Ranged, SpecialUnlock::Ranger_Special, 1, false);
    BalanceDatabase::SetSpecialUnlocks(&ranger);
    EXPECT_EQ(ranger.stats.Damage, 18);  // 15, then the stage-2 look: 18
    // Each of the three specials raises a look, so stage 1 appears twice. Only its first
    // appearance scales Damage; if the repeat did too, 15 would already be 18 before the stage-2
    // look.
    const std::vector<std::pair<int, bool>> looks{{1, true}, {1, true}, {2, true}};
    EXPECT_EQ(ranger.looks, looks);
}

TEST_F(BalanceTest, OnlyTheHerosOwnClassCounts) {
    FakeHero tank = Hero(ArenaClass::Tank);
    const float maxHP = tank.stats.MaxHP;
    // The key belongs to the tank but is stored under Any, and the other unlock belongs to Melee.
    // Neither may reach this hero, whose maximum would otherwise go from 50 to 75.
    unlocks.Unlock(ArenaClass::Any, SpecialUnlock::Tank_MaxHPPercent, 50, false);
    unlocks.Unlock(ArenaClass::Melee, SpecialUnlock::Melee_DodgeChance, 50, false);
    BalanceDatabase::SetSpecialUnlocks(&tank);
    EXPECT_FLOAT_EQ(tank.stats.MaxHP, maxHP);
    EXPECT_FLOAT_EQ(tank.stats.Evasion, 0);
    EXPECT_TRUE(tank.looks.empty());
}

TEST(BalanceWithoutStore, WithoutARunUnlocksStoreNothingIsUnlocked) {
    // A plain runtime replaces the fixture, which would have added the store. The row must still
    // be applied in full, giving 180; only the specials drop out.
    engine::Runtime runtime;
    const BalanceDatabase db;
    FakeHero tank(ArenaClass::Tank);
    LogCapture log;
    db.ApplyToCharacter(&tank);
    EXPECT_FLOAT_EQ(tank.stats.MaxHP, 180);
    EXPECT_TRUE(tank.looks.empty());
    EXPECT_TRUE(log.Contains("RunUnlocks", LogLevel::Error))
        << "a scene without the store is a fault worth a line";
}

// ---- the named resource ----

TEST_F(BalanceTest, InstanceLoadsTheNamedResourceWithEveryFieldOptional) {
    // Registers the table under the name Instance looks up. A class may be given by name or by
    // number, 4 being Healer, and a null summoner counts as having no summoner part.
    rt().resources().RegisterJson("Characters/BalanceDatabase", nlohmann::json::parse(R"({
        "charactersDamage": 1.25,
        "enemiesHealth": 2,
        "characterArchetypes": [
            {"classType": "Melee", "baseDamage": 14},
            {"classType": 4, "healer": {"healCooldown": 3}},
            {"classType": "Summoner", "summoner": null}
        ]
    })"));
    LogCapture log;
    std::shared_ptr<BalanceDatabase> table = BalanceDatabase::Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
    EXPECT_FLOAT_EQ(table->charactersDamage, 1.25f);
    EXPECT_FLOAT_EQ(table->charactersHealth, 1);
    EXPECT_FLOAT_EQ(table->enemiesHealth, 2);
    ASSERT_EQ(table->characterArchetypes.size(), 3u);
    EXPECT_EQ(table->GetCharacter(ArenaClass::Tank), nullptr) << "a listed array replaces the built-in rows";
    const CharacterArchetypeConfig* melee = table->GetCharacter(ArenaClass::Melee);
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->baseDamage, 14);
    // The default row has 100 here, where the built-in Melee row has 120. A listed row is filled
    // from the defaults of its type, never from the built-in row of the same class.
    EXPECT_EQ(melee->maxHP, 100);  // a fresh row's defaults fill what the row leaves out
    EXPECT_FLOAT_EQ(melee->acquireRange, 18);
    const CharacterArchetypeConfig* healer = table->GetCharacter(ArenaClass::Healer);
    ASSERT_TRUE(healer && healer->healer);
    // Defaults also apply inside a nested part: the JSON gives only the cooldown, so the heal
    // amount falls back to 6.
    EXPECT_FLOAT_EQ(healer->healer->healAmount, 6);
    EXPECT_FLOAT_EQ(healer->healer->healCooldown, 3);
    EXPECT_FALSE(table->GetCharacter(ArenaClass::Summoner)->summoner);
    EXPECT_EQ(table->enemyArchetypes.size(), 4u) << "an absent array keeps the built-in rows";

    // The loaded multiplier and row work together: 14 x 1.25 = 17.5.
    FakeHero melee_hero = Hero(ArenaClass::Melee);
    table->ApplyToCharacter(&melee_hero);
    EXPECT_EQ(melee_hero.stats.Damage, 18);  // 17.5 rounds to even
}

TEST_F(BalanceTest, MalformedTableIsReportedAndLeavesInstanceEmpty) {
    // Each table has one fault, and the expected text is the path to it. Rows count from 0, so a
    // bad second row is reported as [1]. A fraction for a whole-number field is refused, not
    // rounded.
    const struct {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({"charactersDamage": "lots"})", "charactersDamage must be a number"},
        {R"({"characterArchetypes": [{"classType": "Wizard"}]})", "characterArchetypes[0].classType"},
        {R"({"characterArchetypes": [{}, {"maxHP": 1.5}]})", "characterArchetypes[1].maxHP"},
        {R"({"enemyArchetypes": [{"kind": 12}]})", "enemyArchetypes[0].kind"},
        {R"({"enemyArchetypes": {"kind": "Orc"}})", "enemyArchetypes must be an array"},
        {R"({"characterArchetypes": [{"healer": 6}]})", "characterArchetypes[0].healer must be an object"},
        {R"([1, 2])", "must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Registering again under the same name must take effect at once; if Instance held on to
        // an earlier result, the later faults would never be logged.
        rt().resources().RegisterJson("Characters/BalanceDatabase", nlohmann::json::parse(c.json));
        // A new capture for each case keeps the message of one table from satisfying the check of
        // the next.
        LogCapture log;
        EXPECT_EQ(BalanceDatabase::Instance(), nullptr);
        EXPECT_TRUE(log.Contains(c.fault, LogLevel::Error));
        EXPECT_TRUE(log.Contains("Characters/BalanceDatabase", LogLevel::Error));
    }
}

TEST(BalanceResource, AMissingTableLeavesInstanceEmptyAndStatsAsTheyAre) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("garrivon-balance-" + std::to_string(::getpid()));
    fs::create_directories(dir / "resources");
    {
        // The runtime lives in an inner scope so that it is gone before its directory is deleted
        // below.
        engine::Runtime runtime(engine::RuntimeOptions{dir.string(), "", true});
        LogCapture log;
        EXPECT_EQ(BalanceDatabase::Instance(), nullptr);
        EXPECT_TRUE(
            log.Contains("Could not find singleton asset Characters/BalanceDatabase", LogLevel::Error));

        // What a hero's set-up does: the table only when it exists.
        FakeHero tank(ArenaClass::Tank);
        tank.stats.myData->attackPower = 3;
        tank.stats.myData->Health = 50;
        TakeStatsFromData(tank.stats);
        // Instance returns null here, so the hero keeps the 3 and 50 from its own data; the Tank
        // row would have given 12 and 180.
        if (auto table = BalanceDatabase::Instance()) table->ApplyToCharacter(&tank);
        EXPECT_EQ(tank.stats.Damage, 3);
        EXPECT_FLOAT_EQ(tank.stats.MaxHP, 50);
    }
    // With an error code remove_all reports a failure instead of throwing, so a failed clean-up
    // does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
