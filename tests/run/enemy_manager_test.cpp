/*
 * Checks how the enemy manager keeps its list of enemies and draws a random target from it.
 * Enemies that no created hero aims at come first; when all are aimed at, the draw falls back to
 * the whole list. The tests register simple enemies and heroes by hand and count many seeded draws
 * to judge how evenly they fall.
 */
#include "run/enemy_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "run/game_manager.h"
#include "run_fixture.h"

using namespace game;

namespace {

class StillEnemy : public EnemyBase {
public:
    void Initialize(float, float, float, int) override {}
};

class AimingHero : public CharacterBase {
public:
    void TakeDamage(float) override {}
};

class EnemyManagerTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
    }
    EnemyManager& em() { return *EnemyManager::Existing(); }

    StillEnemy& AddEnemy() {
        StillEnemy& e = scene().CreateObject("Enemy").AddComponent<StillEnemy>();
        em().AddEnemy(e);
        return e;
    }
    // The hero must be added to CreatedCharacters, since its Target counts only through that list.
    // A null target stands for a hero aiming at nobody.
    void HeroAiming(EnemyBase* at) {
        AimingHero& h = scene().CreateObject("Hero").AddComponent<AimingHero>();
        h.Target = at;
        GameManager::Existing()->CreatedCharacters.emplace_back(&h);
    }
    // How often each enemy is drawn in n tries.
    std::map<EnemyBase*, int> Draws(int n) {
        std::map<EnemyBase*, int> counts;
        for (int i = 0; i < n; ++i) ++counts[em().GetRandomNoTarget()];
        return counts;
    }
};

TEST_F(EnemyManagerTest, NoEnemyYieldsNone) {
    EXPECT_EQ(em().GetRandomNoTarget(), nullptr);
}

TEST_F(EnemyManagerTest, EnemiesNobodyAimsAtArePreferredAndDrawnEvenly) {
    engine::Random::Seed(5);
    StillEnemy& a = AddEnemy();
    StillEnemy& b = AddEnemy();
    StillEnemy& c = AddEnemy();
    HeroAiming(&a);
    HeroAiming(nullptr);
    auto counts = Draws(3000);
    // count() is used because the index operator would insert the missing enemy with a zero.
    EXPECT_EQ(counts.count(&a), 0u);
    // The spread of an even draw here is about 27, so a margin of 150 leaves ample room.
    EXPECT_NEAR(counts[&b], 1500, 150);
    EXPECT_NEAR(counts[&c], 1500, 150);
}

TEST_F(EnemyManagerTest, WhenEveryEnemyIsAimedAtAnyEnemyIsDrawn) {
    engine::Random::Seed(6);
    StillEnemy& a = AddEnemy();
    StillEnemy& b = AddEnemy();
    HeroAiming(&a);
    HeroAiming(&b);
    auto counts = Draws(2000);
    EXPECT_NEAR(counts[&a], 1000, 120);
    EXPECT_NEAR(counts[&b], 1000, 120);
    EXPECT_EQ(counts.count(nullptr), 0u);
}

TEST_F(EnemyManagerTest, RemovedAndDestroyedEnemiesAreNoLongerCandidates) {
    StillEnemy& a = AddEnemy();
    StillEnemy& b = AddEnemy();
    em().AddEnemy(a);  // listed once however often it is added
    EXPECT_EQ(em().allEnemies.size(), 2u);
    em().RemoveEnemy(&a);
    EXPECT_EQ(em().allEnemies.size(), 1u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(em().GetRandomNoTarget(), &b);
    // No RemoveEnemy call this time: after one step a destroyed enemy must drop out of the draw by
    // itself.
    scene().Destroy(b.gameObject());
    Step();
    EXPECT_EQ(em().GetRandomNoTarget(), nullptr);
}

TEST_F(EnemyManagerTest, TheSceneAnchorsAreSet) {
    ASSERT_TRUE(em().towerTarget);
    ASSERT_TRUE(em().leftSpawnPoint);
    ASSERT_TRUE(em().rightSpawnPoint);
    EXPECT_LT(em().leftSpawnPoint->transform().position().x, em().towerTarget->transform().position().x);
    EXPECT_GT(em().rightSpawnPoint->transform().position().x, em().towerTarget->transform().position().x);
    // Random hero spawns measure their height from this value, so moving the left anchor moves
    // them too.
    EXPECT_FLOAT_EQ(em().HeroSpawnReferenceY(), em().leftSpawnPoint->transform().position().y);
}

}  // namespace
