// The roster rules between runs: upgrade prices, the hero draw with its refusals, equipping and
// the badge rule, on a roster that is saved to the store after every change.
#include "meta/hero_roster.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "meta/hero_roster_store.h"
#include "meta/player_data.h"
#include "meta_fixture.h"
#include "run/balance_database.h"
#include "run/game_data.h"
#include "run/game_manager.h"

namespace {

using game::GameData;
using game::HeroRoster;
using game::HeroRosterStore;
using game::HeroStatus;
using game::PlayerCharacterState;
using Outcome = HeroRoster::DrawOutcome;

// The starting flag decides how seeding enters the hero: Equipped when set, Locked otherwise.
game::CharacterDataPtr Hero(const std::string& name, bool starting = false) {
    auto data = std::make_shared<game::CharacterData>();
    data->Name = name;
    data->StartingHero = starting;
    return data;
}

// Reads the same persistent balance that draws and upgrades are paid from.
int Coins() {
    return game::PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins);
}
void SetCoins(int amount) {
    game::PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, amount);
}

// A scene's GameData with two starting heroes and three to draw, seeded as on a first start and
// saved to the store through the real roster storage.
class HeroRosterTest : public meta_testing::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        savedSeams_ = game::GameManager::seams;
        // Installed before FreshStart seeds the roster, so that the seeding and each later change
        // reach the store.
        HeroRosterStore::Install();
        data_ = &scene().CreateObject("GameData").AddComponent<GameData>();
        // The order matters: seeding follows it, and tests read Wizard from the stored list at
        // index 1.
        data_->allCharacters = {Hero("Sir Bramble", true), Hero("Wizard", true), Hero("Kuro"), Hero("Pip"),
                                Hero("Fleur")};
        FreshStart();
    }

public:
    // A fresh store and a first start's roster.
    void FreshStart() {
        // Wiping the store also resets the coins to their starting 750 and the unlock index to 0,
        // not just the roster.
        store().DeleteAll();
        Progression({{"Kuro", 300}, {"Pip", 500}});
        // Seeding acts only on an empty roster. Without the clear, the old list would stay in
        // memory while the store holds none.
        data_->myHeroStates.clear();
        data_->SeedRosterIfEmpty();
    }
    void TearDown() override {
        game::GameManager::seams = savedSeams_;
        MetaTest::TearDown();
    }

    struct Unlock {
        const char* hero;
        int cost;
    };
    // Replaces the whole progression. The entries are built from names alone, so Resolve has to
    // run after each change to match them with the characters. It is public, like data() and
    // State(), because the case lambdas below reach it through a HeroRosterTest reference, which
    // protected access from a derived test would not allow.
    void Progression(std::initializer_list<Unlock> unlocks) {
        data_->unlockProgression.unlocks.clear();
        for (const Unlock& u : unlocks) data_->unlockProgression.unlocks.push_back({u.hero, nullptr, u.cost});
        data_->unlockProgression.Resolve(data_->allCharacters);
    }

    GameData& data() { return *data_; }
    // The name must be in the roster. The reference points into the live list, so one taken before
    // FreshStart must not be used after it.
    PlayerCharacterState& State(const char* name) { return *HeroRoster::Find(data(), name); }

protected:
    // The roster as the store holds it now.
    std::vector<PlayerCharacterState> Stored() { return HeroRosterStore::Load({}); }
    HeroStatus StoredStatus(const char* name) {
        for (const PlayerCharacterState& s : Stored())
            if (s.characterName == name) return s.status;
        ADD_FAILURE() << name << " is not stored";
        return HeroStatus::Locked;
    }

private:
    GameData* data_ = nullptr;
    game::RunSeams savedSeams_;
};

TEST(UpgradePrices, RiseByFourFifthsPerLevelRoundedHalfToEven) {
    // Each price is 100 times 1.8 to the power of level minus 1, rounded only at the end: level 4
    // gives 583.2 and so 583, level 5 gives 1049.76 and so 1050.
    const int expected[] = {100, 180, 324, 583, 1050, 1890, 3401, 6122, 11020, 19836};
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(game::UpgradeCost(level), expected[level - 1]) << "level " << level;
    // The formula is far beyond an int by level 80; the price must stop at the maximum, as a
    // wrapped negative one would count as affordable.
    EXPECT_EQ(game::UpgradeCost(80), std::numeric_limits<int>::max())
        << "a price past the int range stays at its top";
}

TEST(UpgradePrices, EachLevelAddsATwentiethOfHealthAndDamage) {
    struct Case {
        int level;
        float factor;
        int percent;
    };
    // The factor is 1 plus 0.05 for each level above the first, so level 10 gives 1 + 9 * 0.05 =
    // 1.45. Level 0 is treated like level 1 and does not drop to 0.95.
    for (const Case& c :
         {Case{1, 1.0f, 0}, Case{2, 1.05f, 5}, Case{3, 1.1f, 10}, Case{10, 1.45f, 45}, Case{0, 1.0f, 0}}) {
        EXPECT_FLOAT_EQ(game::UpgradeStatFactor(c.level), c.factor) << "level " << c.level;
        EXPECT_EQ(game::UpgradeBonusPercent(c.level), c.percent) << "level " << c.level;
    }
}

TEST_F(HeroRosterTest, AnUpgradePaysTheCurrentLevelsPriceAndIsSaved) {
    PlayerCharacterState& wizard = State("Wizard");
    // Exactly the price at level 1, so this also checks that a balance equal to the cost is
    // enough.
    SetCoins(100);
    ASSERT_TRUE(HeroRoster::CanAfford(wizard));
    EXPECT_TRUE(HeroRoster::TryUpgrade(data(), wizard));
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(wizard.level, 2);
    // The price follows the new level at once: 100 * 1.8 = 180.
    EXPECT_EQ(HeroRoster::GetCost(wizard), 180);
    EXPECT_EQ(Stored()[1].level, 2);

    // One coin below the price. A refused upgrade must leave the coins, the level and the stored
    // roster alone.
    SetCoins(179);
    EXPECT_FALSE(HeroRoster::CanAfford(wizard));
    EXPECT_FALSE(HeroRoster::TryUpgrade(data(), wizard));
    EXPECT_EQ(Coins(), 179);
    EXPECT_EQ(wizard.level, 2);
    EXPECT_EQ(Stored()[1].level, 2);
}

TEST_F(HeroRosterTest, TheFirstDrawOnAFreshStoreEquipsTheHeroAndSavesIt) {
    // The starting balance of a wiped store; the 450 left after the draw is 750 minus Kuro's 300.
    ASSERT_EQ(Coins(), 750);
    ASSERT_EQ(GameData::currentUnlockIndex(), 0);
    const HeroRoster::DrawResult drawn = HeroRoster::DrawNextHero(data());
    EXPECT_EQ(drawn.outcome, Outcome::Drawn);
    ASSERT_NE(drawn.hero, nullptr);
    EXPECT_EQ(drawn.hero->Name, "Kuro");
    EXPECT_EQ(drawn.cost, 300);
    EXPECT_EQ(Coins(), 450);
    EXPECT_EQ(State("Kuro").status, HeroStatus::Equipped);
    EXPECT_EQ(GameData::currentUnlockIndex(), 1);
    EXPECT_EQ(StoredStatus("Kuro"), HeroStatus::Equipped);
    // The two starting heroes plus Kuro, which went from Locked straight to Equipped.
    EXPECT_EQ(HeroRoster::EquippedCount(data()), 3);

    // The next draw takes the next entry.
    EXPECT_EQ(HeroRoster::NextUnlock(data())->heroName, "Pip");
    // Exactly Pip's price. This draw moves the index to 2, past the last of the two entries, so no
    // next unlock is left.
    SetCoins(500);
    EXPECT_EQ(HeroRoster::DrawNextHero(data()).outcome, Outcome::Drawn);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(HeroRoster::NextUnlock(data()), nullptr);
}

TEST_F(HeroRosterTest, EveryRefusedDrawChangesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        // Brings the fresh start into the state that must be refused; it runs before the values to
        // compare are noted.
        std::function<void(HeroRosterTest&)> arrange;
        Outcome outcome;
        const char* logLine;
    };
    const Case cases[] = {
        {"every entry drawn", [](HeroRosterTest&) { GameData::SetCurrentUnlockIndex(2); }, Outcome::AllDrawn,
         "All heroes unlocked!"},
        {"a coin short", [](HeroRosterTest&) { SetCoins(299); }, Outcome::NotEnoughGold, "Not enough gold."},
        {"the entry is a starting hero",
         [](HeroRosterTest& t) {
             // The 750 coins cover the price of 100, so the refusal can only come from Wizard
             // being Equipped already.
             t.Progression({{"Wizard", 100}, {"Pip", 500}});
         },
         Outcome::NotLocked, "Hero already unlocked or not found."},
        {"the entry's hero was equipped and put aside",
         [](HeroRosterTest& t) {
             // Equipping and putting aside leaves Kuro Unlocked. A draw needs a Locked hero, so
             // the entry is refused even though it was never drawn or paid for.
             HeroRoster::Equip(t.data(), t.State("Kuro"));
             HeroRoster::Unequip(t.data(), t.State("Kuro"));
         },
         Outcome::NotLocked, "Hero already unlocked or not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean state, because the index, coins or progression set by the
        // one before would otherwise carry over.
        FreshStart();
        c.arrange(*this);
        const int coins = Coins();
        const int index = GameData::currentUnlockIndex();
        const std::string stored = RawString("HeroStates");
        // Asked twice, so a refusal that quietly moved on to the next entry would show in the
        // second answer. The log capture is new for each attempt, which makes the expected count 1
        // both times.
        for (int attempt = 0; attempt < 2; ++attempt) {
            engine::LogCapture capture;
            const HeroRoster::DrawResult result = HeroRoster::DrawNextHero(data());
            EXPECT_EQ(result.outcome, c.outcome);
            EXPECT_EQ(result.hero, nullptr);
            EXPECT_EQ(capture.Count(c.logLine), 1);
        }
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(GameData::currentUnlockIndex(), index);
        // Comparing the raw text covers each hero's status and level at once.
        EXPECT_EQ(RawString("HeroStates"), stored);
    }
}

TEST_F(HeroRosterTest, TheBadgeShowsWhileTheNextDrawIsAffordable) {
    // Kuro, the next entry, costs 300: one coin less hides the badge and the exact price shows it.
    SetCoins(299);
    EXPECT_FALSE(HeroRoster::ShowNotification(data()));
    SetCoins(300);
    EXPECT_TRUE(HeroRoster::ShowNotification(data()));
    GameData::SetCurrentUnlockIndex(2);
    // More than enough coins, so only the used-up progression can keep the badge hidden.
    SetCoins(1000000);
    EXPECT_FALSE(HeroRoster::ShowNotification(data())) << "every hero is drawn";
}

TEST_F(HeroRosterTest, EquippingAndUnequippingMoveBetweenTheStatesAndSaveEachTime) {
    PlayerCharacterState& wizard = State("Wizard");
    // Equip and Unequip return whether they changed anything, so repeating a state gives false.
    EXPECT_FALSE(HeroRoster::Equip(data(), wizard)) << "already equipped";
    EXPECT_TRUE(HeroRoster::Unequip(data(), wizard));
    EXPECT_EQ(wizard.status, HeroStatus::Unlocked);
    EXPECT_EQ(StoredStatus("Wizard"), HeroStatus::Unlocked);
    EXPECT_FALSE(HeroRoster::Unequip(data(), wizard)) << "no longer equipped";
    // Only Sir Bramble is left, as Unlocked heroes do not count.
    EXPECT_EQ(HeroRoster::EquippedCount(data()), 1);

    EXPECT_TRUE(HeroRoster::Equip(data(), wizard));
    EXPECT_EQ(StoredStatus("Wizard"), HeroStatus::Equipped);

    // A locked hero can be equipped too (nothing on screen offers it, the rule allows it).
    EXPECT_TRUE(HeroRoster::Equip(data(), State("Fleur")));
    std::vector<std::string> equipped;
    for (const PlayerCharacterState* s : HeroRoster::Equipped(data())) equipped.push_back(s->characterName);
    EXPECT_EQ(equipped, (std::vector<std::string>{"Sir Bramble", "Wizard", "Fleur"})) << "roster order";
}

}  // namespace
