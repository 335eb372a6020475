#pragma once
// How the auto-player spends its coins between runs, as a thrifty player would:
//   1. draw the next hero whenever the balance covers its price (a new hero adds to the team);
//   2. otherwise buy the cheapest affordable of the equipped heroes' upgrades and a talent card
//      draw (on a tie: the upgrade, lowest level first, then roster order);
//   3. repeat until nothing is affordable.
// Every purchase goes through the operations the armory and talent screens call, so prices,
// saving and refusals are the game's own.
#include "run/game_data.h"

namespace game {

struct BetweenRunsSpending {
    int coinsSpent = 0;
    int heroesDrawn = 0;
    int upgrades = 0;
    int talentDraws = 0;
};

BetweenRunsSpending SpendLikeAThriftyPlayer(GameData& data);

// The talent levels owned: one per drawn card (a new card and each merge count one).
int OwnedTalentCount();

}  // namespace game
