#pragma once
// Disconnects the card offers, so that a run plays on without waiting for a pick (an offer holds
// the clock at 0 until the player swipes or places a card). For tests of what runs beside them.
#include "run/game_manager.h"

namespace testing_support {

inline void PlayWithoutOffers() {
    game::GameManager::seams.swipeOffers = nullptr;
    game::GameManager::seams.threeCardOffer = nullptr;
}

}  // namespace testing_support
