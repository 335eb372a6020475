// The talent cards screen drawn offscreen over the game scene: the grid with some cards owned, a
// drawn card turning over, a merge, and the draw presentation's stats display and skip.
// Set GARRIVON_SCENE_OUT to a folder to keep the pictures ("talents_grid.png",
// "talents_flip.png", "talents_stats.png", "talents_merge.png").
#include "screens/talent_cards_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "meta/currency.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"
#include "screens/card_sparkles.h"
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
    // Presses at `from` (canvas units, y down), moves by `travel` over a few frames and lets go.
    void Drag(engine::Vec2 from, engine::Vec2 travel) {
        rt().input().InjectPointer(engine::PointerAction::Down, from);
        Step(1, 0.02);
        for (int i = 1; i <= 6; ++i) {
            rt().input().InjectPointer(engine::PointerAction::Move, from + travel * (i / 6.0f));
            Step(1, 0.02);
        }
        rt().input().InjectPointer(engine::PointerAction::Up, from + travel);
        Step(1, 0.02);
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

TEST_F(TalentCardsScreenTest, AFingerDragScrollsTheGridAndItSpringsBackInsideItsRows) {
    TalentCardsUI& ui = Open();
    const engine::Vec2 grid{540, 800};  // the middle of the grid's view, y down
    // Up the screen: the later rows come into view, and a flick glides on.
    Drag(grid, {0, -300});
    const float dragged = ui.ScrollOffset();
    EXPECT_GT(dragged, 200);
    Step(5, 0.05);
    EXPECT_GT(ui.ScrollOffset(), dragged);
    // Far past the last row it springs back to the end; past the first row, back to the top.
    Drag(grid, {0, -1400});
    Drag(grid, {0, -1400});
    ASSERT_TRUE(StepUntil([&] { return ui.scroll->velocity().y == 0; }, 5));
    // The last row sits whole just above the view's bottom edge.
    const auto bottomOf = [](const engine::GameObject& o) {
        return o.GetComponent<engine::ui::RectTransform>()->GetWorldRect().min.y;
    };
    const float gap = bottomOf(*ui.elementAreas.back()) - bottomOf(*ui.content->parent());
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 60);
    Drag(grid, {0, 3000});
    ASSERT_TRUE(StepUntil([&] { return ui.scroll->velocity().y == 0; }, 5));
    EXPECT_NEAR(ui.ScrollOffset(), 0, 2);
    // Opened again, the grid starts at its first row.
    Drag(grid, {0, -500});
    CanvasController::Open(CanvasController::Panels::TalentCards);
    Step(10, 0.1);
    EXPECT_NEAR(ui.ScrollOffset(), 0, 0.5f);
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
    // The presented card glows with rising sparkles.
    const engine::Handle<TalentCardElement> shown(
        ui.cardAnimLayer->children().back()->GetComponent<TalentCardElement>());
    ASSERT_TRUE(shown && shown->glowParticles);
    EXPECT_TRUE(shown->glowParticles->playing());
    EXPECT_GT(shown->glowParticles->VisibleCount(), 0);
    Step(5, 0.1);
    Frame();
    Keep("talents_stats.png");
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
    // In the grid the sparkles have stopped and the last ones have finished their rise.
    Step(20, 0.1);
    ASSERT_TRUE(ui.elements[0]->glowParticles);
    EXPECT_FALSE(ui.elements[0]->glowParticles->playing());
    EXPECT_EQ(ui.elements[0]->glowParticles->VisibleCount(), 0);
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
