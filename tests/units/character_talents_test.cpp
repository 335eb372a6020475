// The talent cards the player owns change the heroes of the next run by the value their stats text
// shows, and the "Tower HP" card gives the tower 500 health.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character_fixture.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"
#include "run/game_data.h"

using namespace game;

namespace {

// Checks how owned talent cards reach the heroes and the tower. SetUp installs a balance and
// starts a run; a test then either stores cards in the player data and spawns a hero or starts the
// run again, or hands a HeroTalentBonus straight to a living hero. Card effects are measured as
// ratios against a hero spawned without cards, so they do not depend on the balance numbers. The
// order matters: the cards must be stored before the spawn or Init that is meant to pick them up.
class CharacterTalentsTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // Large round values make percentages visible in whole numbers: at a base damage of 100,
        // +15% is 115.
        UseBalance(Rows(100, 1000, 1, 1.5f, 4));
        Start();
    }
    // Empties the owned set first, so at most the one given card counts. An empty id leaves no
    // card at all, which gives the baseline hero.
    static void OwnOnly(const std::string& id, int level) {
        PlayerData::TalentCards::unlockedTalentCards.Set({});
        if (!id.empty()) PlayerData::TalentCards::SetTalentCardId(id, level);
    }
    // The number in a value text: "+15%" -> 15, "+1.5" -> 1.5.
    static float Shown(const std::string& text) {
        // Starting at the first digit skips the sign, and stof stops at the percent sign by
        // itself. Text without a digit gives NAN, which fails each comparison it enters instead of
        // passing unnoticed.
        std::size_t start = text.find_first_of("0123456789");
        return start == std::string::npos ? NAN : std::stof(text.substr(start));
    }
};

TEST_F(CharacterTalentsTest, EachOwnedTalentChangesTheNextHeroByItsShownValue) {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    ASSERT_NE(catalogue, nullptr);
    OwnOnly("", 0);
    const Character& plain = Spawn(ArenaClass::Melee, {-3, 26, 0});
    ASSERT_GT(plain.stats().Damage, 0);

    int checked = 0;
    for (const TalentCardAsset& card : catalogue->talentCards) {
        // Levels count from 0, so a card with maxLevel 1 is tried at level 0 only and longer ones
        // at levels 0 and 1.
        for (int level = 0; level < std::min(card.maxLevel, 2); ++level) {
            SCOPED_TRACE(card.talentCardId + " level " + std::to_string(level));
            OwnOnly(card.talentCardId, level);
            const Character& hero = Spawn(ArenaClass::Melee, {3, 26, 0});
            for (const ValueData& value : card.values) {
                const float shown = Shown(value.GetValueForLevelAsString(level));
                const std::string& key = value.valueName;
                ++checked;
                if (key == "Health") {
                    EXPECT_NEAR(hero.MaxHP / plain.MaxHP, 1 + shown / 100, 0.006f);
                    EXPECT_FLOAT_EQ(hero.CurrentHP, hero.MaxHP);
                } else if (key == "Damage") {
                    // Damage is a whole number, so one point lost to rounding at base 100 moves
                    // the ratio by 0.01; the tolerance is just above that.
                    EXPECT_NEAR(static_cast<float>(hero.stats().Damage) / plain.stats().Damage,
                                1 + shown / 100, 0.011f);
                } else if (key == "AttackSpeed") {
                    // The ratio is turned round because a faster hero has a shorter cooldown: +25%
                    // gives 1 / 0.8 = 1.25.
                    EXPECT_NEAR(plain.stats().attackCooldown / hero.stats().attackCooldown, 1 + shown / 100,
                                0.006f);
                } else if (key == "MoveSpeed") {
                    EXPECT_NEAR(hero.stats().moveSpeed / plain.stats().moveSpeed, 1 + shown / 100, 0.006f);
                } else if (key == "CritChance") {
                    // The chance is kept as a fraction, while the text shows percent: 0.05 is
                    // shown as 5.
                    EXPECT_NEAR(hero.talentCritChance() * 100, shown, 0.5f);
                } else if (key == "Regen") {
                    EXPECT_FLOAT_EQ(hero.talentRegenPerSecond(), shown);
                } else if (key == "TowerHealth") {
                    // The tower card leaves the heroes as they are.
                    EXPECT_FLOAT_EQ(hero.MaxHP, plain.MaxHP);
                    EXPECT_EQ(hero.stats().Damage, plain.stats().Damage);
                } else {
                    // A card value with a new name fails here until a branch for it is added.
                    ADD_FAILURE() << "no run rule reads the value " << key;
                }
            }
        }
    }
    // Without this, an empty catalogue would skip the loops and pass.
    EXPECT_GT(checked, 0);
}

TEST_F(CharacterTalentsTest, BonusesOfSeveralCardsAddUp) {
    PlayerData::TalentCards::SetTalentCardId("Common_Damage", 0);
    PlayerData::TalentCards::SetTalentCardId("Rare_Damage", 0);
    const HeroTalentBonus bonus = HeroTalentBonusOf(GetUnlockedTalentCards());
    const auto* common = TalentCards::Instance()->GetTalentCardAsset("Common_Damage");
    const auto* rare = TalentCards::Instance()->GetTalentCardAsset("Rare_Damage");
    ASSERT_TRUE(common && rare);
    // Each multiplier already contains the base 1, so one of them is taken off: 1.1 and 1.2 give
    // 1.3, not the product 1.32.
    EXPECT_NEAR(bonus.damageMultiplier,
                common->values[0].GetValueForLevel(0) + rare->values[0].GetValueForLevel(0) - 1, 1e-5f);
}

TEST_F(CharacterTalentsTest, ATalentCriticalHitDealsDoubleDamageInItsOwnColour) {
    Character& hero = Spawn(ArenaClass::Melee, {0, 26, 0});
    HeroTalentBonus sureCrit;
    // A chance of 1 takes the luck out of the test, as does the zero evasion below.
    sureCrit.critChance = 1;
    hero.ApplyTalents(sureCrit);
    Enemy& enemy = SpawnEnemy("Orc", {0, 30, 0});
    enemy.GetEnemyStats().Evasion = 0;
    const float before = static_cast<float>(enemy.stats().currentHP);
    enemy.TakeDamage(&hero, 7);
    EXPECT_FLOAT_EQ(before - static_cast<float>(enemy.stats().currentHP), 14);
    EXPECT_EQ(CountTexts("14!!"), 1);
    // Without the talent no hit is ever doubled.
    hero.ApplyTalents(HeroTalentBonus{});
    // The default bonus replaces the sure critical hit. A doubled hit of 1 would take 2, so each
    // loss must stay below that; the loop ends early if the enemy dies.
    for (int i = 0; i < 30; ++i) {
        const float hp = static_cast<float>(enemy.stats().currentHP);
        enemy.TakeDamage(&hero, 1);
        EXPECT_LT(hp - static_cast<float>(enemy.stats().currentHP), 2);
        if (enemy.isDead) break;
    }
}

TEST_F(CharacterTalentsTest, RegenerationHealsPerSecondUpToTheMaximum) {
    Character& hero = Spawn(ArenaClass::Melee, {0, 30, 0});
    HeroTalentBonus regen;
    regen.regenPerSecond = 10;
    hero.ApplyTalents(regen);
    hero.SetHP(hero.MaxHP - 25);
    StepSeconds(1);
    // From 25 missing, one second at 10 per second leaves 15 missing; the tolerance allows for the
    // step length.
    EXPECT_NEAR(hero.CurrentHP, hero.MaxHP - 15, 1.0f);
    // Three more seconds would heal 30 with only about 15 missing, so this reaches the cap.
    StepSeconds(3);
    EXPECT_FLOAT_EQ(hero.CurrentHP, hero.MaxHP);
}

TEST_F(CharacterTalentsTest, TheTowerHpCardGivesTheNextRunFiveHundredTowerHealth) {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    ASSERT_NE(catalogue, nullptr);
    std::string towerCard;
    for (const TalentCardAsset& card : catalogue->talentCards)
        if (card.displayName == "Tower HP") towerCard = card.talentCardId;
    ASSERT_FALSE(towerCard.empty());
    gm().Init("level1_waves.json");
    EXPECT_FLOAT_EQ(GameData::MaxHealth(), 250);
    // The card counts from the next Init on, hence the second call; the first one fixed the value
    // without it at 250.
    PlayerData::TalentCards::SetTalentCardId(towerCard, 0);
    gm().Init("level1_waves.json");
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 500);
    EXPECT_FLOAT_EQ(GameData::MaxHealth(), 500);
}

}  // namespace
