/*
 * Checks the animation states that screens share, by opening and closing a popup through
 * CanvasController and reading its placement, alpha and scale as it goes. The frame loops end on
 * the signals a screen itself relies on: the animation count for an open and the completion
 * callback for a close. A cap of 60 frames makes a missing end event fail the test instead of
 * hanging it. A parameterised test then holds each listed state to its length, and the last tests
 * cover how an animated element is built and how its alpha reaches the CanvasGroup.
 */
#include "ui/screen_animations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/resources/resources.h"
#include "screen_test_support.h"

namespace screens_test {
namespace {

class ScreenAnimationsTest : public ScreenTest {
protected:
    // The popup's root placement and fade, as drawn.
    struct Pose {
        float y;
        float alpha;
        float scale;
    };
    // The element must carry a CanvasGroup, as those made by Popup do. Scale is read from x alone
    // and stands for the whole scale.
    static Pose PoseOf(const UI_ElementBase& e) {
        const Transform& t = e.gameObject().transform();
        return {t.localPosition.y, e.GetComponent<ui::CanvasGroup>()->alpha, t.localScale.x};
    }
};

TEST_F(ScreenAnimationsTest, PopupSlideOpenRisesFromBelowOvershootsAndSettlesWhileFadingIn) {
    auto& pause = Popup(Popups::Pause);
    C::Open(Popups::Pause);
    // The first pose shows at once: below its place and transparent.
    Pose start = PoseOf(pause);
    EXPECT_LT(start.y, -400);
    EXPECT_EQ(start.alpha, 0);

    float highest = start.y, previousAlpha = start.alpha;
    int frames = 0;
    // The popup is the only element here, so the count falls to 0 exactly when its open animation
    // ends.
    while (C::AnimationCount() > 0 && frames < 60) {
        Step();
        ++frames;
        Pose p = PoseOf(pause);
        highest = std::max(highest, p.y);
        EXPECT_GE(p.alpha, previousAlpha);  // fades in, never back
        previousAlpha = p.alpha;
    }
    // About 0.35 s, at the time scale of 0 the fixture sets.
    EXPECT_NEAR(frames * kFrame, 0.35, 1.5 * kFrame);
    EXPECT_GT(highest, 5);   // the overshoot: above its place for a moment ...
    EXPECT_LT(highest, 80);  // ... a slight one
    Pose end = PoseOf(pause);
    // Compared exactly, not nearly: any offset left by the last pose would remain for as long as
    // the popup is shown.
    EXPECT_EQ(end.y, 0);
    EXPECT_EQ(end.alpha, 1);
    EXPECT_EQ(end.scale, 1);
}

TEST_F(ScreenAnimationsTest, PopupSlideClosedSinksAndFadesOut) {
    auto& pause = Popup(Popups::Pause);
    pause.animCloseName = "PopupSlideClosed";
    C::Open(Popups::Pause);
    StepSeconds(0.5);

    bool closed = false;
    C::ClosePopup(Popups::Pause, [&] { closed = true; });
    float previousY = PoseOf(pause).y, previousAlpha = PoseOf(pause).alpha;
    EXPECT_EQ(previousY, 0);
    EXPECT_EQ(previousAlpha, 1);
    int frames = 0;
    Pose last{};
    while (!closed && frames < 60) {
        // Taken before the step, because the step that completes the close also hides the popup.
        // After the loop this holds the last pose that was seen while closing.
        last = PoseOf(pause);
        Step();
        ++frames;
        Pose p = PoseOf(pause);
        // Once the popup is hidden its pose is no longer part of the descent, so it is not
        // compared with the one before.
        if (closed) break;
        EXPECT_LE(p.y, previousY);
        EXPECT_LE(p.alpha, previousAlpha);
        previousY = p.y;
        previousAlpha = p.alpha;
    }
    EXPECT_NEAR(frames * kFrame, 0.25, 1.5 * kFrame);
    EXPECT_LT(last.y, -300);  // well on its way down before it goes
    EXPECT_LT(last.alpha, 0.5f);
    EXPECT_FALSE(pause.gameObject().activeSelf());
}

TEST_F(ScreenAnimationsTest, ShownAgainAfterAClosePopupStartsFromTheFirstPoseAgain) {
    auto& pause = Popup(Popups::Pause);
    pause.animCloseName = "PopupSlideClosed";
    C::Open(Popups::Pause);
    StepSeconds(0.5);
    C::ClosePopup(Popups::Pause);
    StepSeconds(0.5);
    C::Open(Popups::Pause);
    // Checked before any step. The open has to write its first pose within the call, or the popup
    // would appear for a frame with whatever pose it had before.
    EXPECT_LT(PoseOf(pause).y, -400);
    StepSeconds(0.5);
    EXPECT_EQ(PoseOf(pause).y, 0);
    EXPECT_EQ(PoseOf(pause).alpha, 1);
}

// Every shared state ends with its event, so that no screen stays counted (and the screen
// blocked); an open state leaves the element at rest.
struct StateCase {
    const char* state;
    bool opens;
    // The length of the state; 0 stands for a state that ends at once.
    float seconds;
};

class ScreenStateTest : public ScreenAnimationsTest, public testing::WithParamInterface<StateCase> {};

TEST_P(ScreenStateTest, EndsWithItsEventInItsTime) {
    const StateCase& c = GetParam();
    auto& pause = Popup(Popups::Pause);
    ASSERT_NE(pause.GetComponent<Animator>(), nullptr);
    if (c.opens) {
        pause.animOpenName = c.state;
        C::Open(Popups::Pause);
        EXPECT_TRUE(pause.anim->IsInState(c.state));
        // A state of length 0 is never seen running, and taking two frames off it would give a
        // negative time to step.
        if (c.seconds > 0) {
            // Together with the next step this forms a window around the end. For 0.35 s, the
            // state must still run two frames before that time and must have ended two frames
            // after it.
            StepSeconds(c.seconds - 2 * kFrame);
            EXPECT_EQ(C::AnimationCount(), 1) << "ended early";
        }
        StepSeconds(4 * kFrame);
        EXPECT_EQ(C::AnimationCount(), 0) << "no end event";
        Pose p = PoseOf(pause);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.alpha, 1);
        EXPECT_EQ(p.scale, 1);
    } else {
        pause.animCloseName = c.state;
        C::Open(Popups::Pause);
        // The popup opens with its default state here, which has to finish first so that only the
        // close is timed and counted.
        StepSeconds(0.5);
        bool closed = false;
        C::ClosePopup(Popups::Pause, [&] { closed = true; });
        StepSeconds(c.seconds - 2 * kFrame);
        EXPECT_FALSE(closed) << "ended early";
        StepSeconds(4 * kFrame);
        EXPECT_TRUE(closed) << "no end event";
        EXPECT_EQ(C::AnimationCount(), 0);
        EXPECT_FALSE(pause.gameObject().activeSelf());
    }
    EXPECT_FALSE(log.Contains("Negative animationCount!"));
}

// The state's name becomes part of the test's name, so it has to be unique in this list and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shared, ScreenStateTest,
    testing::Values(StateCase{"Shown", true, 0}, StateCase{"PopupSlideOpen", true, 0.35f},
                    StateCase{"FadeOpen", true, 0.25f}, StateCase{"PopOpen", true, 0.3f},
                    StateCase{"PopupSlideClosed", false, 0.25f}, StateCase{"FadeClosed", false, 0.2f},
                    StateCase{"PopClosed", false, 0.2f}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.state); });

TEST_F(ScreenAnimationsTest, TheElementHelperMakesAnUnscaledAnimatedScreenObject) {
    GameObject& o = CreateScreenElement(controller(), ScreenKind::Popup, "Settings");
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(o.parent(), controller().popupLayer.Get());
    ASSERT_NE(o.GetComponent<ui::CanvasGroup>(), nullptr);
    auto* animator = o.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->updateMode, Animator::UpdateMode::UnscaledTime);
    EXPECT_TRUE(animator->HasState("PopupSlideOpen"));
    EXPECT_TRUE(animator->HasState("PopupSlideClosed"));
    // A new element rests in this state, so creating one plays nothing until it is opened.
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // The group fader is the first drawable colour there, so alpha tracks reach the group.
    EXPECT_NE(dynamic_cast<CanvasGroupFader*>(o.GetComponent<Tintable>()), nullptr);
    // Creation also adds the object to the controller's list, which is where lookups by name and
    // type search.
    EXPECT_EQ(controller().popups.back().Get(), &o);
    // It covers the canvas.
    EXPECT_EQ(o.GetComponent<ui::RectTransform>()->size(), ui::Canvas::kReferenceSize);
}

TEST_F(ScreenAnimationsTest, WithoutItsAnimationsAScreenStillOpensAndClosesAtOnce) {
    // Has to come before the popup is made: creation is when the missing states are logged and the
    // animator is left out.
    rt().resources().RegisterJson(std::string(kScreenAnimationsResource), nlohmann::json::object());
    auto& pause = Popup(Popups::Pause);
    EXPECT_TRUE(log.Contains("Animations/ScreenElement", LogLevel::Error));
    EXPECT_EQ(pause.GetComponent<Animator>(), nullptr);
    pause.animCloseName = "PopupSlideClosed";
    C::Open(Popups::Pause);
    EXPECT_EQ(C::AnimationCount(), 0);
    bool closed = false;
    C::ClosePopup(Popups::Pause, [&] { closed = true; });
    // No step lies between the close and this check, so the callback ran within the call even
    // though a close state is named.
    EXPECT_TRUE(closed);
}

TEST_F(ScreenAnimationsTest, TheGroupFaderSetsTheGroupAlphaOnly) {
    GameObject& o = ui::CreateUiObject(scene(), "Faded", nullptr);
    auto& group = o.AddComponent<ui::CanvasGroup>();
    auto& fader = o.AddComponent<CanvasGroupFader>();
    // The three colour parts differ from white on purpose: the colour read back below is white
    // with alpha 0.25, so only the alpha was kept.
    fader.SetColor({0.2f, 0.3f, 0.4f, 0.25f});
    EXPECT_EQ(group.alpha, 0.25f);
    EXPECT_EQ(fader.color(), Color::White().WithAlpha(0.25f));
    // An alpha above 1 is cut to 1 before it reaches the group.
    fader.SetColor(Color::White().WithAlpha(1.7f));
    EXPECT_EQ(group.alpha, 1);

    // No group to fade: one is made, with a word in the log.
    GameObject& bare = ui::CreateUiObject(scene(), "Bare", nullptr);
    bare.AddComponent<CanvasGroupFader>().SetColor(Color::White().WithAlpha(0.5f));
    ASSERT_NE(bare.GetComponent<ui::CanvasGroup>(), nullptr);
    EXPECT_EQ(bare.GetComponent<ui::CanvasGroup>()->alpha, 0.5f);
    EXPECT_TRUE(log.Contains("had no CanvasGroup", LogLevel::Warning));
}

}  // namespace
}  // namespace screens_test
