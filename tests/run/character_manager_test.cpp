/*
 * Checks how heroes are spawned into the loaded main scene: where they are placed, which set-up
 * calls they get and in what order, how the arrival animation runs, and what happens when the data
 * names no usable template. A recording hero registered as a template stands in for a real one, so
 * the spawn path runs unchanged while its calls can be read back.
 */
#include "run/character_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run_fixture.h"
#include "support/sound_recorder.h"

using namespace game;

namespace {

// Keeps the set-up calls in one list, so a test can check their order as well as their presence.
class RecordingHero : public CharacterBase {
public:
    void TakeDamage(float) override {}
    void SetCharacterAnimatorEnabled(bool enabled) override {
        calls.push_back(enabled ? "anim-on" : "anim-off");
    }
    void Init(const CharacterData& data) override { calls.push_back("init:" + data.Name); }
    std::vector<std::string> calls;
};

class CharacterManagerTest : public run_testing::RunTest {
protected:
    // The templates and the tutorial preference are set before the main scene loads, so they are
    // already in place when its objects start.
    void SetUp() override {
        RunTest::SetUp();
        rt().catalog().RegisterTemplate("TestHero",
                                        [](engine::GameObject& root) { root.AddComponent<RecordingHero>(); });
        rt().catalog().RegisterTemplate("NotAHero", [](engine::GameObject&) {});
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
        data.Name = "Wizard";
        data.heroPrefab = "TestHero";
    }
    CharacterManager& cm() { return *CharacterManager::Existing(); }
    CharacterData data;
};

TEST_F(CharacterManagerTest, AHeroIsSetUpUnderTheContainerWhereItWasAskedFor) {
    testing_support::SoundRecorder sounds;
    CharacterBase* hero = cm().SpawnCharacter(data, {1.5f, 26, 0});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->gameObject().parent(), GameManager::Existing()->Container.Get());
    EXPECT_EQ(hero->transform().position(), (engine::Vec3{1.5f, 26, 0}));
    // The animator must be off before Init runs, and the exact list shows it is not switched back
    // on during the spawn.
    EXPECT_EQ(static_cast<RecordingHero*>(hero)->calls,
              (std::vector<std::string>{"anim-off", "init:Wizard"}));
    EXPECT_EQ(sounds.names(), std::vector<std::string>{"SpawnCharacter"});
}

TEST_F(CharacterManagerTest, TheArrivalPopPlaysInRealTimeAndSettlesAtPointEightyFive) {
    CharacterBase* hero = cm().SpawnCharacter(data, {0, 26, 0});
    ASSERT_NE(hero, nullptr);
    rt().time().SetTimeScale(0);  // a card offer is up
    // With time scale 0, scaled time stands still, so reaching 1.2 and then 0.85 proves the pop
    // uses real time.
    StepSeconds(0.22);
    EXPECT_NEAR(hero->transform().localScale.x, 1.2f, 0.03f);
    StepSeconds(0.3);
    EXPECT_NEAR(hero->transform().localScale.x, 0.85f, 1e-4f);
    EXPECT_NEAR(hero->transform().localScale.y, 0.85f, 1e-4f);
}

TEST_F(CharacterManagerTest, RandomSpawnsStayNearTheTowerAboveTheLeftAnchor) {
    engine::Random::Seed(9);
    const float ref = EnemyManager::Existing()->HeroSpawnReferenceY();
    float minX = 9, maxX = -9, minY = 99, maxY = -99;
    for (int i = 0; i < 400; ++i) {
        CharacterBase* hero = cm().SpawnCharacter(data);
        ASSERT_NE(hero, nullptr);
        const engine::Vec3 p = hero->transform().position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y - ref);
        maxY = std::max(maxY, p.y - ref);
        EXPECT_EQ(p.z, 0);
    }
    EXPECT_GE(minX, -2);
    EXPECT_LE(maxX, 2);
    EXPECT_GE(minY, 0);
    EXPECT_LE(maxY, 4);
    // The whole square is used, not a corner of it.
    EXPECT_LT(minX, -1.8f);
    // With 400 even draws, missing an outer strip of 0.2 in a width of 4 is practically
    // impossible, and the seed makes the run repeatable.
    EXPECT_GT(maxX, 1.8f);
    EXPECT_LT(minY, 0.2f);
    EXPECT_GT(maxY, 3.8f);
}

TEST_F(CharacterManagerTest, DataWithoutAHeroTemplateSpawnsNothing) {
    engine::LogCapture log;
    data.heroPrefab = "";
    EXPECT_EQ(cm().SpawnCharacter(data, {0, 26, 0}), nullptr);
    data.heroPrefab = "Missing";
    EXPECT_EQ(cm().SpawnCharacter(data, {0, 26, 0}), nullptr);
    data.heroPrefab = "NotAHero";
    EXPECT_EQ(cm().SpawnCharacter(data, {0, 26, 0}), nullptr);
    // Two of the three names find no template. NotAHero does build an object, but without a
    // CharacterBase, and gets its own error.
    EXPECT_EQ(log.Count("Hero \"Wizard\" has no template"), 2);
    EXPECT_TRUE(log.Contains("carries no hero", engine::LogLevel::Error));
}

}  // namespace
