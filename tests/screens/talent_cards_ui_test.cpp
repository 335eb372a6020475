// The talent cards screen drawn offscreen over the game scene: the grid with some cards owned, a
// drawn card turning over, a merge, and the draw presentation's stats display and skip.
// Set GARRIVON_SCENE_OUT to a folder to keep the pictures ("talents_grid.png",
// "talents_flip.png", "talents_merge.png").
#include "screens/talent_cards_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "meta/currency.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"
#include "support/game_scene_render_test.h"
#include "ui/canvas_controller.h"

using namespace game;

namespace {

class TalentCardsScreenTest : public render_testing::GameSceneRenderTest {
protected:
    void SetUp() override {
        GameSceneRenderTest::SetUp();
        if (IsSkipped()) return;
        PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, 5000);
    }
    TalentCardsUI& Open() {
        CanvasController::Open(CanvasController::Panels::TalentCards);
        Step(10, 0.1);
        TalentCardsUI* ui = CanvasController::GetPanel<TalentCardsUI>();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }
    static int FaceUp(const TalentCardsUI& ui) {
        int n = 0;
        for (const auto& e : ui.elements) n += e && !e->isFlipped ? 1 : 0;
        return n;
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            if (done()) return true;
            Step(1, 0.05);
        }
        return done();
    }
};

TEST_F(TalentCardsScreenTest, TheGridShowsOwnedCardsFaceUpInDisplayOrderAndTheRestFaceDown) {
    PlayerData::TalentCards::SetTalentCardId("Common_Damage", 1);
    PlayerData::TalentCards::SetTalentCardId("Epic_Crit", 0);
    PlayerData::TalentCards::SetTalentCardId("Rare_Regen", 2);
    TalentCardsUI& ui = Open();
    ASSERT_EQ(static_cast<int>(ui.elements.size()), TalentCards::Instance()->GetTotalTalentCardCount());
    EXPECT_EQ(FaceUp(ui), 3);
    EXPECT_EQ(ui.elements[0]->talentCard.talentCardId, "Epic_Crit");
    EXPECT_EQ(ui.elements[2]->talentCard.talentCardId, "Common_Damage");
    EXPECT_EQ(ui.elements[2]->stars->children().size(), 2u);
    EXPECT_EQ(ui.cardsUnlockedText->text(), "Cards unlocked: 3/17");
    Frame();
    Keep("talents_grid.png");
}

TEST_F(TalentCardsScreenTest, ANewCardTurnsOverShowsItsStatsAndSkippingPlacesItAtOnce) {
    TalentCardsUI& ui = Open();
    EXPECT_EQ(ui.cardsUnlockedText->text(), "Cards unlocked: 0/17");
    ui.PullNewCard();
    EXPECT_TRUE(ui.presenting());
    // Mid-flight the card is face down; it turns over at the end of its flight.
    ASSERT_TRUE(StepUntil(
        [&] {
            return ui.cardAnimLayer->children().size() > 1 &&
                   !ui.cardAnimLayer->children().back()->GetComponent<TalentCardElement>()->isFlipped;
        },
        3));
    Step(1, 0.1);
    Frame();
    Keep("talents_flip.png");
    ASSERT_TRUE(StepUntil([&] { return ui.showingStats(); }, 2));
    EXPECT_TRUE(ui.stats->gameObject().activeSelf());
    EXPECT_TRUE(ui.SkipStats());
    EXPECT_FALSE(ui.showingStats());
    EXPECT_FALSE(ui.stats->gameObject().activeSelf());
    EXPECT_FALSE(ui.SkipStats());
    ASSERT_TRUE(StepUntil([&] { return !ui.presenting(); }, 3));
    Step(10, 0.1);
    EXPECT_EQ(ui.cardsUnlockedText->text(), "Cards unlocked: 1/17");
    EXPECT_EQ(static_cast<int>(ui.elements.size()), 17);
    EXPECT_FALSE(ui.elements[0]->isFlipped);
    EXPECT_EQ(ui.elements[0]->talentCard.talentCardId, TalentCards::Instance()->unlockingOrder.at(0));
}

TEST_F(TalentCardsScreenTest, DrawingAnOwnedCardMergesItOneLevelUpInItsPlace) {
    const std::string id = TalentCards::Instance()->unlockingOrder.at(0);
    PlayerData::TalentCards::SetTalentCardId(id, 1);
    TalentCardsUI& ui = Open();
    ui.PullNewCard();
    ASSERT_TRUE(StepUntil(
        [&] {
            return ui.talentCardsMerge->gameObject().activeSelf() &&
                   ui.talentCardsMerge->cardAPivot->children().size() == 1;
        },
        4));
    Step(3, 0.05);
    Frame();
    Keep("talents_merge.png");
    // Tapping skips each stats display; the presentation runs on to its end.
    ASSERT_TRUE(StepUntil(
        [&] {
            ui.SkipStats();
            return !ui.presenting();
        },
        6));
    Step(10, 0.1);
    EXPECT_EQ(static_cast<int>(ui.elements.size()), 17);
    EXPECT_EQ(FaceUp(ui), 1);
    EXPECT_EQ(ui.elements[0]->talentCard.level, 2);
    EXPECT_EQ(ui.elements[0]->stars->children().size(), 3u);
}

}  // namespace
