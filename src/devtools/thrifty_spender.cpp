#include "devtools/thrifty_spender.h"

#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "meta/currency.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"

namespace game {

namespace {

int Balance() {
    return PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
}

// The coin price of a talent draw, or none when nothing can be drawn.
int TalentDrawPrice() {
    const std::shared_ptr<TalentCards> catalogue = TalentCards::Instance();
    if (!catalogue || !catalogue->CanPullMoreCards()) return std::numeric_limits<int>::max();
    int price = 0;
    for (const CurrencyCost& c : GetPullCost().currencyCost) price += c.amount;
    return price;
}

// The equipped hero with the cheapest upgrade: the lowest level, then the first in the roster.
PlayerCharacterState* CheapestUpgrade(GameData& data) {
    PlayerCharacterState* best = nullptr;
    for (PlayerCharacterState* state : HeroRoster::Equipped(data))
        if (!best || HeroRoster::GetCost(*state) < HeroRoster::GetCost(*best)) best = state;
    return best;
}

// One purchase by the policy; false when nothing is affordable.
bool BuyOne(GameData& data, BetweenRunsSpending& spent) {
    if (const HeroUnlockEntry* next = HeroRoster::NextUnlock(data); next && next->cost <= Balance()) {
        if (HeroRoster::DrawNextHero(data).outcome == HeroRoster::DrawOutcome::Drawn) {
            ++spent.heroesDrawn;
            return true;
        }
        // A refused draw (its hero missing from the roster) would be refused again: buy the rest.
    }
    PlayerCharacterState* upgrade = CheapestUpgrade(data);
    const int upgradePrice = upgrade ? HeroRoster::GetCost(*upgrade) : std::numeric_limits<int>::max();
    const int talentPrice = TalentDrawPrice();
    if (upgrade && upgradePrice <= talentPrice && HeroRoster::TryUpgrade(data, *upgrade)) {
        ++spent.upgrades;
        return true;
    }
    if (talentPrice <= Balance() && DrawTalentCard()) {
        ++spent.talentDraws;
        return true;
    }
    return false;
}

}  // namespace

BetweenRunsSpending SpendLikeAThriftyPlayer(GameData& data) {
    BetweenRunsSpending spent;
    const int before = Balance();
    while (BuyOne(data, spent)) {
    }
    spent.coinsSpent = before - Balance();
    if (spent.coinsSpent > 0)
        engine::Log::Info(
            "[DevTester] Spent {} coins between runs: {} heroes drawn, {} upgrades, {} talent draws",
            spent.coinsSpent, spent.heroesDrawn, spent.upgrades, spent.talentDraws);
    return spent;
}

int OwnedTalentCount() {
    int count = 0;
    for (const UnlockedTalentCard& card : PlayerData::TalentCards::unlockedTalentCards.value())
        if (card.level >= 0) count += card.level + 1;
    return count;
}

}  // namespace game
