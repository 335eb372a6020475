#pragma once
// The game scene drawn offscreen: a fresh runtime with all content registered, the tutorial marked
// done and "Main_Garrivon" loaded and stepped once. Without a launch level the scene opens without
// starting a run, the menu's screens hidden (unless `atMenu` is set); a fixture that wants a fight
// sets `launchLevel` (and `withOffers = false` to let it play on without card picks) in its
// constructor. The run seams are cleared for the test and given back after it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/math.h"
#include "engine/render/render_fixture.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "support/leave_menu.h"
#include "support/without_offers.h"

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
        if (!withOffers) testing_support::PlayWithoutOffers();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        if (!withMenuTutorial) {
            // The menu tutorial's hints count as shown, as the run tutorial does.
            game::PlayerData::Tutorials::ShouldBuyHero.Set(false);
            game::PlayerData::Tutorials::ShouldCardsOpen.Set(false);
        }
        game::SetLaunchLevel(launchLevel);
        scene().Load(game::kMainSceneName);
        Step();
        // The battlefield, not the map over it, unless the fixture looks at the menu.
        if (launchLevel.empty() && !atMenu) testing_support::LeaveMenu();
    }
    void TearDown() override {
        RenderTest::TearDown();
        game::SetLaunchLevel({});
        game::GameManager::seams = saved_;
    }

    static Rgba Pixel(const SDL_Surface* s, engine::Vec2 screen) {
        return PixelAt(s, engine::RoundToInt(screen.x), engine::RoundToInt(screen.y));
    }
    // Saves the last frame as `file` in the folder GARRIVON_SCENE_OUT names, if it is set.
    void Keep(const std::string& file) { KeepIfAsked("GARRIVON_SCENE_OUT", file); }

    std::string launchLevel;
    bool withOffers = true;
    bool atMenu = false;            // keep the menu's screens up
    bool withMenuTutorial = false;  // the menu tutorial's hints are due

private:
    game::RunSeams saved_;
};

}  // namespace render_testing
