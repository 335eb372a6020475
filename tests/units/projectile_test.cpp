// Projectiles: straight and arcing flight, hits through trigger overlaps, hero shots with their
// area, poison and effects, enemy shots on heroes, summons and rooms, sticking arrows, the pause,
// landing, arrival and the lifetime.
#include "units/projectile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "run/game_data.h"
#include "units/projectile_templates.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;
using Behaviour = Projectile::ProjectileBehaviourEnum;

namespace {

// Something enemies can hit, recording every amount it takes.
template <class Base>
class Probe : public Base {
public:
    // Holds one entry per call, in call order, so a test can tell a direct hit followed by an area
    // hit from a single larger one.
    std::vector<float> taken;
    // Stays false whatever has been taken, so damage recorded earlier cannot make the probe count
    // as dead.
    bool isDead() const override { return false; }
    void TakeDamage(float amount) override { taken.push_back(amount); }
};
using ProbeSummon = Probe<SummonedUnitBase>;
using ProbeRoom = Probe<RoomBase>;

// A NORMAL hit of `base` lands as it is or, on a critical hit, x1.3 truncated.
bool IsHitOf(int lost, int base) {
    // The crit is cut to a whole number, so a base of 4 may show as 4 or 5 (5.2 cut) and a base of
    // 13 as 13 or 16 (16.9 cut). Hero shots can crit, so their damage is checked through this and
    // not with a plain equality.
    return lost == base || lost == static_cast<int>(static_cast<float>(base) * 1.3f);
}

class ProjectileTest : public hero_testing::HeroTest {
protected:
    // The base fixture is set up first, then the balance rows and the drop template are put in
    // place before Start runs. Test_Drop's builder adds nothing: the carrier test needs an object
    // it can find by that name, not one that does anything.
    void SetUp() override {
        HeroTest::SetUp();
        UseBalance(Rows(10, 100));
        rt().catalog().RegisterTemplate("Test_Drop", [](engine::GameObject&) {});
        Start();
    }

    // The template must carry a Projectile, because the component is dereferenced straight away.
    // The reference is valid only as long as the shot's object, so tests that step past its end
    // take an engine::Handle beforehand and ask that instead.
    Projectile& Make(const char* templateName, Vec3 at) {
        engine::GameObject* o = scene().Instantiate(templateName, at, gm().Container.Get());
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<Projectile>();
    }
    // A frozen orc that never dodges, with plenty of health unless told otherwise.
    Enemy& Foe(Vec3 at, int hp = 1000) {
        // Zero evasion makes a hit certain, and current and maximum health are set together, so
        // damage reads as 1000 minus what is left. Tests that want a kill pass a small hp, such as
        // 5 against a shot of 10.
        Enemy& e = SpawnEnemy("Orc", at);
        e.GetEnemyStats().Evasion = 0;
        e.GetEnemyStats().maxHP = e.GetEnemyStats().currentHP = hp;
        return e;
    }
    // A probe is a bare object with a circle trigger and the recorder T, enough for a projectile
    // to overlap. The radius counts when placing one: at the default 0.3, a probe centred 2.5 away
    // still begins 2.2 away, outside an area of 1.5.
    template <class T>
    T& MakeProbe(Vec3 at, float radius = 0.3f) {
        engine::GameObject& o = scene().CreateObject("Probe", gm().Container.Get());
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<engine::CircleCollider2D>();
        c.SetRadius(radius);
        c.SetTrigger(true);
        return o.AddComponent<T>();
    }
    // The centre of a hero's body (its box stands on its feet).
    static Vec3 Chest(const Character& hero) { return hero.transform().position() + Vec3{0, 0.75f, 0}; }
    // A handle may still point at an object that has been asked to go, so being alive needs both a
    // valid handle and no pending destroy request.
    bool Alive(const engine::Handle<engine::GameObject>& o) { return o && !o->destroyRequested(); }
};

// ---- hero shots ----

struct AreaCase {
    // Also becomes the suffix of the generated test name, so it has to be unique in the suite and
    // made of letters, digits or underscores.
    const char* name;
    int damage;
    // For 10 the share is 4.5 and becomes 4; for 30 it is 13.5 and becomes 13.
    int splash;  // 0.45 x damage, truncated
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages in place of the raw bytes of the struct.
    friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HeroShotAreaTest : public ProjectileTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(HeroShotAreaTest, TheTouchedEnemyTakesTheFullHitAndTheAreaFortyFivePercent) {
    const AreaCase& tc = GetParam();
    // a and d both overlap the arrow; b and c stand within 2; far stands outside.
    Enemy& a = Foe({0, 25, 0});
    Enemy& d = Foe({0.3f, 25.1f, 0});
    // Neither b nor c touches the arrow: b is 1.5 from it and c about 1.52 (1.4 across, 0.6 up),
    // both inside the area of 2.
    Enemy& b = Foe({1.5f, 25, 0});
    Enemy& c = Foe({-1.4f, 25.6f, 0});
    Enemy& far = Foe({5, 25, 0});
    Projectile& arrow = Make(kArrowTemplate, {0, 25, 0});
    // There is no owner, and the target lies 20 units off, so the single step below ends in a hit
    // and not in an arrival.
    arrow.Init(nullptr, {20, 25, 0}, tc.damage, Behaviour::Normal, 2);
    Step();

    const int lostA = 1000 - a.stats().currentHP, lostD = 1000 - d.stats().currentHP;
    // Exactly one of the two overlapped enemies took the full hit; the other only the splash,
    // because a hero shot hits once (hasHit).
    const bool aFirst = IsHitOf(lostA, tc.damage) && IsHitOf(lostD, tc.splash);
    // Which enemy is reported first is up to the physics, so both outcomes are allowed. They
    // cannot be confused: a full hit of 10 shows as 10 or 13 and its splash as 4 or 5, while 30
    // shows as 30 or 39 against 13 or 16.
    const bool dFirst = IsHitOf(lostD, tc.damage) && IsHitOf(lostA, tc.splash);
    // The inequality acts as an exclusive or: it fails when both took the full hit and also when
    // neither did.
    EXPECT_TRUE(aFirst != dFirst) << "a lost " << lostA << ", d lost " << lostD;
    EXPECT_TRUE(IsHitOf(1000 - b.stats().currentHP, tc.splash)) << b.stats().currentHP;
    EXPECT_TRUE(IsHitOf(1000 - c.stats().currentHP, tc.splash)) << c.stats().currentHP;
    EXPECT_EQ(far.stats().currentHP, 1000);
    // The arrow can still be read after its hit because it sticks in the enemy; a fireball's
    // object would be gone by now.
    EXPECT_TRUE(arrow.hasHit);
}

// 30 tells truncation (13) from rounding (14) and from the other shares (12, 15), crits (16) apart.
INSTANTIATE_TEST_SUITE_P(Areas, HeroShotAreaTest,
                         ::testing::Values(AreaCase{"Ten", 10, 4}, AreaCase{"Thirty", 30, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second enemy stands 1.2 away, which an area of 2 would have reached, so its full health
// shows that a radius of 0 spreads nothing.
TEST_F(ProjectileTest, HeroShotWithoutAreaHurtsOnlyTheEnemyItTouches) {
    Enemy& a = Foe({0, 25, 0});
    Enemy& b = Foe({1.2f, 25, 0});
    Projectile& shot = Make(kFireballTemplate, {0, 25, 0});
    shot.Init(nullptr, {20, 25, 0}, 10, Behaviour::Normal, 0);
    // Taken before the step, since the hit destroys the shot and leaves the reference unusable.
    engine::Handle<engine::GameObject> object(&shot.gameObject());
    Step();
    EXPECT_TRUE(IsHitOf(1000 - a.stats().currentHP, 10)) << a.stats().currentHP;
    EXPECT_EQ(b.stats().currentHP, 1000);
    EXPECT_FALSE(object) << "a shot that does not stick is gone after its hit";
}

TEST_F(ProjectileTest, HeroShotFliesThroughHeroesAndSummons) {
    Character& hero = Spawn(ArenaClass::Tank, {0, 25, 0});
    auto& summon = MakeProbe<ProbeSummon>({3, 25.75f, 0});
    Projectile& arrow = Make(kArrowTemplate, Chest(hero));
    arrow.Init(nullptr, {6, 25.75f, 0}, 10, Behaviour::Normal, 1.5f);
    engine::Handle<engine::GameObject> object(&arrow.gameObject());
    Step(20);  // through the hero, then past the summon
    EXPECT_FLOAT_EQ(hero.CurrentHP, hero.MaxHP);
    EXPECT_TRUE(summon.taken.empty());
    ASSERT_TRUE(Alive(object));
    EXPECT_FALSE(arrow.hasHit);
    // The summon's circle ends at 3 + 0.3, so beyond 3.3 the arrow's centre has crossed it
    // completely. The target at 6 lies farther on, so the arrow has not arrived yet either.
    EXPECT_GT(arrow.transform().position().x, 3.3f);
}

TEST_F(ProjectileTest, PoisonReachesEveryEnemyTheShotDamages) {
    Enemy& a = Foe({0, 25, 0});
    Enemy& b = Foe({1.4f, 25, 0});
    Projectile& shot = Make(kFireballTemplate, {0, 25, 0});
    // Set before the step in which the hit lands, like the other per-shot settings in these tests.
    shot.appliesPoison = true;
    shot.Init(nullptr, {20, 25, 0}, 10, Behaviour::Normal, 2);
    Step();
    for (Enemy* e : {&a, &b}) {
        // One effect each: the touched enemy is not poisoned a second time by the area, and the
        // other, 1.4 away, gets its poison from the area alone.
        ASSERT_EQ(e->activeEffects().size(), 1u);
        const auto* poison = e->activeEffects().Find<PoisonEffect>();
        ASSERT_NE(poison, nullptr);
        EXPECT_FLOAT_EQ(poison->duration, 3);
        EXPECT_FLOAT_EQ(poison->damagePerTick, 5);
        EXPECT_FLOAT_EQ(poison->tickInterval, 1);
    }
    // One tick a second of round(5) poison damage, which never misses nor crits.
    const int afterHit = a.stats().currentHP;
    // Just over one tick interval and well short of two, so exactly one tick of 5 falls into this
    // span.
    StepSeconds(1.05);
    EXPECT_EQ(a.stats().currentHP, afterHit - 5);
}

struct EffectCase {
    const char* name;
    ProjectileEffectEnum type;
    // The same 0.5 is used in all three cases, so a change in health can come only from the
    // effect's type and not from the number it carries.
    float value;
    float healthAfterKill;  // "CurrentHealth" after the shot kills a 20 HP enemy, from 100
    friend void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }
};

class ProjectileEffectTest : public ProjectileTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(ProjectileEffectTest, TheCarriedEffectReachesTheEnemyItKills) {
    const EffectCase& tc = GetParam();
    // This is static state shared by the whole program, so the case sets its own starting value
    // and does not rely on what another test left behind.
    GameData::SetCurrentHealth(100);
    Enemy& victim = Foe({0, 25, 0}, 20);
    Projectile& shot = Make(kFireballTemplate, {0, 25, 0});
    shot.projectileEffect = GameData::ProjectileEffects{tc.type, tc.value};
    // With 100 damage against 20 HP the first hit kills, crit or not, which the kill-triggered
    // effect needs.
    shot.Init(nullptr, {20, 25, 0}, 100, Behaviour::Normal, 0);
    Step();
    EXPECT_TRUE(victim.isDead);
    // Lifesteal gains 10, which is half of the victim's 20 HP and not half of the 100 damage;
    // counting the damage would give 150.
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), tc.healthAfterKill);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ProjectileEffectTest,
    ::testing::Values(EffectCase{"Normal", ProjectileEffectEnum::Normal, 0.5f, 100},
                      EffectCase{"Lifesteal", ProjectileEffectEnum::Lifesteal, 0.5f, 110},
                      EffectCase{"ExplodeOnKill", ProjectileEffectEnum::ExplodeOnKill, 0.5f, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// projectileEffect is left unset here, so health has to stay at 100. The archer stands 6 units
// away and is tied to the shot only through the owner passed to Init, which is how the kill's XP
// reaches it.
TEST_F(ProjectileTest, AShotWithoutEffectPassesNoneAndAKillStillPaysTheOwner) {
    GameData::SetCurrentHealth(100);
    Character& archer = Spawn(ArenaClass::Ranged, {-6, 25, 0});
    Enemy& victim = Foe({0, 25, 0}, 5);
    Projectile& arrow = Make(kArrowTemplate, {0, 25, 0});
    arrow.Init(&archer, {20, 25, 0}, 10, Behaviour::Normal, 0);
    Step();
    EXPECT_TRUE(victim.isDead);
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 100);
    EXPECT_EQ(archer.currentXP(), Enemy::kKillXP);
}

// ---- sticking ----

TEST_F(ProjectileTest, AnArrowSticksInTheEnemyItHitsAndGoesTwoSecondsLater) {
    Enemy& foe = Foe({0, 25, 0});
    // The arrow starts to the left of and above the enemy's centre, so the offset compared further
    // down is not zero and a snap to the centre would show.
    const Vec3 start{-0.3f, 25.2f, 0};
    Projectile& arrow = Make(kArrowTemplate, start);
    arrow.Init(nullptr, {20, 25.2f, 0}, 10, Behaviour::Normal, 0);
    engine::Handle<engine::GameObject> object(&arrow.gameObject());
    engine::Handle<engine::SpriteRenderer> sprite(arrow._spriteRenderer.Get());
    // Counted before the hit, so the check below can ask for exactly one more renderer without
    // knowing how many an orc has.
    const std::size_t renderersBefore = foe.presentation().spriteRenderers().size();
    Step();

    ASSERT_TRUE(arrow.stuck());
    // Sticking keeps the object but stops it acting: the component, its colliders and the
    // simulation of its body are all off, so physics can neither move it nor report further
    // overlaps.
    EXPECT_FALSE(arrow.enabled());
    engine::GameObject* body = foe.presentation().spritesObj()->FindChild("Body");
    ASSERT_NE(body, nullptr);
    // Being a child of the enemy's Body is what carries the arrow along when the enemy moves.
    EXPECT_EQ(arrow.gameObject().parent(), body);
    // A result of 0 from find means the name starts with this text, so anything appended to the
    // name is accepted.
    EXPECT_EQ(arrow.gameObject().name.find("Projectile_Arrow"), 0u)
        << "the enemy fades stuck arrows by this name";
    for (auto* c : arrow.gameObject().GetComponents<engine::Collider2D>()) EXPECT_FALSE(c->enabled());
    ASSERT_TRUE(arrow.rb);
    EXPECT_FALSE(arrow.rb->simulated());
    ASSERT_EQ(foe.presentation().spriteRenderers().size(), renderersBefore + 1);
    EXPECT_EQ(foe.presentation().spriteRenderers().back().Get(), sprite.Get()) << "it flashes with the enemy";
    EXPECT_FALSE(arrow.gameObject().FindChild("Trail")->activeSelf());

    // It rides along with the enemy.
    const Vec3 offset = arrow.transform().position() - foe.transform().position();
    // No step runs between the move and the check: the parent's transform alone has to carry the
    // arrow.
    foe.transform().Translate({1, 0, 0});
    EXPECT_NEAR((arrow.transform().position() - foe.transform().position() - offset).Length(), 0, 1e-4f);

    // Another overlap does nothing more.
    const int hp = foe.stats().currentHP;
    Step(10);
    EXPECT_EQ(foe.stats().currentHP, hp);
    // Together with the ten steps above this is more than the two seconds a stuck arrow stays.
    StepSeconds(2.1);
    EXPECT_FALSE(object);
}

// The hit kills the enemy, and the arrow still sticks to it. The check comes after 0.6 seconds,
// before the two-second removal, so the sprite still exists and it is its alpha that has to be
// zero.
TEST_F(ProjectileTest, AnArrowStuckInADeadEnemyFadesOut) {
    Enemy& foe = Foe({0, 25, 0}, 5);
    Projectile& arrow = Make(kArrowTemplate, {0, 25, 0});
    arrow.Init(nullptr, {20, 25, 0}, 10, Behaviour::Normal, 0);
    engine::Handle<engine::SpriteRenderer> sprite(arrow._spriteRenderer.Get());
    Step();
    ASSERT_TRUE(foe.isDead);
    ASSERT_TRUE(arrow.stuck());
    StepSeconds(0.6);
    ASSERT_TRUE(sprite);
    EXPECT_NEAR(sprite->color().a, 0, 1e-4f);
}

// ---- enemy shots ----

struct EnemyShotCase {
    const char* name;
    int touched;         // 0 a hero, 1 a summoned unit, 2 a room
    // Unlike a hero shot, an enemy shot gives the touched target both the direct hit and the area
    // share: 8 + 0.4 x 8 = 11.2 for a hero or a room. A summoned unit takes 1 instead of 8, so its
    // total is 1 + 0.4 = 1.4.
    float touchedTakes;  // in all
    // The neighbour is a room in each case, yet it takes 3.2 next to a hero or room and 0.4 next
    // to a summon, because the area share follows the amount of the direct hit.
    float neighbourTakes;
    friend void PrintTo(const EnemyShotCase& c, std::ostream* os) { *os << c.name; }
};

class EnemyShotTest : public ProjectileTest, public ::testing::WithParamInterface<EnemyShotCase> {};

TEST_P(EnemyShotTest, AnEnemyShotHurtsWhatItTouchesAndEveryTargetInItsArea) {
    const EnemyShotCase& tc = GetParam();
    Vec3 at{0, 25.75f, 0};
    Character* hero = nullptr;
    ProbeSummon* summon = nullptr;
    ProbeRoom* room = nullptr;
    switch (tc.touched) {
        case 0:
            hero = &Spawn(ArenaClass::Tank, {0, 25, 0});
            // Without this the hero could dodge and the exact amount below would not hold.
            hero->GetHeroStats().Evasion = 0;
            at = Chest(*hero);
            break;
        case 1:
            summon = &MakeProbe<ProbeSummon>(at);
            break;
        default:
            room = &MakeProbe<ProbeRoom>(at);
            break;
    }
    auto& neighbour = MakeProbe<ProbeRoom>(at + Vec3{1.0f, 0, 0});
    auto& outside = MakeProbe<ProbeRoom>(at + Vec3{2.5f, 0, 0});
    // Stands 0.9 from the orb, well inside the area of 1.5, so its full health shows that enemies
    // are left out of the area too.
    Enemy& foe = Foe(at + Vec3{-0.9f, 0, 0});

    Projectile& orb = Make(kEnemyOrbProjectile, at);
    orb.Init(nullptr, at + Vec3{0, 10, 0}, 8, Behaviour::FaceDirection, 1.5f);
    // Init does not take this flag, so it is set by hand afterwards; it has to be in place before
    // the step, because that is where the shot decides whom it may hit.
    orb.firedByEnemy = true;
    Step();

    auto sum = [](const std::vector<float>& v) {
        float s = 0;
        for (float x : v) s += x;
        return s;
    };
    if (hero) {
        EXPECT_NEAR(hero->MaxHP - hero->CurrentHP, tc.touchedTakes, 1e-4f);
    }
    if (summon) {
        // The order matters here: the direct hit of 1 comes first and the area share of 0.4
        // second.
        ASSERT_EQ(summon->taken.size(), 2u);
        EXPECT_FLOAT_EQ(summon->taken[0], 1);
        EXPECT_FLOAT_EQ(summon->taken[1], 0.4f);
    }
    if (room) {
        EXPECT_NEAR(sum(room->taken), tc.touchedTakes, 1e-4f);
    }
    // A single entry means that the neighbour got the area share and no direct hit.
    ASSERT_EQ(neighbour.taken.size(), 1u);
    EXPECT_NEAR(neighbour.taken[0], tc.neighbourTakes, 1e-4f);
    EXPECT_TRUE(outside.taken.empty());
    EXPECT_EQ(foe.stats().currentHP, 1000) << "enemy shots never hurt enemies";
}

INSTANTIATE_TEST_SUITE_P(Targets, EnemyShotTest,
                         ::testing::Values(EnemyShotCase{"Hero", 0, 8 + 3.2f, 3.2f},
                                           EnemyShotCase{"Summon", 1, 1 + 0.4f, 0.4f},
                                           EnemyShotCase{"Room", 2, 8 + 3.2f, 3.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The orb starts on top of the enemy and flies upward; after three steps it has neither hurt it
// nor been used up by the overlap.
TEST_F(ProjectileTest, AnEnemyShotFliesThroughEnemies) {
    Enemy& foe = Foe({0, 25, 0});
    Projectile& orb = Make(kEnemyOrbProjectile, {0, 25, 0});
    orb.Init(nullptr, {0, 35, 0}, 8, Behaviour::FaceDirection, 1.5f);
    orb.firedByEnemy = true;
    engine::Handle<engine::GameObject> object(&orb.gameObject());
    Step(3);
    EXPECT_EQ(foe.stats().currentHP, 1000);
    EXPECT_TRUE(Alive(object));
}

// Both circles cover the orb's centre, and the area is 0, so each room owes its 8 to an overlap of
// its own. The one-hit limit of hero shots does not apply to enemy shots.
TEST_F(ProjectileTest, AnEnemyShotHitsEveryTargetItOverlapsInTheSameStep) {
    auto& left = MakeProbe<ProbeRoom>({-0.2f, 25, 0});
    auto& right = MakeProbe<ProbeRoom>({0.2f, 25, 0});
    Projectile& orb = Make(kEnemyOrbProjectile, {0, 25, 0});
    orb.Init(nullptr, {0, 35, 0}, 8, Behaviour::FaceDirection, 0);
    orb.firedByEnemy = true;
    Step();
    ASSERT_EQ(left.taken.size(), 1u);
    ASSERT_EQ(right.taken.size(), 1u);
    EXPECT_FLOAT_EQ(left.taken[0], 8);
    EXPECT_FLOAT_EQ(right.taken[0], 8);
}

// ---- flight ----

TEST_F(ProjectileTest, AStraightShotTurnsToItsTargetAndBurstsOnArrivalWithoutDamage) {
    Enemy& bystander = Foe({0, 21, 0});
    Projectile& shot = Make(kFireballTemplate, {0, 25, 0});
    shot.Init(nullptr, {3, 28, 0}, 10, Behaviour::Normal, 1.2f);
    // The way to the target is 3 across and 3 up, hence 45 degrees, and Init sets it before any
    // step has run.
    EXPECT_NEAR(shot.transform().rotation(), 45, 1e-3f);
    engine::Handle<engine::GameObject> object(&shot.gameObject());
    ASSERT_FALSE(gm().OnHitEffect.empty());
    const int hitsBefore = CountObjects(gm().OnHitEffect);
    // The loop ends as soon as the shot is gone, so the burst is counted right after it appears;
    // the limit of 60 keeps a shot that fails to arrive from hanging the test.
    for (int i = 0; i < 60 && object; ++i) Step();  // 4.24 units at 9 per second
    EXPECT_FALSE(object);
    EXPECT_EQ(CountObjects(gm().OnHitEffect), hitsBefore + 1) << "the shared hit burst marks the spot";
    EXPECT_EQ(CountObjects(kFxFireballExplosion), 0) << "arriving is not a hit";
    EXPECT_EQ(bystander.stats().currentHP, 1000);
}

TEST_F(ProjectileTest, AStraightShotThatMissesIsRemovedAfterFourSeconds) {
    Projectile& shot = Make(kFireballTemplate, {0, 25, 0});
    // At 10 per second the target 50 units away is five seconds off, so the lifetime of four ends
    // the flight first. After 3.95 seconds the shot should be near 39.5, and the further 0.15
    // carry it past the limit.
    shot.speed = 10;
    shot.Init(nullptr, {50, 25, 0}, 10, Behaviour::Normal, 0);
    engine::Handle<engine::GameObject> object(&shot.gameObject());
    StepSeconds(3.95);
    ASSERT_TRUE(object);
    EXPECT_NEAR(shot.transform().position().x, 39.5f, 0.2f);
    StepSeconds(0.15);
    EXPECT_FALSE(object);
}

TEST_F(ProjectileTest, AnArcFliesThroughItsAimPointBeyondTheTargetAndLandsBelowIt) {
    const Vec3 start{0, 25, 0}, target{6, 23.5f, 0};
    // The aim is 0.5 beyond the target along the line from the launch point.
    const Vec3 aim = target + (target - start).Normalized() * 0.5f;
    Projectile& shot = Make(kEnemyArrowProjectile, start);
    shot.InitWithArc(nullptr, target, 5, 0, Behaviour::FaceDirection, 0);
    EXPECT_TRUE(shot.useArc);
    // The landing height is 0.25 below the target: 23.5 - 0.25 = 23.25.
    EXPECT_FLOAT_EQ(shot.minY, 23.25f);
    ASSERT_TRUE(shot.rb);
    EXPECT_FALSE(shot.rb->isKinematic());
    // Flying the same curve 1.5 times faster takes 1.5 times the velocity and 1.5 squared, or
    // 2.25, times the gravity; scaling only one of them would bend the path away from the aim.
    EXPECT_FLOAT_EQ(shot.rb->gravityScale(), 2.25f);
    // Rise to the apex 1.5 above the higher end, fall to the aim, all 1.5 times faster.
    const float g = 9.81f;
    // The apex is at 25 + 1.5 = 26.5. Rising takes about 0.553 seconds and falling to the aim
    // about 0.798, which gives a launch velocity of about 7.2 across and 8.1 up after the
    // speed-up.
    const float rise = std::sqrt(2 * 1.5f / g), fall = std::sqrt(2 * (26.5f - aim.y) / g);
    EXPECT_NEAR(shot.rb->velocity().x, 1.5f * aim.x / (rise + fall), 1e-3f);
    EXPECT_NEAR(shot.rb->velocity().y, 1.5f * g * rise, 1e-3f);
    engine::Handle<engine::GameObject> object(&shot.gameObject());

    // The parabola of that launch under the stronger gravity passes through the aim point ...
    const Vec2 v0 = shot.rb->velocity();
    const float gEff = g * 2.25f;
    auto pathY = [&](float x) {
        // Gravity leaves the horizontal speed alone, so the time of flight can be read back from
        // x.
        const float t = (x - start.x) / v0.x;
        return start.y + v0.y * t - 0.5f * gEff * t * t;
    };
    EXPECT_NEAR(pathY(aim.x), aim.y, 1e-3f);
    // ... and the flight follows it, up to the apex 1.5 above the higher end, until it lands.
    float apex = start.y, rotationRising = 0, worst = 0;
    Vec3 last = start;
    for (int i = 0; i < 240 && object; ++i) {
        Step();
        // The landing step destroys the shot, so the handle is asked again before the reference is
        // used.
        if (!object) break;
        const Vec3 p = shot.transform().position();
        apex = std::max(apex, p.y);
        worst = std::max(worst, std::fabs(p.y - pathY(p.x)));
        if (i == 2) rotationRising = shot.transform().rotation();
        last = p;
    }
    EXPECT_FALSE(object) << "it lands once below minY";
    EXPECT_LT(worst, 0.3f) << "the physics step integrates gravity a step ahead: about 0.2 per second";
    EXPECT_NEAR(apex, 26.5f, 0.15f);
    EXPECT_GT(rotationRising, 0) << "FaceDirection points it up while it rises";
    EXPECT_GT(last.x, target.x);
    // The last position was taken a step before the removal, when the shot may still have been
    // above the landing height, hence the allowance of 0.4.
    EXPECT_LT(last.y, 23.25f + 0.4f);
}

TEST_F(ProjectileTest, AnArcHangsStillDuringAPauseAndFliesOnWithItsVelocity) {
    Projectile& shot = Make(kEnemyArrowProjectile, {0, 25, 0});
    shot.InitWithArc(nullptr, {8, 24, 0}, 5, 1, Behaviour::Spinning, 0);
    Step(8);
    gm().isPaused = true;
    // The shot notices the pause during a step, so one is run before its resting position,
    // rotation and stored velocity are recorded.
    Step();
    const Vec3 held = shot.transform().position();
    const float heldRotation = shot.transform().rotation();
    const Vec2 kept = shot.cachedVelocity;
    // Makes sure a real velocity was stored; with a zero the comparisons below would hold without
    // proving anything.
    ASSERT_GT(kept.SqrLength(), 1.0f);
    EXPECT_TRUE(shot.rb->isKinematic());
    Step(60);
    EXPECT_NEAR((shot.transform().position() - held).Length(), 0, 1e-4f);
    EXPECT_FLOAT_EQ(shot.transform().rotation(), heldRotation) << "no spin while paused";
    EXPECT_EQ(shot.cachedVelocity, kept) << "the velocity is kept once, not overwritten by the zero";

    gm().isPaused = false;
    Step();
    EXPECT_FALSE(shot.rb->isKinematic());
    // Compared exactly: after the first step of the resumed flight the body has the stored
    // velocity, and the store is back at zero.
    EXPECT_EQ(shot.rb->velocity(), kept);
    EXPECT_EQ(shot.cachedVelocity, Vec2{});
    Step(5);
    EXPECT_GT(shot.transform().position().x, held.x + 0.1f);
}

TEST_F(ProjectileTest, AStraightShotStandsStillDuringAPause) {
    Projectile& shot = Make(kFireballTemplate, {0, 25, 0});
    shot.Init(nullptr, {50, 25, 0}, 10, Behaviour::Normal, 0);
    Step(10);
    gm().isPaused = true;
    const Vec3 held = shot.transform().position();
    const float flown = shot.lifetime;
    // Five seconds would outlast the four-second lifetime, so the shot survives only if its clock
    // stands still along with its movement.
    StepSeconds(5);  // longer than its lifetime
    EXPECT_EQ(shot.transform().position(), held);
    EXPECT_FLOAT_EQ(shot.lifetime, flown);
    gm().isPaused = false;
    Step();
    EXPECT_GT(shot.transform().position().x, held.x);
}

TEST_F(ProjectileTest, ACarrierOfASummonObjectPassesThroughEnemiesAndDropsItWhereItLands) {
    Enemy& foe = Foe({3, 24, 0});
    Projectile& shot = Make(kFireballTemplate, {0, 25, 0});
    // Names the empty template registered in SetUp. The arc is aimed straight at the enemy and has
    // an area of 1.5, so a carrier that hit like other shots would cost the enemy health.
    shot.summonObject = "Test_Drop";
    shot.InitWithArc(nullptr, {3, 24, 0}, 10, 0, Behaviour::Spinning, 1.5f);
    engine::Handle<engine::GameObject> object(&shot.gameObject());
    StepSeconds(2);
    EXPECT_FALSE(object);
    EXPECT_EQ(foe.stats().currentHP, 1000);
    engine::GameObject* drop = scene().Find("Test_Drop");
    ASSERT_NE(drop, nullptr);
    // The landing height is again 0.25 below the target, 24 - 0.25 = 23.75, and the drop lies
    // right of x = 3 because the arc aims a little beyond its target.
    EXPECT_LT(drop->transform().position().y, 23.75f);
    EXPECT_GT(drop->transform().position().x, 3);
    EXPECT_EQ(CountObjects(kFxFireballExplosion), 1) << "an area shot bursts where it lands";
}

}  // namespace
