#pragma once
// GameOverPopup: the defeat screen. When shown it freezes the game, pops its objects in and records
// the loss: the enemy health boost goes back to 1 and one game-finished report is made; the
// selected level stays, so the player retries it. Under the auto-player the loss is recorded with it
// and the next run starts at once. ClickedClaim returns to the main menu.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "ui/ui_element_base.h"

namespace game {

class CanvasController;

class GameOverPopup : public UI_Popup {
public:
    std::vector<engine::Handle<engine::GameObject>> objectsToAnim;

    void ClickedClaim();

protected:
    void OnShow() override;
    void OnHide() override;
};

GameOverPopup& AddGameOverPopup(CanvasController& screens);

}  // namespace game
