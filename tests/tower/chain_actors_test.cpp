// The chain abilities' routines and the actors they send out: where and when they appear, how they
// move, whom they hurt and when they go.
#include "tower/chain_actors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chain_fixture.h"
#include "engine/core/random.h"
#include "engine/physics/collider_2d.h"
#include "feedback/feedback_manager.h"
#include "feedback/sound_manager.h"
#include "tower/chain_content.h"

using namespace game;
using chain_testing::ChainTest;
using chain_testing::kRecorder;
using chain_testing::Spawned;
using engine::Vec3;

namespace {

// Adds to the chain fixture a record of the effects played, sturdy enemies whose lost health can
// be read off, and a way to put a single actor into the scene without the ability that sends it.
class ChainActorTest : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        // Set after the base SetUp, so only sounds from here on are counted. ChainTest::TearDown
        // empties the hook, which captures this fixture.
        SoundManager::onPlayed = [this](const SoundManager::PlayRecord& r) { sounds.push_back(r.clipName); };
    }
    template <class T>
    T& Actor(const char* templateName, Vec3 at) {
        // The check below is an EXPECT because gtest's fatal assertions only work in functions
        // that return void.
        engine::GameObject* o = SpawnChainActor(templateName, at);
        EXPECT_NE(o, nullptr) << templateName;
        return *o->GetComponent<T>();
    }
    // A frozen enemy with health to spare.
    Enemy& Foe(Vec3 at) {
        Enemy& e = SpawnEnemy("Orc", at);
        // With no evasion, the checks on lost health don't hang on a dodge. Maximum and current
        // health are set together, as `Lost` counts down from 1000.
        e.GetEnemyStats().Evasion = 0;
        e.GetEnemyStats().maxHP = e.GetEnemyStats().currentHP = 1000;
        return e;
    }
    // Holds only for enemies made by `Foe`, which start at 1000.
    static int Lost(const Enemy& e) { return 1000 - static_cast<int>(e.stats().currentHP); }
    // A hit of an ability's damage: as it is, or a critical one.
    static bool IsHitOf(int lost, int base) {
        // The cast cuts off the fraction. A base of 10 accepts 10 or 13, a base of 50 accepts 50
        // or 65.
        return lost == base || lost == static_cast<int>(static_cast<float>(base) * 1.3f);
    }
    int Sounded(std::string_view name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
    std::vector<std::string> sounds;
};

// The first pair comes with the activation itself, then one pair each half second. By 4.4 s the
// pairs of 0 to 4.0 s are out, 9 x 2 = 18; the tenth comes at 4.5 s and ends the row.
TEST_F(ChainActorTest, ThePoisonRowWidensByOneOnBothSidesEveryHalfSecond) {
    BloodSpecialAbility poison;
    poison.poisonPrefab = kRecorder;
    poison.roomBase = {0, 24, 0};
    const Vec3 centre = poison.SpawnPoint();
    poison.Activate(chains());
    EXPECT_EQ(Spawned::positions.size(), 2u);
    StepSeconds(4.4);
    EXPECT_EQ(Spawned::positions.size(), 18u);
    StepSeconds(0.2);
    ASSERT_EQ(Spawned::positions.size(), 20u);
    StepSeconds(2);
    EXPECT_EQ(Spawned::positions.size(), 20u);

    std::vector<float> left, right;
    for (const Vec3& p : Spawned::positions) {
        EXPECT_FLOAT_EQ(p.y, centre.y);
        (p.x < centre.x ? left : right).push_back(std::fabs(p.x - centre.x));
    }
    // The distances are compared in the order of spawning, so this also checks that the row grows
    // outwards from the centre without gaps.
    const std::vector<float> distances{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(left, distances);
    EXPECT_EQ(right, distances);
}

TEST_F(ChainActorTest, TheFireballRainDropsFiveToTwentyMeteoritesInsideItsArea) {
    FireballRainAbility rain;
    rain.fireballPrefab = kRecorder;
    const Vec3 centre = rain.SpawnPoint();
    // Both start outside the allowed 5 to 20, so the first seed replaces them.
    std::size_t fewest = 100, most = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        Spawned::positions.clear();
        rain.Activate(chains());
        // Has to outlast the rain, or late meteorites of one seed would be counted under the next.
        StepSeconds(2.5);
        const std::size_t n = Spawned::positions.size();
        EXPECT_GE(n, 5u) << "seed " << seed;
        EXPECT_LE(n, 20u) << "seed " << seed;
        fewest = std::min(fewest, n);
        most = std::max(most, n);
        for (const Vec3& p : Spawned::positions) {
            // The spawn point is the middle of the area, so a meteorite may lie half its size away
            // to either side.
            EXPECT_LE(std::fabs(p.x - centre.x), rain.spawnAreaSize.x / 2);
            EXPECT_LE(std::fabs(p.y - centre.y), rain.spawnAreaSize.y / 2);
        }
    }
    EXPECT_LT(fewest, most);  // the delays are drawn, so the count varies
}

struct ChariotCase {
    const char* name;
    Vec3 direction;
    // The chariot starts at x = 0, so this is also its expected x after one second.
    float dxPerSecond;
    bool mirrored;
};

class ChariotTest : public ChainActorTest, public testing::WithParamInterface<ChariotCase> {};

TEST_P(ChariotTest, DrivesAtItsSpeedFacingItsWayAndGoesAfterItsDuration) {
    const ChariotCase& c = GetParam();
    auto& chariot = Actor<HorseChariot>(kChariotTemplate, {0, 25, 0});
    chariot.Init(c.direction);
    // The chariot destroys itself, so its end is read from the handle; the reference must not be
    // used after that.
    engine::Handle<HorseChariot> handle(&chariot);
    EXPECT_EQ(chariot.transform().localScale.x < 0, c.mirrored);
    StepSeconds(1);
    EXPECT_NEAR(chariot.transform().position().x, c.dxPerSecond, 0.2f);
    EXPECT_FLOAT_EQ(chariot.transform().position().y, 25);
    // 4.9 s in all, and 5.1 s after the next wait, which brackets a duration of 5 s.
    StepSeconds(3.9);
    EXPECT_TRUE(handle);
    StepSeconds(0.2);
    EXPECT_FALSE(handle);
}

// Directions of length 3 and 0.5 both give 10 units a second, so only the sign counts. A zero
// direction stands still unmirrored, yet lasts just as long.
INSTANTIATE_TEST_SUITE_P(Chains, ChariotTest,
                         testing::Values(ChariotCase{"Right", {3, 0, 0}, 10, false},
                                         ChariotCase{"Left", {-0.5f, 0, 0}, -10, true},
                                         ChariotCase{"Nowhere", {0, 0, 0}, 0, false}),
                         [](const testing::TestParamInfo<ChariotCase>& info) { return info.param.name; });

TEST_F(ChainActorTest, TheArenaAbilitySendsOneChariotEachWayThatHurtsWhatItMeets) {
    Enemy& right = Foe({4, 25.2f, 0});
    Enemy& left = Foe({-4, 25.2f, 0});
    ArenaSpecialAbility charge;
    charge.chariotPrefab = kChariotTemplate;
    charge.Activate(chains());
    // Looked up with no step in between: both chariots are there as soon as `Activate` returns.
    const auto chariots = scene().FindObjectsOfType<HorseChariot>();
    ASSERT_EQ(chariots.size(), 2u);
    StepSeconds(1);
    EXPECT_TRUE(IsHitOf(Lost(right), 10)) << Lost(right);
    EXPECT_TRUE(IsHitOf(Lost(left), 10)) << Lost(left);
}

TEST_F(ChainActorTest, AMeteoritePassesThroughAHeroWithASoundAndBurstsOnTheFirstEnemy) {
    Character& hero = HeroOf(RoomType::Magic, "Hero", {8, 27, 0});
    // `HeroOf` adds no collider itself, and the meteorite needs one to meet.
    hero.gameObject().AddComponent<engine::BoxCollider2D>().SetSize({0.8f, 1});
    Enemy& below = Foe({8, 24, 0});
    auto& meteor = Actor<FallingMeteorite>(kChainMeteorTemplate, {8, 30, 0});
    meteor.transform().localRotation = 0;  // straight down
    engine::Handle<FallingMeteorite> handle(&meteor);
    EXPECT_GE(meteor.fallSpeed, 10);
    EXPECT_LE(meteor.fallSpeed, 20);

    while (handle && handle->transform().position().y > 26) Step();
    ASSERT_TRUE(handle);  // through the hero
    EXPECT_EQ(Sounded("MeteoriteExplosion"), 1);
    EXPECT_FALSE(FeedbackManager::Existing() && FeedbackManager::Existing()->isShaking());
    // Bounded to a second, so a meteorite that never bursts fails the test instead of hanging it.
    // Two units at a speed of 10 or more need about 0.2 s.
    for (int i = 0; i < 60 && handle; ++i) Step();
    EXPECT_FALSE(handle);  // burst on the enemy, shaking the view
    ASSERT_NE(FeedbackManager::Existing(), nullptr);
    EXPECT_TRUE(FeedbackManager::Existing()->isShaking());
    EXPECT_TRUE(IsHitOf(Lost(below), 10)) << Lost(below);
    EXPECT_EQ(Sounded("MeteoriteExplosion"), 2);
}

TEST_F(ChainActorTest, AMeteoriteThatMeetsNoEnemyFallsSilentlyPastTheTowerAndBurstsOnTheGround) {
    // Straight down the tower's centre column, past its free cells.
    auto& meteor = Actor<FallingMeteorite>(kChainMeteorTemplate, {0, 33, 0});
    meteor.transform().localRotation = 0;
    engine::Handle<FallingMeteorite> handle(&meteor);
    // Even at the lowest speed of 10 this is a fall of 18 units, from 33 down to 15.
    StepSeconds(1.8);
    EXPECT_FALSE(handle);
    // The one sound is the burst on the ground, so nothing on the way down made any.
    EXPECT_EQ(Sounded("MeteoriteExplosion"), 1);
}

TEST_F(ChainActorTest, APoisonCloudHurtsAnEnemyOncePerEntry) {
    auto& cloud = Actor<BloodPoison>(kPoisonTemplate, {0, 25, 0});
    EXPECT_EQ(Sounded("SmokeBomb"), 1);
    Enemy& foe = Foe({3, 25, 0});
    Step(2);
    // Three units off is outside the cloud, so the damage below comes from moving in and not from
    // the cloud's appearing.
    EXPECT_EQ(Lost(foe), 0);
    foe.transform().SetPosition({0.2f, 25, 0});
    Step(3);
    const int first = Lost(foe);
    EXPECT_TRUE(IsHitOf(first, 50)) << first;
    Step(20);
    EXPECT_EQ(Lost(foe), first);  // standing in it hurts no more
    foe.transform().SetPosition({3, 25, 0});
    Step(3);
    foe.transform().SetPosition({0, 25, 0});
    Step(3);
    // Only asks for more than before, as the second hit may be plain or critical whatever the
    // first one was.
    EXPECT_GT(Lost(foe), first);
    (void)cloud;
}

TEST_F(ChainActorTest, APlaneDropsFourBombsAsItCrosses) {
    // A plane as the description has it (speed 10, duration 5, a bomb every 1.25 s) with bombs that
    // only record where and when they fell.
    rt().catalog().RegisterTemplate("Test_Plane", [](engine::GameObject& root) {
        root.AddComponent<ArmyPlane>().bombPrefab = kRecorder;
    });
    auto& plane = Actor<ArmyPlane>("Test_Plane", {-10, 34, 0});
    engine::Handle<ArmyPlane> handle(&plane);
    StepSeconds(5.1);
    EXPECT_FALSE(handle);
    // Drops come at 0, 1.25, 2.5 and 3.75 s; a fifth would fall due at 5 s, when the plane goes.
    ASSERT_EQ(Spawned::times.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const double t = 1.25 * static_cast<double>(i);
        // Measured from the first bomb, because the game clock was already running when the plane
        // appeared. The expected x are -10, 2.5, 15 and 27.5.
        EXPECT_NEAR(Spawned::times[i] - Spawned::times[0], t, 0.02);
        EXPECT_NEAR(Spawned::positions[i].x, -10 + 10 * t, 0.2);
        EXPECT_FLOAT_EQ(Spawned::positions[i].y, 34);
    }
}

}  // namespace
