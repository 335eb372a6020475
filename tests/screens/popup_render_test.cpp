// The pause menu, the end screens, the wave warning, the boss intro and the settings, drawn
// offscreen over the game scene with a level running.
// Set GARRIVON_SCENE_OUT to a folder to keep the pictures ("popup_pause.png", "popup_victory.png",
// "popup_game_over.png", "popup_warning.png", "popup_boss.png", "popup_settings.png").
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/prefs/preferences.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"
#include "screens/fight_boss_popup.h"
#include "support/game_scene_render_test.h"
#include "ui/canvas_controller.h"
#include "ui/ui_queue.h"

using namespace game;
using render_testing::Rgba;

namespace {

class PopupRenderTest : public render_testing::GameSceneRenderTest {
protected:
    PopupRenderTest() {
        launchLevel = "level1_waves.json";
        withOffers = false;
    }
    void SetUp() override {
        UIQueue::ClearQueue();
        GameSceneRenderTest::SetUp();
        if (IsSkipped()) return;
        // The first wave marches in (long frames: every frame is drawn).
        Step(30, 0.2);
    }
    void TearDown() override {
        GameSceneRenderTest::TearDown();
        UIQueue::ClearQueue();
    }

    // Opens the popup, lets its animations finish and returns the frame (kept as `file`).
    engine::SurfacePtr Shot(CanvasPopups popup, const char* file, double settleSeconds) {
        CanvasController::Open(popup);
        Step(static_cast<int>(settleSeconds / 0.2) + 1, 0.2);
        engine::SurfacePtr frame = Frame();
        Keep(file);
        return frame;
    }

    // The average brightness of a horizontal band of the picture, 0..255.
    static int Brightness(SDL_Surface* s, int y0, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; y += 4)
            for (int x = 0; x < s->w; x += 4) {
                const Rgba c = render_testing::PixelAt(s, x, y);
                sum += (c.r + c.g + c.b) / 3;
                ++n;
            }
        return static_cast<int>(sum / n);
    }
};

TEST_F(PopupRenderTest, PauseMenuDimsTheBattleUnderAFramedPanel) {
    engine::SurfacePtr before = Frame();
    ASSERT_NE(before, nullptr);
    engine::SurfacePtr frame = Shot(CanvasPopups::Pause, "popup_pause.png", 1);
    ASSERT_NE(frame, nullptr);
    // The battle at the top edge is darkened; the panel in the middle is lit.
    EXPECT_LT(Brightness(frame.get(), 0, 200), Brightness(before.get(), 0, 200) / 2);
    const Rgba body = render_testing::PixelAt(frame.get(), frame->w / 2 - 300, frame->h / 2 + 300);
    EXPECT_GT(body.b, body.g) << body;  // the purple panel body
}

TEST_F(PopupRenderTest, VictoryAndDefeatScreensShowTheirArt) {
    engine::SurfacePtr victory = Shot(CanvasPopups::Victory, "popup_victory.png", 3);
    ASSERT_NE(victory, nullptr);
    // The orange ribbon near the top.
    const Rgba ribbon = render_testing::PixelAt(victory.get(), victory->w / 2 - 300, victory->h / 2 - 620);
    EXPECT_GT(ribbon.r, ribbon.b + 80) << ribbon;

    engine::SurfacePtr defeat = Shot(CanvasPopups::GameOver, "popup_game_over.png", 3);
    ASSERT_NE(defeat, nullptr);
    const Rgba red = render_testing::PixelAt(defeat.get(), defeat->w / 2 - 300, defeat->h / 2 - 620);
    EXPECT_GT(red.r, red.g + 80) << red;
}

TEST_F(PopupRenderTest, WaveWarningBossIntroAndSettingsDrawOverTheBattle) {
    GameManager::seams.Screens().OpenPopup(CanvasPopups::EnemyWarning, {});
    GameManager::seams.Hud().SetEnemyWarningText("BOSS INCOMING: BRUTUS!");
    Step(4, 0.2);
    engine::SurfacePtr warning = Frame();
    ASSERT_NE(warning, nullptr);
    Keep("popup_warning.png");
    const Rgba stripe = render_testing::PixelAt(warning.get(), 60, warning->h / 2 - 330);
    EXPECT_GT(stripe.r, stripe.g + 60) << stripe;

    FightBossPopup::Show();
    Step(4, 0.2);
    engine::SurfacePtr boss = Frame();
    ASSERT_NE(boss, nullptr);
    Keep("popup_boss.png");
    engine::SurfacePtr settings = Shot(CanvasPopups::Settings, "popup_settings.png", 1);
    ASSERT_NE(settings, nullptr);
    // The settings rows' green switches.
    const Rgba on =
        render_testing::PixelAt(settings.get(), settings->w / 2 + 190, settings->h / 2 - 290 + 30);
    EXPECT_GT(on.g, on.r + 40) << on;
}

}  // namespace
