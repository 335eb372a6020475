#pragma once
// EnemyWarning: the banner that announces a wave with a visual cue. It plays "WaveWarning",
// restarts the image tweens below it (turning rays, the throbbing sign, the words sliding in),
// fades its content in over 0.25 s, holds popupDuration, fades out over 0.25 s, waits 0.25 s and
// closes itself, all in real time so it also goes away while the game is frozen. Hidden, its
// tweens stop.
#include <functional>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui/ui_element_base.h"

namespace game {

class CanvasController;

class EnemyWarning : public UI_Popup {
public:
    static constexpr float kFadeSeconds = 0.25f;

    engine::Handle<engine::ui::CanvasGroup> objCanvas;
    float popupDuration = 2;
    engine::Handle<engine::ui::Text> TheText;
    // Run each time the warning has closed itself at the end of its routine.
    std::function<void()> onWarningOver;

    void SetText(std::string_view text);

protected:
    void OnShow() override;
    void OnHide() override;

private:
    engine::Routine ShowRoutine();
};

// The warning's element in the screen canvas's popup layer, with its banner.
EnemyWarning& AddEnemyWarning(CanvasController& screens);

}  // namespace game
