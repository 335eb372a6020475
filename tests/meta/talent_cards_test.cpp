/*
 * Checks how talent cards are drawn, priced, levelled and displayed, using small catalogues
 * registered as JSON as well as the shipped one. A draw follows the unlocking order while that
 * lasts and then picks among the cards that can still rise; it pays the current price and raises
 * the next. Owned levels and the number of draws are kept in PlayerData, so tests set up a state
 * there and read the outcome back. A test that wants its own catalogue has to register it before
 * asking for the instance.
 */
#include "meta/talent_cards.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "meta/currency.h"
#include "meta/meta_fixture.h"
#include "meta/player_data.h"

namespace {

using game::GetPullCost;
using game::PlayerData;
using game::TalentCard;
using game::TalentCards;
using game::ValueData;

using Owned = PlayerData::TalentCards;

// Builds one catalogue entry with a single fixed value, so that a test states only id, rarity and
// last level; an empty name falls back to the id. maxLevel counts levels, while owned levels start
// at 0, so a card with maxLevel 3 ends at level 2.
nlohmann::json CardJson(const std::string& id, const std::string& rarity, int maxLevel,
                        const std::string& name = "") {
    // nlohmann::json turns a brace list of pairs with string keys into an object and other lists
    // into an array. The extra braces around the value's fields therefore make values an array
    // with one object in it.
    return {{"talentCardId", id},
            {"displayName", name.empty() ? id : name},
            {"rarity", rarity},
            {"maxLevel", maxLevel},
            {"values",
             {{{"valueName", "Damage"},
               {"displayName", "Damage"},
               {"startValue", 1.1},
               {"valueIncreasePrLevel", 0.1},
               {"valueMultiplierPrLevel", 1},
               {"displayType", "PercentAdded"}}}}};
}

class TalentCardsTest : public meta_testing::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        // A fixed seed makes the random draws come out the same on each run.
        engine::Random::Seed(11);
    }
    // Registers a catalogue under the name the game loads, so it takes the place of the shipped
    // one for the test. Leaving out the order means that there are no scripted draws.
    void UseCatalogue(const std::vector<nlohmann::json>& cards, const std::vector<std::string>& order = {}) {
        rt().resources().RegisterJson("TalentCards",
                                      {{"talentCards", nlohmann::json(cards)}, {"unlockingOrder", order}});
    }
    // Dereferences the instance directly, so it needs a catalogue that loads. The test with a
    // malformed one asks Instance() itself.
    static TalentCards& catalogue() { return *TalentCards::Instance(); }
    static void Rich() { PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, 1000000); }
    static int Price() { return GetPullCost().currencyCost.at(0).amount; }
    // Collected into a set, so the checks do not depend on the order in which the cards are
    // listed.
    static std::set<std::string> AvailableIds() {
        std::set<std::string> ids;
        for (const TalentCard& c : catalogue().GetAvailableSkillsToPull()) ids.insert(c.talentCardId);
        return ids;
    }
};

TEST_F(TalentCardsTest, EachDrawCostsOneHundredMoreThanTheLast) {
    struct Case {
        int drawsMade;
        int price;
    };
    // The price is 300 plus 100 for each draw already made, so 9 draws give 300 + 900 = 1200. It
    // depends on the stored count alone; no card needs to be owned.
    for (const Case c : {Case{0, 300}, Case{1, 400}, Case{9, 1200}}) {
        Owned::cardsPulled.Set(c.drawsMade);
        EXPECT_EQ(Price(), c.price) << c.drawsMade << " draws made";
    }
    // A real draw pays the price it showed and raises the next one.
    Owned::cardsPulled.Set(0);
    PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, 750);
    ASSERT_TRUE(game::DrawTalentCard());
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins), 450);
    EXPECT_EQ(Price(), 400);
}

TEST_F(TalentCardsTest, ACardIsAvailableUntilItReachesItsLastLevel) {
    UseCatalogue({CardJson("A", "Common", 3), CardJson("B", "Common", 3), CardJson("C", "Rare", 3),
                  CardJson("D", "Epic", 3), CardJson("E", "Epic", 3)});
    EXPECT_EQ(AvailableIds(), (std::set<std::string>{"A", "B", "C", "D", "E"}));
    // With maxLevel 3 the levels are 0, 1 and 2. At 1 the card can still rise once and stays
    // available; at 2 it drops out.
    Owned::SetTalentCardId("C", 1);
    EXPECT_TRUE(AvailableIds().contains("C"));
    Owned::SetTalentCardId("C", 2);
    EXPECT_EQ(AvailableIds(), (std::set<std::string>{"A", "B", "D", "E"}));
}

TEST_F(TalentCardsTest, ASingleLevelCardIsDrawnOnceAndNeverAgain) {
    // A maxLevel of 1 allows level 0 alone and a maxLevel of 0 allows no level at all. Only is
    // therefore the one possible result, whatever the random source gives.
    UseCatalogue({CardJson("Only", "Epic", 1), CardJson("Never", "Common", 0)});
    Rich();
    EXPECT_TRUE(catalogue().CanPullMoreCards());
    const std::optional<game::TalentDraw> draw = game::DrawTalentCard();
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->card.talentCardId, "Only");
    EXPECT_EQ(draw->card.level, 0);
    EXPECT_FALSE(catalogue().CanPullMoreCards());
    // Nothing left: the button's draw does nothing and costs nothing.
    const int coins = PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins);
    EXPECT_FALSE(game::DrawTalentCard());
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins), coins);
    EXPECT_FALSE(game::CanUpgradeTalents());
}

TEST_F(TalentCardsTest, ScriptedDrawsComeFirstAndARepeatMergesOneLevelUp) {
    // B and A each come up twice in the script. The first time gives level 0 without a merge, and
    // the repeat gives level 1 with merged set.
    UseCatalogue({CardJson("A", "Common", 2), CardJson("B", "Rare", 5), CardJson("C", "Epic", 5)},
                 {"B", "A", "B", "A"});
    Rich();
    std::vector<std::pair<std::string, int>> results;
    std::vector<bool> merges;
    for (int i = 0; i < 4; ++i) {
        const std::optional<game::TalentDraw> d = game::DrawTalentCard();
        ASSERT_TRUE(d);
        results.emplace_back(d->card.talentCardId, d->card.level);
        merges.push_back(d->merged);
    }
    // The fourth scripted draw takes A past its last level: a scripted id is drawn regardless.
    EXPECT_EQ(results, (std::vector<std::pair<std::string, int>>{{"B", 0}, {"A", 0}, {"B", 1}, {"A", 1}}));
    EXPECT_EQ(merges, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(Owned::cardsPulled.value(), 4);
    // After the script, random draws only yield what can still rise.
    for (int i = 0; i < 20; ++i) {
        // A stands at level 1, the last of its two, so it must not come up again. B can rise three
        // more times and C five times, which leaves eight draws at most; the break then ends the
        // loop before its limit.
        const std::optional<game::TalentDraw> d = game::DrawTalentCard();
        if (!d) break;
        EXPECT_NE(d->card.talentCardId, "A");
    }
}

TEST_F(TalentCardsTest, OwnedCardsShowEpicFirstThenById) {
    UseCatalogue({CardJson("Z_Common", "Common", 3), CardJson("A_Common", "Common", 3),
                  CardJson("M_Epic", "Epic", 3), CardJson("B_Epic", "Epic", 3), CardJson("R", "Rare", 3)});
    // Unlocked in an order that follows neither rarity nor id, so the expected list can only come
    // from sorting.
    for (const char* id : {"Z_Common", "M_Epic", "R", "A_Common", "B_Epic"}) Owned::SetTalentCardId(id, 0);
    std::vector<std::string> ids;
    for (const TalentCard& c : game::GetUnlockedTalentCards()) ids.push_back(c.talentCardId);
    EXPECT_EQ(ids, (std::vector<std::string>{"B_Epic", "M_Epic", "R", "A_Common", "Z_Common"}));
}

TEST_F(TalentCardsTest, PullAllCardsTakesEveryCardToItsLastLevel) {
    // One draw is made for each level of each card: 3 + 1 + 2 = 6. No coins are added first. Six
    // draws at the normal price would cost 3300 against the default 750, so pulling all cards does
    // not depend on being able to pay.
    UseCatalogue({CardJson("A", "Common", 3), CardJson("B", "Rare", 1), CardJson("C", "Epic", 2)}, {"A"});
    catalogue().PullAllCards();
    EXPECT_EQ(Owned::GetTalentCardLevel("A"), 2);
    EXPECT_EQ(Owned::GetTalentCardLevel("B"), 0);
    EXPECT_EQ(Owned::GetTalentCardLevel("C"), 1);
    EXPECT_FALSE(catalogue().CanPullMoreCards());
    EXPECT_EQ(Owned::cardsPulled.value(), 6);
}

TEST_F(TalentCardsTest, TheBadgeShowsOnlyWhenADrawIsPossibleAndAffordable) {
    UseCatalogue({CardJson("A", "Common", 1)});
    // One coin below the first price of 300, then exactly on it, to show that having just enough
    // counts as affordable.
    PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, 299);
    EXPECT_FALSE(game::CanUpgradeTalents());
    PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, 300);
    EXPECT_TRUE(game::CanUpgradeTalents());
    // The 300 coins are still there, but level 0 is the last level of this card, so the badge goes
    // out because there is nothing left to draw.
    Owned::SetTalentCardId("A", 0);
    EXPECT_FALSE(game::CanUpgradeTalents());
}

// One row of inputs for a ValueData and the text it must give. The Multiply rows leave power at 0
// and the Power row leaves multiplier at 0, so these rows show each part of the formula by itself.
struct ValueCase {
    ValueData::IncreaseType increase;
    ValueData::DisplayType display;
    float start, increasePerLevel, multiplier, power;
    int level;
    const char* text;
};

TEST_F(TalentCardsTest, ValuesGrowByTheirFormulaAndReadByTheirDisplayType) {
    using I = ValueData::IncreaseType;
    using D = ValueData::DisplayType;
    // Multiply gives start + increase * level * multiplier, so the first row is 1.05 + 0.05 * 4 =
    // 1.25. PercentAdded shows the part above 1 as +25%, PercentRemoved the part below 1, so 0.8
    // reads as -20%, and Percent the number itself, so 0.05 reads as +5%.
    const ValueCase cases[] = {
        {I::Multiply, D::PercentAdded, 1.05f, 0.05f, 1, 0, 4, "+25%"},
        {I::Multiply, D::PercentRemoved, 0.75f, 0, 1, 0, 0, "-25%"},
        {I::Multiply, D::PercentRemoved, 0.9f, -0.05f, 1, 0, 2, "-20%"},
        {I::Multiply, D::Percent, 0.03f, 0.02f, 1, 0, 1, "+5%"},
        {I::Multiply, D::Time, 1.5f, 0, 1, 0, 3, "1.5s"},
        {I::Multiply, D::Value, 1, 0.5f, 1, 0, 1, "+1.5"},
        {I::Multiply, D::Amount, 2, 0.35f, 2, 0, 1, "+2"},     // 2.7 rounds down
        {I::Power, D::Value, 1, 2, 0, 1, 3, "+9"},             // 1 + 2^3
        {I::MultiplyAndPower, D::Value, 1, 2, 1, 1, 2, "+9"},  // 1 + 2*2 + 2^2
        {I::MultiplyAndPower, D::Value, 1, 2, 1, 1, 0, "+2"},  // 1 + 0 + 2^0
    };
    for (const ValueCase& c : cases) {
        ValueData v;
        v.valueName = "k";
        v.displayName = "K";
        v.increaseType = c.increase;
        v.displayType = c.display;
        v.startValue = c.start;
        v.valueIncreasePrLevel = c.increasePerLevel;
        v.valueMultiplierPrLevel = c.multiplier;
        v.valuePowPrLevel = c.power;
        EXPECT_EQ(v.GetValueForLevelAsString(c.level), c.text) << "level " << c.level << " of " << c.start;
    }
}

TEST_F(TalentCardsTest, AValueWithoutADisplayTypeReportsItselfAndStillReads) {
    ValueData v;
    v.valueName = "hidden";
    v.displayName = "Hidden";
    v.startValue = 2;
    v.displayType = ValueData::DisplayType::None;
    engine::LogCapture log;
    // With no display type set, the text has the same form as a plain value, and the message in
    // the log names the value by its display name and its value name.
    EXPECT_EQ(v.GetValueForLevelAsString(0), "+2");
    EXPECT_TRUE(log.Contains("Unsupported value displayType! Hidden - hidden"));
}

TEST_F(TalentCardsTest, StatsTextPutsABreakBetweenLinesButNotAfterTheLastValue) {
    // Sets the start value and leaves the growth fields at their defaults. The calls below all
    // read level 0, where the text shows the start value itself.
    auto value = [](const char* name, float start, ValueData::DisplayType display) {
        ValueData v;
        v.valueName = name;
        v.displayName = name;
        v.startValue = start;
        v.displayType = display;
        return v;
    };
    using D = ValueData::DisplayType;
    game::TalentCardAsset card;
    // A card without values gives this placeholder text and not an empty string; the shipped
    // catalogue is checked against it further down.
    EXPECT_EQ(card.GetStatsText(0), "No values setup!!!");
    card.values = {value("Health", 1.1f, D::PercentAdded), value("Regen", 2, D::Value)};
    EXPECT_EQ(card.GetStatsText(0), "Health: +10%\nRegen: +2");
    // A hidden last value drops its line but the break before it stays.
    card.values.push_back(value("Secret", 3, D::None));
    EXPECT_EQ(card.GetStatsText(0), "Health: +10%\nRegen: +2\n");
    // With the hidden value in front, neither its line nor a break appears. A break belongs to the
    // visible value before it, not to the hidden one.
    card.values = {value("Secret", 3, D::None), value("Time", 0.5f, D::Time)};
    EXPECT_EQ(card.GetStatsText(0), "Time: 0.5s");
}

TEST_F(TalentCardsTest, TheShippedCatalogueHasEveryCardOnceAndOneTowerHpCard) {
    // No catalogue is registered here, so this loads the one that ships with the game.
    const std::shared_ptr<TalentCards> shipped = TalentCards::Instance();
    ASSERT_NE(shipped, nullptr);
    std::set<std::string> ids;
    int towerCards = 0;
    for (const game::TalentCardAsset& card : shipped->talentCards) {
        // insert reports false in second when the id is already in the set, which is how a
        // repeated card is caught.
        EXPECT_TRUE(ids.insert(card.talentCardId).second) << card.talentCardId << " twice";
        EXPECT_GE(card.maxLevel, 1) << card.talentCardId << " could never be drawn";
        EXPECT_NE(card.GetStatsText(0), "No values setup!!!") << card.talentCardId;
        towerCards += card.displayName == "Tower HP" ? 1 : 0;
    }
    EXPECT_EQ(towerCards, 1);
    // A scripted id without a card could not be drawn, so each one has to be among the ids
    // collected above.
    for (const std::string& id : shipped->unlockingOrder) EXPECT_TRUE(ids.contains(id)) << id;
    // Common first, then by id.
    for (std::size_t i = 1; i < shipped->talentCards.size(); ++i) {
        const auto& a = shipped->talentCards[i - 1];
        const auto& b = shipped->talentCards[i];
        EXPECT_TRUE(a.rarity < b.rarity || (a.rarity == b.rarity && a.talentCardId < b.talentCardId));
    }
}

TEST_F(TalentCardsTest, AMalformedCatalogueIsReportedAndDrawsNothing) {
    // A single entry that cannot be read makes the whole catalogue unavailable, so Instance()
    // gives null and not a shorter list.
    rt().resources().RegisterJson("TalentCards",
                                  {{"talentCards", {{{"talentCardId", "A"}, {"rarity", "Legendary"}}}}});
    engine::LogCapture log;
    EXPECT_EQ(TalentCards::Instance(), nullptr);
    // With plenty of coins, the refusals below can only come from the missing catalogue. Both
    // functions have to cope with a null instance.
    Rich();
    EXPECT_FALSE(game::DrawTalentCard());
    EXPECT_FALSE(game::CanUpgradeTalents());
}

}  // namespace
