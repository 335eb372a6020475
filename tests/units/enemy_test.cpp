// The enemy unit in the real main scene: its set-up numbers in their exact order, targeting,
// the kamikaze blast and the boss's area blow, evasion and class bonuses, poison, the slot ring,
// death and its rewards, flying enemies, pause, and separation through the enemy grid.
#include "units/enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider_2d.h"
#include "engine/prefs/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "run/enemy_manager.h"
#include "run/floating_text_zav.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/gold_coin.h"
#include "run/player_xp_system.h"
#include "run/run_fixture.h"
#include "run/wave_manager.h"
#include "support/sound_recorder.h"
#include "units/character.h"
#include "units/enemy_templates.h"
#include "units/health_bar.h"

using namespace game;
using engine::Vec3;

namespace {

// The point the march test measures from, for the distance walked as well as the reach on each
// axis, so it has to agree with where the scene's tower target stands.
constexpr Vec3 kTower{0, 24, 0};

// A summoned ally as the enemy sees it.
class ProbeSummon : public SummonedUnitBase {
public:
    // A plain flag the test flips by hand. TakeDamage only adds up what it is given, so no amount
    // of hits makes the probe count as dead.
    bool dead = false;
    float taken = 0;
    bool isDead() const override { return dead; }
    void TakeDamage(float amount) override { taken += amount; }
};

// A room of the tower that only stands there.
class StandInRoom : public RoomBase {
public:
    // The room stays standing whatever hits it, since TakeDamage drops the amount. A flier
    // therefore keeps a room to steer by for the whole test.
    bool isDead() const override { return false; }
    void TakeDamage(float /*amount*/) override {}
};

// Fixture that loads the real main scene for each test and puts enemies and heroes in it by hand.
// Enemies take part in frame steps as usual, while heroes are only targets or damage owners, so a
// change in a hero's health can be traced to an enemy's blow.
class EnemyTest : public run_testing::RunTest {
protected:
    // The coin stubs, the preference and the empty balance table all go in before LoadMainScene,
    // so whatever the scene reads while loading finds them in place. The manager pointers are
    // fetched only afterwards, because they come from the loaded scene.
    void SetUp() override {
        RunTest::SetUp();
        // Both callbacks work on the fixture's own counter, so a coin that lands can be read
        // straight from `coins`.
        stubs.Coins().coinBalance = [this] { return coins; };
        stubs.Coins().addCoins = [this](int n) { coins += n; };
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        // The built-in balance table, whatever the designers tuned in the shipped one.
        rt().resources().RegisterJson("Characters/BalanceDatabase", nlohmann::json::object());
        LoadMainScene();
        gm = GameManager::Existing();
        em = EnemyManager::Existing();
        xp = PlayerXPSystem::Existing();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(em, nullptr);
        ASSERT_NE(xp, nullptr);
        // Tests compare currentXP exactly across several frames, and a trickle over time would add
        // to the kill rewards they expect.
        xp->xpPerSecond = 0;  // only kills pay experience here
    }
    void TearDown() override {
        RunTest::TearDown();
    }

    // An enemy of the template set up with the group's numbers, then put exactly at `at`.
    Enemy& Spawn(const char* name, Vec3 at, float hp = 1, float speed = 1, float dmg = 1,
                 int xpOverride = 0) {
        // The empty braces give an empty function, which SpawnWith sees as false: Configure is
        // then not called and the template's settings stand as they are.
        return SpawnWith(name, at, {}, hp, speed, dmg, xpOverride);
    }
    // The same, with the template's settings changed by `tweak` before the set-up.
    Enemy& SpawnWith(const char* name, Vec3 at, const std::function<void(EnemySettings&)>& tweak,
                     float hp = 1, float speed = 1, float dmg = 1, int xpOverride = 0) {
        engine::GameObject* o = scene().Instantiate(name, at, gm->Container.Get());
        EXPECT_NE(o, nullptr) << name;
        Enemy* e = o->GetComponent<Enemy>();
        // Settings are copied, changed and handed back before Initialize, because an enemy ignores
        // a Configure that comes after its set-up and only logs a warning.
        if (tweak) {
            EnemySettings settings = e->settings();
            tweak(settings);
            e->Configure(std::move(settings));
        }
        e->Initialize(hp, speed, dmg, xpOverride);
        // Initialize lifts the enemy by a random amount of up to 2. Putting it back makes
        // distances exact, which the tests of reach, ties and area damage depend on.
        o->transform().SetPosition(at);
        return *e;
    }
    // An inert hero (set up by hand, no frame step of its own) of a class, in play when listed.
    Character& Hero(ArenaClass cls, Vec3 at, bool listed = true) {
        engine::GameObject& o = scene().CreateObject("Hero", gm->Container.Get());
        o.transform().SetPosition(at);
        Character& c = o.AddComponent<Character>();
        CharacterData data;
        data.Name = "Probe";
        data.myCharacterClass = cls;
        c.GetHeroStats().myData = data;
        // With 100 health, a blow of 10 leaves 90, so the expected values in the tests read as 100
        // minus the damage.
        c.MaxHP = c.CurrentHP = 100;
        o.AddComponent<engine::BoxCollider2D>();
        // Enemies choose among CreatedCharacters only. An unlisted hero can own damage and earn
        // from it without drawing any enemy towards it.
        if (listed) gm->CreatedCharacters.emplace_back(&c);
        return c;
    }
    // Gathers every floating text still in the scene, including those of earlier hits in the same
    // test. Callers therefore search for one string instead of comparing the whole list.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (FloatingTextZav* t : scene().FindObjectsOfType<FloatingTextZav>())
            if (t->text) out.push_back(t->text->text());
        return out;
    }
    // Looks for this very object in the run's list by address, so another enemy of the same kind
    // does not count.
    bool Listed(const Enemy& e) const {
        for (const auto& h : em->allEnemies)
            if (h.Get() == &e) return true;
        return false;
    }
    // A coin counts only while its flying object exists; once it has landed it shows up in `coins`
    // instead.
    int CoinsInFlight() { return static_cast<int>(scene().FindObjectsOfType<GoldCoinFly>().size()); }

    GameManager* gm = nullptr;
    EnemyManager* em = nullptr;
    PlayerXPSystem* xp = nullptr;
    int coins = 0;
    testing_support::SoundRecorder sounds;
};

// ---- set-up ----

TEST_F(EnemyTest, SetUpAppliesGroupMultipliersBalanceAndWinBoostInOrder) {
    // One enemy's inputs and the numbers it must end up with. An xpOverride of 0 keeps the kind's
    // own reward, as with the Orc's 5, and any other value replaces it, as with the Mage's 3.
    struct Case {
        const char* name;
        int templateHP;  // -1: as authored
        float hp, speed, dmg;
        int xpOverride;
        float boost;
        int maxHP, damage;
        float moveSpeed;
        int rewardXP;
    };
    // The first Orc gets 90 x 2 x 1.22 = 219.6, rounded to 220, while its damage stays 10 despite
    // the multiplier of 3. The Kamikaze goes 10 to 20 to 40. The Mage keeps its doubled speed and
    // damage, and the Boss, which has a row, gets 600 x 0.6 x 1.66 = 597.6, rounded to 598.
    const Case cases[] = {
        // A row kind: the row resets damage and speed; health gets the multiplier once, with the boost.
        {"Orc", -1, 2, 1.5f, 3, 0, 1.22f, 220, 10, 2.9f, 5},
        // No row: the template's health gets the multiplier twice; damage and speed keep theirs.
        {"Kamikaze", 10, 2, 1, 1, 0, 1, 40, 12, 3.6f, 6},
        // round(55 x 1.5) = 82 (82.5 to even), then round(82 x 1.5) = 123.
        {"Mage", -1, 1.5f, 2, 2, 3, 1, 123, 18, 5, 3},
        {"Boss", -1, 0.6f, 1, 0.7f, 60, 1.66f, 598, 24, 2.4f, 60},
        {"Orc", -1, 1, 1, 1, 1, 1, 90, 10, 2.9f, 1},
    };
    for (const Case& c : cases) {
        // The boost is a setting of the game, not of one enemy, so each case sets its own, even
        // when it is 1. Otherwise the last Orc would inherit the Boss's 1.66 and come out near 149
        // instead of 90.
        GameData::SetEnemyHealthBoostPerWin(c.boost);
        // Spawn is not used here: it would put the enemy back at its starting height and hide the
        // random lift checked below, and the template's health has to be changed between creation
        // and Initialize.
        engine::GameObject* o = scene().Instantiate(c.name, {5, 24, 0}, gm->Container.Get());
        Enemy& e = *o->GetComponent<Enemy>();
        if (c.templateHP > 0) e.GetEnemyStats().maxHP = e.GetEnemyStats().currentHP = c.templateHP;
        e.Initialize(c.hp, c.speed, c.dmg, c.xpOverride);
        EXPECT_EQ(e.stats().maxHP, c.maxHP) << c.name;
        EXPECT_EQ(e.stats().currentHP, c.maxHP) << c.name;
        EXPECT_EQ(e.stats().damage, c.damage) << c.name;
        EXPECT_FLOAT_EQ(e.stats().moveSpeed, c.moveSpeed) << c.name;
        EXPECT_EQ(e.GetXP(), c.rewardXP) << c.name;
        EXPECT_TRUE(Listed(e)) << c.name;
        EXPECT_EQ(e.target(), em->towerTarget.Get()) << c.name;
        // The scale is read on y because x is negative for an enemy standing to the right of the
        // tower, as this one does.
        EXPECT_FLOAT_EQ(o->transform().localScale.y, 1.3f) << c.name;
        EXPECT_GE(e.slotRing().angleOffset(), 0);
        EXPECT_LE(e.slotRing().angleOffset(), 2 * engine::kPi);
        EXPECT_EQ(e.presentation().healthBar()->alpha(), 0) << "the bar starts hidden";
        EXPECT_TRUE(e.presentation().flash()) << "a flash is added";
        EXPECT_GE(o->transform().position().y, 24) << "raised by up to 2";
        EXPECT_LT(o->transform().position().y, 26);
    }
}

TEST_F(EnemyTest, TheReachJitterSurvivesOnlyForKindsWithoutARow) {
    // The jitter is random, so twenty enemies of each kind are tried; a single draw could fall in
    // the right place by chance.
    for (int i = 0; i < 20; ++i) {
        EXPECT_FLOAT_EQ(Spawn("Orc", {4, 24, 0}).stats().attackDistance, 1.3f)
            << "the row's reach, jitter dropped";
        const float mage = Spawn("Mage", {4, 24, 0}).stats().attackDistance;
        EXPECT_GE(mage, 5.5f);
        // The jitter adds at most 0.99 x 0.75 = 0.7425, for a longest reach of 6.2425. The last
        // term only allows for float rounding.
        EXPECT_LE(mage, 5.5f + 0.99f * 0.75f + 1e-5f);
    }
}

TEST_F(EnemyTest, AnEnemyRightOfTheTowerIsMirroredAndFacesIt) {
    Enemy& right = Spawn("Orc", {6, 24, 0});
    Enemy& left = Spawn("Orc", {-6, 24, 0});
    EXPECT_LT(right.transform().localScale.x, 0);
    EXPECT_GT(left.transform().localScale.x, 0);
    // After set-up only the root's scale has been checked. Once frames run, turning towards the
    // target may flip the sprites as well, so the world scale, which combines the whole parent
    // chain, is what shows the direction on screen.
    Step(2);
    // Both face the tower on screen: the world x scale of their sprites points at it.
    EXPECT_LT(right.presentation().spritesObj()->transform().lossyScale().x, 0);
    EXPECT_GT(left.presentation().spritesObj()->transform().lossyScale().x, 0);
    // And their bars read left to right either way.
    EXPECT_GT(right.presentation().healthBar()->transform().lossyScale().x, 0);
    // For the mirrored enemy a positive world scale is possible only if the bar cancels its
    // parent's flip; on this side nothing is flipped.
    EXPECT_GT(left.presentation().healthBar()->transform().lossyScale().x, 0);
}

// ---- targeting and movement ----

TEST_F(EnemyTest, TargetsTheNearestLivingHeroAStrictlyNearerSummonOrElseTheTower) {
    // The Orc at (0, 30) is the centre of all distances below: 5 to the far hero, 3 to the near
    // one, and first 3, then 2, to the summon.
    Enemy& e = Spawn("Orc", {0, 30, 0});
    e.UpdateTarget();
    EXPECT_EQ(e.target(), em->towerTarget.Get()) << "nobody in play";

    Character& far = Hero(ArenaClass::Tank, {0, 35, 0});
    Character& near = Hero(ArenaClass::Ranged, {3, 30, 0});
    e.UpdateTarget();
    EXPECT_EQ(e.target(), &near.gameObject());
    // target() gives the object and currentTargetComponent() the interface found on it. The cast
    // turns the hero pointer into a pointer to that base, so that the two can be compared.
    EXPECT_EQ(e.currentTargetComponent(), static_cast<IEnemyTarget*>(&near));

    // A summon exactly as near as the hero loses; a nearer one wins.
    engine::GameObject& so = scene().CreateObject("Summon", gm->Container.Get());
    so.transform().SetPosition({-3, 30, 0});
    ProbeSummon& summon = so.AddComponent<ProbeSummon>();
    em->allSummons.emplace_back(&summon);
    e.UpdateTarget();
    EXPECT_EQ(e.target(), &near.gameObject()) << "heroes win ties";
    so.transform().SetPosition({-2, 30, 0});
    e.UpdateTarget();
    EXPECT_EQ(e.target(), &so);

    // With the summon at 2 and the hero at 3 both dead, the choice has to fall back to the living
    // hero 5 units away.
    summon.dead = true;
    near.IsDead = true;
    e.UpdateTarget();
    EXPECT_EQ(e.target(), &far.gameObject()) << "the dead are passed over";
    // The far hero still exists and lives, but is no longer in play, and the only summon is dead,
    // so the tower is all that remains.
    gm->CreatedCharacters.clear();
    e.UpdateTarget();
    EXPECT_EQ(e.target(), em->towerTarget.Get());
}

TEST_F(EnemyTest, WalksOnTheTowerWithNobodyInPlayAndStopsInReach) {
    Enemy& e = Spawn("Orc", {8, 24, 0});
    // The set-up speed is read back instead of written out, so the expected position follows the
    // balance: at 2.9 units a second, half a second brings the Orc from 8 to about 6.55.
    const float speed = e.stats().moveSpeed;
    Step(31);  // 30 frames of walking after the frame it woke in
    EXPECT_NEAR(e.transform().position().x, 8 - speed * 0.5f, 0.1f);
    EXPECT_GT(e.GetVelocity().x, 0 - speed - 0.01f);
    EXPECT_LT(e.GetVelocity().x, 0);
    StepSeconds(4);
    // Within reach it stops walking along x (the goal's x becomes its own).
    EXPECT_LT(std::fabs(e.transform().position().x), e.stats().attackDistance);
    // Another second must leave x unchanged apart from small drift. An enemy that overshot and
    // turned back would fail here even though it passed the reach check.
    const float x = e.transform().position().x;
    StepSeconds(1);
    EXPECT_NEAR(e.transform().position().x, x, 0.02f);
    EXPECT_FALSE(e.isAttacking()) << "the tower target takes no hits, so no attack runs";
}

TEST_F(EnemyTest, PausedEnemiesStandStillAndAPausedAttackEnds) {
    Character& hero = Hero(ArenaClass::Tank, {0, 30, 0});
    Enemy& e = Spawn("Orc", {0.5f, 30, 0});
    // The second Orc is far from the hero, so it is still walking when the pause comes. It tests
    // movement while the first one tests the attack.
    Enemy& walker = Spawn("Orc", {8, 30, 0});
    Step(2);
    ASSERT_TRUE(e.isAttacking());
    const float hpAfterFirst = hero.CurrentHP;
    EXPECT_FLOAT_EQ(hpAfterFirst, 90) << "the orc's blow";
    gm->isPaused = true;
    const Vec3 at = walker.transform().position();
    // Three seconds is well beyond the Orc's cooldown of about one, so an attack routine still
    // running would land another blow and show in the hero's health.
    StepSeconds(3);
    EXPECT_EQ(walker.transform().position(), at);
    EXPECT_FALSE(e.isAttacking()) << "the routine ends when it finds the run paused";
    EXPECT_FLOAT_EQ(hero.CurrentHP, hpAfterFirst);
    gm->isPaused = false;
    // Two frames are enough for the enemy to find the hero in reach and open a new attack.
    Step(2);
    EXPECT_TRUE(e.isAttacking()) << "started again when next in reach";
}

TEST_F(EnemyTest, SeparationThroughTheGridEqualsThePlainRule) {
    // A fixed seed gives the same crowd on each run, which keeps the count of pushed enemies at
    // the end repeatable.
    engine::Random::Seed(99);
    std::vector<Enemy*> crowd;
    for (int i = 0; i < 150; ++i) {
        const Vec3 at{engine::Random::Range(-6.0f, 6.0f), engine::Random::Range(20.0f, 30.0f), 0};
        crowd.push_back(&Spawn("Minion", at));
    }
    crowd[3]->transform().SetPosition(crowd[4]->transform().position());  // closer than 0.01: ignored
    Step(3);                                                              // they walk, and the grid follows
    // The dead one stays in `crowd`, so the loop below has to skip it as the asker and must not
    // count it as a neighbour either.
    crowd[10]->TakeDamage(nullptr, 1000, std::nullopt, DamageTypeEnum::FIRE);  // the dead are ignored
    int pushed = 0;
    // Works out the push directly from the run's list, without the grid. A neighbour at distance 1
    // pushes with (1 - 1 / 2.5) x 2.2 = 1.32, and one at 2.5 or more not at all.
    for (const Enemy* self : crowd) {
        if (self->isDead) continue;
        Vec3 plain;
        const Vec3 p = self->transform().position();
        for (const auto& h : em->allEnemies) {
            const auto* other = dynamic_cast<const Enemy*>(h.Get());
            if (!other || other == self || other->isDead) continue;
            const Vec3 o = other->transform().position();
            const float d = Vec3::Distance(p, o);
            if (d > 0.01f && d < 2.5f) plain += (p - o).Normalized() * ((1 - d / 2.5f) * 2.2f);
        }
        const Vec3 viaGrid = self->GetSeparationOffset();
        // Float sums depend on the order of their terms, so exact equality holds only if the grid
        // adds neighbours in the order of allEnemies. A grid that visits cell by cell without
        // restoring that order would differ in the last bits.
        ASSERT_EQ(viaGrid, plain) << "exactly, in list order";
        pushed += plain.SqrLength() > 0 ? 1 : 0;
    }
    // Guards against a hollow pass: if no enemy were near another, both sides would be zero and
    // every comparison would succeed.
    EXPECT_GT(pushed, 100);
}

// ---- attacks ----

TEST_F(EnemyTest, AKamikazeBlastHurtsTanksAndMeleeFiveTimesAndEndsIt) {
    struct Case {
        ArenaClass cls;
        float expectedHP;
    };
    // The blast does 12. Against Tank and Melee it counts five times, so 100 - 60 = 40, and
    // against Ranged once, so 88. No hero dies, which keeps the run from being lost between cases.
    const Case cases[] = {{ArenaClass::Tank, 40}, {ArenaClass::Melee, 40}, {ArenaClass::Ranged, 88}};
    for (const Case& c : cases) {
        Character& hero = Hero(c.cls, {2, 24, 0});
        Enemy& bomb = Spawn("Kamikaze", {2.4f, 24, 0});
        const int xpBefore = xp->currentXP;
        const int coinsBefore = CoinsInFlight();
        // The counters run on through all three cases, so each case takes its own starting values
        // and checks only the difference.
        const int haptics = rt().haptics().playCount();
        Step(2);
        EXPECT_FLOAT_EQ(hero.CurrentHP, c.expectedHP) << ToString(c.cls);
        EXPECT_TRUE(bomb.isDead);
        EXPECT_FALSE(Listed(bomb));
        EXPECT_EQ(xp->currentXP, xpBefore + 6) << "it pays its experience like any kill";
        EXPECT_EQ(CoinsInFlight(), coinsBefore + 1);
        EXPECT_EQ(rt().haptics().playCount(), haptics + 1);
        EXPECT_EQ(rt().haptics().lastPlayed(), engine::HapticPreset::MediumImpact);
        // The hero leaves both the list and the scene, or the next Kamikaze could choose it
        // instead of the hero of its own case.
        gm->CreatedCharacters.clear();
        scene().Destroy(hero.gameObject());
    }
}

// The hero in reach takes the blow of 24 and also the area share of 24 x 0.4 = 9.6, ending at
// 66.4. The one 1.6 away takes only the share and ends at 90.4, and the one 5 away takes nothing.
TEST_F(EnemyTest, TheBossBlowAlsoHitsEveryTargetWithinTwoUnits) {
    Character& target = Hero(ArenaClass::Tank, {1, 24, 0});
    Character& beside = Hero(ArenaClass::Healer, {-1.6f, 24, 0});
    Character& away = Hero(ArenaClass::Ranged, {5, 24, 0});
    Enemy& boss = Spawn("Boss", {0, 24, 0});
    Step(2);
    ASSERT_TRUE(boss.isAttacking());
    EXPECT_NEAR(target.CurrentHP, 100 - 24 - 24 * 0.4f, 1e-4f) << "the blow and the area";
    EXPECT_NEAR(beside.CurrentHP, 100 - 24 * 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(away.CurrentHP, 100);
    // An orc's blow has no area.
    Character& next = Hero(ArenaClass::Tank, {10.8f, 24, 0});
    Character& near = Hero(ArenaClass::Tank, {9.2f, 24, 0});
    // Both new heroes stand 0.8 from the Orc, one on each side, so either may be chosen.
    Spawn("Orc", {10, 24, 0});
    Step(2);
    // The sum leaves the choice open and still proves that exactly one blow of 10 landed: 200 - 10
    // = 190. Any area damage would lower it further.
    EXPECT_FLOAT_EQ(near.CurrentHP + next.CurrentHP, 190);
}

TEST_F(EnemyTest, AttacksRepeatOnTheCooldownUntilTheTargetDies) {
    Character& hero = Hero(ArenaClass::Ranged, {0, 24, 0});
    Enemy& orc = Spawn("Orc", {1, 24, 0});
    Step(2);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 90);
    // Slightly more than one cooldown, so that exactly one further blow fits in.
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(hero.CurrentHP, 80);
    // From 15 two more blows are needed, 15 to 5 and then below zero, and 2.1 seconds leaves time
    // for both.
    hero.CurrentHP = 15;
    StepSeconds(2.1);
    EXPECT_TRUE(hero.IsDead);
    EXPECT_FALSE(orc.isAttacking());
    EXPECT_TRUE(gm->isPaused) << "the last hero fell: the run is lost and stands still";
    // Lifted by hand because paused enemies do nothing, and the Orc has to run a frame to choose
    // its next target.
    gm->isPaused = false;
    Step();
    EXPECT_EQ(orc.target(), em->towerTarget.Get()) << "on to the tower";
}

// ---- damage ----

TEST_F(EnemyTest, FullEvasionStopsEverythingButMeleeHeroes) {
    struct Case {
        std::optional<ArenaClass> owner;
        DamageTypeEnum type;
        bool lands;
    };
    // An owner without a value stands for damage from nobody and is passed as null. Poison and
    // fire can be evaded too, and a Tank does not share the exception made for Melee.
    const Case cases[] = {
        {std::nullopt, DamageTypeEnum::NORMAL, false},
        {ArenaClass::Ranged, DamageTypeEnum::NORMAL, false},
        {ArenaClass::Mage, DamageTypeEnum::FIRE, false},
        {std::nullopt, DamageTypeEnum::POISON, false},
        {ArenaClass::Tank, DamageTypeEnum::NORMAL, false},
        {ArenaClass::Melee, DamageTypeEnum::NORMAL, true},
    };
    for (const Case& c : cases) {
        Enemy& ghost = Spawn("Ghost", {4, 30, 0});
        // At 100 every roll is a miss, so the result does not depend on the random numbers.
        ghost.GetEnemyStats().Evasion = 100;
        Character* owner = c.owner ? &Hero(*c.owner, {0, 40, 0}, false) : nullptr;
        for (int i = 0; i < 5; ++i) ghost.TakeDamage(owner, 3, std::nullopt, c.type);
        const int lost = ghost.stats().maxHP - ghost.stats().currentHP;
        // A landing hit of 3 takes 3 even when critical (3 x 1.3 truncates back to 3).
        EXPECT_EQ(lost, c.lands ? 15 : 0);
    }
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "MISS"), texts.end());
}

TEST_F(EnemyTest, ClassBonusesAndCriticalHits) {
    struct Case {
        ArenaClass owner;
        const char* enemy;
        int fireDamage;
        std::set<int> normalDamage;  // plain or critical (x1.3, truncated)
    };
    // Against a Mage the Summoner does three times the damage, and against a Minion the Mage does
    // four times. Criticals apply after that bonus: 10 x 3 = 30, then 30 x 1.3 = 39. The other two
    // pairs get no bonus.
    const Case cases[] = {
        {ArenaClass::Summoner, "Mage", 30, {30, 39}},
        {ArenaClass::Mage, "Minion", 40, {40, 52}},
        {ArenaClass::Mage, "Orc", 10, {10, 13}},
        {ArenaClass::Summoner, "Minion", 10, {10, 13}},
    };
    engine::Random::Seed(5);
    for (const Case& c : cases) {
        Character& owner = Hero(c.owner, {0, 40, 0}, false);
        Enemy& fired = Spawn(c.enemy, {3, 30, 0});
        fired.GetEnemyStats().maxHP = fired.GetEnemyStats().currentHP = 1000;
        // The FIRE hit is expected at one exact number, so a critical on that damage type would
        // fail the check. That is also why other tests use FIRE when they need precise damage.
        fired.TakeDamage(&owner, 10, std::nullopt, DamageTypeEnum::FIRE);
        EXPECT_EQ(1000 - fired.stats().currentHP, c.fireDamage) << c.enemy;
        std::set<int> seen;
        Enemy& hit = Spawn(c.enemy, {3, 30, 0});
        for (int i = 0; i < 60; ++i) {
            // Health is refilled before each blow, so the loss read afterwards belongs to that
            // blow alone and the enemy survives all sixty.
            hit.GetEnemyStats().maxHP = hit.GetEnemyStats().currentHP = 1000;
            hit.TakeDamage(&owner, 10, std::nullopt, DamageTypeEnum::NORMAL);
            seen.insert(1000 - hit.stats().currentHP);
        }
        // The sets have to match exactly: both the plain and the critical number must turn up
        // within sixty hits, and a miss would add a 0 and fail.
        EXPECT_EQ(seen, c.normalDamage) << c.enemy;
    }
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "39!"), texts.end()) << "a critical number ends in !";
}

TEST_F(EnemyTest, AHitShowsItsNumberFlashesShakesAndShowsTheBar) {
    Character& owner = Hero(ArenaClass::Ranged, {-3, 24, 0}, false);
    Enemy& orc = Spawn("Orc", {0, 24, 0});
    Step();
    // Drops whatever was played before, so the first name recorded afterwards belongs to the hit.
    sounds.clear();
    orc.TakeDamage(&owner, 9, std::nullopt, DamageTypeEnum::FIRE);
    EXPECT_EQ(orc.stats().currentHP, 81);
    ASSERT_FALSE(sounds.names().empty());
    EXPECT_EQ(sounds.names().front(), "EnemyHit");
    ASSERT_FALSE(orc.presentation().spriteRenderers().empty());
    // Checked before any frame runs: the flash starts inside TakeDamage itself.
    EXPECT_EQ(orc.presentation().spriteRenderers().front()->flash(), 1);
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "9"), texts.end());
    Step(4);
    // Shaken away from the hitter, who stands to its left.
    const float shake =
        orc.presentation().spritesObj()->transform().localPosition.x - orc.presentation().originalPos().x;
    // The offset is local to the root, so a mirrored enemy shows a push to the right as a negative
    // number. Turning the sign gives the direction on screen, which has to be away from the hitter
    // on the left.
    EXPECT_GT(orc.transform().localScale.x < 0 ? -shake : shake, 0.2f);
    EXPECT_GT(orc.presentation().healthBar()->alpha(), 0);
    EXPECT_NEAR(orc.presentation().healthBar()->fillAmount(), 81.0f / 90.0f, 1e-5f);
    StepSeconds(0.3);
    EXPECT_EQ(orc.presentation().spritesObj()->transform().localPosition, orc.presentation().originalPos())
        << "back at rest";
    EXPECT_EQ(orc.presentation().spriteRenderers().front()->flash(), 0);
    // Together with the frames already run, about 3.2 seconds have passed since the hit, which is
    // beyond the bar's 2.5.
    StepSeconds(2.8);
    EXPECT_EQ(orc.presentation().healthBar()->alpha(), 0) << "hidden 2.5 s after the hit";
}

// ---- poison ----

TEST_F(EnemyTest, PoisonTicksRoundHalvesToEvenAndRefreshingKeepsTheOldDamage) {
    struct Case {
        float dps, tickRate;
        int perTick;
    };
    // A tick takes dps x tickRate, rounded with halves going to the even number: 1.5 gives 2, 2.5
    // gives 2 and 3.5 gives 4. Rounding halves up would give 3 in the second and fourth cases.
    const Case cases[] = {{3, 0.5f, 2}, {5, 0.5f, 2}, {1, 1, 1}, {2.5f, 1, 2}, {3.5f, 1, 4}};
    constexpr double kTick = 1.0 / 64;  // exact in binary, so the tick times are exact
    for (const Case& c : cases) {
        Enemy& e = Spawn("Orc", {20, 24, 0});
        e.GetEnemyStats().moveSpeed = 0;
        // Poison can be evaded like any other damage, so evasion is cleared to make every tick
        // land.
        e.GetEnemyStats().Evasion = 0;
        Step(1, kTick);
        e.ApplyEffect(std::make_unique<PoisonEffect>(3, c.dps, c.tickRate));
        // The number of ticks in three seconds, 6 at a rate of 0.5 or 3 at a rate of 1. The added
        // half makes the cast round instead of dropping a tick to float error.
        const int ticks = static_cast<int>(3 / c.tickRate + 0.5f);
        Step(static_cast<int>(3 / kTick) + 2, kTick);
        EXPECT_EQ(e.stats().maxHP - e.stats().currentHP, ticks * c.perTick) << c.dps << " / " << c.tickRate;
        EXPECT_TRUE(e.activeEffects().empty()) << "expired and removed";
    }
    // A second poison restarts the first one's timer and is dropped.
    Enemy& e = Spawn("Orc", {20, 24, 0});
    e.GetEnemyStats().moveSpeed = 0;
    Step(1, kTick);
    e.ApplyEffect(std::make_unique<PoisonEffect>(2, 3, 0.5f));
    Step(static_cast<int>(1.5 / kTick), kTick);
    // This poison would take 20 x 0.5 = 10 a tick. It arrives at 1.5 seconds and only restarts the
    // first one's two seconds, which moves the end to 3.5.
    e.ApplyEffect(std::make_unique<PoisonEffect>(2, 20, 0.5f));
    ASSERT_EQ(e.activeEffects().size(), 1u);
    Step(static_cast<int>(2.5 / kTick), kTick);
    // Ticks fall at 0.5, 1.0 and so on up to 3.5, which is seven of 2 each, 14 in all.
    EXPECT_EQ(e.stats().maxHP - e.stats().currentHP, 7 * 2) << "ticks on to 3.5 s, still 2 a tick";
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());
}

// ---- slots ----

TEST_F(EnemyTest, TheSlotRingReservesTheNearestFreeSlotAndDoublesWhenFull) {
    Enemy& e = SpawnWith("Orc", {0, 24, 0}, [](EnemySettings& s) { s.AttackSlots = 4; });
    e.GetEnemyStats().moveSpeed = 0;
    // Set-up gives the ring a random rotation. At zero the four slots lie a quarter turn apart,
    // with slot 1 straight above the enemy and slot 2 to its left, so the answers below can be
    // foretold.
    e.slotRing().SetAngleOffset(0);
    const float r = 2.8f * e.AttackOffset();
    const engine::Vec2 c = e.transform().position().xy();
    EXPECT_NEAR(e.GetSlotPosition(1).x, c.x, 1e-4f);
    EXPECT_NEAR(e.GetSlotPosition(1).y, c.y + r, 1e-4f);
    EXPECT_EQ(e.GetAttackSlots().size(), 4u);
    EXPECT_EQ(e.ReserveClosestFreeSlot(c + engine::Vec2{0, 5}), 1);
    EXPECT_EQ(e.ReserveClosestFreeSlot(c + engine::Vec2{-5, 0.1f}), 2);

    // This ring keeps its random rotation, so the checks on it compare indices with each other or
    // with a bound and do not name the exact slot.
    Enemy& small = SpawnWith("Orc", {0, 24, 0}, [](EnemySettings& s) { s.AttackSlots = 2; });
    Character& a = Hero(ArenaClass::Tank, {-3, 24, 0});
    Character& b = Hero(ArenaClass::Melee, {3, 24, 0});
    Character& d = Hero(ArenaClass::Melee, {0, 27, 0});
    for (Character* h : {&a, &b, &d}) {
        const std::optional<int> slot = small.ReserveClosestFreeSlot(h->transform().position().xy());
        ASSERT_TRUE(slot.has_value());
        // Reserving alone names a slot; TakeSlot makes the hero its holder. The third hero
        // therefore finds both slots held.
        h->TakeSlot(small, *slot);
    }
    EXPECT_EQ(small.slotRing().size(), 4) << "the third request doubled the ring";
    EXPECT_NE(*a.movement().reservedSlotIndex(), *b.movement().reservedSlotIndex());
    // Doubling leaves slots 0 and 1 with their holders and adds 2 and 3, so the newcomer's index
    // cannot be lower than 2.
    EXPECT_GE(*d.movement().reservedSlotIndex(), 2);

    // A hero taking a second slot releases its first.
    const int first = *a.movement().reservedSlotIndex();
    int freeSlot = -1;
    for (int i = 0; i < small.slotRing().size(); ++i)
        if (!small.slotRing().HolderOf(i)) freeSlot = i;
    ASSERT_GE(freeSlot, 0);
    // Called on the enemy directly, without going through the hero's TakeSlot. One hero must never
    // block two slots, so the old one has to be freed here too.
    small.AssignSlot(freeSlot, &a);
    EXPECT_FALSE(small.slotRing().HolderOf(first)) << "released";
    EXPECT_EQ(small.slotRing().HolderOf(freeSlot), &a);
    small.FreeSlot(freeSlot);
    EXPECT_FALSE(small.slotRing().HolderOf(freeSlot));
    small.FreeSlot(99);  // absent: nothing happens
    EXPECT_FALSE(small.slotRing().Contains(99));
    // Gives the hero a slot again, so that all three are holders when the enemy dies.
    a.TakeSlot(small, freeSlot);

    // Its death makes every holder forget its slot.
    small.TakeDamage(nullptr, 10000, std::nullopt, DamageTypeEnum::FIRE);
    EXPECT_FALSE(a.movement().reservedSlotIndex().has_value());
    EXPECT_FALSE(b.movement().reservedSlotIndex().has_value());
    EXPECT_FALSE(d.movement().reservedSlotIndex().has_value());
}

// ---- numbers at the edge of the int range ----

TEST_F(EnemyTest, HealthAndDepthAtTheIntLimitsSaturateInsteadOfWrapping) {
    // A blow on health near the bottom of the range leaves the enemy dead, not healed by a wrap.
    Enemy& orc = Spawn("Orc", {3, 24, 0});
    // Only 5 above the lowest int, so taking 1000 away cannot be represented. The result has to
    // stop at the minimum, where a wrap would give a huge positive health.
    orc.GetEnemyStats().currentHP = std::numeric_limits<int>::min() + 5;
    orc.TakeDamage(nullptr, 1000, std::nullopt, DamageTypeEnum::FIRE);
    EXPECT_EQ(orc.stats().currentHP, std::numeric_limits<int>::min());
    EXPECT_TRUE(orc.isDead);

    // An enemy thrown far down draws in front of everything, far up behind, never wrapped across.
    Enemy& low = Spawn("Orc", {0, 24, 0});
    Enemy& high = Spawn("Orc", {0, 24, 0});
    low.transform().SetPosition({0, -1e30f, 0});
    high.transform().SetPosition({0, 1e30f, 0});
    // Called directly instead of through a frame step, so nothing moves the two enemies before
    // their depth is worked out.
    low.LateUpdate();  // where the depth is sorted
    high.LateUpdate();
    ASSERT_FALSE(low.presentation().spriteRenderers().empty());
    for (const auto& h : low.presentation().spriteRenderers()) {
        if (h) {
            // The order is 500 minus 500 times the height, so a huge negative height runs into the
            // upper int limit. A wrap there would turn it negative and send the lowest enemy to
            // the back.
            EXPECT_GT(h->sortingOrder, 500);
        }
    }
    for (const auto& h : high.presentation().spriteRenderers()) {
        if (h) {
            EXPECT_LT(h->sortingOrder, 500);
        }
    }
}

TEST(SaturatingInts, HoldToTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(engine::SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(engine::SaturatingSub(kMin, 1), kMin);
    // Negating the minimum gives one more than the maximum, so even subtracting from zero can
    // overflow.
    EXPECT_EQ(engine::SaturatingSub(0, kMin), kMax);
    EXPECT_EQ(engine::SaturatingMul(kMax / 2, 4), kMax);
    EXPECT_EQ(engine::SaturatingMul(kMin, 3), kMin);
    EXPECT_EQ(engine::RoundToInt(3e9f), kMax);
    EXPECT_EQ(engine::RoundToInt(-3e9f), kMin);
    // NaN has no nearest integer and converting it to int directly is undefined in C++, so the
    // helper has to settle on a value, which is 0.
    EXPECT_EQ(engine::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(engine::RoundToInt(2.5f), 2);
}

// ---- death ----

TEST_F(EnemyTest, DeathPaysOutLeavesTheListAndTheObjectGoesTwoSecondsLater) {
    // The killer is not in play, so the Orc does not turn on it, yet as the owner of the damage it
    // still earns experience.
    Character& killer = Hero(ArenaClass::Ranged, {-2, 24, 0}, false);
    Enemy& orc = Spawn("Orc", {3, 24, 0});
    // A handle is used because the object is destroyed during the test. It turns false at that
    // moment, where a plain pointer or the reference `orc` would be left dangling.
    engine::Handle<engine::GameObject> object(&orc.gameObject());
    WaveManager* waves = WaveManager::Existing();
    ASSERT_NE(waves, nullptr);
    Step();
    EXPECT_EQ(waves->EnemiesHoldingWave(), 1);
    const int xpBefore = xp->currentXP;
    orc.TakeDamage(&killer, 95, std::nullopt, DamageTypeEnum::FIRE);
    EXPECT_TRUE(orc.isDead);
    EXPECT_FALSE(Listed(orc));
    EXPECT_EQ(xp->currentXP, xpBefore + 5);
    EXPECT_EQ(killer.currentXP(), 15) << "the killer's own experience";
    EXPECT_EQ(CoinsInFlight(), 1);
    EXPECT_FALSE(orc.GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_GT(sounds.count("EnemyDie"), 0);
    const engine::Animator* anim = orc.GetComponent<engine::Animator>();
    // Either of two death animations may play, so both states are accepted.
    EXPECT_TRUE(anim->IsInState("Die") || anim->IsInState("Die2"));

    // A hit on the dead still shows, but changes nothing.
    const int hp = orc.stats().currentHP;
    orc.TakeDamage(&killer, 50, std::nullopt, DamageTypeEnum::FIRE);
    EXPECT_EQ(orc.stats().currentHP, hp);
    EXPECT_EQ(killer.currentXP(), 15);
    EXPECT_EQ(CoinsInFlight(), 1);

    // At 1.5 seconds the body still exists and is fading, and 0.6 more takes it past the
    // two-second mark. The two steps lie on either side of the removal.
    StepSeconds(1.5);
    ASSERT_TRUE(object);
    EXPECT_EQ(waves->EnemiesHoldingWave(), 1) << "a dying enemy still holds the wave";
    EXPECT_LT(orc.presentation().spriteRenderers().front()->color().a, 1) << "fading";
    StepSeconds(0.6);
    EXPECT_FALSE(object) << "removed 2 s after death";
    EXPECT_EQ(waves->EnemiesHoldingWave(), 0);
    EXPECT_EQ(coins, 10) << "the coin landed on the counter";
}

TEST_F(EnemyTest, LifestealHealsTheHitterAndALifestealKillRaisesTheTowerHealth) {
    Character& owner = Hero(ArenaClass::Melee, {-2, 24, 0}, false);
    owner.CurrentHP = 50;
    owner.GetHeroStats().Lifesteal = 50;
    Enemy& orc = Spawn("Orc", {3, 24, 0});
    orc.TakeDamage(&owner, 10, std::nullopt, DamageTypeEnum::FIRE);
    // A Lifesteal of 50 returns half of the 10 dealt, which takes the owner from 50 to 55.
    EXPECT_FLOAT_EQ(owner.CurrentHP, 55);

    GameData::SetCurrentHealth(250);
    GameData::ProjectileEffects steal;
    steal.myType = ProjectileEffectEnum::Lifesteal;
    steal.myValue = 0.1f;
    // The Orc has 75 left after this hit, so the effect is present but there is no kill.
    orc.TakeDamage(nullptr, 5, steal, DamageTypeEnum::FIRE);
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 250) << "no kill, no gain";
    orc.TakeDamage(nullptr, 500, steal, DamageTypeEnum::FIRE);
    // The gain of 9 is a tenth of the Orc's full health of 90. A tenth of the 500 dealt would have
    // given 50, and a tenth of the 75 left would have given 7.5.
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 259);
}

// ---- flying ----

TEST_F(EnemyTest, ABatWaitsWhileNoRoomStandsAndNoHeroEverPicksIt) {
    Enemy& bat = Spawn("Bat", {4, 34, 0});
    EXPECT_TRUE(bat.isFlying());
    Character& hero = Hero(ArenaClass::Melee, {0, 24, 0});
    Step(2);
    const Vec3 at = bat.transform().position();
    StepSeconds(1);
    EXPECT_EQ(bat.transform().position(), at) << "no room: it hangs where it is";
    EXPECT_FALSE(bat.HoldsWave()) << "a wave cannot hang on it";
    EXPECT_EQ(hero.AcquireClosestEnemy(), nullptr) << "heroes never pick a flier";
    Enemy& orc = Spawn("Orc", {9, 24, 0});
    EXPECT_EQ(hero.AcquireClosestEnemy(), &orc);
    // Removes the Orc before time runs on, because it would walk to the hero and hit it, and the
    // loss of health at the end has to come from the bat.
    orc.TakeDamage(nullptr, 1000, std::nullopt, DamageTypeEnum::FIRE);

    engine::GameObject& top = scene().CreateObject("TopRoom");
    top.transform().SetPosition({0, 30, 0});
    gm->CreatedRooms.emplace_back(&top.AddComponent<StandInRoom>());
    // The same bat now holds the wave without another frame: the answer depends on whether a room
    // stands at the time of asking.
    EXPECT_TRUE(bat.HoldsWave());
    StepSeconds(0.5);
    const Vec3 now = bat.transform().position();
    EXPECT_LT(now.y, at.y) << "down towards the top room's height";
    EXPECT_LT(now.x, at.x) << "and across to the hero";
    StepSeconds(5);
    // It stops once the point above the hero at the room's height is within its reach.
    const Vec3 goal{0, 30, 0};
    EXPECT_LT(Vec3::Distance(bat.transform().position(), goal), bat.stats().attackDistance);
    // The lower bound shows that it stops at the edge of its reach and does not fly on to the
    // point itself.
    EXPECT_GT(Vec3::Distance(bat.transform().position(), goal), bat.stats().attackDistance - 0.2f);
    EXPECT_TRUE(bat.isAttacking()) << "in reach of the point above the hero, it attacks";
    EXPECT_LT(hero.CurrentHP, 100);
}

// ---- drawing order ----

TEST_F(EnemyTest, LowerEnemiesDrawInFront) {
    Enemy& high = Spawn("Orc", {-3, 30, 0});
    Enemy& low = Spawn("Orc", {3, 22, 0});
    // Standing still keeps both heights fixed, so the order can be computed from the position read
    // after the steps.
    high.GetEnemyStats().moveSpeed = low.GetEnemyStats().moveSpeed = 0;
    Step(2);
    const float y = high.transform().position().y;
    int k = 0;
    // Each sprite of an enemy takes the next number after the enemy's base. At a height of 30 the
    // base is 500 - 15000 = -14500, and at 22 it is -10500, so sprites of the two enemies cannot
    // interleave.
    for (const auto& r : high.presentation().spriteRenderers())
        EXPECT_EQ(r->sortingOrder, 500 - engine::RoundToInt(500 * y) + k++);
    // The rearmost sprite of the lower enemy is compared with the foremost of the higher one,
    // which covers all their other sprites as well.
    EXPECT_GT(low.presentation().spriteRenderers().front()->sortingOrder,
              high.presentation().spriteRenderers().back()->sortingOrder);
}

// ---- bad input ----

TEST_F(EnemyTest, TheDefaultEnemyStandsInForAGroupWithoutTemplateAndBadSetUpsWarn) {
    WaveManager* waves = WaveManager::Existing();
    EXPECT_EQ(waves->defaultEnemyTemplate, kEnemyDefaultTemplate);
    EnemyGroup group;
    group.prefabKey = "";
    engine::GameObject* o = waves->SpawnEnemy(group);
    ASSERT_NE(o, nullptr);
    Enemy* e = o->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->myType(), EnemyKind::Orc);
    EXPECT_TRUE(e->initialized());

    engine::LogCapture log;
    const int hp = e->stats().maxHP;
    // Multipliers of 5 are large enough that a second set-up taking effect would show in the
    // health at once.
    e->Initialize(5, 5, 5, 0);
    EXPECT_TRUE(log.Contains("set up twice", engine::LogLevel::Warning));
    EXPECT_EQ(e->stats().maxHP, hp) << "the second set-up changes nothing";
    EnemySettings late;
    late.myType = EnemyKind::Boss;
    e->Configure(late);
    EXPECT_TRUE(log.Contains("configured after its set-up", engine::LogLevel::Warning));
    EXPECT_EQ(e->myType(), EnemyKind::Orc) << "settings given after the set-up are ignored";
    // Cleared away before the hero appears, so that nothing but the archer could lower the hero's
    // health.
    e->TakeDamage(nullptr, 10000, std::nullopt, DamageTypeEnum::FIRE);

    Character& hero = Hero(ArenaClass::Tank, {0, 24, 0});
    Enemy& archer = SpawnWith("Ranged", {3, 24, 0}, [](EnemySettings& s) {
        s.projectilePrefab = "NoSuchShot";
        s.AttackSlots = 0;
    });
    StepSeconds(0.2);
    // The attack runs even though its projectile cannot be created: the unknown name costs a
    // warning and the shot, not the routine.
    EXPECT_TRUE(archer.isAttacking());
    EXPECT_TRUE(log.Contains("NoSuchShot", engine::LogLevel::Warning));
    EXPECT_FLOAT_EQ(hero.CurrentHP, 100) << "nothing was shot";
    EXPECT_TRUE(archer.ReserveClosestFreeSlot({0, 0}).has_value());
    // A ring of zero could never grow by doubling, so it has to start from one slot for a hero to
    // get a place at all.
    EXPECT_EQ(archer.slotRing().size(), 1) << "a ring without slots offers one";
    EXPECT_TRUE(log.Contains("attack slots", engine::LogLevel::Warning));
}

// ---- a small battle ----

TEST_F(EnemyTest, EnemiesMarchOnTheTowerDieToDamageAndTheirCoinsLand) {
    WaveManager* waves = WaveManager::Existing();
    EnemyGroup group;
    group.prefabKey = "Orc";
    // Handles are kept because these enemies are destroyed before the test ends, and the last loop
    // asks each one whether it is gone.
    std::vector<engine::Handle<Enemy>> march;
    for (int i = 0; i < 4; ++i) {
        // Spawned through the wave manager, unlike in the other helpers, so the starting positions
        // are not known here and the distances have to be measured.
        engine::GameObject* o = waves->SpawnEnemy(group);
        ASSERT_NE(o, nullptr);
        march.emplace_back(o->GetComponent<Enemy>());
    }
    auto distance = [&](const Enemy& e) { return Vec3::Distance(e.transform().position(), kTower); };
    std::vector<float> start;
    for (const auto& e : march) start.push_back(distance(*e));
    StepSeconds(1.5);
    for (std::size_t i = 0; i < march.size(); ++i) {
        // Each has walked at least a unit closer, or stands in reach of the tower already.
        const Vec3 p = march[i]->transform().position();
        // Reach is tested on each axis separately, matching how an enemy stops walking along an
        // axis once it is close enough. One that began near the tower may have walked less than a
        // unit and still be right.
        const bool inReach = std::fabs(p.x - kTower.x) < march[i]->stats().attackDistance &&
                             std::fabs(p.y - kTower.y) < march[i]->stats().attackDistance;
        EXPECT_TRUE(distance(*march[i]) < start[i] - 1 || inReach) << i;
    }

    const int xpBefore = xp->currentXP;
    // No frame runs between these hits and the checks that follow, so leaving the list, paying
    // experience and launching the coin all have to happen inside TakeDamage.
    for (const auto& e : march) e->TakeDamage(nullptr, 200, std::nullopt, DamageTypeEnum::NORMAL);
    EXPECT_TRUE(em->allEnemies.empty());
    EXPECT_EQ(xp->currentXP, xpBefore + 4 * 5);
    EXPECT_EQ(CoinsInFlight(), 4);
    // Long enough for the coins to land and for the two seconds after which the bodies are
    // removed. Each of the four coins adds 10.
    StepSeconds(2.5);
    EXPECT_EQ(coins, 40) << "credited through the coin counter as each coin landed";
    EXPECT_EQ(CoinsInFlight(), 0);
    for (const auto& e : march) EXPECT_FALSE(e);
}

}  // namespace
