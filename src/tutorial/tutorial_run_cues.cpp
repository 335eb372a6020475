/*
 * Polls the manager's step each frame and reports it through OnStepCompleted once the player has
 * acted. PlaceAbilities compares the HUD's speed with a remembered one, while PlaceCharacter and
 * PlaceDefeat count battle time. Each branch resets the state of the other steps, so nothing
 * carries over.
 */
#include "tutorial/tutorial_run_cues.h"

#include "engine/core/time.h"
#include "engine/runtime.h"
#include "screens/ingame_ui.h"
#include "tutorial/tutorial_manager.h"
#include "ui/canvas_controller.h"

namespace game {

void TutorialRunCues::Update() {
    TutorialManager* manager = TutorialManager::Existing();
    if (!manager) return;
    const TutorialStepsEnum step = manager->GetStep();
    if (step == TutorialStepsEnum::PlaceAbilities) {
        const IngameUI* hud = CanvasController::Existing() ? CanvasController::GetPanel<IngameUI>() : nullptr;
        if (!hud) return;
        const int doubleSpeed = hud->isDoubleSpeed ? 1 : 0;
        // The first frame only records the speed: a player already at double speed (1) completes
        // the step by going back to 0.
        if (doubleSpeed_ < 0) doubleSpeed_ = doubleSpeed;
        if (doubleSpeed != doubleSpeed_) {
            doubleSpeed_ = -1;
            manager->OnStepCompleted(step);
        }
        return;
    }
    doubleSpeed_ = -1;
    if (step != TutorialStepsEnum::PlaceCharacter && step != TutorialStepsEnum::PlaceDefeat) {
        battleSeconds_ = 0;
        sawOffer_ = false;
        return;
    }
    const engine::Time& time = engine::Runtime::Current().time();
    const bool popup = CanvasController::AnyPopupShown();
    if (popup || time.timeScale() <= 0 || manager->AnyOverlayShown()) {
        if (popup && step == TutorialStepsEnum::PlaceDefeat && !manager->AnyOverlayShown()) sawOffer_ = true;
        // An interruption restarts the count, so the full second must be unbroken.
        battleSeconds_ = 0;
        return;
    }
    if (step == TutorialStepsEnum::PlaceDefeat && !sawOffer_) return;
    battleSeconds_ += time.deltaTime();
    if (battleSeconds_ < kBattleSeconds) return;
    battleSeconds_ = 0;
    sawOffer_ = false;
    manager->OnStepCompleted(step);
}

}  // namespace game
