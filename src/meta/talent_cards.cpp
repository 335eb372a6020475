/*
 * Loads the talent card catalogue, sells draws from it and turns the owned cards into hero
 * bonuses. from_json fills the catalogue and Init puts it in order; DrawTalentCard then takes the
 * price, lets PullNextCard choose an id and stores the card's new level, which HeroTalentBonusOf
 * later converts into stats. The saved state is the draw count and the owned cards in PlayerData.
 * The count sets both the price and the position in unlockingOrder, and PullNextCard raises it, so
 * a price must be read before the pull it belongs to.
 */
#include "meta/talent_cards.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "meta/player_data.h"
#include "vocab/asset_fields.h"

namespace game {

namespace {

// The shortest text that reads back as the same float ("1.5", "2", "0.1").
std::string FloatText(float v) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Percentages come out of float arithmetic slightly off a whole number; rounding keeps those stray
// digits out of the text.
std::string Nearest(float v) {
    return std::to_string(engine::RoundToInt(v));
}

bool ByRarityThenId(const TalentCard& a, const TalentCard& b) {
    const TalentCardAsset* x = a.asset();
    const TalentCardAsset* y = b.asset();
    // A card without an asset ranks as 0, so the comparison stays defined for ids the catalogue
    // lacks.
    const int rx = x ? static_cast<int>(x->rarity) : 0;
    const int ry = y ? static_cast<int>(y->rarity) : 0;
    if (rx != ry) return rx < ry;
    return a.talentCardId < b.talentCardId;
}

// Names match exactly, case included; an unknown one gives nullopt and leaves the reaction to the
// reader that called this.
std::optional<TalentCardRarity> ParseRarity(std::string_view s) {
    if (s == "Common") return TalentCardRarity::Common;
    if (s == "Rare") return TalentCardRarity::Rare;
    if (s == "Epic") return TalentCardRarity::Epic;
    return std::nullopt;
}

std::optional<ValueData::IncreaseType> ParseIncrease(std::string_view s) {
    if (s == "Multiply") return ValueData::IncreaseType::Multiply;
    if (s == "Power") return ValueData::IncreaseType::Power;
    if (s == "MultiplyAndPower") return ValueData::IncreaseType::MultiplyAndPower;
    return std::nullopt;
}

std::optional<ValueData::DisplayType> ParseDisplay(std::string_view s) {
    using D = ValueData::DisplayType;
    constexpr std::pair<std::string_view, D> kNames[] = {{"None", D::None},
                                                         {"Value", D::Value},
                                                         {"Amount", D::Amount},
                                                         {"PercentAdded", D::PercentAdded},
                                                         {"PercentRemoved", D::PercentRemoved},
                                                         {"Percent", D::Percent},
                                                         {"Time", D::Time}};
    for (const auto& [name, type] : kNames)
        if (name == s) return type;
    return std::nullopt;
}

void ReadValue(const nlohmann::json& j, ValueData& v) {
    using asset_fields::Read;
    Read(j, "valueName", v.valueName);
    Read(j, "displayName", v.displayName);
    Read(j, "startValue", v.startValue);
    Read(j, "valueIncreasePrLevel", v.valueIncreasePrLevel);
    Read(j, "valueMultiplierPrLevel", v.valueMultiplierPrLevel);
    Read(j, "valuePowPrLevel", v.valuePowPrLevel);
    asset_fields::ReadEnum(j, "increaseType", v.increaseType, &ParseIncrease, 3);
    // Display types are numbered from -1, so only names are read.
    if (const nlohmann::json* d = asset_fields::Find(j, "displayType")) {
        // Without the field the type stays as it was, which is Value for a fresh ValueData. A
        // number or an unknown name throws, so a typing error in the data cannot pass as some
        // other format.
        if (!d->is_string()) throw asset_fields::AssetFieldError("displayType must be a name");
        const std::optional<ValueData::DisplayType> type = ParseDisplay(d->get<std::string>());
        if (!type)
            throw asset_fields::AssetFieldError("displayType: unknown name \"" + d->get<std::string>() +
                                                "\"");
        v.displayType = *type;
    }
}

void ReadCard(const nlohmann::json& j, TalentCardAsset& c) {
    using asset_fields::Read;
    Read(j, "talentCardId", c.talentCardId);
    Read(j, "displayName", c.displayName);
    Read(j, "icon", c.icon);
    asset_fields::ReadEnum(j, "rarity", c.rarity, &ParseRarity, 3);
    Read(j, "description", c.description);
    Read(j, "maxLevel", c.maxLevel);
    asset_fields::ReadList(j, "values", c.values, &ReadValue);
}

// The excess over 1 of a multiplier value, or 0 when the card lacks the key.
float MultiplierExcess(const TalentCardAsset& asset, std::string_view key, int level) {
    // A value of 1.25 gives 0.25. A missing key must give 0 and not -1, or each card without the
    // key would lower the stat it does not mention.
    const ValueData* v = asset.FindValue(key);
    return v ? v->GetValueForLevel(level) - 1 : 0;
}

float Added(const TalentCardAsset& asset, std::string_view key, int level) {
    const ValueData* v = asset.FindValue(key);
    return v ? v->GetValueForLevel(level) : 0;
}

}  // namespace

// ---- values ----

float ValueData::GetValueForLevel(int level) const {
    // With startValue 1.05, increase 0.05 and multiplier 1, Multiply gives 1.05 at level 0 and
    // 1.15 at level 2. For Power the increase is the base and the level scales the exponent: start
    // 0, increase 2 and pow 1 give 1, 2, 4 at levels 0, 1, 2. Any base to the power 0 is 1, so the
    // power types already add 1 at level 0.
    const float l = static_cast<float>(level);
    const float linear = valueIncreasePrLevel * valueMultiplierPrLevel * l;
    const float power = std::pow(valueIncreasePrLevel, valuePowPrLevel * l);
    switch (increaseType) {
        case IncreaseType::Multiply:
            return startValue + linear;
        case IncreaseType::Power:
            return startValue + power;
        case IncreaseType::MultiplyAndPower:
            return startValue + linear + power;
    }
    return startValue;
}

int ValueData::GetAmountForLevel(int level) const {
    // floor and not a plain cast, which would round negative values up: -0.5 becomes -1, not 0.
    return static_cast<int>(std::floor(GetValueForLevel(level)));
}

std::string ValueData::GetValueForLevelAsString(int level) const {
    const float v = GetValueForLevel(level);
    switch (displayType) {
        case DisplayType::Value:
            return "+" + FloatText(v);
        case DisplayType::Amount:
            return "+" + std::to_string(GetAmountForLevel(level));
        case DisplayType::PercentAdded:
            // The value is a multiplier here: 1.15 shows as "+15%".
            return "+" + Nearest(v * 100 - 100) + "%";
        case DisplayType::PercentRemoved:
            // Also a multiplier, but one below 1: 0.8 shows as "-20%".
            return "-" + Nearest(100 - v * 100) + "%";
        case DisplayType::Percent:
            // The value is a plain fraction, so 0.25 shows as "+25%" with nothing subtracted.
            return "+" + Nearest(v * 100) + "%";
        case DisplayType::Time:
            return FloatText(v) + "s";
        // None has no format of its own: it drops to the error line and is shown like Value.
        // GetStatsText skips such values before they get here.
        case DisplayType::None:
            break;
    }
    engine::Log::Error("Unsupported value displayType! {} - {}", displayName, valueName);
    return "+" + FloatText(v);
}

std::string TalentCardAsset::GetStatsText(int level) const {
    if (values.empty()) return "No values setup!!!";
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ValueData& v = values[i];
        // Hidden values are for the run only; FindValue still finds them.
        if (v.displayType == ValueData::DisplayType::None) continue;
        text += v.displayName + ": " + v.GetValueForLevelAsString(level);
        if (i + 1 < values.size()) text += "\n";
    }
    return text;
}

const ValueData* TalentCardAsset::FindValue(std::string_view valueName) const {
    // The first match wins if a name occurs twice. The pointer refers into values, so it holds
    // only while that list is unchanged.
    for (const ValueData& v : values)
        if (v.valueName == valueName) return &v;
    return nullptr;
}

const TalentCardAsset* TalentCard::asset() const {
    // Null covers both a missing catalogue and an unknown id. Each call searches the catalogue
    // from the start, so loops that need the asset more than once should keep the pointer.
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    return catalogue ? catalogue->GetTalentCardAsset(talentCardId) : nullptr;
}

// ---- the catalogue ----

void TalentCards::Init() {
    // The stable sort leaves cards with equal rarity and id in file order, so lookup by id finds
    // the one listed first.
    std::stable_sort(talentCards.begin(), talentCards.end(),
                     [](const TalentCardAsset& a, const TalentCardAsset& b) {
                         if (a.rarity != b.rarity) return a.rarity < b.rarity;
                         return a.talentCardId < b.talentCardId;
                     });
}

const TalentCardAsset* TalentCards::GetTalentCardAsset(std::string_view id) const {
    for (const TalentCardAsset& card : talentCards)
        if (card.talentCardId == id) return &card;
    return nullptr;
}

std::vector<TalentCard> TalentCards::GetAvailableSkillsToPull() const {
    // Collects owned cards at their stored level and the rest at -1, so that one level test below
    // can serve both groups.
    std::vector<TalentCard> all;
    for (const UnlockedTalentCard& owned : PlayerData::TalentCards::unlockedTalentCards.value())
        all.push_back(TalentCard{owned.talentCardId, owned.level});
    for (const TalentCardAsset& card : talentCards)
        if (!PlayerData::TalentCards::IsTalentCardUnlocked(card.talentCardId))
            all.push_back(TalentCard{card.talentCardId, -1});
    std::vector<TalentCard> available;
    for (TalentCard& card : all) {
        // An owned id the catalogue no longer has cannot be drawn again.
        const TalentCardAsset* asset = GetTalentCardAsset(card.talentCardId);
        // With maxLevel 5 the last level is 4, so levels -1 to 3 pass. A maxLevel of 0, or the
        // default -1, keeps even an unowned card out.
        if (asset && card.level < asset->maxLevel - 1) available.push_back(std::move(card));
    }
    return available;
}

std::string TalentCards::PullNextCard() const {
    // n is the count before this draw, so the first draw takes unlockingOrder[0]. With three ids
    // listed, n = 0 to 2 follow the list and n = 3 is the first random pick. A negative stored
    // count also goes to the random pick instead of being used as an index.
    const int n = PlayerData::TalentCards::cardsPulled.value();
    PlayerData::TalentCards::cardsPulled.Set(n + 1);
    if (n >= 0 && n < static_cast<int>(unlockingOrder.size()))
        return unlockingOrder[static_cast<std::size_t>(n)];
    std::vector<TalentCard> available = GetAvailableSkillsToPull();
    if (available.empty()) {
        engine::Log::Warning("TalentCards: a draw was asked for while no card can be drawn");
        return {};
    }
    // Owned cards arrive in the order they are stored. Sorting ties each index to the set of
    // available cards and not to the order in which they were earned.
    std::stable_sort(available.begin(), available.end(), ByRarityThenId);
    // The size is passed as the upper bound, which relies on Range leaving that bound out.
    const int index = engine::Random::Range(0, static_cast<int>(available.size()));
    return available[static_cast<std::size_t>(index)].talentCardId;
}

// Charges nothing, but each pull still raises the draw count and with it the price of the next
// paid draw.
void TalentCards::PullAllCards() const {
    int pulled = 0;
    while (CanPullMoreCards()) {
        if (pulled >= kPullAllLimit) {
            engine::Log::Error("Too many cards pulled????");
            return;
        }
        const std::string id = PullNextCard();
        if (id.empty()) return;
        // Storing inside the loop is what lets it end: CanPullMoreCards looks at the stored levels
        // again on each pass. An unowned card has to read as level -1 here to be stored at 0.
        PlayerData::TalentCards::SetTalentCardId(id, PlayerData::TalentCards::GetTalentCardLevel(id) + 1);
        ++pulled;
    }
}

void from_json(const nlohmann::json& j, TalentCards& catalogue) {
    // Checked before any field is read. The order of cards in the data does not matter, because
    // Init sorts them.
    asset_fields::RequireObject(j, "TalentCards");
    asset_fields::ReadList(j, "talentCards", catalogue.talentCards, &ReadCard);
    asset_fields::Read(j, "unlockingOrder", catalogue.unlockingOrder);
}

// ---- draws ----

Cost GetPullCost() {
    // A negative stored count is treated as 0, so the price never drops below the base: 0 draws
    // cost 300 and 3 draws cost 600.
    const int pulled = std::max(0, PlayerData::TalentCards::cardsPulled.value());
    return Cost{{CurrencyCost{CurrencyType::Coins,
                              TalentCards::kBasePullCost + TalentCards::kPullCostStep * pulled}}};
}

std::vector<TalentCard> GetUnlockedTalentCards() {
    std::vector<TalentCard> owned;
    for (const UnlockedTalentCard& c : PlayerData::TalentCards::unlockedTalentCards.value())
        owned.push_back(TalentCard{c.talentCardId, c.level});
    // Descending rarity, but ids ascending within a rarity.
    std::stable_sort(owned.begin(), owned.end(), [](const TalentCard& a, const TalentCard& b) {
        const TalentCardAsset* x = a.asset();
        const TalentCardAsset* y = b.asset();
        // Cards the catalogue lacks rank as 0 and stay in the result, so callers must expect a
        // null asset().
        const int rx = x ? static_cast<int>(x->rarity) : 0;
        const int ry = y ? static_cast<int>(y->rarity) : 0;
        if (rx != ry) return rx > ry;
        return a.talentCardId < b.talentCardId;
    });
    return owned;
}

bool CanUpgradeTalents() {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    // Only asks whether a draw would work. DrawTalentCard makes its own checks and does not depend
    // on this having been called.
    return catalogue && GetPullCost().CanAfford() && catalogue->CanPullMoreCards();
}

std::optional<TalentDraw> DrawTalentCard() {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    // Availability comes before payment, so no coins are taken when nothing is left to draw.
    if (!catalogue || !catalogue->CanPullMoreCards()) return std::nullopt;
    // The cost is kept in a variable because PullNextCard raises the count. After 2 draws the
    // price is 500; computing it again for the refund would return 600.
    const Cost cost = GetPullCost();
    if (!cost.Purchase()) return std::nullopt;
    const std::string id = catalogue->PullNextCard();
    if (id.empty()) {
        cost.Refund();
        return std::nullopt;
    }
    // Read before the new level is stored, since a negative level is what marks the card as new.
    // An unowned card is stored at 0 with merged false; one owned at level 0 goes to 1 with merged
    // true.
    const int owned = PlayerData::TalentCards::GetTalentCardLevel(id);
    const bool merged = owned >= 0;
    const int level = merged ? owned + 1 : 0;
    PlayerData::TalentCards::SetTalentCardId(id, level);
    return TalentDraw{TalentCard{id, level}, merged};
}

// ---- what a run reads ----

HeroTalentBonus HeroTalentBonusOf(const std::vector<TalentCard>& owned) {
    HeroTalentBonus bonus;
    for (const TalentCard& card : owned) {
        const TalentCardAsset* asset = card.asset();
        // Unowned cards and ids without an asset add nothing, so the list may contain both.
        if (!asset || card.level < 0) continue;
        // Excesses are summed, not multiplied: cards of 1.25 and 1.10 add 0.35 together, where a
        // product would give 0.375. The result does not depend on the order of the cards beyond
        // float rounding.
        bonus.healthMultiplier += MultiplierExcess(*asset, "Health", card.level);
        bonus.damageMultiplier += MultiplierExcess(*asset, "Damage", card.level);
        bonus.attackSpeedMultiplier += MultiplierExcess(*asset, "AttackSpeed", card.level);
        bonus.moveSpeedMultiplier += MultiplierExcess(*asset, "MoveSpeed", card.level);
        bonus.critChance += Added(*asset, "CritChance", card.level);
        bonus.regenPerSecond += Added(*asset, "Regen", card.level);
    }
    // A stack of badly authored cards never turns a hero's stats negative.
    bonus.healthMultiplier = std::max(bonus.healthMultiplier, 0.1f);
    bonus.damageMultiplier = std::max(bonus.damageMultiplier, 0.1f);
    bonus.attackSpeedMultiplier = std::max(bonus.attackSpeedMultiplier, 0.1f);
    bonus.moveSpeedMultiplier = std::max(bonus.moveSpeedMultiplier, 0.1f);
    // Limited only after the whole sum, so a card with a negative value can still offset others.
    // Chances of 0.8 and 0.4 add up to 1.2 and end as 1.
    bonus.critChance = std::clamp(bonus.critChance, 0.0f, 1.0f);
    // The floor at 0 keeps regeneration from turning into a steady loss of health.
    bonus.regenPerSecond = std::max(bonus.regenPerSecond, 0.0f);
    return bonus;
}

std::vector<std::string> UnlockedTalentCardNames() {
    std::vector<std::string> names;
    // Names follow the order of GetUnlockedTalentCards. Owned ids without an asset are left out,
    // so the list can be shorter than the number of owned cards.
    for (const TalentCard& card : GetUnlockedTalentCards())
        if (const TalentCardAsset* asset = card.asset()) names.push_back(asset->displayName);
    return names;
}

}  // namespace game
