// The HUD's re-roll pressed by a finger while a swipe offer is up: the three cards take the swipe
// offer's place, and whoever waited for the swipe offer is called once they are done.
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

TEST_F(RerollTest, TheThreeCardsReplaceTheSwipeOfferAndPassItsCompletionOn) {
    int swipeDone = 0;
    OpenSingle([&] { ++swipeDone; });
    StepSeconds(1);  // the intro, and the bottom bar slides in
    TapObject("RerollButton");
    CardSelect* three = CanvasController::GetPopup<CardSelect>();
    EXPECT_TRUE(Shown(three));
    EXPECT_FALSE(Shown(&single()));
    EXPECT_TRUE(CanvasController::GetPanel<IngameUI>()->hasReRolled);
    EXPECT_EQ(time().timeScale(), 0);
    EXPECT_EQ(swipeDone, 0);

    StepSeconds(2);  // dealt and face up
    three->CompleteOffer();
    StepSeconds(1);
    EXPECT_EQ(swipeDone, 1);
    EXPECT_FALSE(Shown(three));
    EXPECT_EQ(time().timeScale(), 1);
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
