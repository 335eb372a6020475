// The settings switches write the persistent settings and act on the audio and haptics at once.
#include "screens/settings_popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "engine/prefs/preferences.h"
#include "feedback/feedback_manager.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "meta/player_data.h"
#include "screens/popup_fixture.h"
#include "support/sound_recorder.h"

using namespace game;

namespace {

using SettingsTest = popups_testing::PopupTest;
using Setting = SettingsPopup::Setting;

// One row per switch. serviceOn tries the service itself rather than reading the setting back, so
// a switch that only stored its value would fail.
struct SwitchCase {
    Setting setting;
    const char* key;
    std::function<bool(engine::Runtime&)> serviceOn;
};

TEST_F(SettingsTest, EachSwitchPersistsItsSettingAndTakesEffectAtOnce) {
    const SwitchCase cases[] = {
        {Setting::Sound, "PlayerData:soundEnabled",
         [](engine::Runtime&) {
             // The recorder lives for this one call, so the count covers only the sound played on
             // the next line and not those of earlier probes.
             testing_support::SoundRecorder played;
             SoundManager::PlaySound(SoundNames::Coin);
             return played.count(SoundNames::Coin) == 1;
         }},
        {Setting::Music, "PlayerData:musicEnabled",
         [](engine::Runtime& r) {
             // The probe asks for music each time. With the switch off, that request must leave no
             // current track.
             SoundManager::PlayMusic(MusicNames::MainMenuBG);
             return !r.audio().currentMusic().empty();
         }},
        {Setting::Vibrate, "PlayerData:vibrateEnabled",
         [](engine::Runtime& r) { return r.haptics().enabled(); }},
    };
    Open(CanvasPopups::Settings);
    auto& settings = PopupOf<SettingsPopup>();
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.key);
        // The switches are indexed by the enum's numeric value, so their order in the popup has to
        // follow that of Setting.
        const auto& shown = settings.switches[static_cast<std::size_t>(c.setting)];
        ASSERT_TRUE(SettingsPopup::IsOn(c.setting));
        EXPECT_EQ(shown.state->text(), "ON");

        settings.Toggle(c.setting);
        EXPECT_FALSE(SettingsPopup::IsOn(c.setting));
        // The fallback of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(rt().preferences().GetInt(c.key, -1), 0);
        EXPECT_FALSE(c.serviceOn(rt()));
        EXPECT_EQ(shown.state->text(), "OFF");

        // The second toggle proves the way back and leaves the setting on, as the case found it.
        settings.Toggle(c.setting);
        EXPECT_EQ(rt().preferences().GetInt(c.key, -1), 1);
        EXPECT_TRUE(c.serviceOn(rt()));
    }
}

TEST_F(SettingsTest, SwitchesTurnedOffSilenceWhatPlaysAndMusicComesBackWhenOn) {
    Open(CanvasPopups::Settings);
    auto& settings = PopupOf<SettingsPopup>();
    SoundManager::PlayMusic(MusicNames::InGameBG);
    // A loop is already running when the switch goes off, so it is not enough to refuse new
    // sounds: its source must be deactivated as well.
    AudioSourceCtrl* loop = SoundManager::PlayLooping(SoundNames::WaveWarning);
    ASSERT_NE(loop, nullptr);
    settings.Toggle(Setting::Sound);
    EXPECT_FALSE(loop->gameObject().activeSelf());
    settings.Toggle(Setting::Music);
    EXPECT_TRUE(rt().audio().currentMusic().empty());
    // No new PlayMusic call is made here. The track asked for before the switch went off has to be
    // remembered and resumed by the toggle alone.
    settings.Toggle(Setting::Music);
    EXPECT_EQ(rt().audio().currentMusic(), "InGameBG");
    EXPECT_FALSE(rt().audio().musicPaused());
}

TEST_F(SettingsTest, VibrationStaysOffAcrossASceneReloadAndTheSwitchShowsIt) {
    Open(CanvasPopups::Settings);
    PopupOf<SettingsPopup>().Toggle(Setting::Vibrate);
    CanvasController::ClosePopup(CanvasPopups::Settings);
    // The reload sets the game up again, and the stored choice must still hold after it. The
    // request to play below has to be dropped, which keeps the count at 0.
    LoadMainScene();
    EXPECT_FALSE(rt().haptics().enabled());
    rt().haptics().Play(engine::HapticPreset::LightImpact);
    EXPECT_EQ(rt().haptics().playCount(), 0);

    Open(CanvasPopups::Settings);
    EXPECT_EQ(PopupOf<SettingsPopup>().switches[2].state->text(), "OFF");
}

TEST_F(SettingsTest, ReduceMotionStopsTheShakeAndIsAppliedAgainWhenTheGameStarts) {
    Open(CanvasPopups::Settings);
    auto& settings = PopupOf<SettingsPopup>();
    // This switch runs the other way from the three above: it starts OFF, and turning it ON takes
    // an effect away.
    const auto& shown = settings.switches[static_cast<std::size_t>(Setting::ReduceMotion)];
    EXPECT_EQ(shown.state->text(), "OFF") << "motion is full by default";
    ASSERT_FALSE(FeedbackManager::reduceMotion());

    settings.Toggle(Setting::ReduceMotion);
    EXPECT_EQ(rt().preferences().GetInt("PlayerData:reduceMotion", -1), 1);
    EXPECT_EQ(shown.state->text(), "ON");
    // The shake is asked for while motion is reduced, so it must not even begin.
    FeedbackManager::Shake(1, 1);
    EXPECT_FALSE(FeedbackManager::Instance()->isShaking());

    // A new start reads the stored setting back.
    CanvasController::ClosePopup(CanvasPopups::Settings);
    // The live flag is cleared by hand, so that after the reload only the stored 1 can turn it on
    // again.
    FeedbackManager::SetReduceMotion(false);
    LoadMainScene();
    EXPECT_TRUE(FeedbackManager::reduceMotion());
    Open(CanvasPopups::Settings);
    PopupOf<SettingsPopup>().Toggle(Setting::ReduceMotion);
    EXPECT_FALSE(FeedbackManager::reduceMotion());
    EXPECT_EQ(rt().preferences().GetInt("PlayerData:reduceMotion", -1), 0);
}

TEST_F(SettingsTest, CloseSettingsClosesIt) {
    Open(CanvasPopups::Settings);
    PopupOf<SettingsPopup>().CloseSettings();
    // Closing is given half a second to finish before the popup is expected to be hidden.
    StepSeconds(0.5);
    EXPECT_FALSE(IsShown(PopupOf<SettingsPopup>()));
}

}  // namespace
