// Attack abilities: the cooldown, the per-hero copies of the authored assets, and what the single and
// triple fireballs launch (template, aim, damage, area, owner) for the run's mage specials.
#include "units/attack_ability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/unit_content.h"
#include "run/game_data.h"
#include "units/projectile.h"
#include "units/projectile_templates.h"

using namespace game;
using engine::Vec3;
using Behaviour = Projectile::ProjectileBehaviourEnum;

namespace {

// ---- cooldown ----

TEST(AttackAbilityCooldown, ReadyAtOnceThenCountsDownFromItsCooldown) {
    SingleFireball a;
    // Reset loads the timer with the full 2; the 1.5 tick leaves 0.5, which still blocks, and the
    // 0.5 tick lands on exactly 0. These values are exact in binary, so the boundary is hit
    // without rounding error.
    a.cooldown = 2;
    EXPECT_TRUE(a.CanExecute()) << "a fresh ability is ready";
    a.ResetCooldown();
    EXPECT_FALSE(a.CanExecute());
    a.TickCooldown(1.5f);
    EXPECT_FALSE(a.CanExecute());
    a.TickCooldown(0.5f);
    EXPECT_TRUE(a.CanExecute()) << "ready when the timer reaches exactly 0";
    a.TickCooldown(1);
    EXPECT_FLOAT_EQ(a.cooldownTimer, 0) << "a ready ability does not bank time";
    // A big tick overshoots below 0 and still leaves it ready; the next reset starts afresh.
    a.ResetCooldown();
    a.TickCooldown(5);
    EXPECT_TRUE(a.CanExecute());
    a.ResetCooldown();
    // After the tick of 5 the timer stood at 2 - 5 = -3. Reset has to assign the cooldown: adding
    // it would give -1, and the ability would be ready again at once.
    EXPECT_FLOAT_EQ(a.cooldownTimer, 2);
}

// Fixture for tests that need the live scene. Abilities are built or loaded by hand and executed
// directly, and the checks then read the projectile through LastFired or Shots, mostly before any
// frame has run.
class AbilityTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // The balance is set before Start. The damage checks below rest on it: a mage's attack
        // damage starts at 10, so a multiplier of 1.25 gives 12.5 and 1.5 gives 15.
        UseBalance(Rows(10, 100));
        Start();
    }

    // With evasion at 0 a hit cannot be dodged, and 1000 health keeps the enemy alive, so damage
    // shows as currentHP below 1000. The maximum is raised along with the current health to keep
    // the pair consistent.
    Enemy& Foe(Vec3 at) {
        Enemy& e = SpawnEnemy("Orc", at);
        e.GetEnemyStats().Evasion = 0;
        e.GetEnemyStats().maxHP = e.GetEnemyStats().currentHP = 1000;
        return e;
    }
    // Puts the enemy so that its aim point (HitPoint) is at `aim`.
    static void PlaceAim(Enemy& e, Vec3 aim) { e.transform().Translate(aim - e.HitPosition()); }
    static Vec3 Aim(const Enemy& e) { return e.HitPosition(); }

    // The projectiles flying now, newest last.
    std::vector<Projectile*> Shots() {
        std::vector<Projectile*> out;
        // An object whose destruction was requested can still be in the list, so it is filtered
        // out here; otherwise a spent shot would count as flying.
        for (engine::GameObject* o : AllObjects())
            if (auto* p = o->GetComponent<Projectile>(); p && !o->destroyRequested()) out.push_back(p);
        return out;
    }

    // Builds the ability in code so that expected values such as the 1.2 radius do not move when
    // the authored assets are retuned. Both templates are filled in because the meteor special
    // fires MeteoriePrefab in place of projectilePrefab.
    SingleFireball Fireball() {
        SingleFireball a;
        a.abilityName = "Test Fireball";
        a.projectilePrefab = kFireballTemplate;
        a.MeteoriePrefab = kMeteorTemplate;
        a.aoeRadius = 1.2f;
        a.myProjectileBehaviourEnum = Behaviour::Normal;
        return a;
    }
};

// Were the loader to hand out one shared object, a shot by one hero would put every hero with that
// ability on cooldown. Resetting the first copy must therefore leave the second one ready.
TEST_F(AbilityTest, EachLoadIsItsOwnCopySoCooldownsArePerHero) {
    std::unique_ptr<BaseAttackAbility> first = LoadAttackAbility(rt().resources(), "Fireball");
    std::unique_ptr<BaseAttackAbility> second = LoadAttackAbility(rt().resources(), "Fireball");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    first->ResetCooldown();
    EXPECT_FALSE(first->CanExecute());
    EXPECT_TRUE(second->CanExecute());
    // Clone carries the running timer over as well as the settings: the source was just reset, so
    // the copy has to be on cooldown too. Buff clones differ here, as they start at 0.
    std::unique_ptr<BaseAttackAbility> copy = first->Clone();
    EXPECT_EQ(copy->TypeName(), SingleFireball::kTypeName);
    EXPECT_FLOAT_EQ(copy->cooldownTimer, first->cooldownTimer);
}

TEST_F(AbilityTest, EveryAbilityTheHeroDataNamesLoads) {
    // The capture opens before the content is loaded, so errors logged by that load count in the
    // final check as well as those from the single abilities.
    engine::LogCapture log;
    UnitContent content = LoadUnitContent(rt().resources());
    ASSERT_FALSE(content.allCharacters.empty());
    // Counts the names actually tried. If the hero data named no ability at all, the loop would
    // check nothing and still pass, so the test ends by requiring more than 0.
    int named = 0;
    for (const CharacterDataPtr& hero : content.allCharacters) {
        for (const std::string& name : {hero->attackAbility, hero->upgradedAbbility}) {
            // An empty name means the hero has no ability in that slot, which is allowed; it is
            // skipped and not counted.
            if (name.empty()) continue;
            ++named;
            std::unique_ptr<BaseAttackAbility> a = LoadAttackAbility(rt().resources(), name);
            ASSERT_NE(a, nullptr) << hero->Name << " names " << name;
            EXPECT_FALSE(a->abilityName.empty()) << name;
            EXPECT_GT(a->cooldown, 0) << name;
            // Every template an ability fires exists.
            if (auto* s = dynamic_cast<SingleFireball*>(a.get())) {
                EXPECT_NE(rt().catalog().FindTemplate(s->projectilePrefab), nullptr) << name;
                // The meteor template is looked up even though a plain shot does not use it,
                // because the mage special can switch to it during a run.
                EXPECT_NE(rt().catalog().FindTemplate(s->MeteoriePrefab), nullptr) << name;
            } else if (auto* t = dynamic_cast<TripleFireball*>(a.get())) {
                EXPECT_NE(rt().catalog().FindTemplate(t->projectilePrefab), nullptr) << name;
            }
        }
    }
    EXPECT_GT(named, 0);
    // Leaving out the first letter lets the search match both "Ability" and "ability" in the error
    // text.
    EXPECT_FALSE(log.Contains("bility", engine::LogLevel::Error));
}

// One broken asset. The name serves twice: as the resource name under Abilities/ and as the text
// the logged error must contain, so a report has to say which asset failed.
struct BadAsset {
    const char* name;
    const char* json;  // null: no such resource
};

TEST_F(AbilityTest, AMissingOrMalformedAbilityIsReportedAndGivesNone) {
    const BadAsset cases[] = {
        {"NoSuchAbility", nullptr},
        {"UnknownKind", R"({"type": "Lightning", "cooldown": 1})"},
        {"NoKind", R"({"cooldown": 1})"},
        {"BadField", R"({"type": "SingleFireball", "aoeRadius": "wide"})"},
        {"BadBehaviour", R"({"type": "TripleFireball", "myProjectileBehaviourEnum": "Wobble"})"},
        {"NegativeCooldown", R"({"type": "SingleFireball", "cooldown": -1})"},
    };
    for (const BadAsset& c : cases) {
        // A case without JSON is left unregistered, which makes it the missing-resource case; the
        // others parse as valid JSON and fail on their content.
        if (c.json)
            rt().resources().RegisterJson(std::string("Abilities/") + c.name, nlohmann::json::parse(c.json));
        // A fresh capture for each case, so that an error logged for an earlier asset cannot
        // satisfy the check for this one.
        engine::LogCapture log;
        EXPECT_EQ(LoadAttackAbility(rt().resources(), c.name), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(c.name, engine::LogLevel::Error)) << c.name;
    }
    engine::LogCapture quiet;
    EXPECT_EQ(LoadAttackAbility(rt().resources(), ""), nullptr);
    // Stricter than the checks above: the empty name must leave no line at all, at any level.
    EXPECT_TRUE(quiet.lines().empty()) << "no ability is not an error";
}

TEST_F(AbilityTest, AbilityAssetsReadEveryField) {
    // Nothing is launched from these two assets, so P, M and S are just compared as strings. The
    // values are spelled out so that a field the loader skipped would show up as a mismatch.
    rt().resources().RegisterJson("Abilities/Lob", nlohmann::json::parse(R"({
        "type": "SingleFireball", "abilityName": "Lob", "icon": "proj_fire", "cooldown": 3.5,
        "ManualTrigger": true, "projectilePrefab": "P", "MeteoriePrefab": "M", "useArcTrajectory": true,
        "arcHeightModfier": 0.5, "aoeRadius": 2, "RandomTarget": true, "summonObject": "S",
        "myProjectileBehaviourEnum": "Spinning"})"));
    rt().resources().RegisterJson("Abilities/Fan", nlohmann::json::parse(R"({
        "type": "TripleFireball", "cooldown": 1, "projectilePrefab": "P", "sideOffset": 0.4,
        "forwardOffset": 0.6, "aoeRadius": 1.5, "myProjectileBehaviourEnum": 1})"));
    auto lob = LoadAttackAbility(rt().resources(), "Lob");
    auto* s = dynamic_cast<SingleFireball*>(lob.get());
    // The cast succeeds only if the "type" text picked the right class, and the field checks below
    // need the derived pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->abilityName, "Lob");
    EXPECT_EQ(s->icon, "proj_fire");
    EXPECT_FLOAT_EQ(s->cooldown, 3.5f);
    EXPECT_TRUE(s->ManualTrigger);
    EXPECT_EQ(s->projectilePrefab, "P");
    EXPECT_EQ(s->MeteoriePrefab, "M");
    EXPECT_TRUE(s->useArcTrajectory);
    EXPECT_FLOAT_EQ(s->arcHeightModfier, 0.5f);
    EXPECT_FLOAT_EQ(s->aoeRadius, 2);
    EXPECT_TRUE(s->RandomTarget);
    EXPECT_EQ(s->summonObject, "S");
    EXPECT_EQ(s->myProjectileBehaviourEnum, Behaviour::Spinning);
    auto fan = LoadAttackAbility(rt().resources(), "Fan");
    auto* t = dynamic_cast<TripleFireball*>(fan.get());
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->sideOffset, 0.4f);
    EXPECT_FLOAT_EQ(t->forwardOffset, 0.6f);
    EXPECT_FLOAT_EQ(t->aoeRadius, 1.5f);
    // Lob gave its behaviour by name and Fan gives the number 1. Both spellings must be read, with
    // 1 meaning FaceDirection.
    EXPECT_EQ(t->myProjectileBehaviourEnum, Behaviour::FaceDirection);
}

// ---- single fireball ----

TEST_F(AbilityTest, ASingleFireballFliesStraightAtAStandingTargetWithTheHerosTruncatedDamage) {
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    mage.MultiplyAttackDamage(1.25f);  // 12.5 -> 12
    Enemy& foe = Foe({2, 26, 0});
    SingleFireball ability = Fireball();
    // The effect is handed to Execute by the caller and is not part of the ability, so the checks
    // below confirm that its type and value both travel on to the projectile.
    const GameData::ProjectileEffects lifesteal{ProjectileEffectEnum::Lifesteal, 0.25f};
    ability.Execute(mage, &foe, lifesteal);

    Projectile* shot = ability.LastFired();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->gameObject().name, kFireballTemplate);
    EXPECT_EQ(shot->gameObject().parent(), gm().Container.Get());
    // No frame has run since Execute, so the shot has not moved and its position is still the
    // launch point exactly.
    EXPECT_EQ(shot->transform().position(), AbilityLaunchPoint(mage));
    EXPECT_EQ(AbilityLaunchPoint(mage), mage.presentation().rig().shooterPos->transform().position());
    EXPECT_EQ(shot->target, Aim(foe)) << "a standing target is aimed at where it stands";
    // The fraction of 10 * 1.25 = 12.5 is dropped; rounding half up would give 13.
    EXPECT_EQ(shot->damage, 12);
    // A single fireball records the hero that fired it, unlike the triple, whose shots have no
    // owner.
    EXPECT_EQ(shot->owner.Get(), &mage);
    EXPECT_FALSE(shot->firedByEnemy);
    EXPECT_FALSE(shot->useArc);
    EXPECT_FLOAT_EQ(shot->aoeRadius, 1.2f);
    ASSERT_TRUE(shot->projectileEffect.has_value());
    EXPECT_EQ(shot->projectileEffect->myType, ProjectileEffectEnum::Lifesteal);
    EXPECT_FLOAT_EQ(shot->projectileEffect->myValue, 0.25f);
    EXPECT_TRUE(ability.CanExecute()) << "Execute leaves the cooldown to its caller";
}

struct SpecialCase {
    const char* name;
    bool aoeBoost;
    bool meteor;
    const char* expectedTemplate;
    float expectedArea;
    // GoogleTest prints the parameter through this when a case fails, giving the case name where
    // it would otherwise dump raw bytes.
    friend void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }
};

class FireballSpecialTest : public AbilityTest, public ::testing::WithParamInterface<SpecialCase> {};

// The two specials act on different parts of the shot: the meteor swaps the template and keeps the
// area, the boost widens the area and keeps the template. A value of 50 adds half, so 1.2 becomes
// 1.8, and the case with both shows that they combine.
TEST_P(FireballSpecialTest, TheMageSpecialsChangeTheShot) {
    const SpecialCase& tc = GetParam();
    if (tc.aoeBoost) unlocks().Unlock(ArenaClass::Mage, SpecialUnlock::Mage_AOEBoost, 50);
    if (tc.meteor) unlocks().Unlock(ArenaClass::Mage, SpecialUnlock::Mage_Special, 1);
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    Enemy& foe = Foe({2, 26, 0});
    SingleFireball ability = Fireball();
    ability.Execute(mage, &foe);
    Projectile* shot = ability.LastFired();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->gameObject().name, tc.expectedTemplate);
    EXPECT_FLOAT_EQ(shot->aoeRadius, tc.expectedArea);
}

INSTANTIATE_TEST_SUITE_P(Specials, FireballSpecialTest,
                         ::testing::Values(SpecialCase{"None", false, false, kFireballTemplate, 1.2f},
                                           SpecialCase{"AreaBoost", true, false, kFireballTemplate, 1.8f},
                                           SpecialCase{"Meteor", false, true, kMeteorTemplate, 1.2f},
                                           SpecialCase{"Both", true, true, kMeteorTemplate, 1.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same boost of 50 that takes a straight shot from 1.2 to 1.8 must leave an arcing one at 1.2.
// The area rule therefore depends on useArcTrajectory, not on the unlock alone.
TEST_F(AbilityTest, TheAreaBoostDoesNotWidenALobbedFireball) {
    unlocks().Unlock(ArenaClass::Mage, SpecialUnlock::Mage_AOEBoost, 50);
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    Enemy& foe = Foe({4, 24, 0});
    SingleFireball ability = Fireball();
    ability.useArcTrajectory = true;
    ability.Execute(mage, &foe);
    ASSERT_NE(ability.LastFired(), nullptr);
    EXPECT_TRUE(ability.LastFired()->useArc);
    EXPECT_FLOAT_EQ(ability.LastFired()->aoeRadius, 1.2f);
}

struct LobCase {
    const char* name;
    float reach;  // the target's aim point, this far right of the launch point (1 lower)
    bool summon;
    float expectedReach;  // where the lob is thrown, right of the launch point
    // True when the throw ends level with the launch point, false when it keeps the aim point's
    // own height, which is 1 lower.
    bool atShooterHeight;
    friend void PrintTo(const LobCase& c, std::ostream* os) { *os << c.name; }
};

class LobTest : public AbilityTest, public ::testing::WithParamInterface<LobCase> {};

TEST_P(LobTest, CloseTargetsAreLobbedOutToTheShootersHeight) {
    const LobCase& tc = GetParam();
    Character& mage = Spawn(ArenaClass::Mage, {-4, 26, 0});
    const Vec3 s = AbilityLaunchPoint(mage);
    Enemy& foe = Foe({0, 25, 0});
    // The enemy is first spawned anywhere and then shifted so that its hit point, not its origin,
    // sits at the wanted reach. All distances are taken from the launch point, since the lob rule
    // works from there.
    PlaceAim(foe, s + Vec3{tc.reach, -1, 0});
    SingleFireball ability = Fireball();
    ability.useArcTrajectory = true;
    if (tc.summon) ability.summonObject = kFxArrowHit;
    ability.Execute(mage, &foe);
    Projectile* shot = ability.LastFired();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->useArc);
    EXPECT_EQ(shot->summonObject, tc.summon ? kFxArrowHit : "");
    // Reach is signed, so a target on the left must be thrown further left: -1.5 becomes -3, not
    // 3.
    EXPECT_NEAR(shot->target.x - s.x, tc.expectedReach, 1e-4f);
    EXPECT_NEAR(shot->target.y, tc.atShooterHeight ? s.y : s.y - 1, 1e-4f);
}

// Without a summon object a reach of 1.5 is pushed out to 3, while 4 is left alone. With one, the
// near reaches are tripled, 1.5 to 4.5 and 4 to 12, and 8 is left alone. The rows thus bracket the
// distance at which lengthening stops, which lies further out for a summoning lob.
INSTANTIATE_TEST_SUITE_P(Lobs, LobTest,
                         ::testing::Values(LobCase{"CloseRight", 1.5f, false, 3, true},
                                           LobCase{"CloseRightWithSummon", 1.5f, true, 4.5f, true},
                                           LobCase{"CloseLeft", -1.5f, false, -3, true},
                                           LobCase{"MiddleWithSummon", 4, true, 12, true},
                                           LobCase{"MiddleWithoutSummon", 4, false, 4, false},
                                           LobCase{"Far", 8, true, 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbilityTest, ARandomTargetFireballPicksAnEnemyInPlay) {
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    std::set<float> aims;
    std::vector<Enemy*> foes;
    for (int i = 0; i < 3; ++i) {
        // The enemies stand 3 apart so that the x of the aim point alone tells which one was
        // picked. No frame runs in this test, so they stay there and the floats can be compared
        // exactly.
        foes.push_back(&Foe({static_cast<float>(i) * 3, 27, 0}));
        aims.insert(Aim(*foes.back()).x);
    }
    SingleFireball ability = Fireball();
    ability.RandomTarget = true;
    // The fixed seed makes the picks repeat on each run. With a uniform choice among three, 24
    // draws would miss one of them less than once in 5000 seeds.
    engine::Random::Seed(11);
    std::set<float> chosen;
    for (int i = 0; i < 24; ++i) {
        ability.Execute(mage, nullptr);  // no target of its own
        ASSERT_NE(ability.LastFired(), nullptr);
        chosen.insert(ability.LastFired()->target.x);
    }
    for (float x : chosen) EXPECT_EQ(aims.count(x), 1u) << x;
    EXPECT_EQ(chosen.size(), 3u) << "a uniform pick reaches every enemy";
}

TEST_F(AbilityTest, WithoutATargetNothingIsFired) {
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    SingleFireball single = Fireball();
    single.Execute(mage, nullptr);
    // With RandomTarget set the ability looks for a target itself, so this second call covers an
    // empty field and the first a plain null target. One check at the end serves all three calls.
    single.RandomTarget = true;  // and no enemy to pick
    single.Execute(mage, nullptr);
    TripleFireball triple;
    triple.projectilePrefab = kFireballTemplate;
    triple.Execute(mage, nullptr);
    EXPECT_TRUE(Shots().empty());
}

TEST_F(AbilityTest, AMissingTemplateIsReportedAndFiresNothing) {
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    Enemy& foe = Foe({2, 26, 0});
    SingleFireball ability = Fireball();
    ability.projectilePrefab = "Projectile_Nowhere";
    engine::LogCapture log;
    ability.Execute(mage, &foe);
    EXPECT_TRUE(log.Contains("Projectile_Nowhere", engine::LogLevel::Error));
    EXPECT_TRUE(Shots().empty());
    // This takes a later failure path: the template exists, so an object is created before the
    // lack of a Projectile is noticed, and that object has to be cleaned up again.
    ability.projectilePrefab = kFxArrowHit;  // a template without a Projectile
    ability.Execute(mage, &foe);
    EXPECT_TRUE(log.Contains("has no Projectile", engine::LogLevel::Error));
    // Removal is requested first and carried out by the frame, so a step has to pass before the
    // objects are counted.
    Step();
    EXPECT_EQ(CountObjects(kFxArrowHit), 0) << "the stray object is removed";
}

TEST_F(AbilityTest, AFiredFireballHitsItsTarget) {
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    Enemy& foe = Foe({1, 25.5f, 0});
    SingleFireball ability = Fireball();
    ability.Execute(mage, &foe);
    // One second has to cover the flight of about 5 units while the burst is still in the scene
    // when it is counted. Changing the distance or the wait can upset either side.
    StepSeconds(1);
    EXPECT_LT(foe.stats().currentHP, 1000);
    EXPECT_EQ(CountObjects(kFxFireballExplosion), 1) << "an area hit bursts";
}

// ---- triple fireball ----

struct TripleCase {
    const char* name;
    // Must have length 1, since the test multiplies it by 6 to get a distance; the diagonal is
    // normalized for that reason.
    Vec3 direction;  // from the launch point to the standing target
    friend void PrintTo(const TripleCase& c, std::ostream* os) { *os << c.name; }
};

class TripleFireballTest : public AbilityTest, public ::testing::WithParamInterface<TripleCase> {};

TEST_P(TripleFireballTest, ThreeParallelFireballsTheMiddleOneAhead) {
    Character& mage = Spawn(ArenaClass::Mage, {-4, 25, 0});
    mage.MultiplyAttackDamage(1.5f);  // 15
    const Vec3 s = AbilityLaunchPoint(mage);
    Enemy& foe = Foe({0, 25, 0});
    PlaceAim(foe, s + GetParam().direction * 6);
    // The triple aims at the enemy's position, not its hit point.
    const Vec3 u = (foe.transform().position() - s).Normalized();
    // The aim direction turned a quarter clockwise. For a shot to the right, u = (1, 0) gives side
    // = (0, -1), so shot 0 starts above the line and shot 2 below it.
    const Vec3 side{u.y, -u.x, 0};

    TripleFireball ability;
    ability.projectilePrefab = kFireballTemplate;
    ability.aoeRadius = 0.9f;
    ability.myProjectileBehaviourEnum = Behaviour::Spinning;
    ability.Execute(mage, &foe);

    // The ability's offsets are not set above, so 0.3 to the sides and 0.5 ahead are its defaults.
    // Changing those defaults means changing these numbers.
    const Vec3 starts[3] = {s - side * 0.3f, s + u * 0.5f, s + side * 0.3f};
    for (int i = 0; i < 3; ++i) {
        Projectile* shot = ability.LastFired(i);
        ASSERT_NE(shot, nullptr) << i;
        const Vec3 p = shot->transform().position();
        EXPECT_NEAR((p - starts[i]).Length(), 0, 1e-4f) << i;
        // The targets do not meet at the enemy: each shot gets its own end point, 10 along u from
        // its own start, which keeps the three paths parallel whatever the distance to the enemy.
        EXPECT_NEAR((shot->target - (starts[i] + u * 10)).Length(), 0, 1e-3f) << i << ": 10 along its line";
        EXPECT_EQ(shot->owner.Get(), nullptr) << "triple fireballs carry no owner";
        EXPECT_EQ(shot->damage, 15);
        EXPECT_FLOAT_EQ(shot->aoeRadius, 0.9f);
        EXPECT_EQ(shot->myProjectileBehaviour, Behaviour::Spinning);
        EXPECT_FALSE(shot->firedByEnemy);
    }
    // LastFired reports just the three slots asked for; counting the scene also catches a fourth
    // shot.
    EXPECT_EQ(Shots().size(), 3u);
}

// Opposite, diagonal and vertical directions show that the side and forward offsets turn with the
// aim and are not tied to the x axis.
INSTANTIATE_TEST_SUITE_P(Directions, TripleFireballTest,
                         ::testing::Values(TripleCase{"Right", {1, 0, 0}}, TripleCase{"Left", {-1, 0, 0}},
                                           TripleCase{"UpRight", Vec3{1, 1, 0}.Normalized()},
                                           TripleCase{"Down", {0, -1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbilityTest, TheWizardFightsWithItsAuthoredFireball) {
    // A plain pointer into the content loaded below, which must therefore stay alive until the
    // hero is no longer used.
    const CharacterData* wizard = nullptr;
    UnitContent content = LoadUnitContent(rt().resources());
    for (const CharacterDataPtr& d : content.allCharacters)
        if (d->Name == "Wizard") wizard = d.get();
    ASSERT_NE(wizard, nullptr);
    Character& hero = Spawn(*wizard, {-4, 25, 0});
    ASSERT_NE(hero.baseAbility(), nullptr);
    EXPECT_EQ(hero.baseAbility()->TypeName(), SingleFireball::kTypeName);
    Enemy& foe = Foe({-1, 25.5f, 0});
    // Nobody calls Execute here. The hero has to find the enemy, fire and hit on its own frames,
    // so this covers the chain from hero data through the loaded asset to the damage.
    StepSeconds(3);
    EXPECT_LT(foe.stats().currentHP, 1000) << "its fireballs land";
}

}  // namespace
