/*
 * Builds the settings popup and connects its four switches to the stored settings. A tap runs
 * Toggle, which has Apply store the opposite value and pass it to the audio, haptics or feedback
 * side, then ShowSwitches redraws from what is stored. The popup keeps no copy of the values, so
 * the stored settings remain the one source for what a switch shows. The numeric order of Setting
 * ties the parts together: it indexes the switches array and the table of rows.
 */
#include "screens/settings_popup.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/haptics/haptics.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "feedback/feedback_manager.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "meta/player_data.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"
#include "vocab/draw_order.h"

namespace game {

namespace art = popup_art;
using engine::Color;
using engine::Vec2;

namespace {

constexpr Vec2 kTrackSize{200, 96};
// The knob is 84 wide in a track of 200, so at 52 from the centre its edge lies at 52 + 42 = 94, 6
// short of the track's end at 100.
constexpr float kKnobTravel = 52;

// Returns a reference to the persistent entry itself, so Set on the result changes the stored
// setting. A value outside the enum ends at Sound.
BoolData& Stored(SettingsPopup::Setting setting) {
    switch (setting) {
        case SettingsPopup::Setting::Music:
            return PlayerData::Settings::MusicEnabled;
        case SettingsPopup::Setting::Vibrate:
            return PlayerData::Settings::VibrateEnabled;
        case SettingsPopup::Setting::ReduceMotion:
            return PlayerData::Settings::ReduceMotion;
        case SettingsPopup::Setting::Sound:
            break;
    }
    return PlayerData::Settings::SoundEnabled;
}

}  // namespace

bool SettingsPopup::IsOn(Setting setting) {
    return Stored(setting).value();
}

void SettingsPopup::Apply(Setting setting, bool on) {
    Stored(setting).Set(on);
    // Reduced motion goes to FeedbackManager and is dealt with before the runtime check, so it is
    // passed on even when no runtime exists.
    if (setting == Setting::ReduceMotion) {
        FeedbackManager::SetReduceMotion(on);
        return;
    }
    // Without a runtime the value is already stored, but audio and haptics are left alone.
    if (!engine::Runtime::Exists()) return;
    engine::Runtime& runtime = engine::Runtime::Current();
    switch (setting) {
        // A switch turned off silences what is playing too: a switch that reads OFF over sound
        // still playing would be a lie.
        case Setting::Sound:
            if (!on) SoundManager::StopAllSounds();
            break;
        case Setting::Music:
            // Switching music back on picks the track up again rather than waiting for the next one.
            if (on)
                SoundManager::ResumeMusic();
            else
                SoundManager::StopMusic();
            break;
        case Setting::Vibrate:
            runtime.haptics().SetEnabled(on);
            // The sample pulse has to follow SetEnabled(true), or it would be asked of haptics
            // that are still off.
            if (on) runtime.haptics().Play(engine::HapticPreset::Selection);
            break;
        case Setting::ReduceMotion:
            break;
    }
}

void SettingsPopup::Toggle(Setting setting) {
    Apply(setting, !IsOn(setting));
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    ShowSwitches();
}

void SettingsPopup::CloseSettings() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    CanvasController::ClosePopup(CanvasPopups::Settings);
}

void SettingsPopup::OnShow() {
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->SetSortingLayerName("UI");
    // Apply is static and may have changed a setting while the popup was closed, so the switches
    // are read afresh on each showing.
    ShowSwitches();
}

void SettingsPopup::ShowSwitches() {
    for (int i = 0; i < static_cast<int>(switches.size()); ++i) {
        const bool on = IsOn(static_cast<Setting>(i));
        const Switch& s = switches[static_cast<std::size_t>(i)];
        if (auto* track = s.track.Get()) track->SetColor(on ? art::kGreen : art::kGreyDark);
        if (auto* knob = s.knob.Get()) knob->SetAnchoredPosition({on ? kKnobTravel : -kKnobTravel, 0});
        if (auto* state = s.state.Get()) {
            state->SetText(on ? "ON" : "OFF");
            // The text sits on the side the knob has left free: on puts the knob at 52 and the
            // text at -44, off mirrors both.
            state->rectTransform().SetAnchoredPosition({on ? -44.0f : 44.0f, 0});
        }
    }
}

SettingsPopup& AddSettingsPopup(CanvasController& screens) {
    auto& popup = AddScreenElement<SettingsPopup>(screens, CanvasPopups::Settings);
    popup.animOpenName = "PopOpen";
    popup.animCloseName = "PopClosed";
    engine::GameObject& root = popup.gameObject();
    // Its own canvas, so it can draw over everything else on the "UI" layer.
    auto& canvas = root.AddComponent<engine::ui::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = draw_order::kSettings;
    engine::Handle<SettingsPopup> self(&popup);

    art::Dim(root);
    engine::GameObject& frame = art::Frame(root, "Frame", {0, 0}, {880, 1120});
    art::Ribbon(frame, "SETTINGS", {0, 560}, 720, art::kBlue, art::kBlueDark);
    art::RoundButton(frame, "CloseButton", "popup_close", {400, 540}, 120, art::kRed, art::kRedDark)
        .onClick.AddListener([self] {
            if (self) self->CloseSettings();
        });

    struct Row {
        const char* name;
        const char* label;
        const char* icon;
    };
    // The rows must stay in the order of Setting, because the loop casts the index to it: row 2 is
    // Vibrate.
    constexpr Row kRows[] = {{"Sound", "SOUND", "popup_sound_on"},
                             {"Music", "MUSIC", "popup_music"},
                             {"Vibrate", "VIBRATION", "popup_vibrate"},
                             {"ReduceMotion", "REDUCE MOTION", "popup_reduce_motion"}};
    for (int i = 0; i < 4; ++i) {
        const Row& row = kRows[i];
        // Rows are 205 apart and 170 high, a gap of 35; their centres fall at 290, 85, -120 and
        // -325.
        engine::GameObject& line = art::Node(frame, row.name, {0, 290 - 205.0f * i}, {740, 170});
        art::Box(line, "Back", {0, 0}, {740, 170}, Color::FromHex(0x251b45).WithAlpha(0.8f), 40);
        art::Icon(line, "Icon", row.icon, {-290, 0}, 110);
        auto& label = art::Label(line, "Label", row.label, {-60, 0}, {320, 100}, 64);
        label.alignment = engine::ui::HorizontalAlign::Left;

        // The switch: a track with a knob that slides to the side of the state.
        engine::ui::Image& track =
            art::Box(line, "Switch", {230, 0}, kTrackSize, art::kGreen, kTrackSize.y / 2);
        track.raycastTarget = true;
        art::Box(track.gameObject(), "Inner", {0, 4}, kTrackSize - Vec2{16, 16},
                 Color::Black().WithAlpha(0.12f), (kTrackSize.y - 16) / 2);
        // The ON text and the knob's right-hand place are only starting values; ShowSwitches sets
        // both from the stored setting.
        auto& state = art::Label(track.gameObject(), "State", "ON", {0, 0}, {120, 70}, 40);
        engine::ui::Image& knob =
            art::Box(track.gameObject(), "Knob", {kKnobTravel, 0}, {84, 84}, Color::FromHex(0xfdf7ff), 42);
        art::Box(knob.gameObject(), "KnobShade", {0, -12}, {60, 30}, Color::Black().WithAlpha(0.1f), 15);
        auto& button = track.gameObject().AddComponent<engine::ui::Button>();
        button.targetGraphic = &track;
        const auto setting = static_cast<SettingsPopup::Setting>(i);
        button.onClick.AddListener([self, setting] {
            if (self) self->Toggle(setting);
        });
        popup.switches[static_cast<std::size_t>(i)] = {&track, &knob.rectTransform(), &state};
    }
    return popup;
}

}  // namespace game
