/*
 * Runs the pause menu, whose showing stops the clock and whose hiding starts it again, so the
 * button handlers never touch the time scale themselves. AddPausePopup builds the layout and wires
 * three buttons to the handlers, which either close the popup through CanvasController or flip the
 * mute flag. That flag lives in the popup, and the icon is redrawn from it on each show and each
 * toggle.
 */
#include "screens/pause_popup.h"

#include "engine/core/game_object.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"

namespace game {

namespace art = popup_art;
using engine::Color;

void PausePopup::OnShow() {
    SetGlobalTimeScale(0);
    ShowSoundState();
}

void PausePopup::OnHide() {
    SetGlobalTimeScale(1);
}

void PausePopup::Resume() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    CanvasController::ClosePopup(CanvasPopups::Pause);
}

void PausePopup::GoHome() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    // The return to the menu is handed over as a callback rather than called on the next line, so
    // the closing popup decides when the scene is reloaded.
    CanvasController::ClosePopup(CanvasPopups::Pause, [] { ReturnToMainMenu(); });
}

void PausePopup::MuteSound() {
    isMuted = !isMuted;
    SoundManager::SetMasterVolume(isMuted ? 0.0f : 1.0f);
    ShowSoundState();
}

void PausePopup::ShowSoundState() {
    if (engine::ui::Image* icon = soundIcon.Get())
        icon->SetSprite(isMuted ? "popup_sound_off" : "popup_sound_on");
}

PausePopup& AddPausePopup(CanvasController& screens) {
    auto& popup = AddScreenElement<PausePopup>(screens, CanvasPopups::Pause);
    popup.animOpenName = "PopOpen";
    popup.animCloseName = "PopClosed";
    engine::GameObject& root = popup.gameObject();
    // The listeners hold this handle instead of a reference, so a click that arrives after the
    // popup is gone does nothing.
    engine::Handle<PausePopup> self(&popup);

    art::Dim(root);
    engine::GameObject& frame = art::Frame(root, "Frame", {0, 0}, {860, 980});
    art::Ribbon(frame, "PAUSED", {0, 490}, 700, art::kBlue, art::kBlueDark);
    art::Icon(frame, "Hourglass", "upg_ranged_speed", {0, 250}, 200);

    art::BigButton(frame, "ResumeButton", "RESUME", "popup_play", {0, 50}, {620, 170}, art::kGreen,
                   art::kGreenDark)
        .onClick.AddListener([self] {
            if (self) self->Resume();
        });
    art::BigButton(frame, "HomeButton", "HOME", "popup_home", {0, -160}, {620, 170}, art::kOrange,
                   art::kOrangeDark)
        .onClick.AddListener([self] {
            if (self) self->GoHome();
        });
    engine::ui::Button& sound =
        art::RoundButton(frame, "SoundButton", "popup_sound_on", {0, -345}, 140, art::kBlue, art::kBlueDark);
    sound.onClick.AddListener([self] {
        if (self) self->MuteSound();
    });
    // RoundButton names its icon child "Icon" and puts it under the button's own object; the
    // lookup depends on both.
    popup.soundIcon = sound.gameObject().FindChild("Icon")->GetComponent<engine::ui::Image>();
    return popup;
}

}  // namespace game
