#pragma once
// Talent cards: permanent perks bought between runs. The catalogue is the singleton data asset
// "TalentCards" (data/resources/TalentCards.json); the owned cards and the draw count are
// PlayerData::TalentCards (meta/player_data.h).
//
//   {"unlockingOrder": ["Common_Damage", ...],
//    "talentCards": [{"talentCardId": "Common_Health", "displayName": "Vitality", "icon": "...",
//                     "rarity": "Common", "description": "...", "maxLevel": 5,
//                     "values": [{"valueName": "Health", "displayName": "Hero health",
//                                 "startValue": 1.05, "valueIncreasePrLevel": 0.05,
//                                 "valueMultiplierPrLevel": 1, "valuePowPrLevel": 0,
//                                 "increaseType": "Multiply", "displayType": "PercentAdded"}]}]}
//
// A draw pays 300 + 100 x (draws made so far) coins; the first draws follow unlockingOrder, later
// ones pick uniformly among the cards that can still rise a level. A drawn card not owned is added
// at level 0, an owned one merges and rises one level. Game thread only.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/singleton_asset.h"
#include "meta/currency.h"
#include "run/hero_talents.h"
#include "vocab/shared_types.h"

namespace game {

// One named value of a card, growing with the card's level.
struct ValueData {
    enum class IncreaseType { Multiply = 0, Power = 1, MultiplyAndPower = 2 };
    enum class DisplayType {
        None = -1,
        Value = 0,
        Amount = 1,
        PercentAdded = 2,
        PercentRemoved = 3,
        Percent = 4,
        Time = 5
    };

    std::string valueName;    // the key the run reads
    std::string displayName;  // the label in the stats text
    float startValue = 0;
    float valueIncreasePrLevel = 0;
    float valueMultiplierPrLevel = 0;
    float valuePowPrLevel = 0;
    IncreaseType increaseType = IncreaseType::Multiply;
    DisplayType displayType = DisplayType::Value;

    float GetValueForLevel(int level) const;
    // The value rounded down.
    int GetAmountForLevel(int level) const;
    // "+25%", "-20%", "+3", "1.5s" ... by the display type.
    std::string GetValueForLevelAsString(int level) const;
};

struct TalentCardAsset {
    std::string talentCardId;
    std::string displayName;
    std::string icon;  // sprite name
    TalentCardRarity rarity = TalentCardRarity::Common;
    std::string description;
    std::vector<ValueData> values;
    int maxLevel = -1;  // owned levels run from 0 to maxLevel - 1

    // One "label: value" line per shown value, joined by line breaks.
    std::string GetStatsText(int level) const;
    // The value with that key, or null.
    const ValueData* FindValue(std::string_view valueName) const;
};

// A card as the screens and rules pass it around: level -1 stands for not owned.
struct TalentCard {
    std::string talentCardId;
    int level = -1;
    // The catalogue asset of the id, or null when the catalogue lacks it.
    const TalentCardAsset* asset() const;
};

class TalentCards : public framework::SingletonAssetCustom<TalentCards> {
public:
    static constexpr int kBasePullCost = 300;
    static constexpr int kPullCostStep = 100;
    static constexpr int kPullAllLimit = 1000;

    std::vector<TalentCardAsset> talentCards;  // by rarity (Common first), then id
    std::vector<std::string> unlockingOrder;   // the ids of the first draws, in order

    // Orders the catalogue by rarity, then id.
    void Init() override;

    const TalentCardAsset* GetTalentCardAsset(std::string_view id) const;
    int GetTotalTalentCardCount() const { return static_cast<int>(talentCards.size()); }
    // The cards a random draw may yield: owned ones below their last level, then unowned ones with
    // at least one level, in catalogue order.
    std::vector<TalentCard> GetAvailableSkillsToPull() const;
    bool CanPullMoreCards() const { return !GetAvailableSkillsToPull().empty(); }
    // The id of the next card; counts the draw. Empty when nothing can be drawn.
    std::string PullNextCard() const;
    // Developer operation: draws and stores cards until none is left (at most kPullAllLimit).
    void PullAllCards() const;
};

void from_json(const nlohmann::json& j, TalentCards& catalogue);

// 300 coins for the first draw, then 100 more for every draw made.
Cost GetPullCost();

// Every owned card, Epic first, then by id.
std::vector<TalentCard> GetUnlockedTalentCards();

// The bottom bar's badge: a draw is possible and affordable.
bool CanUpgradeTalents();

// The draw button's purchase: pays, chooses the card, stores it (new at level 0, owned one level
// up). The result is the drawn card at its new level and whether it merged; none (and nothing
// paid) when no card is available or the price cannot be paid.
struct TalentDraw {
    TalentCard card;
    bool merged = false;
};
std::optional<TalentDraw> DrawTalentCard();

// What the owned cards give every hero of a run: the values of the hero keys ("Health", "Damage",
// "AttackSpeed", "MoveSpeed" as multipliers whose excess over 1 adds up across cards; "CritChance"
// and "Regen" added up).
HeroTalentBonus HeroTalentBonusOf(const std::vector<TalentCard>& owned);

// The display names of the owned cards (the run's tower health reads them).
std::vector<std::string> UnlockedTalentCardNames();

}  // namespace game
