// How heroes fight on their own: target choice and its interval, slots, the attack cycle and its
// rhythm at any game speed, melee hits and arrows, support heroes fleeing and guarding, regrouping,
// and the spatial-grid queries against the plain rules they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "character_fixture.h"
#include "engine/animation/animator.h"
#include "engine/core/random.h"
#include "units/character_buff.h"
#include "units/projectile.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

// Each test stages a small fight on dummies that neither move nor strike back, steps the game by
// frames or seconds, and reads the outcome from the hero's movement state. SetUp gives every class
// the same balance row (damage 10, health 100, cooldown 1, range 1.5, speed 3), so differences
// between heroes come from their class rules. Tests that need a hero in a fixed spot freeze it
// with HoldStill, and some call the attack steps directly instead of waiting for the cycle.
class CombatTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // The table has to be registered before Start loads the scene, because it only takes
        // effect if it is in place before its first use.
        UseBalance(Rows(10, 100, 1, 1.5f, 3));
        Start();
    }
    // An enemy with health enough for any test.
    Enemy& Dummy(Vec3 position, std::string_view templ = "Orc") {
        // SpawnEnemy initializes the enemy's stats, so the health is raised afterwards; set
        // earlier, it would be overwritten.
        Enemy& e = SpawnEnemy(templ, position);
        e.GetEnemyStats().maxHP = e.GetEnemyStats().currentHP = 1000000;
        return e;
    }
    // Distance on the ground plane: z is dropped, so a height difference does not count.
    static float D2(const engine::Component& a, const engine::Component& b) {
        return Vec2::Distance(a.transform().position().xy(), b.transform().position().xy());
    }
    // Steps until the hero stands in its slot and swings.
    bool UntilAttacking(Character& hero, double seconds = 8) {
        // Both conditions matter: swingCount never being reset here would make it true long after
        // a cycle ended, while isAttacking alone does not prove that a swing has begun.
        return StepUntil([&] { return hero.movement().isAttacking() && hero.movement().swingCount() > 0; },
                         seconds);
    }
};

// ---- target choice ----

TEST_F(CombatTest, TheNearestEnemyOnTheGroundIsChosenAndFlyingOnesNever) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    HoldStill(hero);
    // The bat is about 1.12 away (1 across, 0.5 up) and the orc comes later at 6, so a choice by
    // distance alone would take the bat.
    Enemy& bat = Dummy({1, 26.5f, 0}, "Bat");
    ASSERT_TRUE(bat.isFlying());
    // Checked while the bat is the only enemy: a hero must stay without a target rather than fall
    // back on a flying one.
    Step();
    EXPECT_EQ(hero.AcquireClosestEnemy(), nullptr);
    EXPECT_FALSE(hero.movement().currentTarget());
    Enemy& orc = Dummy({6, 26, 0});
    Step();
    EXPECT_EQ(hero.movement().currentTarget(), &orc);
}

// The parameter tells whether the left enemy is spawned first. Running both orders shows that the
// list order decides, not the side on which an enemy stands.
class TieTest : public CombatTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TieTest, OfTwoEnemiesAtOneDistanceTheEarlierListedWins) {
    const bool leftFirst = GetParam();
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    HoldStill(hero);
    Enemy& first = Dummy({leftFirst ? -3.0f : 3.0f, 26, 0});
    Dummy({leftFirst ? 3.0f : -3.0f, 26, 0});
    Step();
    EXPECT_EQ(hero.AcquireClosestEnemy(), &first);
    EXPECT_EQ(hero.movement().currentTarget(), &first);
}

INSTANTIATE_TEST_SUITE_P(Orders, TieTest, ::testing::Bool());

TEST_F(CombatTest, ALivingTargetIsReconsideredOnlyEveryQuarterSecond) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 26, 0});
    HoldStill(hero);
    // At 6 against 9 this orc is the clear first choice; the other one is moved next to the hero
    // only once the target is settled.
    Enemy& far = Dummy({6, 26, 0});
    Enemy& later = Dummy({9, 26, 0});
    Step(3);
    ASSERT_EQ(hero.movement().currentTarget(), &far);
    later.transform().SetPosition({1, 26, 0});  // now the nearest
    // What remains of the current interval is the exact wait expected below, as the move happens
    // somewhere in the middle of it.
    const float left = hero.movement().targetUpdateTimer();
    ASSERT_GT(left, 0);
    int frames = 0;
    // The cap of 60 frames ends the loop if the hero never switches; the check on the new target
    // then fails instead of the test hanging.
    while (hero.movement().currentTarget() == &far && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_EQ(hero.movement().currentTarget(), &later);
    // The switch may not come before the timer runs out, and at most one frame after it, since the
    // timer is only looked at once a frame. The small margin absorbs float rounding.
    EXPECT_GE(frames * kFrame, left - 1e-4);
    EXPECT_LE(frames * kFrame, left + kFrame + 1e-4);
    EXPECT_LE(frames * kFrame, Character::TargetUpdateInterval + kFrame + 1e-4);
}

// ---- slots ----

TEST_F(CombatTest, AFrontLinerReservesASlotWalksIntoItAndSwings) {
    Character& hero = Spawn(ArenaClass::Tank, {-6, 26, 0});
    Enemy& orc = Dummy({0, 26, 0});
    Step();
    // Asserted rather than expected, because the optional index is dereferenced on the next line.
    ASSERT_TRUE(hero.movement().reservedSlotIndex());
    EXPECT_EQ(orc.slotRing().HolderOf(*hero.movement().reservedSlotIndex()), &hero);
    ASSERT_TRUE(UntilAttacking(hero));
    EXPECT_TRUE(hero.movement().isInPosition());
    const Vec2 slot = orc.GetSlotPosition(*hero.movement().reservedSlotIndex());
    // Being in position allows some slack: the hero counts as arrived near the slot, not exactly
    // on it.
    EXPECT_LT(Vec2::Distance(hero.transform().position().xy(), slot), 0.75f);
    EXPECT_EQ(hero.movement().lastSwingTrigger(), "Attack");
}

TEST_F(CombatTest, TwoFrontLinersTakeDifferentSlotsAndAFallenOneFreesIts) {
    Character& a = Spawn(ArenaClass::Tank, {-5, 26, 0});
    Character& b = Spawn(ArenaClass::Melee, {5, 26, 0});
    Enemy& orc = Dummy({0, 26, 0});
    orc.slotRing().SetAttackOffset(0.5f);  // small ring: a slot once taken is kept
    Step(2);
    ASSERT_TRUE(a.movement().reservedSlotIndex() && b.movement().reservedSlotIndex());
    EXPECT_NE(*a.movement().reservedSlotIndex(), *b.movement().reservedSlotIndex());
    // Remembered by value, since the hero's own index is empty once it has fallen and the ring
    // must still be asked about that slot.
    const int slotA = *a.movement().reservedSlotIndex();
    Step(20);
    EXPECT_EQ(*a.movement().reservedSlotIndex(), slotA);
    // No frame is stepped after the kill, so the slot has to be given up within Kill itself, on
    // both sides: the ring's holder and the hero's index.
    a.Kill();
    EXPECT_FALSE(orc.slotRing().HolderOf(slotA));
    EXPECT_FALSE(a.movement().reservedSlotIndex());
}

TEST_F(CombatTest, AnEnemyThatDiesClearsTheSlotsHeldOnItAndTheHeroMovesOn) {
    Character& hero = Spawn(ArenaClass::Melee, {-4, 26, 0});
    Enemy& first = Dummy({0, 26, 0});
    // Both enemies start 4 units from the hero, at 0 and -8 around -4. The tie goes to the one
    // listed first, so the hero engages the first orc and the second is left for later.
    Enemy& second = Dummy({-8, 26, 0});
    ASSERT_TRUE(UntilAttacking(hero));
    // Ten times the dummy's health, so one blow kills it. The slot is checked before any frame is
    // stepped: the death itself must release it.
    first.TakeDamage(nullptr, 10000000);
    EXPECT_FALSE(hero.movement().reservedSlotIndex());
    EXPECT_FALSE(hero.movement().isInPosition());
    StepSeconds(1.2);  // the running cycle ends at its next step, then the hero re-targets
    EXPECT_EQ(hero.movement().currentTarget(), &second);
    EXPECT_TRUE(hero.movement().reservedSlotIndex());
}

// ---- the attack cycle ----

struct RhythmCase {
    const char* name;
    float timeScale;
    float speedBuff;  // attack speed multiplier from a buff (1: none)
    // The cooldown of 1 divided by both multipliers: with game speed 2 and a buff of 2, 1 / (2 x
    // 2) = 0.25.
    double interval;  // seconds of real time between swings
};

class RhythmTest : public CombatTest, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(RhythmTest, SwingsComeEveryCooldownOverTheMultiplierInGameTime) {
    const RhythmCase& c = GetParam();
    Character& hero = Spawn(ArenaClass::Tank, {-3, 26, 0});
    // A multiplier of 1 applies no buff at all, so the plain cases also cover a hero that carries
    // none.
    if (c.speedBuff != 1) hero.ApplyBuff(std::make_unique<AttackSpeedBuff>(c.speedBuff, -1.0f));
    Dummy({0, 26, 0});
    ASSERT_TRUE(UntilAttacking(hero));
    rt().time().SetTimeScale(c.timeScale);
    // Measure from the next swing on, so every interval starts at the new speed.
    int seen = hero.movement().swingCount();
    ASSERT_TRUE(StepUntil([&] { return hero.movement().swingCount() > seen; }, 3));
    // Unscaled time is the clock the expected intervals are written in; on scaled time, a doubled
    // game speed would still show 1 second between swings.
    std::vector<double> starts{rt().time().unscaledTime()};
    seen = hero.movement().swingCount();
    // Five starts give four intervals, enough to reveal a drift that a single one would hide.
    while (starts.size() < 5) {
        ASSERT_TRUE(StepUntil([&] { return hero.movement().swingCount() > seen; }, 3));
        seen = hero.movement().swingCount();
        starts.push_back(rt().time().unscaledTime());
    }
    // A swing can only start on a frame, so an interval may be off by up to one frame.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], c.interval, kFrame + 1e-6) << "swing " << i;
}

INSTANTIATE_TEST_SUITE_P(Speeds, RhythmTest,
                         ::testing::Values(RhythmCase{"normal", 1, 1, 1.0},
                                           RhythmCase{"gameSpeedTwo", 2, 1, 0.5},
                                           RhythmCase{"speedBuffTwo", 1, 2, 0.5},
                                           RhythmCase{"bothDouble", 2, 2, 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, APauseEndsTheCycleAndFreezesTheHeroesUntilItLifts) {
    Character& hero = Spawn(ArenaClass::Tank, {-3, 26, 0});
    Dummy({0, 26, 0});
    ASSERT_TRUE(UntilAttacking(hero));
    gm().isPaused = true;
    // 1.2 seconds outlast the cooldown of 1, so the cycle that was running when the pause began
    // reaches its next step and ends there.
    StepSeconds(1.2);
    EXPECT_FALSE(hero.movement().isAttacking());
    // The count and the place are taken only after the cycle has wound down; from here on the
    // paused hero must not change either of them.
    const int swings = hero.movement().swingCount();
    const Vec3 at = hero.transform().position();
    StepSeconds(1);
    EXPECT_EQ(hero.movement().swingCount(), swings);
    EXPECT_EQ(hero.transform().position(), at);
    gm().isPaused = false;
    EXPECT_TRUE(StepUntil([&] { return hero.movement().swingCount() > swings; }, 2));
}

// The melee swing's trigger by where the target stands: the hero is put in slot 0, whose angle on
// the ring is chosen so that the target lies in a known direction.
struct SwingCase {
    const char* name;
    float slotAngle;  // degrees of slot 0 around the enemy
    const char* trigger;
};

class SwingTest : public CombatTest, public ::testing::WithParamInterface<SwingCase> {};

// The hero is put on the slot by hand because HoldStill keeps it from walking there. No frame is
// stepped: StartAttackRoutine must deliver its first swing at once, and the animator is read while
// the trigger is still pending.
TEST_P(SwingTest, AMeleeHeroSwingsUpOrDownByTheAngleToTheTargetsChest) {
    const SwingCase& c = GetParam();
    Character& hero = Spawn(ArenaClass::Melee, {-8, 26, 0});
    HoldStill(hero);
    Enemy& orc = Dummy({0, 26, 0});
    orc.slotRing().SetAttackOffset(0.6f);  // slot ring of radius 1.68
    orc.slotRing().SetAngleOffset(c.slotAngle * engine::kDeg2Rad);
    const Vec2 slot = orc.GetSlotPosition(0);
    hero.transform().SetPosition({slot.x, slot.y, 0});
    // The slot must be held before the routine starts, as the attack cycle needs a reserved slot.
    hero.TakeSlot(orc, 0);
    hero.StartAttackRoutine();
    EXPECT_EQ(hero.movement().swingCount(), 1);
    EXPECT_EQ(hero.movement().lastSwingTrigger(), c.trigger);
    EXPECT_TRUE(hero.presentation().rig().anim->GetBool(c.trigger));
}

// With radius 1.68, slot angle -45 puts the hero about 1.19 right of and 1.19 below the orc, so it
// strikes up. The level swing needs 143.5 degrees, about 1.35 left and 1.0 above: the aim point
// lies higher than the orc's own position. That is also why angle 0, with both at one height,
// still gives AttackUp.
INSTANTIATE_TEST_SUITE_P(Angles, SwingTest,
                         ::testing::Values(SwingCase{"targetAboveLeft", -45, "AttackUp"},
                                           SwingCase{"targetBelowLeft", 60, "AttackDown"},
                                           SwingCase{"targetLeftAtChestHeight", 0, "AttackUp"},
                                           SwingCase{"targetLevelRight", 143.5f, "Attack"},
                                           SwingCase{"targetBelowRight", 100, "AttackDown"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the hit ----

struct HitCase {
    const char* name;
    int damage;
    float multiplier;
    int dealt;  // round(multiplier x damage), halves to even
};

class HitRoundingTest : public CombatTest, public ::testing::WithParamInterface<HitCase> {};

// The hit and the shot are called directly, so the same damage and buff pass through both paths
// without waiting for an attack cycle. The melee hero stands 6 units away and its blow still
// counts: the hit goes to the current target.
TEST_P(HitRoundingTest, MeleeBlowsAndArrowsRoundTheirDamageHalfToEven) {
    const HitCase& c = GetParam();
    Character& melee = Spawn(ArenaClass::Melee, {-6, 26, 0});
    Character& archer = Spawn(ArenaClass::Ranged, {6, 30, 0});
    for (Character* h : {&melee, &archer}) {
        HoldStill(*h);
        // Written straight into the stats, replacing the 10 from the balance table, so that a case
        // can choose its own base damage.
        h->GetHeroStats().Damage = c.damage;
        if (c.multiplier != 1) h->ApplyBuff(std::make_unique<AttackDamageBuff>(c.multiplier, -1.0f));
    }
    Enemy& orc = Dummy({0, 26, 0});
    // One frame lets the heroes pick their target; without one the blow below would have nobody to
    // strike.
    Step();
    ASSERT_EQ(melee.movement().currentTarget(), &orc);
    // Read after that frame, so only the blow called on the next line is measured.
    const int before = orc.stats().currentHP;
    melee.AnimEvent_AttackHit();
    const int taken = before - orc.stats().currentHP;
    // The enemy may turn the blow into a critical hit (x1.3, truncated); never anything else.
    EXPECT_TRUE(taken == c.dealt || taken == static_cast<int>(static_cast<float>(c.dealt) * 1.3f)) << taken;

    archer.ShootProjectileAt(&orc);
    std::vector<Projectile*> arrows;
    // Filtered by owner so that only this archer's arrows are counted.
    for (Projectile* p : scene().FindObjectsOfType<Projectile>())
        if (p->owner.Get() == &archer) arrows.push_back(p);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->damage, c.dealt);
    EXPECT_FALSE(arrows[0]->firedByEnemy);
    EXPECT_TRUE(arrows[0]->useArc);
}

// 10 x 1.25 = 12.5 goes down to 12 and 14 x 1.25 = 17.5 goes up to 18. Rounding halves upwards
// would give 13 for the first, truncation 17 for the second, so the pair tells the rules apart. A
// critical hit on 12 takes 15 (15.6 truncated).
INSTANTIATE_TEST_SUITE_P(Rounding, HitRoundingTest,
                         ::testing::Values(HitCase{"tenTimesOneQuarter", 10, 1.25f, 12},
                                           HitCase{"fourteenTimesOneQuarter", 14, 1.25f, 18},
                                           HitCase{"plain", 10, 1, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, TheRangerSpecialLoosesASecondHigherArrow) {
    unlocks().Unlock(ArenaClass::Ranged, SpecialUnlock::Ranger_Special, 1);
    Character& archer = Spawn(ArenaClass::Ranged, {6, 30, 0});
    Enemy& orc = Dummy({0, 26, 0});
    archer.ShootProjectileAt(&orc);
    // No frame runs between the shots, so both arrows are still there at the second count: it
    // stays at 2 because the third call adds nothing.
    EXPECT_EQ(scene().FindObjectsOfType<Projectile>().size(), 2u);
    HeroSettings unarmed = archer.settings();
    unarmed.projectilePrefab.clear();  // without a template nothing flies
    archer.Configure(unarmed);
    archer.ShootProjectileAt(&orc);
    EXPECT_EQ(scene().FindObjectsOfType<Projectile>().size(), 2u);
}

TEST_F(CombatTest, AnArcherOpensFireFromAfarWhileItsSlotIsStillAhead) {
    Character& archer = Spawn(ArenaClass::Ranged, {-6, 26, 0});
    // A reach of 8 covers the 6 units to the orc, whereas the table's 1.5 would make the archer
    // walk first.
    archer.GetHeroStats().attackDistance = 8;
    Dummy({0, 26, 0});
    Step(2);  // the first frame reserves the slot the cycle needs
    EXPECT_TRUE(archer.movement().isAttacking());
    EXPECT_FALSE(archer.movement().isInPosition());
    EXPECT_EQ(archer.movement().swingCount(), 1);
}

// The same tank turns both ways, so the second call must also overwrite what the first one left
// behind.
TEST_F(CombatTest, TheTankSwipeIsMirroredByTheFacing) {
    Character& tank = Spawn(ArenaClass::Tank, {0, 26, 0});
    tank.FaceTarget({-5, 26, 0});
    tank.HandleTankAttackEffect();
    EXPECT_EQ(tank.presentation().swipeFlip(), (Vec3{1, 0, 0}));
    EXPECT_TRUE(tank.presentation().swipeSheetForward());
    tank.FaceTarget({5, 26, 0});
    tank.HandleTankAttackEffect();
    EXPECT_EQ(tank.presentation().swipeFlip(), (Vec3{-1, 0, 0}));
    EXPECT_FALSE(tank.presentation().swipeSheetForward());
}

TEST_F(CombatTest, AFrontLinersBlowLandsAtItsAnimationsHitMomentWithTheSwipe) {
    Character& tank = Spawn(ArenaClass::Tank, {-3, 26, 0});
    Enemy& orc = Dummy({0, 26, 0});
    ASSERT_TRUE(UntilAttacking(tank));
    // Health is read once the swing has begun, so the drop awaited here belongs to the hit that
    // follows its start.
    const int before = orc.stats().currentHP;
    EXPECT_TRUE(StepUntil([&] { return orc.stats().currentHP < before; }, 1));
    EXPECT_GE(CountObjects("FX_TankSwipe"), 1);
}

// ---- support heroes ----

TEST_F(CombatTest, ASupportHeroNeverSwings) {
    Character& healer = Spawn(ArenaClass::Healer, {0, 30, 0});
    // One unit away, within the attack range of 1.5: the healer holds back because of its class,
    // not for want of reach.
    Dummy({1, 30, 0});
    StepSeconds(1);
    EXPECT_EQ(healer.movement().swingCount(), 0);
    EXPECT_FALSE(healer.movement().isAttacking());
    EXPECT_FALSE(healer.movement().reservedSlotIndex());
}

TEST_F(CombatTest, ASupportHeroFleesHalfASecondAfterTheLastAlarmThenTurnsBack) {
    Character& healer = Spawn(ArenaClass::Healer, {0, 30, 0});
    Enemy& orc = Dummy({2, 30, 0});  // inside the safe distance max(1.5 + 1.25, 3.5)
    Step();
    // The clock is read after the step, so it shows the time of the frame that raised the alarm,
    // from which the half second counts.
    const float alarm = static_cast<float>(rt().time().time());
    EXPECT_NEAR(healer.movement().passiveFleeUntil(), alarm + 0.5f, 1e-4f);
    // The threat then follows at 3.9: past the safe distance (no new alarm) but inside the flee
    // distance 3.5 + 0.75.
    auto follow = [&](float distance) {
        orc.transform().SetPosition({healer.transform().position().x + distance, 30, 0});
    };
    // Stops one frame short of the end of the flight, so each step taken inside the loop still
    // falls within it.
    while (rt().time().time() + kFrame < healer.movement().passiveFleeUntil()) {
        // The orc is put back each frame, as the fleeing healer would otherwise open the gap
        // beyond 4.25 and have no reason left to run.
        follow(3.9f);
        const float x = healer.transform().position().x;
        Step();
        EXPECT_LT(healer.transform().position().x, x) << "fleeing at " << rt().time().time();
    }
    follow(3.9f);
    // Carries the clock past the end of the flight before the position is taken, so a last fleeing
    // frame cannot blur the turn.
    StepSeconds(0.05);
    follow(3.9f);
    const float x = healer.transform().position().x;
    StepSeconds(0.25);
    EXPECT_GT(healer.transform().position().x, x);  // the flight is over: it closes in again
}

TEST_F(CombatTest, ASupportHeroKeepsFleeingWhileTheThreatStaysInsideTheSafeDistance) {
    Character& healer = Spawn(ArenaClass::Healer, {0, 30, 0});
    Enemy& orc = Dummy({3, 30, 0});
    for (int i = 0; i < 90; ++i) {
        // Three units is inside the safe distance of 3.5, so the alarm is renewed every frame and
        // the flight never gets to run out.
        orc.transform().SetPosition({healer.transform().position().x + 3, 30, 0});
        const float x = healer.transform().position().x;
        Step();
        ASSERT_LT(healer.transform().position().x, x) << "frame " << i;
    }
}

// Chased for good, a healer and a summoner would lead the enemies off the field and the wave would
// never end: they are cornered at the field's edges, one on each side.
TEST_F(CombatTest, AChasedSupportHeroIsCorneredAtTheEdgeOfTheField) {
    Character& healer = Spawn(ArenaClass::Healer, {-1, 30, 0});
    Character& summoner = Spawn(ArenaClass::Summoner, {1, 30, 0});
    // The chasers are named for the direction in which they drive: this one stays 3 to the right
    // of the healer and pushes it left, the other pushes the summoner right.
    Enemy& leftChaser = Dummy({2, 30, 0});
    Enemy& rightChaser = Dummy({-2, 30, 0});
    for (int i = 0; i < 20 * 60; ++i) {
        leftChaser.transform().SetPosition({healer.transform().position().x + 3, 30, 0});
        rightChaser.transform().SetPosition({summoner.transform().position().x - 3, 30, 0});
        Step();
    }
    // Compared as floats rather than with a margin: a cornered hero stands on the boundary itself.
    // Its height is only held within limits, because the chase runs sideways.
    EXPECT_FLOAT_EQ(healer.transform().position().x, -Character::kSupportHalfWidth);
    EXPECT_FLOAT_EQ(summoner.transform().position().x, Character::kSupportHalfWidth);
    for (const Character* hero : {&healer, &summoner}) {
        EXPECT_GE(hero->transform().position().y, Character::kSupportMinY);
        EXPECT_LE(hero->transform().position().y, Character::kSupportMaxY);
    }
}

TEST_F(CombatTest, ASupportHeroGuardsBehindItsFrontLinerAsSeenFromTheEnemies) {
    Character& tank = Spawn(ArenaClass::Tank, {0, 29, 0});
    // A tank that walked up to the orc would take the guard point along; held still, it leaves one
    // fixed place for the healer to reach.
    HoldStill(tank);
    Character& healer = Spawn(ArenaClass::Healer, {-1, 32, 0});
    Dummy({3.5f, 29, 0});
    StepSeconds(4);
    // Behind the tank, on the far side from the enemy, about max((1.5 + 0.6) x 0.8, 2) from it.
    EXPECT_LT(healer.transform().position().x, tank.transform().position().x - 1);
    EXPECT_NEAR(D2(healer, tank), 2, 0.5f);
    EXPECT_EQ(healer.movement().swingCount(), 0);
}

// ---- regrouping ----

TEST_F(CombatTest, WithoutEnemiesAHeroDriftsFromItsAllyThreeQuartersOfASecondThenBackAndStops) {
    Character& tank = Spawn(ArenaClass::Tank, {0, 26, 0});
    Character& knight = Spawn(ArenaClass::Melee, {2.5f, 26, 0});
    const float start = D2(tank, knight);
    // The two start 2.5 apart and must have gained more than 0.5 by now; the next quarter second
    // has to bring them closer again.
    StepSeconds(0.75);
    const float far = D2(tank, knight);
    EXPECT_GT(far, start + 0.5f);
    StepSeconds(0.25);
    const float back = D2(tank, knight);
    EXPECT_LT(back, far);
    StepSeconds(0.1);
    // Taken a little after the way back has ended, so the second that follows shows whether they
    // really stand still.
    const float settled = D2(tank, knight);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(D2(tank, knight), settled);
    EXPECT_FALSE(tank.presentation().rig().anim->GetBool("isRunning"));
}

// ---- the grid against the plain rules ----

TEST_F(CombatTest, GridQueriesAnswerExactlyAsThePlainRules) {
    // A fixed seed gives the same crowd on each run, so a mismatch between grid and plain rules
    // can be reproduced.
    engine::Random::Seed(77);
    std::vector<Character*> heroes;
    const ArenaClass classes[] = {ArenaClass::Tank, ArenaClass::Melee,  ArenaClass::Ranged,
                                  ArenaClass::Mage, ArenaClass::Healer, ArenaClass::Summoner};
    // Eighteen heroes over six classes make three of each, so front-line, ranged and support rules
    // are all compared. Of the 60 random enemies, every seventh from the first is a bat, nine in
    // total.
    for (int i = 0; i < 18; ++i) {
        Character& h = Spawn(classes[i % 6],
                             {engine::Random::Range(-4.0f, 4.0f), engine::Random::Range(27.5f, 31.0f), 0});
        HoldStill(h);
        heroes.push_back(&h);
    }
    for (int i = 0; i < 60; ++i) {
        Enemy& e = Dummy({engine::Random::Range(-12.0f, 12.0f), engine::Random::Range(20.0f, 36.0f), 0},
                         i % 7 == 0 ? "Bat" : "Orc");
        (void)e;
    }
    // Two enemies exactly equidistant from the first hero, to test the tie rule too.
    const Vec3 h0 = heroes[0]->transform().position();
    Dummy(h0 + Vec3{0.5f, 0.25f, 0});
    Dummy(h0 + Vec3{-0.5f, -0.25f, 0});
    // One frame with everybody held in place lets targets and grids settle on the positions that
    // the plain loops read afterwards.
    Step();

    for (Character* hero : heroes) {
        const Vec3 p = hero->transform().position();
        // Separation over every other hero of the list.
        const float R = Character::separationRadius +
                        (hero->IsSupport() ? hero->movement().tunables().classSepBonus : 0.0f);
        Vec3 sum;
        int count = 0;
        Character* nearestAlly = nullptr;
        float allyDistance = 0;
        for (const auto& handle : gm().CreatedCharacters) {
            auto* other = dynamic_cast<Character*>(handle.Get());
            // A handle that no longer leads to a hero casts to null and is skipped, as are the
            // hero itself and the fallen.
            if (!other || other == hero || other->IsDead) continue;
            const Vec3 q = other->transform().position();
            const float d = Vec2::Distance(p.xy(), q.xy());
            // Two heroes on one spot give no direction to push in, hence the lower bound. The
            // weight works out as 1 - d / R: a neighbour at a quarter of the radius pushes with
            // 0.75, one at the rim with 0.
            if (d > 0.0001f && d < R) {
                sum += (p - q).Normalized() * engine::Clamp01((d - R) / (0 - R));
                ++count;
            }
            // Not limited by the separation radius: the ally may be anywhere on the field. The
            // strict comparison keeps the earlier listed hero on a tie.
            if ((other->IsFrontLine() || other->attackType() == Character::AttackType::Melee) &&
                (!nearestAlly || d < allyDistance)) {
                nearestAlly = other;
                allyDistance = d;
            }
        }
        Vec3 expected;
        if (count > 0) {
            // The pushes are averaged, so a crowd does not push harder than one close neighbour.
            // The length is capped at 1 before the weight is applied; support heroes then get a
            // quarter more.
            expected = sum / static_cast<float>(count);
            if (expected.Length() > 1) expected = expected.Normalized();
            expected = expected *
                       (hero->movement().tunables().separationWeight * (hero->IsSupport() ? 1.25f : 1.0f));
        }
        EXPECT_EQ(hero->ComputeSeparation(), expected);
        EXPECT_EQ(hero->GetClosestMeleeAlly(), nearestAlly);

        // The nearest enemy on the ground, the first listed on ties.
        Enemy* nearest = nullptr;
        float best = 0;
        float nearestAny = std::numeric_limits<float>::infinity();
        std::vector<std::pair<float, Enemy*>> within;
        for (const auto& handle : em().allEnemies) {
            auto* e = dynamic_cast<Enemy*>(handle.Get());
            if (!e || e->isDead) continue;
            const Vec3 q = e->transform().position();
            const float d2 = Vec2::Distance(p.xy(), q.xy());
            nearestAny = std::min(nearestAny, d2);
            // Flying enemies are counted here and in nearestAny, but not as a target: the centroid
            // is taken over whoever is near, while the choice of target skips them just below.
            if (d2 <= 6) within.emplace_back(d2, e);
            if (e->isFlying()) continue;
            const float d = Vec3::Distance(p, q);
            if (!nearest || d < best) {
                nearest = e;
                best = d;
            }
        }
        hero->StopAttackRoutine();  // no cycle: the plain nearest answers
        EXPECT_EQ(hero->AcquireClosestEnemy(), nearest);

        // Stable, so enemies at equal distance keep their list order; otherwise a tie for the
        // fifth place could bring a different enemy into the average.
        std::stable_sort(within.begin(), within.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // With nobody within 6, the answer is a point just beside the hero instead of its own
        // position, which leaves a usable direction between the two.
        Vec3 centre = p + Vec3{0.01f, 0, 0};
        if (!within.empty()) {
            Vec3 s;
            // Only the five nearest count towards the centre; with fewer in range, the average is
            // over those there are.
            const std::size_t n = std::min<std::size_t>(5, within.size());
            for (std::size_t i = 0; i < n; ++i) s += within[i].second->transform().position();
            centre = s / static_cast<float>(n);
        }
        float got = 0;
        EXPECT_EQ(hero->GetEnemiesCentroid(6, got, 5), centre);
        // The distance reported is to the nearest living enemy at all, flying or not, even if it
        // stands outside the radius of 6.
        EXPECT_FLOAT_EQ(got, nearestAny);
    }
}

}  // namespace
