// The HUD in the real game scene: built once on the kept screen canvas, opened by the run, and fed
// by the wave runner through the seams.
#include <gtest/gtest.h>

#include "engine/prefs/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/run_fixture.h"
#include "run/wave_manager.h"
#include "screens/ingame_ui.h"
#include "ui/canvas_controller.h"

using namespace game;

namespace {

class HudContentTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        PlayWithoutOffers();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        SetLaunchLevel("level1_waves.json");
    }
};

TEST_F(HudContentTest, TheWaveRunnerFillsTheHudOfARun) {
    LoadMainScene();
    ASSERT_TRUE(StepUntil([] { return WaveManager::Existing()->currentWaveIndex >= 1; }, 40));
    IngameUI* hud = CanvasController::GetPanel<IngameUI>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->gameObject().activeSelf());
    // Level 1 marks its third wave and its boss.
    ASSERT_EQ(hud->icons.size(), 2u);
    EXPECT_EQ(hud->icons[0]->sprite(), "waveicon_horde");
    EXPECT_EQ(hud->icons[1]->sprite(), "waveicon_boss");
    StepSeconds(2.4);  // the second wave's delay, then the fill
    EXPECT_FLOAT_EQ(hud->WaveBarImage->fillAmount, 0.25f);
    EXPECT_EQ(hud->levelText->text(), "Archers in the Grass");
}

TEST_F(HudContentTest, TheHudIsBuiltOnceAndSurvivesTheReloadThatEndsARun) {
    LoadMainScene();
    Step(20);
    IngameUI* first = CanvasController::GetPanel<IngameUI>();
    ASSERT_NE(first, nullptr);
    LoadMainScene();
    Step(20);
    EXPECT_EQ(CanvasController::GetPanel<IngameUI>(), first);
    int ingame = 0;
    for (const auto& panel : CanvasController::Existing()->panels)
        if (panel && panel->name == "Ingame") ++ingame;
    EXPECT_EQ(ingame, 1);
    EXPECT_TRUE(first->gameObject().activeSelf()) << "the new run opened it again";
}

}  // namespace
