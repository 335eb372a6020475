/*
 * Draws from the library's devil pool, opens the card on its own template, then sets up the
 * dimmer, drawback badges and auto-play.
 */
#include "cards/card_select_devil.h"

#include "cards/card_library.h"
#include "run/game_manager.h"

namespace game {

CardDataPtr CardSelectDevil::Draw() const {
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    return library ? library->GetRandomDevil() : nullptr;
}

void CardSelectDevil::Offer(CardDataPtr offered, Callback onComplete) {
    GameManager* gm = GameManager::Existing();
    SwipeableCard* card =
        OpenWithCard(gm ? gm->CardDevilGO : std::string(), std::move(offered), std::move(onComplete));
    // Null means the offer has already been resolved, so nothing more may be set up.
    if (!card) return;
    FadeBG(true);
    SetupNegatives();
    AutoPlayIfOn();
}

}  // namespace game
