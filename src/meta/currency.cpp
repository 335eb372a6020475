/*
 * Reads and changes the stored balances and applies prices to them. Balances live in one stored
 * list, CurrencyContainers, where a currency gets its container on the first write. A Cost passes
 * its elements to CurrencyCost, which goes through the balance functions, so purchases and refunds
 * meet one range check and end in a Commit. The JSON readers at the end fill the same price types
 * from authored data.
 */
#include "meta/currency.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "vocab/asset_fields.h"

namespace game {

namespace {

// The first container of the type, or a new one at 0. The reference points into the vector, so it
// must be used before another container is added: push_back can move the elements.
CurrencyContainer& ContainerOf(std::vector<CurrencyContainer>& containers, CurrencyType type) {
    for (CurrencyContainer& c : containers)
        if (c.currencyType == type) return c;
    containers.push_back(CurrencyContainer{type, 0});
    return containers.back();
}

// amount + delta, held to the int range: a wrapped balance would turn a rich player broke.
int SaturatedSum(int amount, int delta) {
    // Widening one operand first makes the addition 64-bit, so it cannot overflow: 2147483647 + 1
    // is 2147483648, which is above kMax and comes back as 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(amount) + delta;
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    if (sum < kMin || sum > kMax) {
        engine::Log::Warning("Currency amount {} + {} is out of range: held at the limit", amount, delta);
        return static_cast<int>(std::clamp(sum, kMin, kMax));
    }
    return static_cast<int>(sum);
}

}  // namespace

// Reading a currency that has no container gives 0 and adds nothing to the list, unlike the two
// writers below.
int PlayerData::Currency::GetCurrencyAmount(CurrencyType type) {
    for (const CurrencyContainer& c : CurrencyContainers.value())
        if (c.currencyType == type) return c.amount;
    return 0;
}

void PlayerData::Currency::ModifyCurrencyAmount(CurrencyType type, int delta) {
    CurrencyContainer& container = ContainerOf(CurrencyContainers.value(), type);
    container.amount = SaturatedSum(container.amount, delta);
    CurrencyContainers.Commit();
}

void PlayerData::Currency::SetCurrencyAmount(CurrencyType type, int amount) {
    ContainerOf(CurrencyContainers.value(), type).amount = amount;
    CurrencyContainers.Commit();
}

bool CurrencyCost::CanAfford() const {
    return PlayerData::Currency::GetCurrencyAmount(currencyType) >= amount;
}

void CurrencyCost::Purchase() const {
    // -INT_MIN does not exist; such a price is taken as large as an int goes.
    const int delta = amount == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -amount;
    PlayerData::Currency::ModifyCurrencyAmount(currencyType, delta);
}

void CurrencyCost::Refund() const {
    PlayerData::Currency::ModifyCurrencyAmount(currencyType, amount);
}

std::string CurrencyCost::GetString() const {
    return std::to_string(amount);
}

bool Cost::CanAfford() const {
    for (const CurrencyCost& c : currencyCost)
        if (!c.CanAfford()) return false;
    return true;
}

bool Cost::Purchase() const {
    if (!CanAfford()) return false;
    for (const CurrencyCost& c : currencyCost) c.Purchase();
    return true;
}

void Cost::Refund() const {
    for (const CurrencyCost& c : currencyCost) c.Refund();
}

bool Cost::IsFree() const {
    // A negative amount counts as free too, since the test is for amounts above 0.
    return std::none_of(currencyCost.begin(), currencyCost.end(),
                        [](const CurrencyCost& c) { return c.amount > 0; });
}

void from_json(const nlohmann::json& j, CurrencyCost& c) {
    asset_fields::RequireObject(j, "a currency cost");
    // The number is checked as an int before the cast, so an unknown one throws and leaves
    // c.currencyType as it was.
    int type = static_cast<int>(c.currencyType);
    asset_fields::Read(j, "currencyType", type);
    if (type != static_cast<int>(CurrencyType::Coins))
        throw asset_fields::AssetFieldError("currencyType: " + std::to_string(type) +
                                            " is not a known currency");
    c.currencyType = static_cast<CurrencyType>(type);
    asset_fields::Read(j, "amount", c.amount);
}

void from_json(const nlohmann::json& j, Cost& c) {
    asset_fields::RequireObject(j, "a cost");
    asset_fields::ReadList(j, "currencyCost", c.currencyCost,
                           [](const nlohmann::json& element, CurrencyCost& out) { from_json(element, out); });
}

}  // namespace game
