// The wave warning shows the wave's cue and goes away by itself in real time; a boss wave's warning
// leads into the boss intro.
#include "screens/enemy_warning.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "run/wave_manager.h"
#include "screens/fight_boss_popup.h"
#include "screens/popup_fixture.h"

using namespace game;

namespace {

// Opens the warning the way a wave does and steps time past its end, checking when it closes and
// what follows. Announce opens the popup and sets its text, while RunWave decides whether the
// current wave holds a boss. Whether the boss intro follows depends on that wave and on the auto
// player, so RunWave comes before Announce in the tests that look for the intro.
class EnemyWarningTest : public popups_testing::PopupTest {
protected:
    // What the wave runner does for a wave with a visual cue.
    void Announce(std::string_view cue) {
        GameManager::seams.Screens().OpenPopup(CanvasPopups::EnemyWarning, {});
        GameManager::seams.Hud().SetEnemyWarningText(cue);
        Step();
    }
    // Replaces the running manager's waves with a single wave of two groups and makes it current.
    // The boss, if wanted, sits in the second group, so finding it takes more than a look at the
    // first.
    void RunWave(bool withBoss) {
        WaveConfig wave;
        wave.enemyGroups.resize(2);
        if (withBoss) wave.enemyGroups[1].enemyType = "Boss";
        WaveManager& waves = *WaveManager::Existing();
        waves.waves = std::vector<WaveConfig>{wave};
        waves.currentWaveIndex = 0;
    }
};

// The two ways of stopping are kept apart: timeScale goes to the engine's clock, runPaused only to
// the game manager's flag.
struct Clock {
    const char* name;
    float timeScale;
    bool runPaused;
};

TEST_F(EnemyWarningTest, ItIsGoneAboutTwoAndThreeQuarterSecondsAfterOpeningWhateverTheClock) {
    for (const Clock c :
         {Clock{"running", 1, false}, Clock{"frozen", 0, false}, Clock{"run paused", 1, true}}) {
        SCOPED_TRACE(c.name);
        time().SetTimeScale(c.timeScale);
        GameManager::Existing()->isPaused = c.runPaused;
        Announce("An ogre approaches!");
        auto& warning = PopupOf<EnemyWarning>();
        EXPECT_EQ(warning.TheText->text(), "An ogre approaches!");
        const auto sounds = rt().audio().recentSounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "WaveWarning"), sounds.end());

        StepSeconds(1.2);
        EXPECT_NEAR(warning.objCanvas->alpha, 1, 1e-5f) << "faded in";
        // This brings the total to 2.6 seconds, with the warning still up; the next 0.25 makes
        // 2.85, when it must be gone. The closing time is thus pinned between the two.
        StepSeconds(2.6 - 1.2);
        EXPECT_TRUE(IsShown(warning));
        StepSeconds(0.25);
        EXPECT_FALSE(IsShown(warning));
    }
}

TEST_F(EnemyWarningTest, ABossWavesWarningLeadsIntoTheBossIntro) {
    for (bool boss : {false, true}) {
        SCOPED_TRACE(boss ? "boss wave" : "plain wave");
        RunWave(boss);
        // Both rounds announce the same boss text, so the intro can only come from the wave's
        // groups and not from the wording.
        Announce("BOSS INCOMING: BRUTUS!");
        // Three seconds is past the 2.85 by which the warning has closed, so the intro has had
        // time to open.
        StepSeconds(3);
        EXPECT_FALSE(IsShown(PopupOf<EnemyWarning>()));
        EXPECT_EQ(IsShown(PopupOf<FightBossPopup>()), boss);
        PopupOf<FightBossPopup>().FightBoss();
        Step();
    }
}

TEST_F(EnemyWarningTest, TheAutoPlayerGetsNoBossIntro) {
    // Set before the warning opens; otherwise the setup is that of the boss round above, so this
    // answer alone keeps the intro away.
    stubs.AutoPlay().isAutoPlayer = [] { return true; };
    RunWave(true);
    Announce("BOSS INCOMING: BRUTUS!");
    StepSeconds(3);
    EXPECT_FALSE(IsShown(PopupOf<FightBossPopup>()));
}

}  // namespace
