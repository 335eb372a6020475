/*
 * Tests the coin balance and the prices paid from it. PlayerData::Currency reads and writes the
 * balance as JSON in the store and notifies after a change; CurrencyCost is one price, and Cost is
 * a list of them that is checked as a whole before anything is taken. The fixture counts
 * notifications, so the tests can tell a write from no write. A fresh store starts at 750 coins.
 */
#include "meta/currency.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "meta_fixture.h"

namespace {

using game::Cost;
using game::CurrencyCost;
using game::CurrencyType;
using game::PlayerData;

constexpr CurrencyType kCoins = CurrencyType::Coins;

class CurrencyTest : public meta_testing::MetaTest {
protected:
    int Coins() { return PlayerData::Currency::GetCurrencyAmount(kCoins); }
    void SetCoins(int amount) {
        PlayerData::Currency::SetCurrencyAmount(kCoins, amount);
        // Cleared so that the write made here to prepare a test is not counted among its
        // notifications.
        notifications = 0;
    }
    // The stored text itself, which pins the saved format as well as the amount.
    std::string StoredBalance() { return RawString("PlayerData:currencyContainers"); }
    static Cost Price(std::vector<int> amounts) {
        Cost cost;
        for (int a : amounts) cost.currencyCost.push_back(CurrencyCost{kCoins, a});
        return cost;
    }
};

TEST_F(CurrencyTest, EarningOnAFreshInstallStoresTheNewBalanceAndNotifiesOnce) {
    PlayerData::Currency::ModifyCurrencyAmount(kCoins, 100);
    EXPECT_EQ(Coins(), 850);
    EXPECT_EQ(StoredBalance(), R"({"list":[{"currencyType":0,"amount":850}]})");
    EXPECT_EQ(notifications, 1);
}

TEST_F(CurrencyTest, ABalanceWithoutAContainerReadsZeroAndGetsOneOnTheFirstChange) {
    // A stored list without a coin entry reads as 0, unlike a fresh store, which reads 750. The
    // first change adds the entry: 0 + 5 = 5.
    store().SetString("PlayerData:currencyContainers", R"({"list":[]})");
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(CurrencyCost({kCoins, 1}).CanAfford());
    PlayerData::Currency::ModifyCurrencyAmount(kCoins, 5);
    EXPECT_EQ(StoredBalance(), R"({"list":[{"currencyType":0,"amount":5}]})");
}

TEST_F(CurrencyTest, AffordabilityIsAtLeastThePrice) {
    // A plain balance >= price, with no exception for a price of zero: at a balance of -5 even 0
    // is not affordable.
    const struct {
        int balance, price;
        bool affordable;
    } cases[] = {{299, 300, false}, {300, 300, true}, {301, 300, true},
                 {0, 0, true},      {-5, 0, false},   {0, -10, true}};
    for (const auto& c : cases) {
        SetCoins(c.balance);
        EXPECT_EQ(CurrencyCost({kCoins, c.price}).CanAfford(), c.affordable)
            << c.balance << " vs " << c.price;
        EXPECT_EQ(Price(std::vector<int>{c.price}).CanAfford(), c.affordable)
            << c.balance << " vs " << c.price;
    }
}

TEST_F(CurrencyTest, AnUnaffordableCostChangesNothing) {
    SetCoins(299);
    const Cost price = Price(std::vector<int>{300});
    EXPECT_FALSE(price.Purchase());
    EXPECT_EQ(Coins(), 299);
    EXPECT_EQ(notifications, 0);
}

TEST_F(CurrencyTest, AnEmptyCostIsFreeAffordableAndPurchasesNothing) {
    const std::string before = StoredBalance();
    // Amounts of zero or less count as free, but a single positive one, as in {0, 1}, makes the
    // cost a paid one.
    for (const Cost& free : {Cost{}, Price(std::vector<int>{0, 0}), Price(std::vector<int>{-3})}) {
        EXPECT_TRUE(free.IsFree());
        EXPECT_TRUE(free.CanAfford());
    }
    EXPECT_FALSE(Price(std::vector<int>{0, 1}).IsFree());

    EXPECT_TRUE(Cost{}.Purchase());
    Cost{}.Refund();
    EXPECT_EQ(Coins(), 750);
    EXPECT_EQ(StoredBalance(), before);
    EXPECT_EQ(notifications, 0);
}

TEST_F(CurrencyTest, SpendingAndRefundingWriteOncePerElementInOrder) {
    SetCoins(1000);
    std::vector<int> seen;
    // Reads the balance inside the notification, so each element must be stored before it is
    // announced: 1000 - 300 = 700, then 500. The refund runs in the same order, 800 and then 1000.
    const auto sub = PlayerData::OnValueChanged.Subscribe([&] { seen.push_back(Coins()); });
    const Cost price = Price(std::vector<int>{300, 200});
    ASSERT_TRUE(price.Purchase());
    EXPECT_EQ(seen, (std::vector<int>{700, 500}));
    price.Refund();
    EXPECT_EQ(seen, (std::vector<int>{700, 500, 800, 1000}));
    // The callback refers to the local list, so it has to be removed before the list goes out of
    // scope.
    PlayerData::OnValueChanged.Unsubscribe(sub);

    // One price on its own: taken without a check, so developer tools can go below zero.
    CurrencyCost big{kCoins, 1500};
    big.Purchase();
    EXPECT_EQ(Coins(), -500);
    big.Refund();
    EXPECT_EQ(Coins(), 1000);
}

TEST_F(CurrencyTest, ACostStopsAtTheFirstElementItCannotAfford) {
    SetCoins(250);
    EXPECT_FALSE(Price(std::vector<int>{100, 300, 50}).CanAfford());
    // 100 alone would fit into 250, but 300 does not, and the unchanged balance shows that the
    // first element was not taken either.
    EXPECT_FALSE(Price(std::vector<int>{100, 300, 50}).Purchase());
    EXPECT_EQ(Coins(), 250);
}

TEST_F(CurrencyTest, TheBalanceStopsAtTheEndsOfTheIntRange) {
    // Adding 100 would overflow the int, so the balance stops at INT_MAX with a warning; INT_MIN +
    // 1 less 10 stops at INT_MIN in the same way.
    SetCoins(INT_MAX - 5);
    engine::LogCapture log;
    PlayerData::Currency::ModifyCurrencyAmount(kCoins, 100);
    EXPECT_EQ(Coins(), INT_MAX);
    EXPECT_TRUE(log.Contains("out of range", engine::LogLevel::Warning));
    SetCoins(INT_MIN + 1);
    CurrencyCost{kCoins, 10}.Purchase();
    EXPECT_EQ(Coins(), INT_MIN);
}

TEST_F(CurrencyTest, APriceReadsAsItsDecimalAmount) {
    EXPECT_EQ(CurrencyCost({kCoins, 300}).GetString(), "300");
    EXPECT_EQ(CurrencyCost({kCoins, 0}).GetString(), "0");
    EXPECT_EQ(CurrencyCost({kCoins, 19836}).GetString(), "19836");
    EXPECT_EQ(std::string(game::kCoinGlyph) + CurrencyCost({kCoins, 300}).GetString(), "<sprite=9>300");
}

TEST(CurrencyAuthoring, CostsReadFromJsonAndRefuseWrongFields) {
    const Cost cost =
        nlohmann::json::parse(R"({"currencyCost":[{"currencyType":0,"amount":300},{"amount":5}]})")
            .get<Cost>();
    ASSERT_EQ(cost.currencyCost.size(), 2u);
    EXPECT_EQ(cost.currencyCost[0].amount, 300);
    // An entry without a currency type falls back to coins.
    EXPECT_EQ(cost.currencyCost[1].currencyType, kCoins);
    EXPECT_TRUE(nlohmann::json::parse("{}").get<Cost>().currencyCost.empty());  // absent: free
    // A list that is a number, an amount given as text and an unknown currency type all throw
    // instead of being replaced by defaults.
    for (const char* bad : {R"({"currencyCost":5})", R"({"currencyCost":[{"amount":"300"}]})",
                            R"({"currencyCost":[{"currencyType":4,"amount":1}]})"}) {
        EXPECT_ANY_THROW(nlohmann::json::parse(bad).get<Cost>()) << bad;
    }
}

}  // namespace
