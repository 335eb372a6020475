#pragma once
// PausePopup: the pause menu. While it is shown the game is frozen (time scale 0); closing it sets
// the time scale to 1, whatever speed the HUD had set. Resume closes it, GoHome abandons the run
// (nothing is recorded) and MuteSound toggles the master volume for as long as this popup exists.
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "ui/ui_element_base.h"

namespace game {

class CanvasController;

class PausePopup : public UI_Popup {
public:
    bool isMuted = false;
    // The sound button's icon, showing the current state.
    engine::Handle<engine::ui::Image> soundIcon;

    void Resume();
    void GoHome();
    void MuteSound();

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void ShowSoundState();
};

PausePopup& AddPausePopup(CanvasController& screens);

}  // namespace game
