/*
 * Runs the gold counter of the main scene against a balance held by the fixture. AddGold credits
 * the balance at once, while the label counts up to it over the next frames, swelling and turning
 * gold on the way. With no count running, the label follows the balance, so coins spent elsewhere
 * show as well. The tests therefore check the balance straight after the call and the label only
 * after stepping.
 */
#include "run/ui_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "run/game_manager.h"
#include "run_fixture.h"

using namespace game;

namespace {

class UIManagerTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        // Comes first because it clears the run seams; the coin stubs are filled in after that.
        RunTest::SetUp();
        stubs.Coins().coinBalance = [this] { return balance; };
        stubs.Coins().addCoins = [this](int n) { balance += n; };
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
        Step();
    }
    UIManager& ui() { return *UIManager::Existing(); }
    engine::ui::Text& label() { return *ui().goldLabel; }
    int balance = 100;
};

TEST_F(UIManagerTest, TheCounterShowsTheBalanceFromTheStart) {
    EXPECT_EQ(label().text(), "100");
    EXPECT_NE(ui().GetGoldTarget(), nullptr);
}

TEST_F(UIManagerTest, AddGoldCreditsAtOnceAndCountsUpThePoppingLabel) {
    ui().AddGold(10);
    EXPECT_EQ(balance, 110);
    const engine::Color gold{1, 0.8f, 0.2f, 1};
    EXPECT_EQ(label().color(), gold);

    Step(2);
    // Two frames in, the count is under way: above the old 100 and still short of 110.
    EXPECT_GT(ui().displayedGold(), 100);
    EXPECT_LT(ui().displayedGold(), 110);
    StepSeconds(0.13);
    EXPECT_NEAR(label().gameObject().transform().localScale.x, 1.6f, 0.1f);

    StepSeconds(0.3);
    EXPECT_EQ(label().text(), "110");
    EXPECT_FLOAT_EQ(label().gameObject().transform().localScale.x, 1);
    EXPECT_EQ(label().color(), engine::Color::White());
}

TEST_F(UIManagerTest, CoinsSpentElsewhereShowOnTheCounterAfterAnyCountRuns) {
    ui().AddGold(10);
    // The balance goes 100, 110, 50. The label first finishes its climb and only then drops to 50.
    balance -= 60;  // a purchase while the count runs
    Step(2);
    EXPECT_GT(ui().displayedGold(), 100);  // the count is not cut short
    StepSeconds(0.5);
    EXPECT_EQ(label().text(), "50");

    balance = 20;
    Step();
    EXPECT_EQ(label().text(), "20");
}

TEST_F(UIManagerTest, ABalanceAtTheIntLimitStaysThereOnTheLabel) {
    // Replaces the fixture's plain addition, which would overflow int here: the maximum less 3,
    // plus 10, has to stop at the maximum.
    stubs.Coins().addCoins = [this](int n) { balance = engine::SaturatingAdd(balance, n); };
    balance = std::numeric_limits<int>::max() - 3;
    ui().AddGold(10);
    StepSeconds(0.6);
    EXPECT_EQ(label().text(), std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(UIManagerTest, ASecondCoinRestartsTheCountFromTheNewBalance) {
    ui().AddGold(10);
    Step(3);
    ui().AddGold(10);
    EXPECT_EQ(balance, 120);
    Step();
    // The second coin starts its count at 110, the balance before it was credited, and ends at
    // 120.
    EXPECT_GE(ui().displayedGold(), 110);  // counts on from the balance, not back from 100
    StepSeconds(0.5);
    EXPECT_EQ(label().text(), "120");
    EXPECT_FLOAT_EQ(label().gameObject().transform().localScale.x, 1);
}

TEST_F(UIManagerTest, WithoutAConnectedBalanceCoinsAreStillCounted) {
    // Disconnects the coin seam for this test alone; TearDown puts the saved seams back.
    GameManager::seams.coins = nullptr;
    // The fixture's 100 is out of reach now, so the check is on the gain of 20 over whatever was
    // there before.
    const int before = UIManager::CoinBalance();
    ui().AddGold(10);
    ui().AddGold(10);
    EXPECT_EQ(UIManager::CoinBalance(), before + 20);
    StepSeconds(0.5);
    EXPECT_EQ(ui().displayedGold(), before + 20);
}

}  // namespace
