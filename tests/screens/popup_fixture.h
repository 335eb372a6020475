#pragma once
// The game scene with its popups, started in the menu (the tutorials count as done), with time
// stepped by hand.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/preferences.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "ui/canvas_controller.h"
#include "ui/ui_queue.h"

namespace popups_testing {

class PopupTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        game::UIQueue::ClearQueue();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        game::PlayerData::Tutorials::ShouldBuyHero.Set(false);
        game::PlayerData::Tutorials::ShouldCardsOpen.Set(false);
        LoadMainScene();
    }
    void TearDown() override {
        game::UIQueue::ClearQueue();
        RunTest::TearDown();
    }

    template <class T>
    T& PopupOf() {
        T* popup = game::CanvasController::GetPopup<T>();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    static bool IsShown(const engine::Component& popup) { return popup.gameObject().activeSelf(); }

    void Open(game::CanvasPopups popup) {
        game::CanvasController::Open(popup);
        Step();
    }
    float TimeScale() { return time().timeScale(); }

    // Marks the game scene of now, so a later check can tell a rebuilt one.
    void MarkScene() { game::GameManager::Existing()->startingEnergy = kMarkedEnergy; }
    bool SceneWasReloaded() {
        const game::GameManager* gm = game::GameManager::Existing();
        return gm && gm->startingEnergy != kMarkedEnergy;
    }
    static constexpr int kMarkedEnergy = 4242;

    engine::LogCapture log;
};

}  // namespace popups_testing
