// A brand-new store played from the first frame as a player would, with a finger only: the
// tutorial run with its hints, the menu tutorial through the armory, the first level, the talent
// card the first level's coins pay for, and the next level started from the map.
#include <gtest/gtest.h>

#include <string>

#include "cards/card_select.h"
#include "cards/swipeable_card.h"
#include "engine/ui/button.h"
#include "game/game.h"
#include "game/unit_content.h"
#include "menu/menu_fixture.h"
#include "meta/player_data.h"
#include "screens/armory/armory_menu_ui.h"
#include "screens/game_over_popup.h"
#include "screens/talent_cards_ui.h"
#include "screens/victory_popup.h"
#include "tutorial/tutorial_highlight.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_ui.h"

using namespace game;
using Step = TutorialStepsEnum;

namespace {

constexpr double kPlayFrame = 1.0 / 30.0;  // coarser frames: the game plays the same, in fewer steps

class NewPlayerTest : public menu_testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        RegisterContent(rt());  // the card offers back
    }

    TutorialStepsEnum RunStep() { return TutorialManager::Existing()->GetStep(); }
    int Stored() { return rt().preferences().GetInt("Tutorial1_Completed", -1); }
    template <class T>
    bool PopupUp() {
        const T* popup = CanvasController::GetPopup<T>();
        return popup && Shown(*popup);
    }
    // The hint on screen now (run or menu), if any.
    const TutorialHighlight* Hint() {
        const TutorialHighlight* hint = scene().FindObjectOfType<TutorialHighlight>();
        return hint && hint->Cutout() ? hint : nullptr;
    }
    std::string HintName() {
        const TutorialHighlight* hint = Hint();
        return hint ? hint->gameObject().name : "";
    }
    void TapHint() {
        const TutorialHighlight* hint = Hint();
        ASSERT_NE(hint, nullptr);
        const engine::Vec2 c = hint->Cutout()->center();
        const engine::Vec2 at{c.x, engine::ui::Canvas::kReferenceSize.y - c.y};
        Pointer(engine::PointerAction::Down, at);
        Pointer(engine::PointerAction::Up, at);
    }
    // Swipes the offered card to the right, if one waits.
    bool SwipeOfferedCard() {
        const SwipeableCard* card = scene().FindObjectOfType<SwipeableCard>();
        if (!card || card->decided() || !card->content()) return false;
        const engine::Vec2 c = card->content()->GetWorldRect().center();
        Drag({c.x, engine::ui::Canvas::kReferenceSize.y - c.y}, {520, -40}, 5);
        return true;
    }
    // Ends a dealt hand of rooms and heroes with its SKIP, if one waits face up.
    bool SkipDealtHand() {
        const CardSelect* hand = CanvasController::GetPopup<CardSelect>();
        if (!hand || !hand->gameObject().activeSelf() || !hand->skipButton ||
            !hand->skipButton->gameObject().activeInHierarchy())
            return false;
        Tap(hand->skipButton->gameObject());
        return true;
    }
    // Plays on, swiping whatever card is offered, until `done` holds or the run ends.
    bool PlayUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds / kPlayFrame);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (PopupUp<VictoryPopUp>() || PopupUp<GameOverPopup>()) return done();
            if (!SwipeOfferedCard() && !SkipDealtHand()) Step(1, kPlayFrame);
        }
        return done();
    }
    bool Won() { return PopupUp<VictoryPopUp>(); }
    // Quits and starts the game again: a new start has its clock running, whatever held it.
    void Restart() {
        rt().time().SetTimeScale(1);
        LoadMainScene();
        StepSeconds(1);
    }
    void Claim() {
        StepSeconds(2.5);  // the pop-in of its parts
        Tap(*scene().Find("ClaimButton")->FindChild("Face"));
        StepSeconds(1);
    }
};

TEST_F(NewPlayerTest, PlaysTheTutorialTheArmoryTheFirstLevelAndATalentCard) {
    LoadMainScene();
    StepSeconds(1);
    ASSERT_EQ(LoadedLevel(), "Tutorial.json");
    EXPECT_EQ(RunStep(), Step::PlaceRoom);
    EXPECT_EQ(Stored(), 0);
    StepSeconds(0.5);
    EXPECT_EQ(HintName(), "PlaceRoom");

    ASSERT_TRUE(SwipeOfferedCard());
    StepSeconds(0.5);
    EXPECT_EQ(RunStep(), Step::PlaceCharacter);
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(HintName(), "");

    // The opening cards picked, the battle begins and the hints about it come up, frozen.
    ASSERT_TRUE(PlayUntil([&] { return RunStep() == Step::PlaceBuff; }, 30));
    StepSeconds(0.3);
    EXPECT_EQ(rt().time().timeScale(), 0);
    EXPECT_EQ(HintName(), "PlaceBuff");
    StepSeconds(3);
    EXPECT_EQ(HintName(), "PlaceDefeat");
    StepSeconds(3);
    EXPECT_EQ(HintName(), "");
    EXPECT_GT(rt().time().timeScale(), 0);

    // The next card picked, the waves and the speed button.
    ASSERT_TRUE(PlayUntil([&] { return RunStep() == Step::Place3XCharacter; }, 120));
    StepSeconds(0.3);
    EXPECT_EQ(HintName(), "Place3XCharacter");
    StepSeconds(4);
    EXPECT_EQ(HintName(), "PlaceAbilities");
    StepSeconds(4);
    ASSERT_EQ(HintName(), "");
    ASSERT_EQ(RunStep(), Step::PlaceAbilities);
    const IngameUI* hud = CanvasController::GetPanel<IngameUI>();
    Tap(*hud->speedText->gameObject().parent());
    Step();
    EXPECT_EQ(RunStep(), Step::ClickArmory);
    EXPECT_TRUE(hud->isDoubleSpeed);

    ASSERT_TRUE(PlayUntil([&] { return Won(); }, 400));
    Claim();

    // The menu: straight to the armory, the draw, a hero of the team and its upgrade.
    ASSERT_TRUE(Shown(menu()));
    EXPECT_EQ(HintName(), "OpenArmory");
    TapHint();
    StepSeconds(0.6);
    EXPECT_EQ(HintName(), "UnlockWeapon");
    const int coins = PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
    TapHint();
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins),
              coins - LoadUnitContent(rt().resources()).unlockProgression.unlocks.at(0).cost);
    ASSERT_TRUE(StepUntil([&] { return HintName() == "ClickHero"; }, 5));
    TapHint();
    StepSeconds(0.5);
    EXPECT_EQ(HintName(), "ClickEquip");
    TapHint();
    StepSeconds(0.5);
    EXPECT_EQ(HintName(), "");
    EXPECT_FALSE(PlayerData::Tutorials::ShouldBuyHero.value());
    EXPECT_EQ(rt().preferences().GetInt("hasShownDrawHero", 0), 1);

    // What is left does not pay for a talent card yet: level 1 from the map.
    EXPECT_LT(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 300);
    Tap(bar().Button(BottomBarButtons::Level)->gameObject());
    StepSeconds(0.6);
    Tap(menu().startLevelBtn->gameObject());
    StepSeconds(1.5);
    ASSERT_EQ(LoadedLevel(), "level1_waves.json");
    ASSERT_TRUE(PlayUntil([&] { return Won(); }, 600));
    Claim();

    // Its coins pay for the first talent card.
    ASSERT_TRUE(Shown(menu()));
    ASSERT_GE(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 300);
    EXPECT_EQ(HintName(), "OpenTalentCards");
    TapHint();
    StepSeconds(0.6);
    EXPECT_EQ(HintName(), "BuyTalentCards");
    TapHint();
    StepSeconds(0.5);
    EXPECT_EQ(HintName(), "");
    EXPECT_FALSE(PlayerData::Tutorials::ShouldCardsOpen.value());
    StepSeconds(6);  // the card's presentation
    Tap(bar().Button(BottomBarButtons::Level)->gameObject());
    StepSeconds(0.6);
    Tap(menu().startLevelBtn->gameObject());
    StepSeconds(1.5);
    EXPECT_EQ(LoadedLevel(), "level2_waves.json");
}

// Quitting at any step: before the first swipe the tutorial runs again, after it the menu opens.
TEST_F(NewPlayerTest, QuittingBeforeTheFirstSwipeRunsTheTutorialAgainAndAfterItOpensTheMenu) {
    LoadMainScene();
    StepSeconds(1);
    ASSERT_EQ(LoadedLevel(), "Tutorial.json");
    Restart();
    EXPECT_EQ(LoadedLevel(), "Tutorial.json");
    EXPECT_EQ(RunStep(), Step::PlaceRoom);

    ASSERT_TRUE(SwipeOfferedCard());
    StepSeconds(0.5);
    Restart();
    EXPECT_FALSE(InGame());
    EXPECT_TRUE(Shown(menu()));
    EXPECT_EQ(HintName(), "OpenArmory");
}

}  // namespace
