// The button shine: a sweep from -moveDistance to +moveDistance after each wait drawn in
// [minDelay, maxDelay] of game time (real time for buttons on frozen popups), again and again.
#include "feedback/button_highlight.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "support/runtime_fixture.h"

namespace {

class ButtonHighlightTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene(), "Canvas");
        button = &engine::ui::CreateUiObject(scene(), "Button", &canvas.gameObject());
        button->SetActive(false);
        shine =
            engine::ui::CreateUiObject(scene(), "Shine", button).GetComponent<engine::ui::RectTransform>();
        highlight = &button->AddComponent<game::ButtonHighlight>();
        highlight->highlightImage = shine;
        highlight->minDelay = 1;
        highlight->maxDelay = 2;
        highlight->moveDuration = 0.2f;
    }
    engine::GameObject* button = nullptr;
    engine::ui::RectTransform* shine = nullptr;
    game::ButtonHighlight* highlight = nullptr;
};

TEST_F(ButtonHighlightTest, TheShineSweepsAcrossAfterEachDrawnWait) {
    button->SetActive(true);
    EXPECT_FLOAT_EQ(shine->anchoredPosition().x, -600) << "it rests outside the button";
    StepSeconds(0.95);
    EXPECT_EQ(highlight->sweepCount(), 0);
    StepSeconds(1.1);  // 2.05 s: the first wait is over
    ASSERT_EQ(highlight->sweepCount(), 1);
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(shine->anchoredPosition().x, 600);
    StepSeconds(4.5);  // 6.8 s: every wait lies in [1, 2]
    EXPECT_GE(highlight->sweepCount(), 3);
    EXPECT_LE(highlight->sweepCount(), 6);
}

TEST_F(ButtonHighlightTest, AFrozenGameHoldsTheShineUnlessItRunsOnRealTime) {
    time().SetTimeScale(0);
    button->SetActive(true);
    StepSeconds(3);
    EXPECT_EQ(highlight->sweepCount(), 0);

    button->SetActive(false);
    highlight->ignoreTimeScale = true;
    button->SetActive(true);
    StepSeconds(2.3);
    EXPECT_EQ(highlight->sweepCount(), 1);
    EXPECT_FLOAT_EQ(shine->anchoredPosition().x, 600);
}

}  // namespace
