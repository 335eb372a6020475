#pragma once
// The game scene drawn offscreen: a fresh runtime with all content registered, the tutorial marked
// done (so the scene opens without starting a run) and "Main_Garrivon" loaded and stepped once.
// The run seams are cleared for the test and given back after it, and no launch level is set.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/render/render_fixture.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"

namespace render_testing {

class GameSceneRenderTest : public RenderTest {
protected:
    void SetUp() override {
        saved_ = game::GameManager::seams;
        game::GameManager::seams = {};
        game::SetLaunchLevel({});
        RenderTest::SetUp();
        if (IsSkipped()) return;
        game::RegisterContent(rt());
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        scene().Load(game::kMainSceneName);
        Step();
    }
    void TearDown() override {
        RenderTest::TearDown();
        game::GameManager::seams = saved_;
    }

    static Rgba Pixel(const SDL_Surface* s, engine::Vec2 screen) {
        return PixelAt(s, engine::RoundToInt(screen.x), engine::RoundToInt(screen.y));
    }

private:
    game::RunSeams saved_;
};

}  // namespace render_testing
