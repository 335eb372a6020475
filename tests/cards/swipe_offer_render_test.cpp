// The swipe offers drawn offscreen in the game scene: a single-card offer dragged two thirds of the
// way right with its upgrade strip showing, and a devil offer. Set GARRIVON_SCENE_OUT to a folder
// to keep the pictures ("swipe_single_intro.png", "swipe_single_midswipe.png",
// "swipe_devil_offer.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "camera/camera_follower.h"
#include "cards/card_effect_executor.h"
#include "cards/card_library.h"
#include "cards/card_select_devil.h"
#include "cards/card_select_single.h"
#include "cards/upgrade_path.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/character_manager.h"
#include "run/game_manager.h"
#include "support/game_scene_render_test.h"
#include "units/character.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;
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
    GameManager::seams.Screens().OpenPopup(CanvasPopups::CardSelectSingle, {});
    GameManager::seams.swipeOffers->StartSingleOffer(CardType::Random, {});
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
    const Rgba face = render_testing::PixelAt(frame.get(), engine::RoundToInt(c.x - 180),
                                              engine::RoundToInt(1920 - c.y + 60));
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 200);
}

TEST_F(SwipeOfferRenderTest, TheDevilOfferShowsItsDarkCard) {
    GameManager::seams.Screens().OpenPopup(CanvasPopups::CardSelectDevil, {});
    GameManager::seams.swipeOffers->StartDevilOffer(CardType::Random, {});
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

// The team is lifted above the dimmer so it shows while the player chooses, but it stands clear
// of the card, and any hero that does come under the card is drawn beneath it.
TEST_F(SwipeOfferRenderTest, TheTeamShowsBelowTheCardAndNeverDrawsOverIt) {
    EffectStep spawn;
    spawn.type = EffectType::Spawn;
    spawn.targetClass = ArenaClass::Mage;
    spawn.amount = 3;
    CardEffectExecutor::ApplyStep(spawn);
    StepSeconds(0.5);
    GameManager::seams.Screens().OpenPopup(CanvasPopups::CardSelectSingle, {});
    GameManager::seams.swipeOffers->StartSingleOffer(CardType::Random, {});
    StepSeconds(2);  // face up, the framing settled
    ASSERT_NE(Frame(), nullptr);
    Keep("swipe_single_team.png");

    CardSelectSingle& offer = *CanvasController::GetPopup<CardSelectSingle>();
    const engine::ui::Rect card = offer._card->content()->GetWorldRect();
    const engine::Camera& camera = *engine::Camera::Main();
    std::vector<Character*> heroes;
    for (const auto& h : GameManager::Existing()->CreatedCharacters)
        if (auto* hero = dynamic_cast<Character*>(h.Get())) heroes.push_back(hero);
    ASSERT_EQ(heroes.size(), 3u);
    for (const Character* hero : heroes) {
        const Vec2 screen = camera.WorldToScreen(hero->transform().position());  // y down
        const Vec2 canvas{screen.x, 1920 - screen.y};
        EXPECT_GE(screen.x, 0);
        EXPECT_LE(screen.x, 1080);
        EXPECT_LT(canvas.y, card.min.y) << "a hero stands behind the card";
        EXPECT_GT(canvas.y, 0) << "a hero is off screen";
    }

    // A hero brought in right under the middle of the card and lifted like the team (the camera
    // held still): the card is what shows there, pixel for pixel.
    CameraFollower::Existing()->SetEnabled(false);
    const Vec2 middle{card.center().x, 1920 - card.center().y};  // y down
    const Rgba before =
        render_testing::PixelAt(Frame().get(), engine::RoundToInt(middle.x), engine::RoundToInt(middle.y));
    const Vec3 under = camera.ScreenToWorld(middle) - Vec3{0, 0.6f, 0};  // the body's middle, above the feet
    ASSERT_NE(CharacterManager::Existing()->SpawnCharacter(*heroes.front()->stats().myData, under), nullptr);
    SwipeOffer::LiftHeroes(true);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("swipe_single_hero_under_card.png");
    EXPECT_TRUE(render_testing::Near(
        render_testing::PixelAt(frame.get(), engine::RoundToInt(middle.x), engine::RoundToInt(middle.y)),
        before, 4))
        << "a hero draws over the card";
}

}  // namespace
