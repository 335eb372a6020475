// The game scene drawn offscreen, one picture per level background, checked by its pixels: sky at
// the top, the level's ground below the horizon, the castle in the middle, the coin counter up
// right. Set GARRIVON_SCENE_OUT to a folder to keep the pictures ("scene_Forest.png", ...).
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"
#include "run/gold_coin.h"
#include "run/ui_manager.h"
#include "run/wave_manager.h"
#include "support/game_scene_render_test.h"
#include "vocab/battlefield_layout.h"

using namespace game;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

class MainSceneRenderTest : public render_testing::GameSceneRenderTest {
protected:
    static int Brightness(Rgba c) { return c.r + c.g + c.b; }
};

TEST_F(MainSceneRenderTest, EachBackgroundIsAPlaceWithSkyGroundAndTheCastle) {
    engine::LogCapture log;
    const BackgroundEnum kinds[] = {BackgroundEnum::Forest, BackgroundEnum::Desset, BackgroundEnum::Void,
                                    BackgroundEnum::Volcano};
    GameManager& gm = *GameManager::Existing();
    const engine::Camera& cam = *engine::Camera::Main();
    for (BackgroundEnum kind : kinds) {
        const std::string name = gm.LevelBackgrounds[static_cast<int>(kind)]->name;
        SCOPED_TRACE(name);
        gm.ShowBackground(kind);
        // Drop a coin so it shows in the picture, mid-hop.
        gm.SpawnGoldCoin(engine::Vec3{2.2f, 21.5f, 0}, 1);
        Step(8);
        engine::SurfacePtr frame = Frame();
        ASSERT_NE(frame, nullptr);
        if (const char* out = std::getenv("GARRIVON_SCENE_OUT"))
            renderer().SavePng(std::string(out) + "/scene_" + name + ".png");

        const Rgba sky = Pixel(frame.get(), cam.WorldToScreen({-4.5f, layout::kHorizonY + 3, 0}));
        const Rgba field = Pixel(frame.get(), cam.WorldToScreen({-1.5f, 27.5f, 0}));
        const Rgba path = Pixel(frame.get(), cam.WorldToScreen({-1.5f, layout::kGroundY, 0}));
        const Rgba castle = Pixel(frame.get(), cam.WorldToScreen({0, layout::kTowerTarget.y + 2.5f, 0}));
        // Sky, field and path are three different colours, and the castle covers the field.
        EXPECT_FALSE(render_testing::Near(sky, field, 20)) << sky << " " << field;
        EXPECT_FALSE(render_testing::Near(path, field, 12)) << path << " " << field;
        EXPECT_FALSE(render_testing::Near(castle, field, 12)) << castle << " " << field;
        EXPECT_EQ(sky.a, 255);
        // Between the path and the horizon the open field shows, no band of sky or far hills:
        // the field is the camera's clear colour, give or take a soft ground patch.
        const engine::Color clear = cam.backgroundColor;
        const Rgba fieldColour{engine::RoundToInt(clear.r * 255), engine::RoundToInt(clear.g * 255),
                               engine::RoundToInt(clear.b * 255), 255};
        for (float y : {31.2f, 32.3f})
            for (float x : {-2.6f, -0.6f, 0.6f}) {  // clear of the props
                const Rgba p = Pixel(frame.get(), cam.WorldToScreen({x, y, 0}));
                EXPECT_TRUE(render_testing::Near(p, fieldColour, 40)) << x << ", " << y << ": " << p;
            }
    }
    // Every sprite the scene names exists in the art (a missing one is a warning).
    for (const engine::LogLine& line : log.lines())
        EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
}

TEST_F(MainSceneRenderTest, WaveEnemiesStandOnTheRingAroundTheCastle) {
    engine::Random::Seed(4);
    WaveManager& waves = *WaveManager::Existing();
    std::vector<engine::GameObject*> enemies;
    for (int i = 0; i < 8; ++i) enemies.push_back(waves.SpawnEnemy(EnemyGroup{}));
    Step(20);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_SCENE_OUT"))
        renderer().SavePng(std::string(out) + "/scene_enemies.png");
    const engine::Camera& cam = *engine::Camera::Main();
    int visible = 0;
    for (engine::GameObject* e : enemies) {
        ASSERT_NE(e, nullptr);
        const engine::Vec2 at = cam.WorldToScreen(e->transform().position());
        if (at.x < 0 || at.x >= engine::kCanvasWidth || at.y < 0 || at.y >= engine::kCanvasHeight) continue;
        ++visible;
    }
    EXPECT_GT(visible, 4);  // the ring lies mostly inside the default view
}

TEST_F(MainSceneRenderTest, TheCoinCounterShowsUpRight) {
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    engine::GameObject* label = UIManager::Existing()->GetGoldTarget();
    ASSERT_NE(label, nullptr);
    const engine::Vec3 world = UiObjectToWorld(*label);
    const engine::Vec2 screen = engine::Camera::Main()->WorldToScreen(world);
    EXPECT_GT(screen.x, engine::kCanvasWidth * 0.6f);
    EXPECT_LT(screen.y, engine::kCanvasHeight * 0.2f);
    // The pill behind the number is dark over the bright sky.
    const Rgba behind = Pixel(frame.get(), {screen.x - 58, screen.y});
    EXPECT_LT(Brightness(behind), 300) << behind;
}

}  // namespace
