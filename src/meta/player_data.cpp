/*
 * Converts currency containers and talent cards to and from JSON, raises the shared change
 * notification, and looks up and updates owned talent cards. The card methods work on the cached
 * list that unlockedTalentCards.value() shares with every caller. That list has no change
 * callback, so a new card or level does not run OnValueChanged.
 */
#include "meta/player_data.h"

#include <algorithm>
#include <iterator>

#include "vocab/asset_fields.h"

namespace game {

void RaisePlayerDataChanged() {
    PlayerData::OnValueChanged.Invoke();
}

void to_json(nlohmann::ordered_json& j, const CurrencyContainer& c) {
    j = nlohmann::ordered_json::object();
    j["currencyType"] = static_cast<int>(c.currencyType);
    j["amount"] = c.amount;
}

void from_json(const nlohmann::json& j, CurrencyContainer& c) {
    asset_fields::RequireObject(j, "a currency container");
    int type = static_cast<int>(c.currencyType);
    asset_fields::Read(j, "currencyType", type);
    // Unknown currency numbers are kept as they are, so a later build's currencies survive a save.
    c.currencyType = static_cast<CurrencyType>(type);
    asset_fields::Read(j, "amount", c.amount);
}

void to_json(nlohmann::ordered_json& j, const UnlockedTalentCard& c) {
    j = nlohmann::ordered_json::object();
    j["talentCardId"] = c.talentCardId;
    j["level"] = c.level;
}

void from_json(const nlohmann::json& j, UnlockedTalentCard& c) {
    asset_fields::RequireObject(j, "an unlocked talent card");
    asset_fields::Read(j, "talentCardId", c.talentCardId);
    asset_fields::Read(j, "level", c.level);
}

int PlayerData::TalentCards::GetTalentCardLevel(std::string_view talentCardId) {
    for (const UnlockedTalentCard& card : unlockedTalentCards.value())
        if (card.talentCardId == talentCardId) return card.level;
    // Not 0, because 0 is the level of a card owned once.
    return -1;
}

bool PlayerData::TalentCards::IsTalentCardUnlocked(std::string_view talentCardId) {
    const std::vector<UnlockedTalentCard>& cards = unlockedTalentCards.value();
    return std::any_of(cards.begin(), cards.end(),
                       [&](const UnlockedTalentCard& c) { return c.talentCardId == talentCardId; });
}

void PlayerData::TalentCards::SetTalentCardId(std::string_view talentCardId, int newLevel) {
    // Must be a reference: Commit stores the cached list, so changes to a copy would be lost.
    std::vector<UnlockedTalentCard>& cards = unlockedTalentCards.value();
    auto it = std::find_if(cards.begin(), cards.end(),
                           [&](const UnlockedTalentCard& c) { return c.talentCardId == talentCardId; });
    if (it == cards.end()) {
        cards.push_back(UnlockedTalentCard{std::string(talentCardId), newLevel});
        // push_back may move the elements and invalidates the end iterator, so it is taken again.
        it = std::prev(cards.end());
    }
    // A card at level 3 given newLevel 1 stays at 3; for a card just appended both values are
    // equal.
    it->level = std::max(it->level, newLevel);
    unlockedTalentCards.Commit();
}

}  // namespace game
