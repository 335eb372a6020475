// The swipe offers drawn offscreen in the game scene: a single-card offer dragged two thirds of the
// way right with its upgrade strip showing, and a devil offer. Set GARRIVON_SCENE_OUT to a folder
// to keep the pictures ("swipe_single_intro.png", "swipe_single_midswipe.png",
// "swipe_devil_offer.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cards/card_library.h"
#include "cards/card_select_devil.h"
#include "cards/card_select_single.h"
#include "cards/upgrade_path.h"
#include "engine/prefs/preferences.h"
#include "support/game_scene_render_test.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"

using namespace game;
using engine::Vec2;
using render_testing::Rgba;

namespace {

class SwipeOfferRenderTest : public render_testing::GameSceneRenderTest {
protected:
    void SetUp() override {
        GameSceneRenderTest::SetUp();
        if (IsSkipped()) return;
        engine::ui::EventSystem::Current()->readInput = false;
    }
    void Pointer(engine::PointerAction action, Vec2 canvas) {
        engine::ui::EventSystem::Current()->ProcessPointer(
            {action, engine::ui::CanvasToTarget(canvas, engine::ui::Canvas::kReferenceSize.y)});
    }
    // A library card whose sides both lead to a class, so both strips have something to show.
    static CardDataPtr CardWithTwoPaths() {
        const auto library = CardLibrary::Instance();
        for (const auto* pool : {&library->startingCards, &library->midCards, &library->lateCards})
            for (const CardDataPtr& c : *pool)
                if (c->left && c->right && UpgradePath::TargetOf(*c->left).cls != ArenaClass::Any &&
                    UpgradePath::TargetOf(*c->right).cls != ArenaClass::Any)
                    return c;
        return library->upgradeCards.front();
    }

};

TEST_F(SwipeOfferRenderTest, ASingleOfferMidSwipeShowsTheRightUpgradeStrip) {
    GameManager::seams.openPopup(CanvasPopups::CardSelectSingle, {});
    GameManager::seams.startSingleOffer(kCardTypeRandom, {});
    StepSeconds(0.3);
    ASSERT_NE(Frame(), nullptr);
    Keep("swipe_single_intro.png");  // rising, still showing its back
    StepSeconds(0.7);
    CardSelectSingle& offer = *CanvasController::GetPopup<CardSelectSingle>();
    SwipeableCard& card = *offer._card;
    card.Configure(card.content(), {}, {}, CardWithTwoPaths());
    offer.SetupNegatives();
    offer.UpgradePathLeft->GetComponent<UpgradePath>()->SetupSide(card.card->left);
    offer.UpgradePathRight->GetComponent<UpgradePath>()->SetupSide(card.card->right);

    const Vec2 from = card.content()->GetWorldRect().center();
    Pointer(engine::PointerAction::Down, from);
    for (int i = 1; i <= 4; ++i)
        Pointer(engine::PointerAction::Move, from + Vec2{card.decisionThreshold * 2 / 3, 20} * (i / 4.0f));
    StepSeconds(0.3);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("swipe_single_midswipe.png");
    EXPECT_NEAR(offer.UpgradePathRight->alpha, 1, 1e-3);
    // The card's light face is drawn where the card now sits, not where it rested.
    const Vec2 c = card.content()->GetWorldRect().center();
    const Rgba face = render_testing::PixelAt(frame.get(), engine::RoundToInt(c.x - 180), engine::RoundToInt(1920 - c.y + 60));
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 200);
}

TEST_F(SwipeOfferRenderTest, TheDevilOfferShowsItsDarkCard) {
    GameManager::seams.openPopup(CanvasPopups::CardSelectDevil, {});
    GameManager::seams.startDevilOffer(kCardTypeRandom, {});
    StepSeconds(1.5);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("swipe_devil_offer.png");
    CardSelectDevil& offer = *CanvasController::GetPopup<CardSelectDevil>();
    const engine::ui::Rect r = offer._card->content()->GetWorldRect();
    // The face under the side texts is dark.
    const Rgba face = render_testing::PixelAt(frame.get(), engine::RoundToInt(r.center().x) + 20,
                                              engine::RoundToInt(1920 - r.center().y) + 300);
    EXPECT_LT(face.r + face.g + face.b, 200);
}

}  // namespace
