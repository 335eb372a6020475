#pragma once
// Prices: CurrencyCost (an amount of one currency) and Cost (amounts of several, paid together).
// The balance itself and its operations are PlayerData::Currency (meta/player_data.h).
//
// Every purchase follows one pattern: test CanAfford() first, show the price in the screen's
// affordable or unaffordable colour, and only on the player's confirmation Purchase(). So the
// balance goes below zero only through developer tools. Game thread only.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "meta/player_data.h"
#include "vocab/shared_types.h"

namespace game {

// The markup of the coin glyph in texts (glyph 9 of the text sprite sheet), written in front of
// coin amounts.
inline constexpr const char* kCoinGlyph = "<sprite=9>";

struct CurrencyCost {
    CurrencyType currencyType = CurrencyType::Coins;
    int amount = 0;  // in units of the currency (coins)

    // The balance of the currency is at least the amount.
    bool CanAfford() const;
    // Takes the amount from the balance, without checking (one store write and notification).
    void Purchase() const;
    // Gives the amount back.
    void Refund() const;
    // The amount as a decimal number.
    std::string GetString() const;
};

struct Cost {
    std::vector<CurrencyCost> currencyCost;  // empty: free

    // True when empty; otherwise true only if every element can be afforded (tested in order,
    // stopping at the first that cannot).
    bool CanAfford() const;
    // False, changing nothing, when not affordable; otherwise purchases every element in order
    // (each a separate store write and notification) and returns true.
    bool Purchase() const;
    // Refunds every element in order.
    void Refund() const;
    // Empty, or no element above 0.
    bool IsFree() const;
};

// Authored prices: {"currencyType": 0, "amount": 300}; a Cost is {"currencyCost": [...]}, the
// list may be absent. A field of the wrong type throws asset_fields::AssetFieldError.
void from_json(const nlohmann::json& j, CurrencyCost& c);
void from_json(const nlohmann::json& j, Cost& c);

}  // namespace game
