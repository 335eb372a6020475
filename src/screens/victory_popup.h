#pragma once
// VictoryPopUp: the win screen. When shown it freezes the game, pops its objects in and records
// the win: outside the tutorial the selected level advances by one; the next run's enemies get 0.22
// more health; one game-finished report for the level that was played. Under the auto-player the
// win is recorded with it and the next run starts at once. ClickedClaim returns to the main menu.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "ui/ui_element_base.h"

namespace game {

class CanvasController;

// The tutorial's wave file: winning it does not advance the selected level.
inline constexpr const char* kTutorialLevel = "Tutorial.json";
// What each win in a row adds to "EnemyHealthBoostPerWin".
inline constexpr float kEnemyHealthBoostPerWin = 0.22f;

class VictoryPopUp : public UI_Popup {
public:
    std::vector<engine::Handle<engine::GameObject>> objectsToAnim;
    engine::Handle<engine::ui::Text> LevelText;

    void ClickedClaim();

protected:
    void OnShow() override;
    void OnHide() override;
};

VictoryPopUp& AddVictoryPopUp(CanvasController& screens);

}  // namespace game
