// A battle's big moment drawn offscreen: killed enemies throw coins that scatter, home in on the
// coin counter and bounce its coin as they arrive, while a blast shakes the view. Set
// GARRIVON_SCENE_OUT to a folder to keep the frames ("coins_000.png", ...).
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "feedback/feedback_manager.h"
#include "feedback/scale_effect.h"
#include "run/ui_manager.h"
#include "run/wave_manager.h"
#include "support/game_scene_render_test.h"
#include "units/enemy.h"

using namespace game;

namespace {

class CoinBurstRenderTest : public render_testing::GameSceneRenderTest {
protected:
    // Set in the constructor body, which runs after the base constructor and before SetUp.
    CoinBurstRenderTest() {
        launchLevel = "level1_waves.json";
        withOffers = false;
    }
    // Keeps every second frame. The index is the caller's, so numbering continues across calls: 8
    // frames write 000 to 003, and the next 70 write 004 to 038.
    void StepAndKeep(int frames, int& index) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (i % 2 == 1) continue;
            char name[32];
            std::snprintf(name, sizeof name, "coins_%03d.png", index++);
            Keep(name);
        }
    }
};

TEST_F(CoinBurstRenderTest, KilledEnemiesThrowCoinsThatHomeInOnTheCounterWhileTheBlastShakesTheView) {
    engine::Random::Seed(7);
    WaveManager& waves = *WaveManager::Existing();
    // Handles, because 40 frames pass before the enemies are killed; one that vanished meanwhile
    // is skipped instead of dereferenced, and the coin count below then falls short.
    std::vector<engine::Handle<Enemy>> enemies;
    for (int i = 0; i < 6; ++i)
        if (engine::GameObject* e = waves.SpawnEnemy(EnemyGroup{}))
            enemies.emplace_back(e->GetComponent<Enemy>());
    ASSERT_EQ(enemies.size(), 6u);
    Step(40);
    UIManager& ui = *UIManager::Existing();
    ASSERT_NE(ui.coinBurst.Get(), nullptr);
    engine::ParticleSystem& coins = *ui.coinBurst->GetComponent<engine::ParticleSystem>();
    engine::GameObject& counterCoin = *ui.coinBurst->particleDestination.Get();

    int frame = 0;
    for (const engine::Handle<Enemy>& enemy : enemies)
        if (enemy) enemy->Die();
    FeedbackManager::Punch(FeedbackManager::Impact::Huge);
    Step();
    // Checked one frame after the deaths, before coins can arrive and leave the count.
    EXPECT_EQ(coins.particleCount(), 6 * UIManager::kBurstCoins);
    StepAndKeep(8, frame);
    EXPECT_NE(engine::Camera::Main()->viewOffset, (engine::Vec2{0, 0})) << "the blast shakes the view";

    StepAndKeep(70, frame);
    EXPECT_EQ(coins.particleCount(), 0) << "every coin reached the counter";
    // Coins may land together, so at least one bounce is required and not one per coin.
    EXPECT_GE(ui.coinBurst->bounceCount(), 1);
    EXPECT_NE(counterCoin.GetComponent<ScaleEffect>(), nullptr) << "the counter's coin bounced";
    // The shake was visible after 9 frames; after 79 the view must be back exactly at rest, with
    // no offset left over.
    EXPECT_EQ(engine::Camera::Main()->viewOffset, (engine::Vec2{0, 0}));
}

}  // namespace
