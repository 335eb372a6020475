// The auto-player's spending between runs: the next hero whenever affordable, otherwise the
// cheapest of the upgrades and a talent draw, until nothing is affordable.
#include "devtools/thrifty_spender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "meta/hero_roster.h"
#include "meta/hero_roster_store.h"
#include "meta/meta_fixture.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"
#include "run/game_data.h"
#include "run/game_manager.h"

namespace {

using game::GameData;
using game::HeroRoster;

int Coins() {
    return game::PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins);
}

game::CharacterDataPtr Hero(const std::string& name, bool starting = false) {
    auto data = std::make_shared<game::CharacterData>();
    data->Name = name;
    data->StartingHero = starting;
    return data;
}

// Two starting heroes and two to draw at prices of the fixture's own: 500 and 900. Upgrades cost
// 100, 180, 324 ...; talent draws 300, 400 ...
class ThriftySpenderTest : public meta_testing::MetaTest {
protected:
    // The base fixture comes first because the scene and store used here belong to it. The seams
    // are copied before the roster store is installed, so TearDown can put back what was in force
    // before the test.
    void SetUp() override {
        MetaTest::SetUp();
        savedSeams_ = game::GameManager::seams;
        game::HeroRosterStore::Install();
        data_ = &scene().CreateObject("GameData").AddComponent<GameData>();
        data_->allCharacters = {Hero("Sir Bramble", true), Hero("Wizard", true), Hero("Kuro"), Hero("Pip")};
        data_->unlockProgression.unlocks = {{"Kuro", nullptr, 500}, {"Pip", nullptr, 900}};
        // The unlock entries hold a name and a null character, so the character list must be
        // filled before it is handed to Resolve.
        data_->unlockProgression.Resolve(data_->allCharacters);
        FreshStart();
        ASSERT_NE(game::TalentCards::Instance(), nullptr);
    }
    // A fresh store: the first start's roster, no talents, no coins.
    void FreshStart() {
        // Stored values and in-memory states both have to go before seeding, or an earlier case's
        // heroes would carry over into the next one.
        store().DeleteAll();
        data_->myHeroStates.clear();
        data_->SeedRosterIfEmpty();
    }
    // The seams go back first, while the base fixture is still standing.
    void TearDown() override {
        game::GameManager::seams = savedSeams_;
        MetaTest::TearDown();
    }
    GameData& data() { return *data_; }

private:
    GameData* data_ = nullptr;
    game::RunSeams savedSeams_;
};

TEST_F(ThriftySpenderTest, BuysByThePolicyUntilNothingIsAffordable) {
    struct Case {
        const char* what;
        int coins;
        int heroLevel;  // of both starting heroes
        int heroes, upgrades, talents, left;
    };
    // Take the 1100 row: the hero costs 500 and leaves 600, three level 1 upgrades at 100 leave
    // 300, then an upgrade at 180 beats a talent draw at 300 and leaves 120, too little for
    // anything more. In the 480 row the purchases are 100, 100 and 180, leaving 100. In the 300
    // row both heroes are at level 3, where an upgrade costs 324, so the draw at 300 is the one
    // that fits.
    const Case cases[] = {
        {"nothing affordable", 99, 1, 0, 0, 0, 99},
        {"the cheapest upgrades, the lowest level first", 250, 1, 0, 2, 0, 50},
        {"upgrades climb while they stay the cheapest", 480, 1, 0, 3, 0, 100},
        {"the hero before cheaper upgrades", 500, 1, 1, 0, 0, 0},
        {"the hero, then the new team's upgrades", 1100, 1, 1, 4, 0, 120},
        {"a talent draw when it is the cheapest", 300, 3, 0, 0, 1, 0},
        {"heroes one after another while each is affordable", 1400, 1, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStart();
        // Levels are set after FreshStart because seeding creates these states anew, and the level
        // decides the upgrade price.
        for (game::PlayerCharacterState* state : HeroRoster::Equipped(data())) state->level = c.heroLevel;
        game::PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, c.coins);

        const game::BetweenRunsSpending spent = game::SpendLikeAThriftyPlayer(data());
        EXPECT_EQ(spent.heroesDrawn, c.heroes);
        EXPECT_EQ(spent.upgrades, c.upgrades);
        EXPECT_EQ(spent.talentDraws, c.talents);
        EXPECT_EQ(Coins(), c.left);
        // The reported total must match what really left the purse, whatever the mix of purchases.
        EXPECT_EQ(spent.coinsSpent, c.coins - c.left);
        // The two starting heroes are equipped already, and a drawn hero is expected to join the
        // team at once.
        EXPECT_EQ(HeroRoster::EquippedCount(data()), 2 + c.heroes);
        EXPECT_EQ(game::OwnedTalentCount(), c.talents);
    }
}

TEST_F(ThriftySpenderTest, OnceEveryHeroIsDrawnTheCoinsGoToUpgradesAndTalents) {
    // Exactly 500 + 900, so both draws succeed and no coins are left to spend on upgrades.
    game::PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, 1400);
    ASSERT_EQ(game::SpendLikeAThriftyPlayer(data()).heroesDrawn, 2);
    ASSERT_EQ(HeroRoster::NextUnlock(data()), nullptr);

    // Four heroes at level 1: 4 x 100, then talent 300 against upgrades at 180: 4 x 180 first.
    game::PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, 4 * 100 + 4 * 180 + 300);
    // The eight upgrades take 1120 and leave 300. A ninth would cost 324 at level 3, so the first
    // talent draw at 300 is now the cheapest and empties the purse.
    const game::BetweenRunsSpending spent = game::SpendLikeAThriftyPlayer(data());
    EXPECT_EQ(spent.upgrades, 8);
    EXPECT_EQ(spent.talentDraws, 1);
    EXPECT_EQ(Coins(), 0);
    // Equal levels show that the upgrades were spread over the team, not piled on one hero.
    for (game::PlayerCharacterState* state : HeroRoster::Equipped(data())) EXPECT_EQ(state->level, 3);
}

}  // namespace
