// The hero unit: set-up from data and balance, health and dodge, experience and levels, the special
// looks and their damage steps, death and revival, depth sorting, summons and repeating buffs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/resources/shipped_paths.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "feedback/glow_spot.h"
#include "run/balance_database.h"
#include "run/game_data.h"
#include "units/character_animator.h"
#include "units/character_buff.h"
#include "units/health_bar.h"
#include "units/summoned_unit.h"

using namespace game;
using engine::Vec3;

namespace {

// Drives one hero, or a few, through set-up, damage, experience, special looks, death, revival,
// sorting, summons, buffs and the squash animation. Tests spawn heroes into a started run, call
// them directly or let time pass with Step and StepSeconds, and then read the stats, the rig, the
// floating texts and the object and screen counts. Hit and revival cases run from value tables.
// CharacterAnimatorTest can also build a hero without the spawner, because a spawned hero has its
// idle breathing switched off.
class CharacterTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // Heroes start with 10 damage and 100 health. The expected numbers in the tests below
        // build on these two, so a change here changes them too.
        UseBalance(Rows(10, 100));
        Start();
    }
};

// ---- health ----

struct HitCase {
    const char* name;
    // In percent: 0 lets the hit through, 100 dodges it for certain, so the cases do not depend on
    // luck.
    float evasion;
    float hit;
    float healthAfter;
    std::vector<std::string> texts;  // what floats over the hero
};

class HitTest : public CharacterTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, AHitTakesHealthShowsItsNumberOrIsDodged) {
    const HitCase& c = GetParam();
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    // Set on the living hero, after the spawn has filled its stats block.
    hero.GetHeroStats().Evasion = c.evasion;
    hero.TakeDamage(c.hit);
    EXPECT_FLOAT_EQ(hero.CurrentHP, c.healthAfter);
    EXPECT_FLOAT_EQ(hero.stats().CurrentHP, c.healthAfter);  // the balance block sees the same health
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_FALSE(hero.IsDead);
}

// Only the shown number loses its fraction, not the damage: a hit of 12.9 shows 12 but leaves
// 87.1. A hit of 0.5 still costs health although nothing floats up.
INSTANTIATE_TEST_SUITE_P(Hits, HitTest,
                         ::testing::Values(HitCase{"plain", 0, 40, 60, {"40"}},
                                           HitCase{"truncatedNumber", 0, 12.9f, 87.1f, {"12"}},
                                           HitCase{"belowOneShowsNoNumber", 0, 0.5f, 99.5f, {}},
                                           HitCase{"dodged", 100, 40, 100, {"MISS"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, HealingCapsAtMaxAndSettingHealthClampsAndKillsAtZero) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    hero.TakeDamage(30);
    // 100 - 30 + 12.7 = 82.7; as with hits, the floating number drops the fraction.
    hero.HealFlat(12.7f);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 82.7f);
    EXPECT_EQ(CountTexts("+12"), 1);
    hero.HealPercent(50);  // 50 % of MaxHP, capped
    EXPECT_FLOAT_EQ(hero.CurrentHP, 100);
    // A negative heal is no hidden damage: health stays at 100 instead of falling to 95.
    hero.HealFlat(-5);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 100);

    hero.ModifyHPPercent(-25);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 75);
    hero.SetHP(500);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 100);
    // A value below zero goes through death instead of leaving a living hero with negative health.
    hero.SetHP(-3);
    EXPECT_TRUE(hero.IsDead);
}

TEST_F(CharacterTest, TheHealthBarShowsTheRatioInItsColourAndFadesAfterTheHit) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    HealthBar& bar = *hero.presentation().rig().healthBar;
    hero.TakeDamage(70);
    // 30 of 100 health is left, a ratio that is shown in red.
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.3f);
    EXPECT_EQ(bar.fill->color(), HealthBar::kRed);
    StepSeconds(0.5);
    EXPECT_NEAR(bar.alpha(), 1, 1e-4);
    // About 3.1 s have passed since the hit, so the fade must have begun; half a second later it
    // must be over.
    StepSeconds(2.6);  // hidden 2.5 s after the change, over 0.4 s
    EXPECT_LT(bar.alpha(), 1);
    StepSeconds(0.5);
    EXPECT_NEAR(bar.alpha(), 0, 1e-4);
}

TEST_F(CharacterTest, HPRatioIsClampedAndZeroWithoutMaximum) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    // Writing the field directly goes round the clamping of SetHP, so the ratio has to limit
    // itself to 0 to 1.
    hero.CurrentHP = 150;
    EXPECT_FLOAT_EQ(hero.HPRatio(), 1);
    hero.CurrentHP = -4;
    EXPECT_FLOAT_EQ(hero.HPRatio(), 0);
    // With no maximum there is nothing to divide by; the ratio is 0 even though 10 health is set.
    hero.MaxHP = 0;
    hero.CurrentHP = 10;
    EXPECT_FLOAT_EQ(hero.HPRatio(), 0);
}

// ---- experience ----

TEST_F(CharacterTest, TwoHundredSixtyExperienceMakesAFreshHeroLegendaryWithOneBurst) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    // 100 points buy level 2 and 150 buy level 3, which leaves 10. Each price is 1.5 times the one
    // before, so the next is 225.
    hero.AddXP(260);
    EXPECT_EQ(hero.currentLevel(), 3);
    EXPECT_EQ(hero.currentXP(), 10);
    EXPECT_EQ(hero.xpToNextLevel(), 225);
    EXPECT_TRUE(hero.IsLegendary());
    EXPECT_EQ(hero.presentation().rig().levelText->text(), "Legendary");
    EXPECT_EQ(hero.stats().Damage, 12);  // the legendary step, truncated
    // The second level-up came within 0.1 s of the first: one burst, one banner.
    EXPECT_EQ(CountObjects("FX_HeroLevelUp"), 1);
    // Either banner may be the one that shows, so the test counts both texts together and asks for
    // one.
    EXPECT_EQ(CountTexts("LVL UP <sprite=13>") + CountTexts("LEGENDARY <sprite=13>"), 1);
}

TEST_F(CharacterTest, LevelUpsFarApartEachPlayTheirBurst) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    hero.AddXP(100);
    EXPECT_EQ(hero.currentLevel(), 2);
    EXPECT_EQ(hero.presentation().rig().levelText->text(), "Lvl 2");
    EXPECT_EQ(hero.xpToNextLevel(), 150);
    // Longer than the 0.1 s within which level-ups share one burst, so the second one gets its own
    // banner while the first is still up.
    StepSeconds(0.2);
    hero.AddXP(150);
    EXPECT_EQ(CountTexts("LVL UP <sprite=13>"), 1);
    EXPECT_EQ(CountTexts("LEGENDARY <sprite=13>"), 1);
}

TEST_F(CharacterTest, ALegendaryHeroShowsTheExperienceButKeepsNone) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    // Being legendary does not depend on the level: the hero stays at level 1 here, and experience
    // gained afterwards is shown but not stored.
    hero.BecomeLegendary();
    StepSeconds(2);  // the banner is gone
    hero.AddXP(40);
    EXPECT_EQ(hero.currentXP(), 0);
    EXPECT_EQ(hero.currentLevel(), 1);
    EXPECT_EQ(CountTexts("+XP <sprite=13>"), 1);
}

TEST_F(CharacterTest, ALevelUpRaisesBothHealthValuesButNeverAboveTheMaximum) {
    struct Case {
        float before;  // current health of 100 before the level-up
        float after;   // of 125 after it
    };
    // The maximum grows by a quarter, from 100 to 125, but current health grows by half and is
    // then capped. So 50 becomes 75 and 10 becomes 15, while 90 would be 135 and stops at 125.
    for (const Case c : {Case{100, 125}, Case{90, 125}, Case{50, 75}, Case{10, 15}}) {
        // A fresh hero for each case, since a level-up changes both the maximum and the price of
        // the next level.
        Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
        hero.SetHP(c.before);
        hero.AddXP(100);
        EXPECT_FLOAT_EQ(hero.MaxHP, 125) << c.before;
        EXPECT_FLOAT_EQ(hero.CurrentHP, c.after) << c.before;
        EXPECT_FLOAT_EQ(hero.GetHeroStats().CurrentHP, c.after) << c.before;
    }
}

// ---- specials ----

TEST_F(CharacterTest, AShooterSpawnedWithBothLooksUnlockedStepsItsDamageOncePerLook) {
    // The unlocks come before the spawn, so both looks are applied during set-up rather than to a
    // hero already in play.
    unlocks().Unlock(ArenaClass::Ranged, SpecialUnlock::Ranger_AttackSpeed, 20);
    unlocks().Unlock(ArenaClass::Ranged, SpecialUnlock::Ranger_Special, 1);
    CharacterData data = Data(ArenaClass::Ranged, "Wren");
    data.attackSpeed = 1;
    // The names run one ahead of the looks: level2Sprites is the art of look 1, level3Sprites that
    // of look 2.
    data.level2Sprites = {"hero_wren", "herofx_bow"};
    data.level3Sprites = {"hero_wren", "herofx_bow", "herofx_bullseye"};
    Character& hero = Spawn(data, {0, 26, 0});
    EXPECT_EQ(hero.stats().Damage, 14);  // 10 -> 12 -> 14, however often the look is restored
    EXPECT_FLOAT_EQ(hero.stats().attackSpeed, 1.2f);
    // The two counters differ after the same unlocks, visual level 2 against upgrade stage 1, so
    // one cannot stand in for the other.
    EXPECT_EQ(hero.progression().currentVisualLevel(), 2);
    EXPECT_EQ(hero.progression().specialUpgradeStage(), 1);
    ASSERT_GE(hero.presentation().currentSprites().size(), 3u);
    EXPECT_EQ(hero.presentation().currentSprites()[0]->sprite(), "hero_wren");
    EXPECT_EQ(hero.presentation().currentSprites()[1]->sprite(), "herofx_bow");
    EXPECT_EQ(hero.presentation().currentSprites()[2]->sprite(), "herofx_bullseye");
}

TEST_F(CharacterTest, WithoutSpecialArtThereIsNoLookAndNoDamageStep) {
    unlocks().Unlock(ArenaClass::Ranged, SpecialUnlock::Ranger_AttackSpeed, 20);
    Character& hero = Spawn(ArenaClass::Ranged, {0, 26, 0});  // the data names no special art
    EXPECT_EQ(hero.stats().Damage, 10);
    // The level is recorded although no art was swapped, and that record is what turns the
    // repeated call below into nothing.
    EXPECT_EQ(hero.progression().currentVisualLevel(), 1);
    hero.UpgradeToSpecial(1, true);  // the same level again: nothing
    EXPECT_EQ(hero.stats().Damage, 10);
}

TEST_F(CharacterTest, AMaxHealthSpecialUnlockedInPlayReachesTheHeroThatTheRunSees) {
    CharacterData data = Data(ArenaClass::Tank);
    data.level2Sprites = {"hero_bramble", "herofx_shield"};
    Character& hero = Spawn(data, {0, 26, 0});
    unlocks().Unlock(ArenaClass::Tank, SpecialUnlock::Tank_MaxHPPercent, 20);
    // Unlocking alone does not touch a hero already in play; this call carries the new unlock over
    // to it.
    BalanceDatabase::SetSpecialUnlocks(&hero);
    // 20 percent on top of 100 gives 120. Current health is not raised with it, so the hero is no
    // longer at full health.
    EXPECT_FLOAT_EQ(hero.MaxHP, 120);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 100);
    EXPECT_EQ(hero.stats().Damage, 12);  // the stage-1 look's step
    // Unlocks may be handed over again at any time. Applied twice, the bonus would give 144 health
    // and a second damage step.
    BalanceDatabase::SetSpecialUnlocks(&hero);
    EXPECT_FLOAT_EQ(hero.MaxHP, 120) << "applied once";
    EXPECT_EQ(hero.stats().Damage, 12);
    hero.TakeDamage(44);
    // 100 - 44 = 56, measured against the raised maximum of 120 and not the original 100.
    EXPECT_FLOAT_EQ(hero.HPRatio(), 56.0f / 120.0f);
}

TEST_F(CharacterTest, TheSecondLookBeforeTheFirstKeepsItsArtAndStepsTheDamageOncePerLook) {
    CharacterData data = Data(ArenaClass::Tank);
    data.level2Sprites = {"hero_bramble", "herofx_shield"};
    data.level3Sprites = {"hero_bramble", "herofx_shield", "herofx_bullseye"};
    Character& hero = Spawn(data, {0, 26, 0});
    // This unlock belongs to the second look, so the hero skips the first one and takes a single
    // damage step, from 10 to 12.
    unlocks().Unlock(ArenaClass::Tank, SpecialUnlock::Tank_Special, 1);
    BalanceDatabase::SetSpecialUnlocks(&hero);
    EXPECT_EQ(hero.stats().Damage, 12);
    unlocks().Unlock(ArenaClass::Tank, SpecialUnlock::Tank_DodgeChance, 15);
    BalanceDatabase::SetSpecialUnlocks(&hero);
    // The skipped first look still owes its damage step and pays it now, although the art on show
    // does not change.
    EXPECT_EQ(hero.stats().Damage, 14);
    EXPECT_FLOAT_EQ(hero.stats().Evasion, 15);
    EXPECT_EQ(hero.progression().currentVisualLevel(), 2) << "the look does not fall back";
    ASSERT_GE(hero.presentation().currentSprites().size(), 3u);
    EXPECT_EQ(hero.presentation().currentSprites()[2]->sprite(), "herofx_bullseye");
    // Both looks have had their step by now, so asking for them again in either order must leave
    // the damage at 14.
    hero.UpgradeToSpecial(1, false);
    hero.UpgradeToSpecial(2, false);
    EXPECT_EQ(hero.stats().Damage, 14);
}

TEST_F(CharacterTest, TheTankSpecialShowsTheShield) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    // The shield is part of the rig from the start and merely inactive; the special switches it
    // on.
    ASSERT_TRUE(hero.presentation().rig().TankShield);
    EXPECT_FALSE(hero.presentation().rig().TankShield->activeSelf());
    unlocks().Unlock(ArenaClass::Tank, SpecialUnlock::Tank_Special, 1);
    BalanceDatabase::SetSpecialUnlocks(&hero);
    EXPECT_TRUE(hero.presentation().rig().TankShield->activeSelf());
}

// ---- death and revival ----

TEST_F(CharacterTest, TheLastHeroToFallOpensGameOverAndPausesTheRun) {
    Character& a = Spawn(ArenaClass::Tank, {0, 26, 0});
    Character& b = Spawn(ArenaClass::Melee, {3, 26, 0});
    // A hit of 200 on 100 health. The fallen hero leaves the list and is deactivated at once, but
    // the run goes on because b still stands.
    a.TakeDamage(200);
    EXPECT_TRUE(a.IsDead);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(Listed(a));
    EXPECT_EQ(CountScreen("popup:GameOver"), 0);
    EXPECT_FALSE(gm().isPaused);
    b.Kill();
    EXPECT_EQ(CountScreen("popup:GameOver"), 1);
    EXPECT_TRUE(gm().isPaused);
    b.Kill();  // already dead: nothing more
    EXPECT_EQ(CountScreen("popup:GameOver"), 1);
}

TEST_F(CharacterTest, AFallenHeroTopplesAndFadesWhereItStood) {
    Character& hero = Spawn(ArenaClass::Tank, {1, 26, 0});
    hero.Kill();
    // The handle turns empty when its object is destroyed, which is what the last check relies on;
    // a plain pointer would dangle there.
    engine::Handle<engine::GameObject> fallen;
    // The hero's own object is inactive once it has died, so the fall plays on a separate object
    // that is found by its name.
    for (engine::GameObject* o : AllObjects())
        if (o->name.find("(fallen)") != std::string::npos) fallen = o;
    ASSERT_TRUE(fallen);
    EXPECT_FALSE(fallen->children().empty());
    // The only hero is dead, which pauses the run, yet the topple has to keep moving.
    StepSeconds(0.5);
    ASSERT_TRUE(fallen);
    // The sign is dropped, so a fall to either side passes.
    EXPECT_GT(std::fabs(fallen->transform().localRotation), 60);
    StepSeconds(1);
    EXPECT_FALSE(fallen);  // gone once it has faded
}

// With 100 maximum health, percent and health are the same number as long as the percent lies
// within 0 to 100.
struct ReviveCase {
    float percent;
    float health;
};

class ReviveTest : public CharacterTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(ReviveTest, ARevivedHeroIsBackInPlayWithItsShareOfHealth) {
    // A second hero keeps the run alive while the first is dead; without it the first death would
    // already open the game over popup.
    Character& other = Spawn(ArenaClass::Melee, {4, 26, 0});
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    hero.Kill();
    StepSeconds(1);  // the death fade has run on the sprites
    hero.ReviveAtPercent(GetParam().percent);
    EXPECT_FALSE(hero.IsDead);
    EXPECT_FLOAT_EQ(hero.CurrentHP, GetParam().health);
    EXPECT_TRUE(hero.gameObject().activeSelf());
    EXPECT_TRUE(Listed(hero));
    EXPECT_EQ(hero.presentation().rig().image->color().a, 1);  // visible again
    other.Kill();
    // This also holds for the case revived with 0 health: it is not dead, so it still counts as
    // standing.
    EXPECT_EQ(CountScreen("popup:GameOver"), 0);  // the revived hero still holds the run
}

// A share below 0 becomes 0 and one above 100 becomes 100, so -5 revives with no health and 250
// with full health.
INSTANTIATE_TEST_SUITE_P(Shares, ReviveTest,
                         ::testing::Values(ReviveCase{50, 50}, ReviveCase{-5, 0}, ReviveCase{250, 100}));

TEST_F(CharacterTest, RevivedAtMinusFiveAnyHitKillsAgain) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    hero.ReviveAtPercent(50);  // alive: nothing
    EXPECT_FLOAT_EQ(hero.CurrentHP, 100);
    hero.Kill();
    // The hero comes back with 0 health but alive, so the tiny hit that follows is enough to kill
    // it.
    hero.ReviveAtPercent(-5);
    hero.TakeDamage(0.01f);
    EXPECT_TRUE(hero.IsDead);
    // The only hero fell twice, and each fall opened the popup.
    EXPECT_EQ(CountScreen("popup:GameOver"), 2);
}

// ---- set-up ----

TEST_F(CharacterTest, SetUpTakesTheBalanceRowAndTheDataLook) {
    CharacterData data = Data(ArenaClass::Mage, "Wizard");
    // These two values differ from the balance row on purpose: 10 damage and 100 health below
    // prove that the row wins over the data.
    data.attackPower = 3;
    data.Health = 50;
    Character& hero = Spawn(data, {0, 26, 0});
    EXPECT_EQ(hero.stats().Damage, 10);
    EXPECT_FLOAT_EQ(hero.MaxHP, 100);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 100);
    EXPECT_EQ(hero.attackType(), Character::AttackType::Ranged);
    EXPECT_TRUE(Listed(hero));
    ASSERT_TRUE(hero.stats().myData);
    EXPECT_EQ(hero.stats().myData->Name, "Wizard");
    EXPECT_EQ(hero.presentation().rig().image->sprite(),
              "hero_wizard");  // its own look, not the class default
    EXPECT_EQ(hero.presentation().rig().weaponSprite->sprite(), "heroweapon_wizard_staff");
    // Sprites and health bar draw on the game layer; the idle squash is off (the spawner's rule).
    for (const auto& sr : hero.presentation().spriteRenderers()) EXPECT_EQ(sr->sortingLayerName(), "Game");
    EXPECT_FALSE(hero.presentation().rig().characterAnimator->enabled());
}

TEST_F(CharacterTest, EachHeroWorksOnItsOwnDataCopy) {
    CharacterData data = Data(ArenaClass::Summoner);
    data.summonConfig = SummonConfig{"Summons/BatSwarm", 5, -1};
    Character& a = Spawn(data, {0, 28, 0});
    Character& b = Spawn(data, {3, 28, 0});
    // The summon settings are nested inside the data, so the copy has to go that deep. A shared
    // one would carry this change to the second hero and back into the source data.
    a.GetHeroStats().myData->summonConfig->maxSummons = 1;
    EXPECT_EQ(b.stats().myData->summonConfig->maxSummons, -1);
    EXPECT_EQ(data.summonConfig->maxSummons, -1);
}

TEST_F(CharacterTest, AHealerCarriesAPermanentHealingBuff) {
    Character& healer = Spawn(ArenaClass::Healer, {0, 28, 0});
    ASSERT_EQ(healer.activeBuffs().size(), 1u);
    auto* heal = dynamic_cast<HealerBuff*>(healer.activeBuffs()[0].get());
    ASSERT_NE(heal, nullptr);
    EXPECT_TRUE(heal->IsPermanent());
    // The buff works with the healer's own stats, both for the amount and for the time between
    // heals.
    EXPECT_FLOAT_EQ(heal->healAmount, healer.stats().healerHealAmount);
    EXPECT_FLOAT_EQ(heal->cooldown, healer.stats().healerHealCooldown);
}

// ---- presentation ----

TEST_F(CharacterTest, EveryAuthoredHeroHasItsTemplateItsLookAndItsArt) {
    namespace fs = std::filesystem;
    const fs::path icons = fs::path(engine::Shipped().assetDir) / "icons";
    auto exists = [&](std::string_view sprite) { return fs::exists(icons / (std::string(sprite) + ".svg")); };
    const GameData* data = GameData::Existing();
    ASSERT_NE(data, nullptr);
    ASSERT_GE(data->allCharacters.size(), 12u);
    // For each hero three sources must agree: the data entry, the look table and the art on disk.
    // A new hero needs its template, a look of the same class and an svg file for each sprite
    // named.
    for (const auto& hero : data->allCharacters) {
        SCOPED_TRACE(hero->Name);
        EXPECT_NE(rt().catalog().FindTemplate(hero->heroPrefab), nullptr) << hero->heroPrefab;
        const HeroLook* look = FindHeroLook(hero->Name);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->heroClass, hero->myCharacterClass);
        EXPECT_NE(rt().catalog().FindTemplate("Heroes/" + std::string(look->fileName)), nullptr);
        EXPECT_TRUE(exists(look->body)) << look->body;
        EXPECT_TRUE(exists(look->weapon)) << look->weapon;
        // Empty art would cost the hero its look and the damage step that comes with it.
        EXPECT_FALSE(hero->level2Sprites.empty());
        EXPECT_FALSE(hero->level3Sprites.empty());
        for (const auto* art : {&hero->level2Sprites, &hero->level3Sprites})
            for (const std::string& sprite : *art) EXPECT_TRUE(exists(sprite)) << sprite;
    }
}

TEST_F(CharacterTest, AHeroTakesTheLookOfItsDataOnTheClassTemplate) {
    const CharacterData* nox = GameData::Existing()->GetCharacterData("Countess Nox");
    ASSERT_NE(nox, nullptr);
    Character& hero = Spawn(*nox, {0, 30, 0});
    EXPECT_EQ(hero.presentation().rig().image->sprite(), "hero_nox");
    EXPECT_EQ(hero.presentation().rig().weaponSprite->sprite(), "heroweapon_scythe");
    // No look is authored for this name, so the body comes from the data's portrait and the weapon
    // from the class.
    CharacterData stranger = Data(ArenaClass::Ranged, "Nobody");
    stranger.characterSprite = "hero_wren";
    Character& other = Spawn(stranger, {3, 30, 0});
    EXPECT_EQ(other.presentation().rig().image->sprite(),
              "hero_wren");  // no authored look: the data's portrait
    EXPECT_EQ(other.presentation().rig().weaponSprite->sprite(), ClassLook(ArenaClass::Ranged).weapon);
}

// Heroes and enemies alike leave a trail in the forest, and nowhere else.
TEST_F(CharacterTest, UnitsLeaveATrailOnlyWhereTheForestIsShown) {
    const auto trails = [](const engine::GameObject& unit) {
        return unit.GetComponentsInChildren<engine::TrailRenderer>(true).size();
    };
    for (const BackgroundEnum background : {BackgroundEnum::Forest, BackgroundEnum::Volcano}) {
        SCOPED_TRACE(static_cast<int>(background));
        // The background is switched before the units spawn, because their trails are counted
        // directly after it.
        gm().ShowBackground(background);
        const std::size_t expected = background == BackgroundEnum::Forest ? 1 : 0;
        EXPECT_EQ(trails(Spawn(ArenaClass::Melee, {0, 26, 0}).gameObject()), expected);
        EXPECT_EQ(trails(SpawnEnemy("Orc", {2, 30, 0}).gameObject()), expected);
    }
}

TEST_F(CharacterTest, HeroesFaceTheirTargetBySign) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    // A target to the left mirrors the rig through a negative x scale; the height scale stays at
    // 1, so the hero never turns upside down.
    hero.FaceTarget({-3, 20, 0});
    EXPECT_FLOAT_EQ(hero.presentation().rig().spriteObj->transform().localScale.x,
                    -hero.presentation().baseScaleX());
    hero.FaceTarget({0, 30, 0});  // straight above counts as the right
    EXPECT_FLOAT_EQ(hero.presentation().rig().spriteObj->transform().localScale.x,
                    hero.presentation().baseScaleX());
    EXPECT_FLOAT_EQ(hero.presentation().rig().spriteObj->transform().localScale.y, 1);
}

TEST_F(CharacterTest, LowerHeroesDrawOverHigherOnesAndSortingWaitsForRealMoves) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    Step();
    // A smaller y gives a larger order: y 26 gives -12500 and y 25 gives -12000, so the lower hero
    // draws in front. Its sprites follow one by one from that base and its shadow lies one below.
    const int order = 500 - engine::RoundToInt(500 * hero.transform().position().y);
    ASSERT_GE(hero.presentation().spriteRenderers().size(), 4u);
    for (std::size_t i = 0; i < hero.presentation().spriteRenderers().size(); ++i)
        EXPECT_EQ(hero.presentation().spriteRenderers()[i]->sortingOrder, order + static_cast<int>(i));
    EXPECT_EQ(hero.presentation().rig().shadow->sortingOrder, order - 1);
    EXPECT_EQ(hero.presentation().rig().healthBar->canvas->sortingOrder, order);

    // A marker value: it survives as long as the hero is not sorted again and is overwritten as
    // soon as it is.
    hero.presentation().spriteRenderers()[0]->sortingOrder = 7;
    hero.transform().Translate({0, 0.005f, 0});
    Step();
    EXPECT_EQ(hero.presentation().spriteRenderers()[0]->sortingOrder, 7);  // moved less than 0.01
    // Well above the threshold of 0.01, so the order is worked out anew from the new height.
    hero.transform().Translate({0, 0.5f, 0});
    Step();
    EXPECT_EQ(hero.presentation().spriteRenderers()[0]->sortingOrder,
              500 - engine::RoundToInt(500 * hero.transform().position().y));
}

TEST_F(CharacterTest, SupportHeroesKeepToTheirBandOfHeights) {
    // Both start outside the band of 27 to 37, one on each side, and the first step puts them on
    // its nearer edge. A further second in play must not carry them out again.
    Character& low = Spawn(ArenaClass::Healer, {-2, 24, 0});
    Character& high = Spawn(ArenaClass::Summoner, {2, 41, 0});
    Step();
    EXPECT_FLOAT_EQ(low.transform().position().y, 27);
    EXPECT_FLOAT_EQ(high.transform().position().y, 37);
    StepSeconds(1);
    EXPECT_GE(low.transform().position().y, 27);
    EXPECT_LE(high.transform().position().y, 37);
}

// ---- summons and buffs ----

TEST_F(CharacterTest, ASummonerSummonsASecondAfterSetUpThenEachIntervalUpToItsMaximum) {
    CharacterData data = Data(ArenaClass::Summoner);
    // One summon every 2 seconds, at most 2 alive.
    data.summonConfig = SummonConfig{"Summons/BatSwarm", 2, 2};
    Character& hero = Spawn(data, {1, 30, 0});
    // The first summon waits one second, so there is none at 0.9 s and one at 1.1 s.
    StepSeconds(0.9);
    EXPECT_TRUE(hero.activeSummons().empty());
    StepSeconds(0.2);
    ASSERT_EQ(hero.activeSummons().size(), 1u);
    engine::GameObject& unit = *hero.activeSummons()[0];
    EXPECT_NEAR(unit.transform().position().x, hero.transform().position().x, 0.2f);
    // The summon starts at the common spawn height, not at the height of its summoner.
    EXPECT_NEAR(unit.transform().position().y, em().HeroSpawnReferenceY(), 0.2f);
    EXPECT_EQ(unit.GetComponent<SummonedUnit>()->owner.Get(), &hero);
    // At about 3.1 s the second summon has come. The third would be due near 5 s but is skipped at
    // the maximum.
    StepSeconds(2);
    EXPECT_EQ(hero.activeSummons().size(), 2u);
    StepSeconds(2);
    EXPECT_EQ(hero.activeSummons().size(), 2u);  // at the maximum: skipped
    scene().Destroy(*hero.activeSummons()[0]);
    // The next summon is not due until about 7 s, so the count of 1 shows the removal before a new
    // one can fill the gap.
    Step(2);
    EXPECT_EQ(hero.activeSummons().size(), 1u);  // a destroyed summon leaves the list
}

TEST_F(CharacterTest, ARepeatingBuffShowsItselfEveryCooldownOnTheGiverAndEveryHero) {
    CharacterData data = Data(ArenaClass::Healer, "Pip");
    PassiveBuffData dust;
    dust.type = BuffType::HealAllies;
    dust.buffname = "Fairy Dust";
    // The cooldown makes the buff repeat, and it runs once in full before the first showing:
    // nothing at 2.9 s, then the text at 3.1 s.
    dust.cooldown = 3;
    dust.buffPS = "FX_FairyDust";
    dust.buffotherPS = "FX_HealSparkle";
    data.passiveBuffs = {dust};
    Character& pip = Spawn(data, {0, 30, 0});
    Spawn(ArenaClass::Tank, {4, 26, 0});
    ASSERT_EQ(pip.cooldownBuffs().size(), 1u);
    StepSeconds(2.9);
    EXPECT_EQ(CountTexts("Fairy Dust <sprite=13>"), 0);
    StepSeconds(0.2);
    EXPECT_EQ(CountTexts("Fairy Dust <sprite=13>"), 1);
    EXPECT_EQ(CountObjects("FX_FairyDust"), 1);
    // The giver gets this effect as well as the tank, although the tank joined after it.
    EXPECT_EQ(CountObjects("FX_HealSparkle"), 2);  // on both heroes
    // At about 4.6 s the text has faded, so the one counted at 6.1 s belongs to the second round.
    StepSeconds(1.5);
    EXPECT_EQ(CountTexts("Fairy Dust <sprite=13>"), 0);
    StepSeconds(1.5);
    EXPECT_EQ(CountTexts("Fairy Dust <sprite=13>"), 1);
}

TEST_F(CharacterTest, APassiveDamageBuffReachesEveryHeroTheGiverIncludedOnce) {
    // One hero is there before the giver and one comes after it, because the buff must reach both
    // those in play and later arrivals.
    Character& before = Spawn(ArenaClass::Tank, {4, 26, 0});
    CharacterData data = Data(ArenaClass::Healer, "Doc");
    PassiveBuffData rage;
    rage.type = BuffType::AttackDamage;
    rage.buffname = "Adrenaline";
    rage.multiplier = 1.25f;
    rage.duration = -1;
    rage.cooldown = 0;
    data.passiveBuffs = {rage};
    Character& giver = Spawn(data, {0, 30, 0});
    Character& after = Spawn(ArenaClass::Melee, {-4, 26, 0});
    Step();
    // Applied twice, the multiplier would be 1.5625.
    EXPECT_FLOAT_EQ(before.attackDamageMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(giver.attackDamageMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(after.attackDamageMultiplier(), 1.25f);
    // 10 * 1.25 = 12.5: damage with buffs keeps its fraction, unlike the whole number in the
    // stats.
    EXPECT_FLOAT_EQ(after.GetDamage(), 12.5f);
    EXPECT_TRUE(giver.cooldownBuffs().empty());  // no cooldown: not repeating
}

TEST_F(CharacterTest, PlayAttackAnimationSetsTheTriggerAndTheSpeed) {
    Character& hero = Spawn(ArenaClass::Healer, {0, 30, 0});
    // Cuts the attack speed to a hundredth; the animator is still given 0.05, so the swing keeps
    // moving.
    hero.MultiplyAttackSpeed(0.01f);
    hero.PlayAttackAnimation();
    // Read straight after the call, before any step can use up the trigger.
    EXPECT_TRUE(hero.presentation().rig().anim->GetBool("Attack"));
    EXPECT_FLOAT_EQ(hero.presentation().rig().anim->GetFloat("AttackSpeed"), 0.05f);
}

TEST_F(CharacterTest, EffectsByNumberAppearOnTheHero) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    hero.CreateVFX(0);
    hero.CreateVFX(1);
    hero.CreateVFX(2);
    hero.CreateVFX(3);
    EXPECT_EQ(CountObjects("FX_HeroSpecialUp"), 1);
    EXPECT_EQ(CountObjects("FX_HealMini"), 1);
    EXPECT_EQ(CountObjects("FX_HealBig"), 1);
    engine::GameObject* mini = hero.gameObject().FindChild("FX_HealMini");
    ASSERT_NE(mini, nullptr);
    // The effect hangs on the hero, so it moves along with it.
    EXPECT_EQ(mini->parent(), &hero.gameObject());
}

// ---- the squash animator ----

class CharacterAnimatorTest : public CharacterTest {
protected:
    // A hero template built as it is, without the spawner switching its breathing off.
    Character& Bare() {
        // Goes round the spawner, so neither a class row nor the breathing switch-off is applied
        // by it.
        engine::GameObject* o = scene().Instantiate("Heroes/Wizard", {0, 26, 0}, gm().Container.Get());
        return *o->GetComponent<Character>();
    }
};

TEST_F(CharacterAnimatorTest, IdleBreathingSwingsTheRigScaleAndStopsWhenSwitchedOff) {
    Character& hero = Bare();
    CharacterAnimator& squash = *hero.presentation().rig().characterAnimator;
    EXPECT_TRUE(squash.idleRunning());
    engine::GameObject& rig = *squash.spriteTransform;
    // Both start outside the range the scale can take, so the first step replaces them.
    float minX = 9, maxX = 0;
    for (int i = 0; i < 90; ++i) {
        Step();
        minX = std::min(minX, rig.transform().localScale.x);
        maxX = std::max(maxX, rig.transform().localScale.x);
    }
    EXPECT_GE(minX, 0.8f - 1e-4f);
    EXPECT_LE(maxX, 1.2f + 1e-4f);
    // A rig that stands still would also pass the two limits above; this one demands real
    // movement.
    EXPECT_GT(maxX - minX, 0.05f);
    rt().time().SetTimeScale(0);  // breathing goes on in real time
    const float before = rig.transform().localScale.y;
    Step(10);
    EXPECT_NE(rig.transform().localScale.y, before);
    squash.SetEnabled(false);
    EXPECT_FALSE(squash.idleRunning());
}

TEST_F(CharacterAnimatorTest, EverySwingSquashesAndSpringsBackEvenWithTheAnimatorOff) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    CharacterAnimator& squash = *hero.presentation().rig().characterAnimator;
    // The spawner has switched the component off, so the swing must run without its being enabled.
    ASSERT_FALSE(squash.enabled());
    engine::GameObject& rig = *squash.spriteTransform;
    squash.PlayAttackAnimation();
    StepSeconds(0.1);
    // Early in the swing the rig is wide and flat, more than 1.1 across and less than 0.92 high.
    EXPECT_GT(rig.transform().localScale.x, 1.1f);
    EXPECT_LT(rig.transform().localScale.y, 0.92f);
    // At 0.25 s the swing is over. Scale and rotation must be back at rest, or each further attack
    // would leave the rig a little more distorted.
    StepSeconds(0.15);
    EXPECT_FALSE(squash.attackRunning());
    EXPECT_NEAR(rig.transform().localScale.x, 1, 1e-4f);
    EXPECT_NEAR(rig.transform().localScale.y, 1, 1e-4f);
    EXPECT_NEAR(rig.transform().localRotation, 0, 1e-3f);
    EXPECT_FALSE(squash.idleRunning());  // the killed breathing stays off
}

}  // namespace
