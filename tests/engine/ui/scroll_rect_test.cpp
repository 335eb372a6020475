#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/scroll_math.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

TEST(ScrollMathTest, OffsetBringsContentBackInside) {
    const engine::ui::Rect view{{-200, -200}, {200, 200}};
    // Tall content pulled down 100 past its top: move it up by 100.
    EXPECT_EQ(ContentOffset(view, {{-200, -1100}, {200, 100}}, {0.5f, 1}, false, true), (Vec2{0, 100}));
    // Pushed up past its bottom: move it down.
    EXPECT_EQ(ContentOffset(view, {{-200, -150}, {200, 1050}}, {0.5f, 1}, false, true), (Vec2{0, -50}));
    // Short content rests at its pivot's side: a top pivot keeps it at the top.
    EXPECT_EQ(ContentOffset(view, {{-200, -50}, {200, 150}}, {0.5f, 1}, false, true), (Vec2{0, 50}));
    // Disabled axes never move.
    EXPECT_EQ(ContentOffset(view, {{300, -1100}, {700, 100}}, {0.5f, 1}, false, false), (Vec2{0, 0}));
}

TEST(ScrollMathTest, RubberBandGrowsEverMoreSlowlyAndSpringSettles) {
    float prev = 0;
    for (float over : {50.0f, 100.0f, 400.0f, 4000.0f}) {
        float shown = RubberDelta(over, 400);
        EXPECT_GT(shown, prev);
        EXPECT_LT(shown, over);
        EXPECT_LT(shown, 400);
        EXPECT_FLOAT_EQ(RubberDelta(-over, 400), -shown);
        prev = shown;
    }
    float v = 0, x = 100;
    for (int i = 0; i < 120; ++i) x = SmoothDamp(x, 0, v, 0.1f, 1.0f / 60);
    EXPECT_NEAR(x, 0, 1e-3f);
    EXPECT_NEAR(Decelerate(1000, 0.135f, 1), 135, 1e-2f);
    EXPECT_EQ(Decelerate(0.9f, 1, 1), 0);
}

// A 400 x 400 viewport at the canvas centre with 1200 px of content anchored to its top: the content's
// anchored y runs from 0 (top showing) to 800 (bottom showing).
class ScrollRectTest : public UiTest {
protected:
    ScrollRectTest() {
        Image& bg = Box("scroll", {0, 0}, {400, 400});
        bg.SetColor(Color::Clear());
        view_ = &bg.rectTransform();
        view_->gameObject().AddComponent<RectMask>();
        scroll_ = &view_->gameObject().AddComponent<ScrollRect>();
        content_ =
            &MakeRect("content", &view_->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 1200});
        scroll_->content = content_;
        scroll_->horizontal = false;
        events_ = &scene().CreateObject("events").AddComponent<EventSystem>();
        events_->readInput = false;
    }
    float Y() { return content_->anchoredPosition().y; }
    void Pointer(PointerAction a, Vec2 canvasPoint) { events_->ProcessPointer({a, Px(canvasPoint)}); }

    RectTransform* view_;
    RectTransform* content_;
    ScrollRect* scroll_;
    EventSystem* events_;
};

TEST_F(ScrollRectTest, InertiaGlidesAndSettlesWhileTheGameIsPaused) {
    time().SetTimeScale(0);  // a menu scrolls in real time
    Step();
    scroll_->SetVelocity({0, 600});
    Step(30);
    float mid = Y();
    EXPECT_GT(mid, 100);
    StepSeconds(4);
    EXPECT_EQ(scroll_->velocity(), (Vec2{0, 0}));
    float rest = Y();
    // 600 px/s keeping 13.5 % per second glides about 600 / ln(1 / 0.135) = 300 px.
    EXPECT_NEAR(rest, 600 / std::log(1 / 0.135f), 15);
    Step(60);
    EXPECT_EQ(Y(), rest) << "no drift once stopped";
}

TEST_F(ScrollRectTest, AFlingPastTheEndSpringsBackInsideTheBounds) {
    Step();
    scroll_->SetVelocity({0, 3000});
    float furthest = 0;
    for (int i = 0; i < 240; ++i) {
        Step();
        furthest = std::max(furthest, Y());
    }
    EXPECT_GT(furthest, 800) << "elastic: it overshoots first";
    EXPECT_NEAR(Y(), 800, 0.5f);
    EXPECT_EQ(scroll_->velocity(), (Vec2{0, 0}));
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0, 1e-3f) << "bottom showing";
}

TEST_F(ScrollRectTest, DraggingPastTheTopStretchesThenSpringsBack) {
    Step();
    Pointer(PointerAction::Down, kCenter);
    Pointer(PointerAction::Move, kCenter + Vec2{0, -150});
    Step();
    Pointer(PointerAction::Move, kCenter + Vec2{0, -300});
    Step();
    // Pulled 300 px past the top, the content shows less than that.
    EXPECT_LT(Y(), -50);
    EXPECT_GT(Y(), -300);
    EXPECT_NEAR(Y(), -RubberDelta(300, 400), 1e-2f);
    Pointer(PointerAction::Up, kCenter + Vec2{0, -300});
    StepSeconds(1);
    EXPECT_NEAR(Y(), 0, 0.5f);
    // Clamped content never leaves its bounds, even while dragged.
    scroll_->movementType = ScrollRect::MovementType::Clamped;
    Pointer(PointerAction::Down, kCenter);
    Pointer(PointerAction::Move, kCenter + Vec2{0, -300});
    Step();
    EXPECT_NEAR(Y(), 0, 1e-3f);
    Pointer(PointerAction::Up, kCenter + Vec2{0, -300});
}

TEST_F(ScrollRectTest, DraggingFollowsTheFingerAndThrowsOnRelease) {
    Step();
    Pointer(PointerAction::Down, kCenter);
    for (int i = 1; i <= 10; ++i) {
        Pointer(PointerAction::Move, kCenter + Vec2{0, 20.0f * i});
        Step();
    }
    // The 10 px threshold passes on the first move; from there the content follows one for one.
    EXPECT_NEAR(Y(), 200, 1e-3f);
    EXPECT_GT(scroll_->velocity().y, 500);
    Pointer(PointerAction::Up, kCenter + Vec2{0, 200});
    Step(20);
    EXPECT_GT(Y(), 250) << "it keeps gliding after the finger lets go";
    // A new press stops the glide at once.
    Pointer(PointerAction::Down, kCenter);
    EXPECT_EQ(scroll_->velocity(), (Vec2{0, 0}));
    Pointer(PointerAction::Up, kCenter);
}

TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContentAndReportsChanges) {
    Step();
    Vec2 reported{-1, -1};
    int calls = 0;
    scroll_->onValueChanged.AddListener([&](Vec2 p) {
        reported = p;
        ++calls;
    });
    scroll_->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 800, 1e-3f);
    scroll_->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(Y(), 600, 1e-3f);
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(reported.y, 0.25f, 1e-4f);
    Step(5);
    EXPECT_EQ(calls, 1) << "nothing moved: nothing reported";
}

}  // namespace
}  // namespace ui_test
