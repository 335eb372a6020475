#pragma once
// The game scene opened at the menu (the tutorials count as done), with a finger driven through
// the real input: pointer events are injected and the frames stepped, as a player's touches come.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "menu/bottom_bar_ui.h"
#include "menu/main_ui.h"
#include "menu/snap_to_island.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "run/wave_manager.h"
#include "screens/ingame_ui.h"
#include "ui/canvas_controller.h"

namespace menu_testing {

using engine::Vec2;

class MenuTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        PlayWithoutOffers();
        game::BottomBarUI::SetBadgeQuery(game::BottomBarButtons::ArmoryMenu, {});
        game::BottomBarUI::SetBadgeQuery(game::BottomBarButtons::Skills, {});
    }
    void TearDown() override {
        game::BottomBarUI::SetBadgeQuery(game::BottomBarButtons::ArmoryMenu, {});
        game::BottomBarUI::SetBadgeQuery(game::BottomBarButtons::Skills, {});
        RunTest::TearDown();
    }

    // Opens the game at the menu with `selectedLevel` as the selected level index.
    void OpenMenu(int selectedLevel = 0) {
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        if (!withMenuTutorial) {
            game::PlayerData::Tutorials::ShouldBuyHero.Set(false);
            game::PlayerData::Tutorials::ShouldCardsOpen.Set(false);
        }
        game::PlayerData::Levels::SelectedLevelIdx.Set(selectedLevel);
        LoadMainScene();
        StepSeconds(0.6);  // the panel's and the bar's open animations
    }

    // The menu tutorial's hints are due (else they count as shown, like the run tutorial).
    bool withMenuTutorial = false;

    game::MainUI& menu() { return *game::CanvasController::GetPanel<game::MainUI>(); }
    game::BottomBarUI& bar() { return *game::CanvasController::GetOverlay<game::BottomBarUI>(); }
    game::SnapToIsland& snap() { return *menu().snap; }
    static bool Shown(const engine::Component& c) { return c.gameObject().activeInHierarchy(); }
    bool InGame() {
        const auto* hud = game::CanvasController::GetPanel<game::IngameUI>();
        return hud && Shown(*hud);
    }
    std::string LoadedLevel() {
        const game::WaveManager* waves = game::WaveManager::Existing();
        return waves ? waves->loadedLevel : "";
    }
    float StripX() { return snap().contentPanel->anchoredPosition().x; }

    // The centre of an object's rect, as a pointer position (y down).
    static Vec2 PointerAt(const engine::GameObject& object) {
        const Vec2 c = object.GetComponent<engine::ui::RectTransform>()->GetWorldRect().center();
        return {c.x, engine::ui::Canvas::kReferenceSize.y - c.y};
    }
    void Pointer(engine::PointerAction action, Vec2 at) {
        rt().input().InjectPointer(action, at);
        Step();
    }
    void Tap(const engine::GameObject& object) {
        const Vec2 at = PointerAt(object);
        Pointer(engine::PointerAction::Down, at);
        Pointer(engine::PointerAction::Up, at);
    }
    // Presses at `from` and moves by `travel` over `frames` frames, then lets go there.
    void Drag(Vec2 from, Vec2 travel, int frames) {
        Pointer(engine::PointerAction::Down, from);
        for (int i = 1; i <= frames; ++i)
            Pointer(engine::PointerAction::Move,
                    from + travel * (static_cast<float>(i) / static_cast<float>(frames)));
        Pointer(engine::PointerAction::Up, from + travel);
    }
    // Steps until the strip has come to rest on an island (or 5 s have passed).
    bool SettleStrip() {
        return StepUntil(
            [this] { return snap().isSnapped && StripX() == snap().PositionOf(snap().nearestIndex); }, 5);
    }
    static Vec2 StripCentre() { return {540, 900}; }
};

}  // namespace menu_testing
