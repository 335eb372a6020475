// The shipped balance against the first level: the three heroes of a fresh roster, with no card
// help, must hold the waves where every auto-played run used to be lost.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "run/character_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/wave_manager.h"
#include "run_fixture.h"

using namespace game;

namespace {

class OpeningTeamTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        PlayWithoutOffers();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
    }

    int LivingHeroes() const {
        int n = 0;
        for (const auto& hero : GameManager::Existing()->CreatedCharacters)
            if (hero && !hero->IsDead) ++n;
        return n;
    }
};

TEST_F(OpeningTeamTest, TheStartingHeroesHoldTheFirstThreeWavesOfLevelOne) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        LoadMainScene();
        GameManager& gm = *GameManager::Existing();
        gm.Init("level1_waves.json");
        gm.SetSpeed(10);
        int spawned = 0;
        for (const CharacterDataPtr& hero : GameData::Existing()->allCharacters)
            if (hero && hero->StartingHero && CharacterManager::Existing()->SpawnCharacter(*hero)) ++spawned;
        ASSERT_GE(spawned, 2);
        const WaveManager& waves = *WaveManager::Existing();
        // Until the first three waves have had their time; they do not wait for the last enemy.
        const bool reached = StepUntil([&] { return waves.currentWaveIndex >= 3 || LivingHeroes() == 0; }, 30);
        EXPECT_TRUE(reached);
        EXPECT_GE(waves.currentWaveIndex, 3);
        EXPECT_GT(LivingHeroes(), 0);
    }
}

}  // namespace
