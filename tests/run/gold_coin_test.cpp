/*
 * Drops a coin into the built main scene, steps the clock and checks the coin's path, then the
 * credit to a balance held by the fixture. SetUp puts that balance behind the coin stub before the
 * scene loads, and Drop creates the coin and aims it at a target worth 10. One test follows the
 * flight to the gold label, the other covers a null target.
 */
#include "run/gold_coin.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/prefs/preferences.h"
#include "run/game_manager.h"
#include "run/ui_manager.h"
#include "run_fixture.h"
#include "support/sound_recorder.h"

using namespace game;

namespace {

class GoldCoinTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        stubs.Coins().coinBalance = [this] { return balance; };
        stubs.Coins().addCoins = [this](int n) { balance += n; };
        // Must be set before the scene loads: with the tutorial done, the manager opens the menu
        // and no run starts.
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
    }
    GoldCoinFly& Drop(engine::Vec3 at, engine::GameObject* target) {
        engine::GameObject* coin = scene().Instantiate(GoldCoinFly::kTemplateName, at);
        GoldCoinFly* fly = coin->GetComponent<GoldCoinFly>();
        fly->Init(target, 10);
        return *fly;
    }
    int balance = 0;
    testing_support::SoundRecorder sounds;
};

TEST_F(GoldCoinTest, TheCoinHopsThenArcsOntoTheCounterAndCreditsOnArrival) {
    engine::GameObject* label = UIManager::Existing()->GetGoldTarget();
    ASSERT_NE(label, nullptr);
    const engine::Vec3 start{-2, 22, 0};
    GoldCoinFly& fly = Drop(start, label);
    // Arrival destroys the coin, so the last check needs a handle that turns false; the reference
    // would dangle by then.
    engine::Handle<engine::GameObject> coin(&fly.gameObject());
    const engine::Vec3 target = fly.worldTarget;
    EXPECT_EQ(target, UiObjectToWorld(*label));
    // The counter is at the top right of the screen.
    EXPECT_GT(target.x, start.x);
    EXPECT_GT(target.y, start.y);

    StepSeconds(0.2);
    // The hop is measured from a base 1.05 below the drop point: from y 22 it peaks at 20.95 + 1.5
    // = 22.45, then is back at 20.95 after 0.4 s.
    EXPECT_NEAR(coin->transform().position().y, start.y - 1.05f + 1.5f, 0.05f);
    StepSeconds(0.2);
    EXPECT_NEAR(coin->transform().position().y, start.y - 1.05f, 0.05f);

    StepSeconds(0.4);  // half of the flight: the straight line's midpoint, lifted by 2
    const engine::Vec3 from = start - engine::Vec3{0, 1.05f, 0};
    EXPECT_NEAR(coin->transform().position().x, (from.x + target.x) / 2, 0.25f);
    EXPECT_NEAR(coin->transform().position().y, (from.y + target.y) / 2 + 2, 0.25f);
    EXPECT_EQ(balance, 0);

    StepSeconds(0.35);
    EXPECT_EQ(balance, 10);
    ASSERT_FALSE(sounds.names().empty());
    EXPECT_EQ(sounds.names().back(), "Coin");
    EXPECT_FALSE(coin);  // destroyed on arrival
}

TEST_F(GoldCoinTest, ACoinWithNowhereToGoStillLandsAndCredits) {
    GoldCoinFly& fly = Drop({0, 22, 0}, nullptr);
    EXPECT_GT(fly.worldTarget.y, 40);  // off the top of the screen
    StepSeconds(1.3);
    EXPECT_EQ(balance, 10);
}

}  // namespace
