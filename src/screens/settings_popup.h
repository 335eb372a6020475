#pragma once
// SettingsPopup: switches for sound, music, vibration and reduced motion. A switch writes the
// persistent setting and applies it at once (sound effects stop, the music stops or resumes,
// haptics go quiet, the screen stops shaking and flashing).
// When shown, the popup draws on its own canvas on the sorting layer "UI", above the other screens,
// and its switches show the stored settings.
#include <array>

#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/ui_element_base.h"

namespace game {

class CanvasController;

class SettingsPopup : public UI_Popup {
public:
    enum class Setting { Sound = 0, Music = 1, Vibrate = 2, ReduceMotion = 3 };

    // One switch's parts: the track that turns green when on, its knob and its ON / OFF text.
    struct Switch {
        engine::Handle<engine::ui::Image> track;
        engine::Handle<engine::ui::RectTransform> knob;
        engine::Handle<engine::ui::Text> state;
    };
    std::array<Switch, 4> switches;

    void CloseSettings();
    // Flips the stored setting and applies it.
    void Toggle(Setting setting);

    // The stored value of a setting, and a write of it applied to the audio, haptics or feedback.
    static bool IsOn(Setting setting);
    static void Apply(Setting setting, bool on);

protected:
    void OnShow() override;

private:
    void ShowSwitches();
};

SettingsPopup& AddSettingsPopup(CanvasController& screens);

}  // namespace game
