#include "run/player_xp_system.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "framework/pause_state.h"
#include "run/game_manager.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

class PlayerXPSystemTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        xp_ = &scene().CreateObject("PlayerXPSystem").AddComponent<PlayerXPSystem>();
        // Records every raise of both events.
        xp_->OnXPChanged.Subscribe([this](int cur, int max) { changes_.emplace_back(cur, max); });
        xp_->OnLevelUp.Subscribe(
            [this](int cur, int max, int lvl) { levelUps_.emplace_back(cur, max, lvl); });
    }
    void TearDown() override { framework::PauseState::SetQuery({}); }

    PlayerXPSystem& xp() { return *xp_; }

    PlayerXPSystem* xp_ = nullptr;
    std::vector<std::pair<int, int>> changes_;
    std::vector<std::tuple<int, int, int>> levelUps_;
};

TEST_F(PlayerXPSystemTest, StartsAtLevelOneWithTheDefaultTuning) {
    EXPECT_EQ(xp().currentXP, 0);
    EXPECT_EQ(xp().currentLevel, 1);
    EXPECT_EQ(xp().xpToNextLevel, 50);
    EXPECT_FLOAT_EQ(xp().xpScaling, 1.5f);
    EXPECT_FLOAT_EQ(xp().xpPerSecond, 5);
    EXPECT_FLOAT_EQ(xp().xpBuffer, 0);
    EXPECT_EQ(PlayerXPSystem::Instance(), &xp());
}

TEST_F(PlayerXPSystemTest, OneLargeGainLevelsUpTwiceAnnouncingTheValuesFromBeforeEachLevelUp) {
    engine::LogCapture log;
    xp().GainXP(130);

    EXPECT_EQ(xp().currentLevel, 3);
    EXPECT_EQ(xp().currentXP, 5);
    EXPECT_EQ(xp().xpToNextLevel, 112);
    const std::vector<std::tuple<int, int, int>> expectedUps{{130, 50, 1}, {80, 75, 2}};
    EXPECT_EQ(levelUps_, expectedUps);
    // The gain itself, then one change after each level-up.
    const std::vector<std::pair<int, int>> expectedChanges{{130, 50}, {80, 75}, {5, 112}};
    EXPECT_EQ(changes_, expectedChanges);
    EXPECT_EQ(log.Count("Level Up! New Level: 2"), 1);
    EXPECT_EQ(log.Count("Level Up! New Level: 3"), 1);
}

TEST_F(PlayerXPSystemTest, TheLevelUpIsAnnouncedBeforeTheLevelChanges) {
    int levelSeen = 0;
    xp().OnLevelUp.Subscribe([&](int, int, int) { levelSeen = xp().currentLevel; });
    xp().GainXP(50);
    EXPECT_EQ(levelSeen, 1);
    EXPECT_EQ(xp().currentLevel, 2);
    EXPECT_EQ(xp().currentXP, 0);
}

TEST_F(PlayerXPSystemTest, GainingNothingOnlyRaisesTheChangeEvent) {
    xp().GainXP(0);
    const std::vector<std::pair<int, int>> expected{{0, 50}};
    EXPECT_EQ(changes_, expected);
    EXPECT_TRUE(levelUps_.empty());
    EXPECT_EQ(xp().currentLevel, 1);
    EXPECT_EQ(xp().currentXP, 0);
}

TEST_F(PlayerXPSystemTest, ANegativeGainIsRefusedWithAWarning) {
    xp().GainXP(20);
    changes_.clear();
    engine::LogCapture log;
    xp().GainXP(-10);
    EXPECT_EQ(xp().currentXP, 20);
    EXPECT_TRUE(changes_.empty());
    EXPECT_TRUE(log.Contains("GainXP(-10)", engine::LogLevel::Warning));
}

TEST_F(PlayerXPSystemTest, ThresholdsGrowByHalfWithHalvesRoundedToEven) {
    // 75 x 1.5 = 112.5 -> 112, 567 x 1.5 = 850.5 -> 850, 1275 x 1.5 = 1912.5 -> 1912.
    const int table[] = {50, 75, 112, 168, 252, 378, 567, 850, 1275, 1912, 2868, 4302};
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(xp().currentLevel, level);
        ASSERT_EQ(xp().xpToNextLevel, table[level - 1]);
        xp().GainXP(xp().xpToNextLevel);
        EXPECT_EQ(xp().currentXP, 0);
    }
}

TEST_F(PlayerXPSystemTest, AThresholdThatWouldShrinkToNothingStaysAtOne) {
    xp().xpScaling = 0;
    engine::LogCapture log;
    xp().GainXP(53);  // one level at 50, then every further point is a level
    EXPECT_EQ(xp().xpToNextLevel, 1);
    EXPECT_EQ(xp().currentLevel, 5);
    EXPECT_EQ(xp().currentXP, 0);
    EXPECT_TRUE(log.Contains("kept at 1", engine::LogLevel::Warning));
}

// A run that goes on for many minutes levels up some forty times and the threshold would leave
// the int range: it stops at its cap, the levels keep coming and no surplus is lost.
TEST_F(PlayerXPSystemTest, ALongRunsThresholdStopsAtItsCapAndKeepsEverySurplus) {
    constexpr int kCap = PlayerXPSystem::kMaxThreshold;
    xp().xpToNextLevel = 1'000'000'000;  // x 1.5 is past the cap
    engine::LogCapture log;
    xp().GainXP(1'000'000'000);
    EXPECT_EQ(xp().currentLevel, 2);
    EXPECT_EQ(xp().xpToNextLevel, kCap);
    EXPECT_EQ(xp().currentXP, 0);

    // Pools just under the cap take large gains and carry the surplus over.
    xp().GainXP(kCap - 1);
    xp().GainXP(12'346);
    EXPECT_EQ(xp().currentLevel, 3);
    EXPECT_EQ(xp().currentXP, 12'345);
    xp().GainXP(kCap);
    xp().GainXP(kCap);
    EXPECT_EQ(xp().currentLevel, 5);
    EXPECT_EQ(xp().xpToNextLevel, kCap);
    EXPECT_EQ(xp().currentXP, 12'345);
    // The trickle at the cap still fills a level in twenty seconds of play.
    Step(400, 0.05);
    EXPECT_EQ(xp().currentLevel, 6);
    EXPECT_EQ(log.Count("is out of range"), 1);  // once, when the cap is reached
}

TEST_F(PlayerXPSystemTest, ResetReturnsToLevelOneAndAnnouncesTheEmptyPool) {
    xp().GainXP(140);
    xp().xpBuffer = 0.7f;
    changes_.clear();
    xp().ResetXP();
    EXPECT_EQ(xp().currentLevel, 1);
    EXPECT_EQ(xp().xpToNextLevel, 50);
    EXPECT_EQ(xp().currentXP, 0);
    EXPECT_FLOAT_EQ(xp().xpBuffer, 0);
    const std::vector<std::pair<int, int>> expected{{0, 50}};
    EXPECT_EQ(changes_, expected);
}

// The HUD subscribes when shown and may drop out in the middle of a multi-level gain.
TEST_F(PlayerXPSystemTest, AListenerMayUnsubscribeItselfDuringARaise) {
    int selfRemovingCalls = 0;
    Event<int, int, int>::Id self = 0;
    self = xp().OnLevelUp.Subscribe([&](int, int, int) {
        ++selfRemovingCalls;
        xp().OnLevelUp.Unsubscribe(self);
    });
    int laterCalls = 0;
    xp().OnLevelUp.Subscribe([&](int, int, int) { ++laterCalls; });

    xp().GainXP(130);  // two level-ups
    EXPECT_EQ(selfRemovingCalls, 1);
    EXPECT_EQ(laterCalls, 2);
    EXPECT_EQ(levelUps_.size(), 2u);
}

TEST_F(PlayerXPSystemTest, AListenerRemovedByAnEarlierOneIsNotCalledAndOneAddedMidRaiseWaitsForTheNext) {
    Event<int, int> event;
    std::vector<int> calls;
    Event<int, int>::Id second = 0;
    event.Subscribe([&](int, int) {
        calls.push_back(1);
        event.Unsubscribe(second);
        event.Subscribe([&](int, int) { calls.push_back(3); });
    });
    second = event.Subscribe([&](int, int) { calls.push_back(2); });

    event.Invoke(0, 0);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    event.Invoke(0, 0);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(PlayerXPSystemTest, AListenerBoundToADestroyedOwnerIsNeverCalled) {
    engine::GameObject& hud = scene().CreateObject("Hud");
    int calls = 0;
    xp().OnXPChanged.Subscribe(hud, [&](int, int) { ++calls; });
    xp().GainXP(1);
    EXPECT_EQ(calls, 1);
    scene().Destroy(hud);
    Step();
    xp().GainXP(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(xp().OnXPChanged.size(), 1u);  // only the fixture's recorder is left
}

TEST_F(PlayerXPSystemTest,
       AtTenFramesASecondTheTrickleCountsFiftyMillisecondsAndPaysOnePointEveryEightFrames) {
    // 5 % of 50 per second x 0.05 s = 0.125 per frame.
    Step(7, 0.1);
    EXPECT_EQ(xp().currentXP, 0);
    EXPECT_FLOAT_EQ(xp().xpBuffer, 0.875f);
    Step(1, 0.1);
    EXPECT_EQ(xp().currentXP, 1);
    EXPECT_FLOAT_EQ(xp().xpBuffer, 0);
    Step(16, 0.1);
    EXPECT_EQ(xp().currentXP, 3);
}

TEST_F(PlayerXPSystemTest, TheTrickleFillsOneLevelInTwentySecondsOfPlay) {
    // At 20 frames a second every frame counts whole: 0.125 x 400 frames = 50.
    Step(399, 0.05);
    EXPECT_EQ(xp().currentLevel, 1);
    Step(1, 0.05);
    EXPECT_EQ(xp().currentLevel, 2);
    EXPECT_EQ(xp().currentXP, 0);
}

TEST_F(PlayerXPSystemTest, TheTrickleStopsWhileTheRunIsPausedOrTimeIsFrozen) {
    bool paused = true;
    framework::PauseState::SetQuery([&] { return paused; });
    Step(100, 0.1);
    EXPECT_EQ(xp().currentXP, 0);
    EXPECT_FLOAT_EQ(xp().xpBuffer, 0);

    paused = false;
    time().SetTimeScale(0);
    Step(100, 0.1);
    EXPECT_EQ(xp().currentXP, 0);
    EXPECT_FLOAT_EQ(xp().xpBuffer, 0);
    EXPECT_TRUE(changes_.empty());

    time().SetTimeScale(1);
    Step(8, 0.1);
    EXPECT_EQ(xp().currentXP, 1);
}

TEST_F(PlayerXPSystemTest, TheRunsOwnPauseFlagStopsTheTrickle) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);  // the manager opens the menu, no run starts
    auto& gameManager = scene().CreateObject("GameManager").AddComponent<GameManager>();
    gameManager.isPaused = true;
    Step(100, 0.1);
    EXPECT_EQ(xp().currentXP, 0);
    gameManager.isPaused = false;
    Step(8, 0.1);
    EXPECT_EQ(xp().currentXP, 1);
}

TEST_F(PlayerXPSystemTest, TheTrickleScalesWithTheThresholdAndTheTimeScale) {
    xp().xpToNextLevel = 200;  // 10 points a second
    time().SetTimeScale(2);
    Step(30, 1.0 / 60.0);  // half a second of real time, a second of game time
    EXPECT_NEAR(xp().currentXP + xp().xpBuffer, 10.0f, 0.01f);
}

}  // namespace
