/*
 * Applies the rules for upgrading, drawing and equipping heroes to a GameData given by the caller.
 * Each change has one shape: test, return without changes if refused, then alter the state and
 * save. Upgrades and draws also take coins through ModifyCurrencyAmount with a negative amount,
 * which commits on its own, apart from GameData::Save. The draw position is read through a static
 * function of GameData, so it does not depend on which GameData is passed.
 */
#include "meta/hero_roster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "meta/player_data.h"
#include "run/balance_database.h"

namespace game {

namespace {

int Coins() {
    return PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
}

}  // namespace

int UpgradeCost(int level) {
    // The test below is written negated so that NaN is caught along with infinity. As a float the
    // int limit becomes 2147483648, so a price that passes is below it and fits an int.
    const float price = 100.0f * std::pow(1.8f, static_cast<float>(level - 1));
    // Far past any level a player reaches the price leaves the int range; it stays at its top.
    if (!(price < static_cast<float>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return engine::RoundToInt(price);
}

int UpgradeBonusPercent(int level) {
    return engine::RoundToInt((UpgradeStatFactor(level) - 1) * 100);
}

bool HeroRoster::CanAfford(const PlayerCharacterState& state) {
    return Coins() >= GetCost(state);
}

// The price depends on state.level, so it is taken before the level goes up: at level 2 the player
// pays 180 and then has level 3. Save receives just data, so state should be an element of its
// roster.
bool HeroRoster::TryUpgrade(GameData& data, PlayerCharacterState& state) {
    if (!CanAfford(state)) return false;
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, -GetCost(state));
    ++state.level;
    data.Save();
    return true;
}

const HeroUnlockEntry* HeroRoster::NextUnlock(const GameData& data) {
    return data.unlockProgression.EntryAt(GameData::currentUnlockIndex());
}

// Looks at the draw position and the coins alone, so a shown badge does not rule out NotLocked
// from DrawNextHero.
bool HeroRoster::ShowNotification(const GameData& data) {
    const HeroUnlockEntry* next = NextUnlock(data);
    return next && Coins() >= next->cost;
}

HeroRoster::DrawResult HeroRoster::DrawNextHero(GameData& data) {
    DrawResult result;
    const HeroUnlockEntry* entry = NextUnlock(data);
    if (!entry) {
        engine::Log::Info("All heroes unlocked!");
        result.outcome = DrawOutcome::AllDrawn;
        return result;
    }
    if (Coins() < entry->cost) {
        engine::Log::Info("Not enough gold.");
        result.outcome = DrawOutcome::NotEnoughGold;
        return result;
    }
    auto it =
        std::find_if(data.myHeroStates.begin(), data.myHeroStates.end(), [&](const PlayerCharacterState& s) {
            return s.status == HeroStatus::Locked && s.characterName == entry->heroName;
        });
    if (it == data.myHeroStates.end()) {
        engine::Log::Info("Hero already unlocked or not found.");
        result.outcome = DrawOutcome::NotLocked;
        return result;
    }
    const int cost = entry->cost;
    // The hero and the new position are stored before the coins go: a game closed half-way keeps
    // the hero rather than the price.
    it->status = HeroStatus::Equipped;
    GameData::SetCurrentUnlockIndex(GameData::currentUnlockIndex() + 1);
    data.Save();
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, -cost);
    result.outcome = DrawOutcome::Drawn;
    result.hero = data.GetCharacterData(it->characterName);
    result.cost = cost;
    return result;
}

bool HeroRoster::Equip(GameData& data, PlayerCharacterState& state) {
    if (state.status == HeroStatus::Equipped) return false;
    state.status = HeroStatus::Equipped;
    data.Save();
    return true;
}

// Other states are refused, so a Locked hero cannot become Unlocked through here.
bool HeroRoster::Unequip(GameData& data, PlayerCharacterState& state) {
    if (state.status != HeroStatus::Equipped) return false;
    state.status = HeroStatus::Unlocked;
    data.Save();
    return true;
}

// The pointer is into myHeroStates and goes stale if that vector reallocates.
PlayerCharacterState* HeroRoster::Find(GameData& data, std::string_view characterName) {
    for (PlayerCharacterState& s : data.myHeroStates)
        if (s.characterName == characterName) return &s;
    return nullptr;
}

std::vector<PlayerCharacterState*> HeroRoster::Equipped(GameData& data) {
    std::vector<PlayerCharacterState*> out;
    for (PlayerCharacterState& s : data.myHeroStates)
        if (s.status == HeroStatus::Equipped && data.GetCharacterData(s.characterName)) out.push_back(&s);
    return out;
}

// Uses the same filter as Equipped(), so the count matches the size of its list without building
// it.
int HeroRoster::EquippedCount(const GameData& data) {
    return static_cast<int>(
        std::count_if(data.myHeroStates.begin(), data.myHeroStates.end(), [&](const auto& s) {
            return s.status == HeroStatus::Equipped && data.GetCharacterData(s.characterName);
        }));
}

}  // namespace game
