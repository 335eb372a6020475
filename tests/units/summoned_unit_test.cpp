// Summoned allies in the game scene: their spawn, target choice, hits and damage magnitudes, the life
// timer, taking damage from enemies, death and the summoner's explosion, and the authored templates.
#include "units/summoned_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_data.h"
#include "support/game_scene_render_test.h"
#include "support/sound_recorder.h"
#include "units/character_buff.h"
#include "units/health_bar.h"
#include "units/summon_templates.h"

using namespace game;
using engine::Vec3;

namespace {

constexpr const char* kTemplate = "Summons/BatSwarm";

// Gives the tests two stages of a unit. Summon returns one that has not run a frame, so its fields
// can still be changed before set-up, and Ready returns one that can act. Both hand out plain
// references, which go stale once a dead unit's object is removed; a test that steps past that
// point has to hold engine::Handle instead.
class SummonTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        Start();
    }

    // A summon placed like the summoning step does, with plain test numbers; its set-up runs on
    // the next frame.
    SummonedUnit& Summon(Vec3 at, Character* owner = nullptr) {
        engine::GameObject* object = scene().Instantiate(kTemplate, at, gm().Container.Get());
        EXPECT_NE(object, nullptr);
        auto* unit = object->GetComponent<SummonedUnit>();
        EXPECT_NE(unit, nullptr);
        // Written before the first frame, so set-up takes maxHP from this HP of 3. One point of
        // damage makes each swing countable as one lost hit point, and a life of 100 seconds
        // outlasts the tests that leave it alone.
        unit->HP = 3;
        unit->damage = 1;
        unit->attackCooldown = 1;
        unit->attackRange = 1.5f;
        unit->moveSpeed = 3;
        unit->LifeTime = 100;
        unit->owner = owner;
        return *unit;
    }
    // Past the spawn animation.
    SummonedUnit& Ready(Vec3 at, Character* owner = nullptr) {
        SummonedUnit& unit = Summon(at, owner);
        // Half a second covers the spawn delay: the first test finds the unit still inert after
        // 0.4 s and ready 0.1 s later.
        StepSeconds(0.5);
        EXPECT_TRUE(unit.hasSummoned);
        return unit;
    }
    bool InSummons(const SummonedUnit& unit) {
        for (const auto& h : em().allSummons)
            if (h.Get() == &unit) return true;
        return false;
    }
    // Stands still and never attacks; keeps its full health.
    Enemy& Still(std::string_view templateName, Vec3 at) { return SpawnEnemy(templateName, at, true); }
};

// ---- spawn ----

TEST_F(SummonTest, ASummonSpawnsInertForAMomentThenJoinsTheFight) {
    testing_support::SoundRecorder sounds;
    Enemy& orc = Still("Orc", {5, 30, 0});
    SummonedUnit& unit = Summon({0, 30, 0});
    Step();
    EXPECT_TRUE(InSummons(unit));
    EXPECT_EQ(unit.currentTarget.Get(), &orc);
    EXPECT_FLOAT_EQ(unit.maxHP, 3);
    EXPECT_EQ(sounds.count("Summon"), 1);
    StepSeconds(0.4);
    EXPECT_FALSE(unit.hasSummoned);
    EXPECT_EQ(unit.transform().position(), (Vec3{0, 30, 0}));  // inert while spawning
    StepSeconds(0.1);
    EXPECT_TRUE(unit.hasSummoned);
    Step();
    EXPECT_GT(unit.transform().position().x, 0);
}

TEST_F(SummonTest, SpritesGoOnTheGameLayerAndSortByHeight) {
    SummonedUnit& unit = Summon({0, 29.5f, 0});
    // Read after Summon but before Step, because the unit takes its value in set-up. The check
    // below asks for more than before + 1, so a second reading only one higher would fail.
    const int counterBefore = GameData::SortingLayerCharacters();
    Step();
    EXPECT_GT(GameData::SortingLayerCharacters(), counterBefore + 1);  // the unit took one value
    ASSERT_FALSE(unit.spriteRenderers.empty());
    for (const auto& h : unit.spriteRenderers) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->sortingLayerName(), "Game");
        // Order falls as height rises: at y = 29.5 it is 500 - 14750 = -14250. With 500 steps per
        // unit, two units 0.01 apart in height are still 5 apart in order.
        EXPECT_EQ(h->sortingOrder, 500 - engine::RoundToInt(500 * 29.5f));
    }
}

// ---- target choice ----

struct Placed {
    const char* templateName;
    float x;
    bool dead = false;
};
struct TargetCase {
    const char* name;
    std::vector<Placed> enemies;  // listed in this order; the summon stands at x = 0
    int expected;                 // index into enemies, or -1 for none
};

class SummonTargetTest : public SummonTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SummonTargetTest, FindTargetPrefersMagesThenShootersThenTheNearest) {
    const TargetCase& c = GetParam();
    std::vector<Enemy*> enemies;
    for (const Placed& p : c.enemies) {
        // Spawned in the row's order, because ties and the mage rules depend on who is listed
        // first. The dead are killed before the unit exists, so its very first search has to pass
        // over them.
        Enemy& e = Still(p.templateName, {p.x, 30, 0});
        if (p.dead) e.Die();
        enemies.push_back(&e);
    }
    SummonedUnit& unit = Summon({0, 30, 0});
    Step();
    unit.FindTarget();
    Enemy* expected = c.expected < 0 ? nullptr : enemies[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(unit.currentTarget.Get(), expected);
}

// The expected indices fit one pass in list order. A mage takes over whatever its distance, a
// shooter takes over from a grunt or from a target farther away, and a grunt only from a farther
// grunt. For {Mage 10, Ranged 4} the mage is held first, then 4 < 10 hands over to index 1; with
// the shooter at 12 the mage stays, index 0. Equal distances do not hand over, so 3 and -3 keep
// index 0.
INSTANTIATE_TEST_SUITE_P(
    Summons, SummonTargetTest,
    ::testing::Values(
        TargetCase{"NearestOfPlainEnemies", {{"Orc", 6}, {"Orc", -3}, {"Minion", 4}}, 1},
        TargetCase{"EqualDistancesKeepTheFirstListed", {{"Orc", 3}, {"Orc", -3}}, 0},
        TargetCase{"AShooterBeatsACloserGrunt", {{"Orc", 1}, {"Ranged", 9}}, 1},
        TargetCase{"ABomberCountsAsAShooter", {{"Orc", 1}, {"Kamikaze", 7}}, 1},
        TargetCase{"TheNearerOfTwoShooters", {{"Ranged", 8}, {"Kamikaze", 5}, {"Ranged", 6}}, 1},
        TargetCase{
            "AMageLaterInTheListWinsWhateverItsDistance", {{"Ranged", 2}, {"Orc", 1}, {"Mage", 20}}, 2},
        TargetCase{"TheLastMageWins", {{"Mage", 3}, {"Mage", 12}}, 1},
        // A shooter listed after a mage still takes over when it is nearer than that mage.
        TargetCase{"ANearerShooterAfterAMage", {{"Mage", 10}, {"Ranged", 4}}, 1},
        TargetCase{"AFartherShooterAfterAMageDoesNot", {{"Mage", 10}, {"Ranged", 12}}, 0},
        TargetCase{"FlyersAndTheDeadAreSkipped", {{"Bat", 1}, {"Mage", 2, true}, {"Orc", 8}}, 2},
        TargetCase{"NothingToFight", {{"Bat", 1}}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummonTest, AUnitWithoutTargetsStandsStillAndDoesNotAge) {
    SummonedUnit& unit = Ready({0, 30, 0});
    unit.LifeTime = 10;
    StepSeconds(4);
    EXPECT_FLOAT_EQ(unit.LifeTime, 10);
    EXPECT_EQ(unit.transform().position(), (Vec3{0, 30, 0}));
    EXPECT_EQ(unit.currentTarget.Get(), nullptr);

    // The first enemy to appear is picked up on the next frame, and the clock starts.
    Enemy& orc = Still("Orc", {6, 30, 0});
    Step();
    EXPECT_EQ(unit.currentTarget.Get(), &orc);
    // The frame that finds the target takes nothing off the life; ageing begins with the next one.
    // The tolerance of 0.02 below is a little more than one frame of 1/60 s.
    EXPECT_FLOAT_EQ(unit.LifeTime, 10);
    StepSeconds(1);
    EXPECT_NEAR(unit.LifeTime, 9, 0.02f);
}

// ---- walking and hitting ----

TEST_F(SummonTest, ItWalksStraightAtItsTargetFacingItThenLinesUpAndHits) {
    Enemy& orc = Still("Orc", {-6, 32, 0});
    const int hp = orc.stats().currentHP;
    SummonedUnit& unit = Ready({0, 30, 0});
    const Vec3 start = unit.transform().position();
    Step(30);  // half a second at 3 units per second
    const Vec3 now = unit.transform().position();
    EXPECT_NEAR(Vec3::Distance(start, now), 1.5f, 0.06f);
    // Along the line to the target.
    const Vec3 along = (Vec3{-6, 32, 0} - start).Normalized();
    EXPECT_NEAR(Vec3::Dot((now - start).Normalized(), along), 1, 1e-3f);
    EXPECT_EQ(now.z, 0);
    EXPECT_LT(unit.spritesObj->transform().localScale.x, 0);  // the target is to the left
    EXPECT_EQ(orc.stats().currentHP, hp);

    // The start is sqrt(36 + 4), about 6.3 from the orc, so after walking 1.5 some 3.3 remain
    // before it is in reach. At 3 units per second that takes about 1.1 s, and the rest of the 2.5
    // s leaves time to line up and swing.
    StepSeconds(2.5);
    EXPECT_TRUE(unit.isAttacking);
    EXPECT_LE(engine::Vec2::Distance(unit.transform().position().xy(), orc.transform().position().xy()),
              unit.attackRange + 0.01f);
    EXPECT_LT(orc.stats().currentHP, hp);
}

TEST_F(SummonTest, HitsComeOnAFixedCooldownOfGameTime) {
    SummonedUnit& unit = Ready({0, 30, 0});
    Enemy& orc = Still("Orc", {1, 30, 0});
    Step(2);  // picked up, then the loop starts and hits at once
    const int afterFirst = orc.stats().currentHP;
    EXPECT_EQ(afterFirst, orc.stats().maxHP - 1);
    // The wait is 1 s from the first hit: 0.95 s is just short of it and 1.05 s just past. At
    // double speed the next real second holds two seconds of game time, up to 3.05, so the hits
    // due at 2 and 3 both land, three after the first.
    StepSeconds(0.95);
    EXPECT_EQ(orc.stats().currentHP, afterFirst);
    StepSeconds(0.1);
    EXPECT_EQ(orc.stats().currentHP, afterFirst - 1);
    // Twice the game speed, twice the hits.
    rt().time().SetTimeScale(2);
    StepSeconds(1.0);
    EXPECT_EQ(orc.stats().currentHP, afterFirst - 3);
    // A frozen clock stops the loop's wait.
    rt().time().SetTimeScale(0);
    // Time scale 0 leaves the loop suspended in its wait, so isAttacking stays true; a pause,
    // tested further down, ends the loop instead.
    StepSeconds(3);
    EXPECT_EQ(orc.stats().currentHP, afterFirst - 3);
    EXPECT_TRUE(unit.isAttacking);
}

struct DamageCase {
    std::optional<float> magnitude;  // Summoner_DmgSummons, when unlocked
    int damage;
    int expected;
};

class SummonDamageTest : public SummonTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SummonDamageTest, TheDmgSummonsSpecialMultipliesByItsMagnitudeAndRoundsHalfToEven) {
    const DamageCase& c = GetParam();
    if (c.magnitude) unlocks().Unlock(ArenaClass::Summoner, SpecialUnlock::Summoner_DmgSummons, *c.magnitude);
    SummonedUnit& unit = Ready({0, 30, 0});
    unit.damage = c.damage;
    EXPECT_EQ(unit.HitDamage(), c.expected);
    Enemy& orc = Still("Orc", {1, 30, 0});
    const int hp = orc.stats().currentHP;
    Step(2);  // the first hit; an orc never dodges, and a critical hit of 3 or less stays the same
    EXPECT_EQ(hp - orc.stats().currentHP, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Summons, SummonDamageTest,
                         ::testing::Values(DamageCase{std::nullopt, 1, 1}, DamageCase{2.0f, 1, 2},
                                           DamageCase{1.5f, 1, 2}, DamageCase{2.5f, 1, 2},
                                           DamageCase{3.0f, 1, 3}, DamageCase{0.4f, 1, 0},
                                           DamageCase{1.5f, 3, 4}, DamageCase{std::nullopt, 3, 3}));

TEST_F(SummonTest, TheSpecialOfAnotherClassDoesNotCount) {
    unlocks().Unlock(ArenaClass::Mage, SpecialUnlock::Summoner_DmgSummons, 4);
    SummonedUnit& unit = Summon({0, 30, 0});
    EXPECT_EQ(unit.HitDamage(), 1);
}

TEST_F(SummonTest, AnEnemyMageAnywhereDrawsTheHitsAwayFromTheGruntAtHand) {
    SummonedUnit& unit = Ready({0, 30, 0});
    Enemy& orc = Still("Orc", {1, 30, 0});
    Step(2);
    ASSERT_TRUE(unit.isAttacking);
    const int orcHP = orc.stats().currentHP;
    EXPECT_LT(orcHP, orc.stats().maxHP);

    // The mage is about 16 units off. The loop that started on the orc keeps running and goes by
    // the current target at each swing, so both swings in the next 2.05 s hit the mage. By then
    // the unit has walked about 6 of the 16, which leaves it beyond the 1.5 x 4 = 6 units checked
    // below.
    Enemy& mage = Still("Mage", {-15, 36, 0});
    const int mageHP = mage.stats().currentHP;
    StepSeconds(2.05);  // two more swings
    EXPECT_EQ(unit.currentTarget.Get(), &mage);
    EXPECT_EQ(orc.stats().currentHP, orcHP);
    EXPECT_EQ(mageHP - mage.stats().currentHP, 2);
    EXPECT_TRUE(unit.isAttacking);
    // The hits land whatever the distance: the unit is walking over, still far from the mage.
    EXPECT_GT(engine::Vec2::Distance(unit.transform().position().xy(), mage.transform().position().xy()),
              unit.attackRange * 4);
}

TEST_F(SummonTest, ASummonersHitsCountAsItsOwnAndPayItsBonusOnMages) {
    Character& summoner = Spawn(ArenaClass::Summoner, {-3, 30, 0});
    SummonedUnit& unit = Ready({0, 30, 0}, &summoner);
    Enemy& mage = Still("Mage", {1, 30, 0});
    // Exactly the tripled hit: without the bonus on mages a hit of 1 would leave 2, and neither
    // the kill nor its 15 experience would come.
    mage.GetEnemyStats().currentHP = 3;
    const int xp = summoner.currentXP();
    Step(2);  // 1 x 3 against a mage: a kill
    EXPECT_TRUE(mage.isDead);
    EXPECT_EQ(summoner.currentXP(), xp + 15);
    // The first hit also starts the cooldown wait of 1 s. At 0.9 s the loop is still in it
    // although its target is dead; 0.15 s later the wait is over and it stops.
    StepSeconds(0.9);
    EXPECT_TRUE(unit.isAttacking);  // the loop sees its target gone after its wait ...
    StepSeconds(0.15);
    EXPECT_FALSE(unit.isAttacking);  // ... and ends
}

TEST_F(SummonTest, APauseEndsTheAttackLoopAndFreezesTheUnit) {
    SummonedUnit& unit = Ready({0, 30, 0});
    Enemy& near = Still("Orc", {1, 30, 0});
    Step(2);
    ASSERT_TRUE(unit.isAttacking);
    const int hp = near.stats().currentHP;
    const float life = unit.LifeTime;
    // Unlike a time scale of 0, the pause flag makes the loop end. The first frame afterwards
    // starts a new loop, which hits at once, so the rest of the interrupted cooldown is not waited
    // out.
    gm().isPaused = true;
    StepSeconds(2);
    EXPECT_FALSE(unit.isAttacking);
    EXPECT_EQ(near.stats().currentHP, hp);
    EXPECT_FLOAT_EQ(unit.LifeTime, life);
    gm().isPaused = false;
    Step();
    EXPECT_TRUE(unit.isAttacking);
    EXPECT_EQ(near.stats().currentHP, hp - 1);
}

// ---- the life timer and death ----

TEST_F(SummonTest, WhenItsLifeRunsOutItDiesFadesAndIsRemoved) {
    // The life timer runs only with a target, so this orc is what lets the unit age. At 8 units it
    // stays out of reach for the one second of life.
    Still("Orc", {8, 30, 0});
    SummonedUnit& unit = Ready({0, 30, 0});
    unit.LifeTime = 1;
    // Handles turn empty when their object goes, which is how the removal is seen at the end. The
    // unit reference is stale by then and must not be read after the last step.
    engine::Handle<engine::GameObject> object(&unit.gameObject());
    engine::Handle<engine::SpriteRenderer> body = unit.sprite;
    ASSERT_TRUE(body);
    StepSeconds(0.95);
    EXPECT_FALSE(unit.isDead());
    StepSeconds(0.1);
    ASSERT_TRUE(object);
    EXPECT_TRUE(unit.isDead());
    EXPECT_EQ(unit.LifeTime, -1);
    EXPECT_FALSE(InSummons(unit));
    EXPECT_EQ(CountObjects("FX_SummonDeath"), 1);
    // Death came at about 1 s, so this looks roughly 0.35 s into the fade, where the alpha must
    // lie between 0.2 and 0.6; another 0.3 s on, at about 0.65 s, the object is gone.
    StepSeconds(0.3);
    ASSERT_TRUE(object);
    EXPECT_LT(body->color().a, 0.6f);
    EXPECT_GT(body->color().a, 0.2f);
    StepSeconds(0.3);
    EXPECT_FALSE(object);
}

TEST_F(SummonTest, ALifeTimeOfZeroDiesInTheFirstFrameWithATarget) {
    SummonedUnit& unit = Summon({0, 30, 0});
    unit.LifeTime = 0;
    StepSeconds(1);
    EXPECT_FALSE(unit.isDead());  // no target, no ageing
    Still("Orc", {5, 30, 0});
    Step(2);
    EXPECT_TRUE(unit.isDead());
}

TEST_F(SummonTest, DamageShowsItsAmountAndThreeHitsOfOneKill) {
    SummonedUnit& unit = Ready({0, 30, 0});
    // No frame runs between these hits, so the damage texts stay up and their counts add up, and
    // the dead unit's object is still there to be hit again.
    unit.TakeDamage(0.4f);
    EXPECT_EQ(CountTexts("0.4"), 1);
    EXPECT_FLOAT_EQ(unit.HP, 2.6f);
    unit.HP = 3;
    unit.TakeDamage(1);
    unit.TakeDamage(1);
    EXPECT_FALSE(unit.isDead());
    EXPECT_EQ(CountTexts("1"), 2);
    unit.TakeDamage(1);
    EXPECT_TRUE(unit.isDead());
    EXPECT_FALSE(InSummons(unit));
    // A dead unit still shows the hit but loses nothing more.
    unit.TakeDamage(3.2f);
    EXPECT_EQ(CountTexts("3.2"), 1);
    unit.TakeDamage(0.4f * 9);  // a blast's share of a hit of 9: no float tail on screen
    EXPECT_EQ(CountTexts("3.6"), 1);
    EXPECT_FLOAT_EQ(unit.HP, 0);
}

TEST_F(SummonTest, TheHealthBarShowsEveryChangeWithTheHealthRatio) {
    SummonedUnit& unit = Ready({0, 30, 0});
    HealthBar* bar = unit.healthBar.Get();
    ASSERT_NE(bar, nullptr);
    StepSeconds(2);  // the arrival showing has faded
    EXPECT_FLOAT_EQ(bar->alpha(), 0);
    // 1.5 of 3 leaves a ratio of 0.5, which is shown in yellow. At 0.5 s the bar is still inside
    // its 0.75 s of full showing; at 2 s it is well past 0.75 + 0.4 = 1.15 s.
    unit.TakeDamage(1.5f);
    EXPECT_FLOAT_EQ(unit.HPRatio(), 0.5f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    EXPECT_EQ(bar->fill->color(), HealthBar::kYellow);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(bar->alpha(), 1);
    StepSeconds(1.5);  // hidden again 0.75 s after the hit, over 0.4 s
    EXPECT_FLOAT_EQ(bar->alpha(), 0);
}

TEST_F(SummonTest, HPRatioIsClampedAndZeroWithoutMaximum) {
    SummonedUnit& unit = Summon({0, 30, 0});
    unit.maxHP = 3;
    unit.HP = 6;
    EXPECT_EQ(unit.HPRatio(), 1);
    unit.HP = -1;
    EXPECT_EQ(unit.HPRatio(), 0);
    // 2 / 0 would be infinity and clamp to 1, so the expected 0 needs its own check for a maximum
    // of 0.
    unit.maxHP = 0;
    unit.HP = 2;
    EXPECT_EQ(unit.HPRatio(), 0);
}

// ---- the summoner's special ----

class ExplosionTest : public SummonTest {
protected:
    // Two orcs within 2 of the summon (one at the edge of its circle), one outside.
    void Place() {
        // The orcs come only after the unit is ready, so it has had no time to wear them down.
        // Their distances from it are about 1.12, 1.3 and 4, against a blast radius of 2.
        summoner = &Spawn(ArenaClass::Summoner, {-8, 30, 0});
        unit = &Ready({0, 30, 0}, summoner);
        inside1 = &Still("Orc", {1, 30.5f, 0});
        inside2 = &Still("Orc", {-1.2f, 29.5f, 0});
        outside = &Still("Orc", {0, 34, 0});
        Step();  // the physics step puts the new enemies in the world
    }
    // Counts from full health, so the tests that need it take a reading before the blast and
    // subtract it, which keeps earlier hits out of the result.
    static int Lost(const Enemy& e) { return e.stats().maxHP - e.stats().currentHP; }
    Character* summoner = nullptr;
    SummonedUnit* unit = nullptr;
    Enemy *inside1 = nullptr, *inside2 = nullptr, *outside = nullptr;
};

TEST_F(ExplosionTest, WithoutTheSpecialADyingUnitHurtsNobody) {
    Place();
    const int before = Lost(*inside2);
    unit->Die();
    EXPECT_EQ(Lost(*inside2), before);
    EXPECT_EQ(unit->lastExplosionHits(), 0);
    EXPECT_EQ(CountObjects("FX_SummonBlast"), 0);
}

TEST_F(ExplosionTest, WithTheSpecialEveryEnemyWithinTwoTakesAFixedTwentyFive) {
    Place();
    // Unlocked after the unit has spawned, so the special has to be looked up at death and not
    // fixed during set-up.
    unlocks().Unlock(ArenaClass::Summoner, SpecialUnlock::Summoner_Special, 1);
    unit->damage = 7;  // not used by the blast
    const int before1 = Lost(*inside1), before2 = Lost(*inside2);
    unit->Die();
    // 25, or 32 on a critical hit (25 x 1.3, truncated).
    for (int lost : {Lost(*inside1) - before1, Lost(*inside2) - before2})
        EXPECT_TRUE(lost == 25 || lost == 32) << lost;
    EXPECT_EQ(Lost(*outside), 0);
    EXPECT_EQ(unit->lastExplosionHits(), 2);
    EXPECT_EQ(CountObjects("FX_SummonBlast"), 1);
}

TEST_F(ExplosionTest, TheSummonerEarnsFifteenForEveryKillOfTheBlast) {
    Place();
    unlocks().Unlock(ArenaClass::Summoner, SpecialUnlock::Summoner_Special, 1);
    // Ten is below the blast's plain 25, so both orcs die with or without a critical hit: 2 x 15 =
    // 30 experience.
    inside1->GetEnemyStats().currentHP = 10;
    inside2->GetEnemyStats().currentHP = 10;
    const int xp = summoner->currentXP();
    unit->Die();
    EXPECT_TRUE(inside1->isDead);
    EXPECT_TRUE(inside2->isDead);
    EXPECT_FALSE(outside->isDead);
    EXPECT_EQ(summoner->currentXP(), xp + 30);
}

// ---- enemies against summons ----

TEST_F(SummonTest, EnemiesHeadForANearerSummonAndHurtIt) {
    HoldStill(Spawn(ArenaClass::Tank, {-9, 30, 0}));
    SummonedUnit& unit = Ready({2, 30, 0});
    // Enough health to outlast three seconds of blows; a unit that died could be removed before
    // the final read.
    unit.HP = unit.maxHP = 200;
    Enemy& orc = SpawnEnemy("Orc", {5, 30, 0}, false);
    Step();
    EXPECT_EQ(orc.target(), &unit.gameObject());
    StepSeconds(3);
    EXPECT_LT(unit.HP, 200);
}

TEST_F(SummonTest, ADeadSummonIsNoLongerATarget) {
    SummonedUnit& unit = Ready({2, 30, 0});
    Enemy& orc = SpawnEnemy("Orc", {5, 30, 0}, false);
    Step();
    ASSERT_EQ(orc.target(), &unit.gameObject());
    unit.Die();
    // The dead unit is still fading in the scene, so the orc has to let go because of the death,
    // not because the object has vanished.
    Step();
    EXPECT_NE(orc.target(), &unit.gameObject());
}

// ---- the authored templates ----

TEST_F(SummonTest, EveryAuthoredSummonIsAFriendWithItsPartsAndPositiveLife) {
    int count = 0;
    const SummonLook* looks = SummonLooks(count);
    ASSERT_GE(count, 2);
    for (int i = 0; i < count; ++i) {
        const std::string name(looks[i].templateName);
        engine::GameObject* object = scene().Instantiate(name, {0, 30, 0}, gm().Container.Get());
        ASSERT_NE(object, nullptr) << name;
        auto* unit = object->GetComponent<SummonedUnit>();
        ASSERT_NE(unit, nullptr) << name;
        EXPECT_GT(unit->LifeTime, 0) << name;
        EXPECT_GT(unit->HP, 0) << name;
        EXPECT_TRUE(unit->spritesObj) << name;
        EXPECT_TRUE(unit->sprite) << name;
        EXPECT_TRUE(unit->healthBar) << name;
        ASSERT_TRUE(unit->animator) << name;
        for (const char* state : {"SummonSpawn", "Walk", "Attack", "Die"})
            EXPECT_TRUE(unit->animator->HasState(state)) << name << " " << state;
        // The fields hold template names, so a typo still compiles; looking each one up in the
        // catalog catches it here.
        for (const std::string* fx : {&unit->deathPS, &unit->OnDieEffect, &unit->spawnPS})
            EXPECT_NE(rt().catalog().FindTemplate(*fx), nullptr) << name << " " << *fx;
    }
}

TEST_F(SummonTest, EveryHeroSummonTemplateAndBuffEffectIsRegistered) {
    const std::vector<CharacterDataPtr>& heroes = GameData::Existing()->allCharacters;
    ASSERT_FALSE(heroes.empty());
    int summoners = 0;
    for (const CharacterDataPtr& hero : heroes) {
        if (hero->summonConfig && !hero->summonConfig->summonPrefab.empty()) {
            // Counted so the test cannot pass merely because no hero summons anything; at least
            // two must.
            ++summoners;
            EXPECT_NE(FindSummonLook(hero->summonConfig->summonPrefab), nullptr)
                << hero->Name << " summons " << hero->summonConfig->summonPrefab;
        }
        for (const PassiveBuffData& entry : hero->passiveBuffs)
            for (const std::string* fx : {&entry.buffPS, &entry.buffotherPS}) {
                if (!fx->empty()) {
                    EXPECT_NE(rt().catalog().FindTemplate(*fx), nullptr) << hero->Name << " " << *fx;
                }
            }
    }
    EXPECT_GE(summoners, 2);
}

TEST_F(SummonTest, ASummonerHeroCallsItsOwnAlliesOwnedByIt) {
    CharacterData data = Data(ArenaClass::Summoner, "Caller");
    data.summonConfig = SummonConfig{"Summons/WindSprite", 2, 3};
    Character& summoner = Spawn(data, {0, 30, 0});
    // Shorter than both numbers in the config, so the first ally has to appear before a full
    // interval has gone by.
    StepSeconds(1.5);
    std::vector<SummonedUnit*> units = scene().FindObjectsOfType<SummonedUnit>();
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units.front()->owner.Get(), &summoner);
    EXPECT_TRUE(InSummons(*units.front()));
}

}  // namespace

// ---- the look ----

namespace {

// The summons on the battlefield, drawn offscreen: each draws its own art (no placeholder), and the
// buff and blast effects resolve theirs. Set GARRIVON_SUMMON_OUT to a folder to keep the picture
// ("summons.png") for a look.
class SummonRenderTest : public render_testing::GameSceneRenderTest {
protected:
    Enemy& Foe(const char* name, Vec3 at) {
        engine::GameObject* o = scene().Instantiate(name, at, GameManager::Existing()->Container.Get());
        auto* e = o->GetComponent<Enemy>();
        // Initialize comes first so the lines after it have the last word: the position is set
        // again, and zero speed and attack distance keep the foe in place for the picture.
        e->Initialize(1, 1, 1, 0);
        e->transform().SetPosition(at);
        e->GetEnemyStats().moveSpeed = 0;
        e->GetEnemyStats().attackDistance = 0;
        return *e;
    }
};

TEST_F(SummonRenderTest, SummonsBuffsAndTheBlastDrawWithTheirOwnArt) {
    GameManager& gm = *GameManager::Existing();
    gm.ShowBackground(BackgroundEnum::Forest);
    const engine::Camera& cam = *engine::Camera::Main();
    const Vec3 batAt{-1.6f, 27, 0};
    // Taken before anything is spawned, as the reference for the pixel check at the end. The
    // background has to be chosen first, or the two frames would differ even without the bat.
    engine::SurfacePtr empty = Frame();
    ASSERT_NE(empty, nullptr);

    engine::LogCapture log;
    const CharacterData* nox = GameData::Existing()->GetCharacterData("Countess Nox");
    ASSERT_NE(nox, nullptr);
    CharacterManager::Existing()->SpawnCharacter(*nox, {-3.5f, 29, 0});
    Foe("Orc", {4.2f, 26, 0});
    Foe("Mage", {-4.6f, 24.5f, 0});
    std::vector<SummonedUnit*> units;
    const Vec3 places[] = {batAt, {0.6f, 26.2f, 0}, {2.6f, 27.8f, 0}};
    int count = 0;
    const SummonLook* looks = SummonLooks(count);
    // The last lines of the test lean on the order of this table: BatSwarm has to come first to
    // stand at batAt, and a third entry is needed for units[2].
    for (int i = 0; i < count && i < 3; ++i) {
        engine::GameObject* o = scene().Instantiate(looks[i].templateName, places[i], gm.Container.Get());
        units.push_back(o->GetComponent<SummonedUnit>());
        units.back()->moveSpeed = 0;  // hold still for the picture
    }
    CharacterData tankData = *GameData::Existing()->allCharacters.front();
    tankData.passiveBuffs.clear();
    tankData.summonConfig.reset();
    auto* tank =
        dynamic_cast<Character*>(CharacterManager::Existing()->SpawnCharacter(tankData, {1.4f, 24.6f, 0}));
    ASSERT_NE(tank, nullptr);
    Step(40);
    tank->ApplyBuff(std::make_unique<AttackDamageBuff>(1.2f, -1));
    RunUnlocks::Existing()->Unlock(ArenaClass::Summoner, SpecialUnlock::Summoner_Special, 1);
    units[2]->Die();
    Step(6);

    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_SUMMON_OUT"))
        renderer().SavePng(std::string(out) + "/summons.png");
    EXPECT_FALSE(log.Contains("Sprite", engine::LogLevel::Warning)) << "a summon or effect names missing art";
    // The bat covers the grass where it stands.
    const float batSize = FindSummonLook("Summons/BatSwarm")->size;
    // Aims at the middle of the art, taken to start 0.35 above the unit's position: a size of 1
    // would give 0.35 + 0.5 = 0.85 above it. The same screen point is read from both frames.
    const engine::Vec2 p = cam.WorldToScreen(batAt + Vec3{0, 0.35f + batSize * 0.5f, 0});
    const render_testing::Rgba before =
        render_testing::PixelAt(empty.get(), engine::RoundToInt(p.x), engine::RoundToInt(p.y));
    const render_testing::Rgba now =
        render_testing::PixelAt(frame.get(), engine::RoundToInt(p.x), engine::RoundToInt(p.y));
    EXPECT_FALSE(render_testing::Near(before, now, 20)) << before << " " << now;
}

}  // namespace
