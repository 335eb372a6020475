// The menu tutorial, played through the screens with a finger: the armory part from the map to the
// upgrade, the talent part and its coins, and what a step that pauses the game does.
#include "tutorial/tutorial_ui.h"

#include <gtest/gtest.h>

#include "game/unit_content.h"
#include "menu/menu_fixture.h"
#include "run/game_data.h"
#include "screens/armory/armory_menu_ui.h"
#include "screens/talent_cards_ui.h"
#include "tutorial/tutorial_highlight.h"
#include "tutorial/tutorial_manager.h"

using namespace game;

namespace {

// Plays the menu tutorial through real taps and checks which hint is up, which bottom-bar buttons
// respond, the coins left and the stored flags. A test sets the balance and flags first, then
// opens the menu, and from there each tap on the highlighted control should bring up the next
// hint. Reloading the main scene stands for quitting and starting again, with progress carried
// over in what was stored. The talent tests reuse the fixture with different balances, and the
// last test calls the step functions directly to check the clock.
class TutorialUITest : public menu_testing::MenuTest {
protected:
    // The flag is set here so that it is already on when a test opens the menu.
    void SetUp() override {
        MenuTest::SetUp();
        withMenuTutorial = true;
    }
    // The price of the first hero draw, as the game ships it.
    int HeroPrice() { return LoadUnitContent(rt().resources()).unlockProgression.unlocks.at(0).cost; }
    // The balance goes in before the menu opens, because whether a hint comes up at opening
    // depends on the coins.
    void OpenMenuWith(int coins) {
        PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, coins);
        OpenMenu();
    }
    // Static, so the captureless lambdas given to StepUntil can call it.
    static TutorialStep HintStep() { return TutorialUI::ShownStep(); }
    // Taps the middle of the highlighted control, as a player taps what the hand points at.
    void TapHighlight() {
        // A failed ASSERT in this helper ends only the helper, not the test that called it.
        const TutorialHighlight* hint = ShownHint();
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->Cutout());
        const engine::Vec2 c = hint->Cutout()->center();
        // The cut-out is measured with y going up and the pointer with y going down, so y is
        // flipped against the canvas height.
        const engine::Vec2 at{c.x, engine::ui::Canvas::kReferenceSize.y - c.y};
        Pointer(engine::PointerAction::Down, at);
        Pointer(engine::PointerAction::Up, at);
    }
    // Returns the highlight of the first step whose overlay is active, or null when none is up.
    // Steps without an overlay are skipped.
    const TutorialHighlight* ShownHint() {
        for (const TutorialStepData& step : TutorialUI::Instance()->tutorialSteps)
            if (step.overlay && step.overlay->activeSelf())
                return step.overlay->GetComponent<TutorialHighlight>();
        return nullptr;
    }
    ArmoryMenuUI& armory() { return *CanvasController::GetPanel<ArmoryMenuUI>(); }
    // Each button's state must equal "is it the one asked for": with ArmoryMenu, that button must
    // be active and both Level and Skills inactive.
    bool OnlyButtonActive(BottomBarButtons only) {
        for (BottomBarButtons b :
             {BottomBarButtons::Level, BottomBarButtons::ArmoryMenu, BottomBarButtons::Skills})
            if (bar().ButtonActive(b) != (b == only)) return false;
        return true;
    }
    bool AllButtonsActive() {
        for (BottomBarButtons b :
             {BottomBarButtons::Level, BottomBarButtons::ArmoryMenu, BottomBarButtons::Skills})
            if (!bar().ButtonActive(b)) return false;
        return true;
    }
};

TEST_F(TutorialUITest, TheArmoryPartLeadsFromTheMapToTheUpgradeAndEnds) {
    const int price = HeroPrice();
    // The extra 200 pays for the upgrade after the draw: the balance goes from price + 200 to 200,
    // then to 100.
    OpenMenuWith(price + 200);
    EXPECT_EQ(HintStep(), TutorialStep::OpenArmory);
    EXPECT_TRUE(OnlyButtonActive(BottomBarButtons::ArmoryMenu));
    Tap(menu().startLevelBtn->gameObject());  // the dim catches a tap beside the highlight
    StepSeconds(0.5);
    EXPECT_FALSE(InGame());

    TapHighlight();
    StepSeconds(0.6);
    ASSERT_TRUE(Shown(armory()));
    EXPECT_EQ(HintStep(), TutorialStep::UnlockWeapon);
    // The menu hints also move the run tutorial's manager along: UnlockWeapon goes with
    // ClickToDrawHero, and ClickEquip with ClickToEquip.
    EXPECT_EQ(TutorialManager::Existing()->GetStep(), TutorialStepsEnum::ClickToDrawHero);

    TapHighlight();  // the draw
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 200);
    EXPECT_EQ(HintStep(), TutorialStep::None) << "the drawn hero's card is shown first";
    // Waits for the hint itself, up to 5 s, instead of a fixed time, since the card's presentation
    // has to finish first.
    ASSERT_TRUE(StepUntil([] { return HintStep() == TutorialStep::ClickHero; }, 5));
    EXPECT_FALSE(armory().PullShown());

    TapHighlight();  // the portrait
    StepSeconds(0.5);
    EXPECT_EQ(HintStep(), TutorialStep::ClickEquip);
    ASSERT_TRUE(ShownHint()->Cutout()) << "on the upgrade button that came out";
    EXPECT_EQ(TutorialManager::Existing()->GetStep(), TutorialStepsEnum::ClickToEquip);

    TapHighlight();  // the upgrade
    StepSeconds(0.5);
    EXPECT_EQ(HintStep(), TutorialStep::None);
    EXPECT_FALSE(PlayerData::Tutorials::ShouldBuyHero.value());
    EXPECT_EQ(rt().preferences().GetInt("hasShownDrawHero", 0), 1);
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 100);
    EXPECT_TRUE(AllButtonsActive());

    // No armory hint again: not on the map, not in the armory, not after a restart.
    Tap(bar().Button(BottomBarButtons::Level)->gameObject());
    StepSeconds(0.6);
    Tap(bar().Button(BottomBarButtons::ArmoryMenu)->gameObject());
    StepSeconds(0.6);
    EXPECT_EQ(HintStep(), TutorialStep::None);
    // Taps the first portrait that holds a hero, the same action that brought up ClickEquip
    // earlier. Empty slots are passed over.
    for (const auto& portrait : armory().smal)
        if (portrait && portrait->HoldsHero()) {
            Tap(portrait->gameObject());
            break;
        }
    StepSeconds(0.5);
    EXPECT_EQ(HintStep(), TutorialStep::None);
    // A fresh load shows that the end of the part was stored, not just remembered by the running
    // scene.
    LoadMainScene();
    StepSeconds(0.6);
    EXPECT_EQ(HintStep(), TutorialStep::None);
}

// Left between the draw and the upgrade: the next start goes on at the team, with no coins.
TEST_F(TutorialUITest, AGameLeftAfterTheDrawGoesOnAtTheTeam) {
    // Exactly the price, so the draw leaves 0 coins and the hints after the restart cannot depend
    // on being able to pay.
    OpenMenuWith(HeroPrice());
    TapHighlight();
    StepSeconds(0.6);
    ASSERT_EQ(HintStep(), TutorialStep::UnlockWeapon);
    TapHighlight();
    ASSERT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 0);
    LoadMainScene();  // quit and start again
    StepSeconds(0.6);
    EXPECT_EQ(HintStep(), TutorialStep::OpenArmory);
    TapHighlight();
    // The armory now goes straight to ClickHero; UnlockWeapon is not repeated because the draw is
    // already made.
    ASSERT_TRUE(StepUntil([] { return HintStep() == TutorialStep::ClickHero; }, 5));
    StepSeconds(0.6);  // the armory's open animation, which holds every tap
    TapHighlight();
    StepSeconds(0.5);
    ASSERT_EQ(HintStep(), TutorialStep::ClickEquip);
    TapHighlight();
    StepSeconds(0.5);
    EXPECT_FALSE(PlayerData::Tutorials::ShouldBuyHero.value());
    EXPECT_EQ(GameData::currentUnlockIndex(), 1) << "no second draw";
}

TEST_F(TutorialUITest, WithoutTheCoinsForAHeroTheArmoryHintWaits) {
    // Turns the talent part off, so its hint cannot appear in place of the armory's.
    PlayerData::Tutorials::ShouldCardsOpen.Set(false);
    const int price = HeroPrice();
    // One coin short here and the exact price further down pin the limit: having just the price is
    // enough.
    OpenMenuWith(price - 1);
    EXPECT_EQ(HintStep(), TutorialStep::None);
    EXPECT_TRUE(AllButtonsActive());
    Tap(bar().Button(BottomBarButtons::ArmoryMenu)->gameObject());
    StepSeconds(0.6);
    EXPECT_EQ(HintStep(), TutorialStep::None);
    EXPECT_TRUE(PlayerData::Tutorials::ShouldBuyHero.value()) << "still due";

    PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, price);
    // The scene is loaded again so that the menu opens with the new balance.
    LoadMainScene();
    StepSeconds(0.6);
    EXPECT_EQ(HintStep(), TutorialStep::OpenArmory);
}

// A starting balance and whether the talent hints are expected with it.
struct TalentCase {
    int coins;
    bool shown;
};
class TalentTutorialTest : public TutorialUITest, public testing::WithParamInterface<TalentCase> {};

TEST_P(TalentTutorialTest, TheTalentScreenShowsItsHintOnlyWhenADrawCanBePaid) {
    const TalentCase c = GetParam();
    // Marks the armory part as finished, so that its hint does not come up instead.
    PlayerData::Tutorials::ShouldBuyHero.Set(false);
    OpenMenuWith(c.coins);
    EXPECT_EQ(HintStep(), c.shown ? TutorialStep::OpenTalentCards : TutorialStep::None);
    EXPECT_TRUE(c.shown ? OnlyButtonActive(BottomBarButtons::Skills) : AllButtonsActive());

    Tap(bar().Button(BottomBarButtons::Skills)->gameObject());
    StepSeconds(0.6);
    EXPECT_EQ(HintStep(), c.shown ? TutorialStep::BuyTalentCards : TutorialStep::None);
    // The flag is cleared as soon as the hint on the talent screen is shown, before the draw is
    // tapped. With too few coins it stays set, so the hint is still due.
    EXPECT_EQ(PlayerData::Tutorials::ShouldCardsOpen.value(), !c.shown);
    if (!c.shown) return;

    TapHighlight();  // the draw
    StepSeconds(0.5);
    EXPECT_EQ(HintStep(), TutorialStep::None);
    EXPECT_TRUE(AllButtonsActive());
    // A draw costs 300, so the 300-coin case ends at 0.
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), c.coins - 300);

    // Shown once: back on the map and in the screen again, nothing.
    StepSeconds(5);
    Tap(bar().Button(BottomBarButtons::Level)->gameObject());
    StepSeconds(0.6);
    EXPECT_EQ(HintStep(), TutorialStep::None);
}

// The two balances sit on either side of the price: 299 shows nothing, 300 shows both hints.
INSTANTIATE_TEST_SUITE_P(Coins, TalentTutorialTest,
                         testing::Values(TalentCase{299, false}, TalentCase{300, true}));

TEST_F(TutorialUITest, AStepThatPausesHoldsTheClockUntilItIsHidden) {
    // With no coins no hint comes up on opening, so the step starts hidden and the clock is
    // running.
    OpenMenuWith(0);
    TutorialStepData* step = nullptr;
    // Takes a pointer into the live list, so the changes below apply to the very step that
    // ShowTutorialStep uses.
    for (TutorialStepData& s : TutorialUI::Instance()->tutorialSteps)
        if (s.tutorialStep == TutorialStep::OpenArmory) step = &s;
    ASSERT_NE(step, nullptr);
    step->shouldPauseGame = true;
    step->hideClipName.clear();

    TutorialUI::ShowTutorialStep(TutorialStep::OpenArmory);
    EXPECT_EQ(rt().time().timeScale(), 0);
    // Show and Hide return false when there is nothing to change, so a repeated call is reported
    // as having no effect.
    EXPECT_FALSE(step->Show()) << "already shown";
    // An unforced hide gives the clock back at once; no frame is stepped before the check.
    TutorialUI::HideTutorialStep(TutorialStep::OpenArmory, false);
    EXPECT_EQ(rt().time().timeScale(), 1);
    EXPECT_FALSE(step->Hide(false)) << "already hidden";

    TutorialUI::ShowTutorialStep(TutorialStep::OpenArmory);
    // Shown again, the step has stopped the clock once more, and the forced hide removes the
    // overlay without restarting it. Code that forces a hide has to set the time scale itself if
    // the game should go on.
    TutorialUI::HideAllTutorials(true);
    EXPECT_EQ(rt().time().timeScale(), 0) << "a forced hide leaves the clock alone";
}

}  // namespace
