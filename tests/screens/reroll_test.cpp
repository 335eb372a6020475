// The HUD's re-roll pressed by a finger while a swipe offer is up: the three cards take the swipe
// offer's place, then the swipe offer's card comes back.
#include <gtest/gtest.h>

#include "cards/card_select.h"
#include "cards/swipe_fixture.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "screens/ingame_ui.h"

using namespace game;

namespace {

class RerollTest : public swipe_testing::SwipeTest {
protected:
    void SetUp() override {
        SwipeTest::SetUp();
        StartAtMenu();
        CanvasController::Open(CanvasController::Panels::Ingame);
        Step();
    }

    // Presses and releases on the centre of the named object, through the EventSystem.
    void TapObject(const char* objectName) {
        engine::GameObject* object = scene().Find(objectName);
        ASSERT_NE(object, nullptr) << objectName;
        const engine::Vec2 at = object->GetComponent<engine::ui::RectTransform>()->GetWorldRect().center();
        Pointer(engine::PointerAction::Down, at);
        Pointer(engine::PointerAction::Up, at);
    }
    static bool Shown(const UI_ElementBase* screen) { return screen && screen->gameObject().activeSelf(); }
};

// The offer that gave way is not lost: once the three cards are done its card comes back, and
// whoever waited for it is called when that card is decided.
TEST_F(RerollTest, TheThreeCardsTakeTheSwipeOffersPlaceAndItsCardComesBackAfterThem) {
    int swipeDone = 0;
    OpenSingle([&] { ++swipeDone; });
    StepSeconds(1);  // the intro, and the bottom bar slides in
    const CardDataPtr offered = single()._card->card;
    ASSERT_NE(offered, nullptr);
    TapObject("RerollButton");
    CardSelect* three = CanvasController::GetPopup<CardSelect>();
    EXPECT_TRUE(Shown(three));
    EXPECT_FALSE(Shown(&single()));
    EXPECT_TRUE(CanvasController::GetPanel<IngameUI>()->hasReRolled);
    EXPECT_EQ(time().timeScale(), 0);
    EXPECT_EQ(swipeDone, 0);

    StepSeconds(2);  // dealt and face up
    three->CompleteOffer();
    StepSeconds(1.5);
    EXPECT_FALSE(Shown(three));
    ASSERT_TRUE(Shown(&single()));
    ASSERT_NE(single()._card.Get(), nullptr);
    EXPECT_EQ(single()._card->card, offered);
    EXPECT_EQ(swipeDone, 0);
    EXPECT_EQ(time().timeScale(), 0);

    single()._card->card = QuietCard();
    Swipe(*single()._card, {single()._card->decisionThreshold + 10, 0});
    StepSeconds(1);
    EXPECT_EQ(swipeDone, 1);
    EXPECT_FALSE(Shown(&single()));
    EXPECT_EQ(time().timeScale(), 1);
}

// The hand lies clear of the HUD: the finger reaches every card and SKIP, and the spent re-roll
// no longer sparkles as if it could be pressed again.
TEST_F(RerollTest, EveryCardOfTheHandAndSkipCanBeReachedAndTheSpentReRollStopsSparkling) {
    OpenSingle();
    StepSeconds(1);
    IngameUI& hud = *CanvasController::GetPanel<IngameUI>();
    EXPECT_TRUE(hud.cardselectPS->isPlaying());
    TapObject("RerollButton");
    StepSeconds(2.5);  // dealt, face up, SKIP shown, the bar's slide over
    CardSelect& three = *CanvasController::GetPopup<CardSelect>();
    std::vector<engine::GameObject*> targets;
    for (const auto& card : three.CardGameObjects)
        if (card) targets.push_back(&card->gameObject());
    ASSERT_EQ(targets.size(), 3u);
    ASSERT_NE(three.skipButton.Get(), nullptr);
    targets.push_back(&three.skipButton->gameObject());
    for (engine::GameObject* target : targets) {
        SCOPED_TRACE(target->name);
        const engine::ui::Rect r = target->GetComponent<engine::ui::RectTransform>()->GetWorldRect();
        for (const engine::Vec2 at : {r.center(), engine::Vec2{r.min.x + 30, r.min.y + 30},
                                      engine::Vec2{r.max.x - 30, r.min.y + 30}}) {
            const engine::ui::RaycastResult hit = engine::ui::Canvas::Raycast(at);
            ASSERT_TRUE(hit.hit());
            bool onTarget = false;
            for (engine::GameObject* o = hit.gameObject.Get(); o; o = o->parent()) onTarget |= o == target;
            EXPECT_TRUE(onTarget) << "covered by " << hit.gameObject->name;
        }
    }
    EXPECT_FALSE(hud.cardselectPS->isPlaying());
    three.CompleteOffer();
    StepSeconds(1.5);  // the offer that gave way comes back, with the bar and its spent re-roll
    EXPECT_FALSE(hud.cardselectPS->isPlaying());
}

TEST_F(RerollTest, ACardAlreadyFlyingOutGoesFirst) {
    int swipeDone = 0;
    OpenSingle([&] { ++swipeDone; });
    StepSeconds(1);
    single()._card->FlyOut(true);
    TapObject("RerollButton");
    EXPECT_FALSE(CanvasController::GetPanel<IngameUI>()->hasReRolled);
    StepSeconds(1);
    EXPECT_EQ(swipeDone, 1);
    EXPECT_FALSE(Shown(CanvasController::GetPopup<CardSelect>()));
}

}  // namespace
