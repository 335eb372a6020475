#include "screens/level_start_popup.h"

#include <string>

#include "engine/core/game_object.h"
#include "run/game_manager.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"

namespace game {

namespace art = popup_art;

namespace {

// Opens the popup CardSelect and starts its offer for a card type; then runs `then` once the
// player has chosen. Without the offer connected nothing is offered and `then` does not run.
void OfferThreeCards(CardType cardType, std::function<void()> then) {
    const RunSeams& seams = GameManager::seams;
    seams.Screens().OpenPopup(CanvasPopups::CardSelect, {});
    if (seams.threeCardOffer) seams.threeCardOffer->StartThreeCardOffer(cardType, std::move(then));
}

void CloseCardSelect() {
    GameManager::seams.Screens().ClosePopup(CanvasPopups::CardSelect);
}

}  // namespace

void LevelStartPopup::OnShow() {
    StartRoutine(CloseAfterTimer());
}

engine::Routine LevelStartPopup::CloseAfterTimer() {
    co_await engine::WaitRealSeconds(timer);
    CanvasController::ClosePopup(CanvasPopups::LevelStart, [] {
        OfferThreeCards(CardType::Room, [] {
            CloseCardSelect();
            OfferThreeCards(CardType::Character, [] { CloseCardSelect(); });
        });
    });
}

LevelStartPopup& AddLevelStartPopup(CanvasController& screens) {
    auto& popup = AddScreenElement<LevelStartPopup>(screens, CanvasPopups::LevelStart);
    popup.animOpenName = "PopOpen";
    engine::GameObject& root = popup.gameObject();
    art::Dim(root, 0.5f);
    art::Ribbon(root, "GET READY!", {0, 120}, 820, art::kBlue, art::kBlueDark);
    art::Icon(root, "Swords", "crossed-swords", {0, -120}, 260);
    return popup;
}

}  // namespace game
