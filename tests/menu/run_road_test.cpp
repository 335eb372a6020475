// The road of a new player, played through the screens: the tutorial run on a fresh store, its
// first swipe, the win, the menu, level 1, the next win and the map moved on.
#include <gtest/gtest.h>

#include "cards/swipeable_card.h"
#include "engine/ui/text.h"
#include "game/game.h"
#include "menu/menu_fixture.h"
#include "meta/player_data.h"
#include "screens/victory_popup.h"
#include "tutorial/tutorial_manager.h"

using namespace game;

namespace {

class RunRoadTest : public menu_testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        RegisterContent(rt());  // the card offers back: the tutorial is taught through them
    }

    void SwipeTheOfferedCard() {
        const SwipeableCard* card = scene().FindObjectOfType<SwipeableCard>();
        ASSERT_NE(card, nullptr);
        const engine::Vec2 c = card->content()->GetWorldRect().center();
        Drag({c.x, engine::ui::Canvas::kReferenceSize.y - c.y}, {520, -40}, 5);
        StepSeconds(1);
    }
    void WinAndClaim() {
        CanvasController::Open(CanvasPopups::Victory);
        StepSeconds(2.5);  // the pop-in of its parts
        Tap(*scene().Find("ClaimButton")->FindChild("Face"));
        StepSeconds(0.6);
    }
    int StoredTutorialStep() { return rt().preferences().GetInt("Tutorial1_Completed", -1); }
};

TEST_F(RunRoadTest, AFreshStoreGoesFromTheTutorialToTheMenuAndOnToLevelOneAndTwo) {
    LoadMainScene();
    StepSeconds(1);  // the run starts 0.1 s in and its first offer opens
    ASSERT_EQ(LoadedLevel(), "Tutorial.json");
    ASSERT_NE(TutorialManager::Existing(), nullptr);
    EXPECT_EQ(TutorialManager::Existing()->GetStep(), TutorialStepsEnum::PlaceRoom);
    EXPECT_EQ(StoredTutorialStep(), 0);
    EXPECT_TRUE(scene().Find("PlaceRoom") != nullptr) << "the swipe hint is up";

    SwipeTheOfferedCard();
    EXPECT_EQ(TutorialManager::Existing()->GetStep(), TutorialStepsEnum::PlaceCharacter);
    EXPECT_EQ(StoredTutorialStep(), 1);
    EXPECT_EQ(scene().Find("PlaceRoom"), nullptr) << "the hint is gone";
    SwipeTheOfferedCard();  // the next opening offers change nothing in the tutorial
    EXPECT_EQ(StoredTutorialStep(), 1);
    // The menu tutorial is followed in tutorial/new_player_test.cpp; here it counts as done.
    PlayerData::Tutorials::ShouldBuyHero.Set(false);
    PlayerData::Tutorials::ShouldCardsOpen.Set(false);

    WinAndClaim();
    ASSERT_TRUE(Shown(menu()));
    EXPECT_TRUE(Shown(bar()));
    EXPECT_FALSE(InGame());
    EXPECT_EQ(rt().audio().currentMusic(), "MainMenuBG");
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 0) << "the tutorial is not a level";
    EXPECT_EQ(snap().nearestIndex, 0);

    Tap(menu().startLevelBtn->gameObject());
    StepSeconds(1.2);
    EXPECT_TRUE(InGame());
    EXPECT_EQ(LoadedLevel(), "level1_waves.json");

    WinAndClaim();
    ASSERT_TRUE(Shown(menu()));
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 1);
    EXPECT_EQ(snap().nearestIndex, 1) << "the map has moved on to the next island";
    EXPECT_EQ(menu().levels[0]->progress->text(), "Completed!");
    EXPECT_TRUE(menu().startLevelBtn->interactable());
    Tap(menu().startLevelBtn->gameObject());
    StepSeconds(1.2);
    EXPECT_EQ(LoadedLevel(), "level2_waves.json");
}

}  // namespace
