// The run, started on the real game content, keeps its roster, coins, level and settings in the
// persistent player data.
#include "meta/meta_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/currency.h"
#include "meta/hero_roster_store.h"
#include "meta/player_data.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"

namespace {

using game::GameData;
using game::GameManager;
using game::PlayerData;

class MetaContentTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);  // the menu: no run starts by itself
        subscription_ = PlayerData::OnValueChanged.Subscribe([this] { ++notifications; });
    }
    void TearDown() override {
        PlayerData::OnValueChanged.Unsubscribe(subscription_);
        RunTest::TearDown();
    }
    std::string Roster() { return rt().preferences().GetString("HeroStates", "<absent>"); }

    int notifications = 0;

private:
    game::Notification::Subscription subscription_ = 0;
};

TEST_F(MetaContentTest, AFirstStartSeedsTheRosterIntoTheStore) {
    LoadMainScene();
    Step();
    const GameData& data = *GameData::Existing();
    if (data.allCharacters.empty()) GTEST_SKIP() << "no hero data shipped";
    ASSERT_EQ(data.myHeroStates.size(), data.allCharacters.size());
    // What was seeded is what is stored, hero for hero.
    const std::vector<game::PlayerCharacterState> stored = game::HeroRosterStore::Load({});
    ASSERT_EQ(stored.size(), data.myHeroStates.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].characterName, data.allCharacters[i]->Name);
        EXPECT_EQ(stored[i].status, data.myHeroStates[i].status);
        EXPECT_EQ(stored[i].level, 1);
    }
    EXPECT_EQ(Roster().rfind(R"({"heroStates":[{"characterName":")", 0), 0u) << Roster();
}

TEST_F(MetaContentTest, AStoredRosterIsLoadedWithoutItsRemovedHeroesAndNotReseeded) {
    const std::string stored = R"({"heroStates":[{"characterName":"Retired Hero","status":2,"level":7},)"
                               R"({"characterName":"Wizard","status":2,"level":3}]})";
    rt().preferences().SetString("HeroStates", stored);
    LoadMainScene();
    Step();
    const GameData& data = *GameData::Existing();
    if (!data.GetCharacterData("Wizard")) GTEST_SKIP() << "no Wizard shipped";
    ASSERT_EQ(data.myHeroStates.size(), 1u);
    EXPECT_EQ(data.myHeroStates[0].characterName, "Wizard");
    EXPECT_EQ(data.myHeroStates[0].level, 3);
    EXPECT_EQ(Roster(), stored);  // loading rewrote nothing
}

TEST_F(MetaContentTest, TheRunReadsAndWritesTheSameValuesAsTheScreens) {
    LoadMainScene();
    notifications = 0;

    // Coins: the run's balance is the persistent one, and a landed coin notifies the counters.
    ASSERT_TRUE(GameManager::seams.coins);
    EXPECT_EQ(GameManager::seams.Coins().CoinBalance(), 750);
    GameManager::seams.Coins().AddCoins(10);
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins), 760);
    EXPECT_EQ(rt().preferences().GetString("PlayerData:currencyContainers", ""),
              R"({"list":[{"currencyType":0,"amount":760}]})");
    EXPECT_EQ(notifications, 1);

    // The selected level.
    PlayerData::Levels::SelectedLevelIdx.Set(4);
    EXPECT_EQ(GameManager::SelectedLevelIndex(), 4);

    // Sound and music are switched back on through the settings, which notify.
    PlayerData::Settings::SoundEnabled.Set(false);
    notifications = 0;
    GameManager::seams.Progress().SwitchSoundAndMusicOn();
    EXPECT_TRUE(PlayerData::Settings::SoundEnabled.value());
    EXPECT_EQ(rt().preferences().GetInt("PlayerData:soundEnabled", 0), 1);
    EXPECT_EQ(notifications, 2);
}

}  // namespace
