#pragma once
// LevelStartPopup: a level intro that closes itself after `timer` seconds of real time and then
// deals two three-card offers, a room and then a hero. Nothing in the run opens it (the run's
// opening offers come from the run start); it is kept for levels that want an intro.
#include "engine/core/routine.h"
#include "ui/ui_element_base.h"

namespace game {

class CanvasController;

class LevelStartPopup : public UI_Popup {
public:
    float timer = 1;

protected:
    void OnShow() override;

private:
    engine::Routine CloseAfterTimer();
};

LevelStartPopup& AddLevelStartPopup(CanvasController& screens);

}  // namespace game
