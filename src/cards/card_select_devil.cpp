#include "cards/card_select_devil.h"

#include "cards/card_library.h"
#include "run/game_manager.h"

namespace game {

void CardSelectDevil::Init(int /*requestedType*/, Callback onComplete) {
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    GameManager* gm = GameManager::Existing();
    SwipeableCard* card = OpenWithCard(gm ? gm->CardDevilGO : std::string(),
                                       library ? library->GetRandomDevil() : nullptr, std::move(onComplete));
    if (!card) return;
    FadeBG(true);
    SetupNegatives();
    AutoPlayIfOn();
}

}  // namespace game
