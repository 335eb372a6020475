#pragma once
// The game scene with the swipe offers, and a finger driven through the scene's EventSystem.
// Starts at the menu (nothing opens by itself) unless a test sets a launch level first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/card_data.h"
#include "cards/card_select_devil.h"
#include "cards/card_select_single.h"
#include "cards/swipeable_card.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/ui.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "support/leave_menu.h"
#include "ui/canvas_controller.h"

namespace swipe_testing {

using namespace game;
using engine::Vec2;

class SwipeTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
    }

    void StartAtMenu() {
        LoadMainScene();
        testing_support::LeaveMenu();  // a bare scene for the offers, as in a run
        events().readInput = false;    // the finger below is the only pointer
    }

    engine::ui::EventSystem& events() { return *engine::ui::EventSystem::Current(); }
    CardSelectSingle& single() { return *CanvasController::GetPopup<CardSelectSingle>(); }
    CardSelectDevil& devil() { return *CanvasController::GetPopup<CardSelectDevil>(); }

    // Opens a popup the way the run does, then starts its offer.
    void OpenSingle(std::function<void()> onComplete = {}) {
        GameManager::seams.Screens().OpenPopup(game::CanvasPopups::CardSelectSingle, {});
        GameManager::seams.swipeOffers->StartSingleOffer(CardType::Random, std::move(onComplete));
    }
    void OpenDevil(std::function<void()> onComplete = {}) {
        GameManager::seams.Screens().OpenPopup(game::CanvasPopups::CardSelectDevil, {});
        GameManager::seams.swipeOffers->StartDevilOffer(CardType::Random, std::move(onComplete));
    }

    // Where the card's content sits now, in canvas space.
    static Vec2 CardCentre(const SwipeableCard& card) { return card.content()->GetWorldRect().center(); }

    // One pointer event in canvas space (y up), then a frame.
    void Pointer(engine::PointerAction action, Vec2 canvas) {
        events().ProcessPointer(
            {action, engine::ui::CanvasToTarget(canvas, engine::ui::Canvas::kReferenceSize.y)});
    }
    // Presses on the card and moves by `travel` in steps (the card follows), without letting go.
    Vec2 Hold(const SwipeableCard& card, Vec2 travel) {
        const Vec2 from = CardCentre(card);
        Pointer(engine::PointerAction::Down, from);
        for (int i = 1; i <= 4; ++i)
            Pointer(engine::PointerAction::Move, from + travel * (static_cast<float>(i) / 4));
        return from + travel;
    }
    void Swipe(const SwipeableCard& card, Vec2 travel) {
        Pointer(engine::PointerAction::Up, Hold(card, travel));
    }

    // A card whose sides apply nothing, so tests see only the offer's own behaviour.
    static CardDataPtr QuietCard(EffectBundle left = {"left", {}}, EffectBundle right = {"right", {}}) {
        auto c = std::make_shared<CardData>();
        c->cardId = "test_quiet";
        c->displayName = "Quiet";
        c->left = std::move(left);
        c->right = std::move(right);
        return c;
    }
};

}  // namespace swipe_testing
