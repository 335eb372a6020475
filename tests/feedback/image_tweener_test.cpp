// UI image tweens: the pulse and the spin loop on real time (so they play while the game is
// frozen), the press dips and recovers, the entry slides in from its side with an overshoot and
// always returns to the place it first had, and a notifier starts only the flagged tweeners.
#include "feedback/image_tweener.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "feedback/tween_notifier.h"
#include "support/runtime_fixture.h"

using game::ImageTweener;

namespace {

class ImageTweenerTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene(), "Canvas");
        image = &engine::ui::CreateUiObject(scene(), "Image", &canvas.gameObject());
        rect = image->GetComponent<engine::ui::RectTransform>();
        // The image rests away from the origin, so the entry tests can tell an offset from its own
        // place from an absolute position.
        rect->SetAnchoredPosition({100, 50});
        tweener = &image->AddComponent<ImageTweener>();
        Step();
    }
    float ScaleX() const { return image->transform().localScale.x; }

    engine::GameObject* image = nullptr;
    engine::ui::RectTransform* rect = nullptr;
    ImageTweener* tweener = nullptr;
};

TEST_F(ImageTweenerTest, APulseLoopsBetweenOneAndOnePointTwoEveryHalfSecondWhileTheGameIsFrozen) {
    time().SetTimeScale(0);
    tweener->tweenType = ImageTweener::TweenType::Pulse;
    // Starting from 0.5 shows that ApplyTween sets the scale to 1 itself instead of pulsing from
    // whatever it finds.
    image->transform().localScale = {0.5f, 0.5f, 1};
    tweener->ApplyTween();
    EXPECT_FLOAT_EQ(ScaleX(), 1) << "the pulse starts from scale 1";
    // Both start outside the expected range, so the first sample replaces them.
    float low = 10, high = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        // One leg takes half a second, so the samples fall on the turning points: 1.2 on the way
        // out, 1 on the way back. Three cycles would show a drift that a single one hides.
        StepSeconds(0.5);
        EXPECT_NEAR(ScaleX(), 1.2f, 0.01f) << "cycle " << cycle << ": out";
        high = std::max(high, ScaleX());
        StepSeconds(0.5);
        EXPECT_NEAR(ScaleX(), 1.0f, 0.01f) << "cycle " << cycle << ": back";
        low = std::min(low, ScaleX());
    }
    EXPECT_GE(low, 0.99f);
    EXPECT_LE(high, 1.2001f);
    EXPECT_NEAR(image->transform().localScale.z, 1, 1e-6f) << "flat images keep z";
    EXPECT_TRUE(tweener->isTweening());

    // Killing the tween leaves the scale where it is. The 0.3 s that follow are more than half a
    // leg, long enough for a tween still running to show.
    tweener->KillTween();
    const float held = ScaleX();
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(ScaleX(), held);
}

TEST_F(ImageTweenerTest, TheSpinTurnsAFullCircleAndStartsAgain) {
    time().SetTimeScale(0);
    tweener->tweenType = ImageTweener::TweenType::Rotation360Loop;
    tweener->ApplyTween();
    // A turn takes 2 s, so 1 s is half of it. Two seconds later the angle reads -180 again; a loop
    // that kept adding turns would read -540.
    StepSeconds(1);
    EXPECT_NEAR(image->transform().localRotation, -180, 1);
    StepSeconds(2);
    EXPECT_NEAR(image->transform().localRotation, -180, 1) << "second loop, restarted from 0";
}

TEST_F(ImageTweenerTest, APressDipsToNinetyPercentAndSpringsBack) {
    tweener->tweenType = ImageTweener::TweenType::ButtonPress;
    tweener->ApplyTween();
    // The dip reaches its lowest point after 0.1 s and the whole press is over by 0.35 s. Unlike
    // the loops it ends by itself, so isTweening turns false without a kill.
    StepSeconds(0.1);
    EXPECT_NEAR(ScaleX(), 0.9f, 0.01f);
    StepSeconds(0.25);
    EXPECT_NEAR(ScaleX(), 1, 1e-4f);
    EXPECT_FALSE(tweener->isTweening());
}

TEST_F(ImageTweenerTest, AnEntryFromTheLeftStartsTwoHundredUnitsLeftAndOvershootsItsPlace) {
    tweener->tweenType = ImageTweener::TweenType::SingleAnimation;
    tweener->entryDirection = ImageTweener::EntryDirection::Left;
    tweener->ApplyTween();
    // The place is x = 100 and the entry offset 200, so it starts at 100 - 200 = -100, while y
    // keeps its 50. This holds as soon as ApplyTween returns, before a frame is stepped.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -100);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 50);
    float furthest = -1000;
    for (int i = 0; i < 30; ++i) {
        Step();
        furthest = std::max(furthest, rect->anchoredPosition().x);
    }
    // The usual ease-out-back curve overshoots by about a tenth of the way: 200 units of travel
    // give about 20, so the peak lies near 120, inside these two bounds.
    EXPECT_GT(furthest, 101) << "ease-out-back passes the place before settling";
    EXPECT_LT(furthest, 130);
    EXPECT_NEAR(rect->anchoredPosition().x, 100, 1e-3f);

    // Restarted half-way, it enters again from its own place, not from where it was caught.
    tweener->entryDirection = ImageTweener::EntryDirection::Top;
    tweener->ApplyTween();
    // After five steps the image is between 250 and 50. Had the second ApplyTween taken that as
    // its home, it would start from a height other than 50 + 200 = 250 and settle in the wrong
    // place.
    Step(5);
    tweener->ApplyTween();
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 250);
    StepSeconds(0.5);
    EXPECT_NEAR(rect->anchoredPosition().y, 50, 1e-3f);
}

TEST_F(ImageTweenerTest, ANotifierStartsTheFlaggedTweenersBelowItInactiveOnesToo) {
    engine::GameObject& screen = scene().CreateObject("Screen");
    // The screen is inactive while it is built, so activating it below is the event that the
    // notifier reacts to. Hidden is also inactive itself and stays so afterwards.
    screen.SetActive(false);
    engine::GameObject& hidden = scene().CreateObject("Hidden", &screen);
    hidden.SetActive(false);
    auto& flagged = hidden.AddComponent<ImageTweener>();
    flagged.tweenType = ImageTweener::TweenType::Pulse;
    flagged.applyTweenInStart = true;
    auto& plain = scene().CreateObject("Plain", &screen).AddComponent<ImageTweener>();
    plain.tweenType = ImageTweener::TweenType::Pulse;
    screen.AddComponent<game::TweenNotifier>();

    screen.SetActive(true);
    // No step lies in between: the flagged tween has started by the time SetActive returns.
    EXPECT_TRUE(flagged.isTweening());
    EXPECT_FALSE(plain.isTweening());

    game::KillTweensBelow(screen);
    EXPECT_FALSE(flagged.isTweening());
    // With false the flag is not asked for, so the plain tweener starts as well.
    game::ApplyTweensBelow(screen, false);
    EXPECT_TRUE(flagged.isTweening());
    EXPECT_TRUE(plain.isTweening());
}

}  // namespace
