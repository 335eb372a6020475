// The pause menu freezes the game, always resumes at speed 1, mutes for as long as it exists and
// can abandon the run.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "meta/player_data.h"
#include "run/game_data.h"
#include "screens/pause_popup.h"
#include "screens/popup_fixture.h"

using namespace game;

namespace {

using PauseTest = popups_testing::PopupTest;

TEST_F(PauseTest, PausingAtDoubleSpeedFreezesAndResumingContinuesAtOne) {
    // Starting from x2 shows that resuming sets speed 1 and does not bring back the earlier speed.
    GameManager::Existing()->SetSpeed(2);
    Open(CanvasPopups::Pause);
    auto& pause = PopupOf<PausePopup>();
    EXPECT_EQ(TimeScale(), 0);
    // Time spent waiting must not close the menu; only Resume does.
    StepSeconds(1);
    EXPECT_TRUE(IsShown(pause));

    pause.Resume();
    StepSeconds(0.5);
    EXPECT_FALSE(IsShown(pause));
    EXPECT_EQ(TimeScale(), 1);
    // The fixed step has to return to its default along with the scale, or physics would keep the
    // step of another speed.
    EXPECT_NEAR(time().fixedDeltaTime(), engine::Time::kDefaultFixedDelta, 1e-6f);
}

TEST_F(PauseTest, MuteTogglesTheMasterVolume) {
    Open(CanvasPopups::Pause);
    auto& pause = PopupOf<PausePopup>();
    engine::Audio& audio = rt().audio();
    // Sound and music are separate volumes, so both are checked in each direction, together with
    // the icon.
    pause.MuteSound();
    EXPECT_TRUE(pause.isMuted);
    EXPECT_EQ(audio.soundVolume(), 0);
    EXPECT_EQ(audio.musicVolume(), 0);
    EXPECT_EQ(pause.soundIcon->sprite(), "popup_sound_off");
    pause.MuteSound();
    EXPECT_FALSE(pause.isMuted);
    EXPECT_EQ(audio.soundVolume(), 1);
    EXPECT_EQ(audio.musicVolume(), 1);
    EXPECT_EQ(pause.soundIcon->sprite(), "popup_sound_on");
}

TEST_F(PauseTest, GoHomeReloadsTheSceneWithoutRecordingTheRun) {
    // These values are set so that a recorded win or loss, or a reset on the way home, would show
    // up as a change.
    PlayerData::Levels::SelectedLevelIdx.Set(3);
    GameData::SetEnemyHealthBoostPerWin(1.44f);
    Open(CanvasPopups::Pause);
    // The mark goes on the current manager just before leaving; a rebuilt scene has a new manager
    // without it.
    MarkScene();
    PopupOf<PausePopup>().GoHome();
    StepSeconds(0.6);

    EXPECT_TRUE(SceneWasReloaded());
    // The popup is looked up again because the reload replaced the one that was open.
    EXPECT_FALSE(IsShown(PopupOf<PausePopup>()));
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 3);
    EXPECT_NEAR(GameData::EnemyHealthBoostPerWin(), 1.44f, 1e-5f);
}

}  // namespace
