#pragma once
// FightBossPopup: the boss intro. It shows the boss of the selected level (index 0: "Brutus",
// later levels: "Bone Snapper") with its portrait and backdrop; FightBoss() closes it.
//
// It is not one of the controller's popup ids: it is its own element in the popup layer, shown
// with Show(). While it is up the battle is frozen (time scale 0; the scale it found comes back
// when it goes), and it closes by itself after autoCloseSeconds of real time, so a run nobody
// taps through (the auto-player, a headless run) never stalls on it.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_element_base.h"

namespace game {

class CanvasController;

class FightBossPopup : public UI_Popup {
public:
    static constexpr const char* kElementName = "FightBossPopup";

    engine::Handle<engine::ui::Image> bossImage, bossBG;
    engine::Handle<engine::ui::Text> bossName;
    // Index 0 for the first level, 1 for every later one.
    std::vector<std::string> bossSprites, bossBGSprites;
    float autoCloseSeconds = 4;

    // Hides any other popup and shows the boss intro of the screen canvas; an info line when the
    // canvas has none.
    static void Show();
    void FightBoss();

protected:
    void OnShow() override;
    void OnHide() override;

private:
    engine::Routine AutoClose();
    float timeScaleBefore_ = 1;
};

// The boss intro's element in the screen canvas's popup layer, with its layout.
FightBossPopup& AddFightBossPopup(CanvasController& screens);

}  // namespace game
