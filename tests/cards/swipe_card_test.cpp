// The swipeable card: the drag threshold, calibration, the decision at release, tilt and fade,
// and the single decision per card. Pointers go through the scene's EventSystem.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cards/swipe_fixture.h"
#include "cards/swipe_offer_content.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace {

using namespace swipe_testing;
using engine::PointerAction;

// SetUp opens a single offer and configures its card again with callbacks that write to
// `decisions`, while the progress event fills `progress`. The tests then swipe, let time pass and
// compare both lists and the card's position with what the travel should give. A decision destroys
// the card, so a test must not touch `card` after one has been applied.
class SwipeCardTest : public SwipeTest {
protected:
    void SetUp() override {
        SwipeTest::SetUp();
        StartAtMenu();
        OpenSingle();
        StepSeconds(1.0);  // past the intro
        card = single()._card.Get();
        ASSERT_NE(card, nullptr);
        // Passing the card's present content keeps the same object moving; only the callbacks and
        // the data are replaced.
        card->Configure(
            card->content(), [this] { decisions.push_back("left"); },
            [this] { decisions.push_back("right"); }, QuietCard());
        card->OnSwipeProgress.Subscribe([this](float p) { progress.push_back(p); });
        // Taken once the intro is over; during it the position could still be changing, and every
        // later comparison with `rest` would be off.
        rest = card->content()->anchoredPosition();
    }

    SwipeableCard* card = nullptr;
    Vec2 rest;
    std::vector<std::string> decisions;
    // Signed share of the decision threshold: negative to the left, positive to the right, held
    // within -1 and 1.
    std::vector<float> progress;
};

TEST_F(SwipeCardTest, TheCardStaysStillUntilTheFingerHasTravelledFourteenUnits) {
    struct Case {
        float travel;
        float expectedShift;
    };
    // The limit itself counts as a drag, and the card then shifts by the whole travel: 13 gives 0,
    // while 14 gives 14 and not the 0 left after subtracting the limit.
    for (const Case c : {Case{13, 0}, Case{14, 14}, Case{-14, -14}}) {
        SCOPED_TRACE(c.travel);
        Hold(*card, {c.travel, 0});
        EXPECT_FLOAT_EQ(card->content()->anchoredPosition().x - rest.x, c.expectedShift);
        EXPECT_EQ(card->dragging(), c.expectedShift != 0);
        // Hold leaves the pointer down, so each case releases it and waits for the card to return
        // before the next one measures from `rest`.
        Pointer(PointerAction::Up, CardCentre(*card));
        StepSeconds(0.4);
        EXPECT_TRUE(decisions.empty());
    }
}

TEST_F(SwipeCardTest, ReleasingAtTheThresholdDecidesAndJustShortOfItSnapsBack) {
    const float t = card->decisionThreshold;
    ASSERT_FLOAT_EQ(t, 140);  // 28 % of the 500-unit card
    struct Case {
        float travel;
        const char* decision;  // empty: the card comes back
    };
    for (const Case c : {Case{t - 1, ""}, Case{-(t - 1), ""}, Case{-t, "left"}, Case{t, "right"}}) {
        SCOPED_TRACE(c.travel);
        // Both lists are emptied so that the last progress value and the decision belong to this
        // case alone.
        decisions.clear();
        progress.clear();
        Swipe(*card, {c.travel, 0});
        StepSeconds(0.4);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 0);  // let go: the strips fade out either way
        // An empty string stands for a card that returns. After a real decision the loop has to
        // stop, since another Swipe would go through a pointer to a destroyed card.
        if (*c.decision) {
            EXPECT_EQ(decisions, std::vector<std::string>{c.decision});
            break;  // the card is gone
        }
        EXPECT_TRUE(decisions.empty());
        EXPECT_FLOAT_EQ(card->content()->anchoredPosition().x, rest.x);
        EXPECT_FLOAT_EQ(card->GetComponent<engine::ui::CanvasGroup>()->alpha, 1);
    }
}

TEST_F(SwipeCardTest, HalfTheTravelTiltsAndFadesTheCardAndReportsHalfProgress) {
    const float t = card->decisionThreshold;
    // With a threshold of 140 this is 70 units to the left, so progress is -70 / 140 = -0.5. The
    // tilt of 6 is half of a 12 degree maximum, and the alpha has lost 0.125. The vertical travel
    // of 30 is followed as it is and adds nothing to the progress.
    Hold(*card, {-t / 2, 30});
    EXPECT_FLOAT_EQ(progress.back(), -0.5f);
    EXPECT_FLOAT_EQ(card->content()->transform().localRotation, 6);  // -maxTilt x p
    EXPECT_FLOAT_EQ(card->GetComponent<engine::ui::CanvasGroup>()->alpha, 0.875f);
    EXPECT_FLOAT_EQ(card->content()->anchoredPosition().y, rest.y + 30);

    // Far past the threshold the progress stays at full, and the card never leaves its lane.
    Hold(*card, {-3 * t, 400});
    EXPECT_FLOAT_EQ(progress.back(), -1);
    EXPECT_FLOAT_EQ(card->content()->anchoredPosition().y, card->maxVertical());
}

TEST_F(SwipeCardTest, OnlyTheFirstDecisionCountsAndItAppliesWhenTheFadeEnds) {
    int tutorialSteps = 0;
    stubs.Tutorial().stepCompleted = [&](TutorialStepsEnum step) {
        EXPECT_EQ(step, TutorialStepsEnum::PlaceRoom);
        ++tutorialSteps;
    };
    // The argument false flies the card to the right. This first call settles the outcome, so
    // neither the opposite call nor the swipe of 300 units to the left, well past the threshold,
    // may change it or report the tutorial step again.
    card->FlyOut(false);
    card->FlyOut(true);
    Swipe(*card, {-300, 0});
    // The tutorial step is already reported here, while the decision callback still waits for the
    // fade.
    EXPECT_EQ(tutorialSteps, 1);
    StepSeconds(0.1);
    EXPECT_TRUE(decisions.empty());  // applied when the fade ends
    StepSeconds(0.3);
    EXPECT_EQ(decisions, std::vector<std::string>{"right"});
    EXPECT_EQ(single()._card.Get(), nullptr);  // the card is destroyed
}

TEST_F(SwipeCardTest, ConfigureShowsTheTitleAndADashForAMissingSide) {
    auto data = QuietCard();
    // Edits a copy, so the card data QuietCard returned keeps its right side.
    auto edited = std::make_shared<CardData>(*data);
    edited->right.reset();
    card->Configure(nullptr, {}, {}, edited);
    EXPECT_EQ(card->titleText->text(), "Quiet");
    EXPECT_EQ(card->leftText->text(), "left");
    EXPECT_EQ(card->rightText->text(), "\u2014");
}

TEST_F(SwipeCardTest, TheBackHidesBothSidesAndTheFrontBringsThemBack) {
    // Saved first, because ShowBack puts the back into the same sprite.
    const std::string face = card->bg->sprite();
    card->ShowBack();
    EXPECT_EQ(card->bg->sprite(), card->cardBack);
    EXPECT_FALSE(card->leftText->gameObject().activeSelf());
    EXPECT_FALSE(card->rightIconImage->gameObject().activeSelf());
    card->ShowFront();
    EXPECT_EQ(card->bg->sprite(), face);
    EXPECT_TRUE(card->leftText->gameObject().activeSelf());
    EXPECT_TRUE(card->rightIconImage->gameObject().activeSelf());
}

// ---- calibration, on a card of any size ----

class SwipeCalibrationTest : public SwipeTest {};

TEST_F(SwipeCalibrationTest, DistancesFollowTheContentButNeverDropBelowTheirFloors) {
    struct Case {
        Vec2 content, parent;
        float threshold, flyOut, vertical;
    };
    // The threshold is 28 % of the content's width, the fly-out 60 % of the parent's width and the
    // vertical limit 8 % of the parent's height. The second case gives 0.28 x 500 = 140, 0.6 x
    // 1080 = 648 and 0.08 x 1920 = 153.6, all above the floors of 80, 300 and 40.
    const Case cases[] = {
        {{200, 300}, {200, 300}, 80, 300, 40},  // floors: 56, 120, 24 would be too small
        {{500, 700}, {1080, 1920}, 140, 648, 153.6f},
    };
    engine::GameObject& canvas = engine::ui::CreateCanvas(scene(), "Canvas").gameObject();
    for (const Case& c : cases) {
        engine::GameObject& parent = engine::ui::CreateUiObject(scene(), "Parent", &canvas);
        parent.GetComponent<engine::ui::RectTransform>()->SetSizeDelta(c.parent);
        engine::GameObject* o = scene().Instantiate(kSwipeCardTemplate, &parent);
        ASSERT_NE(o, nullptr);
        auto& card = *o->GetComponent<SwipeableCard>();
        // The size has to be set before Configure, which derives the distances from it.
        o->GetComponent<engine::ui::RectTransform>()->SetSizeDelta(c.content);
        card.Configure(o->GetComponent<engine::ui::RectTransform>(), {}, {}, QuietCard());
        EXPECT_FLOAT_EQ(card.decisionThreshold, c.threshold);
        EXPECT_FLOAT_EQ(card.flyOutDistance, c.flyOut);
        EXPECT_FLOAT_EQ(card.maxVertical(), c.vertical);
    }
}

}  // namespace

// The real pointer path (Input read by the scene's event system): a short fast flick whose press,
// moves and release all land in one or two frames still ends in a return, and a long one decides.
class SwipeFlickTest : public SwipeCardTest {
protected:
    // Without the split, press, both moves and release are queued before a single Step. With it,
    // the first frame sees the press and half the travel, the second the rest and the release.
    void Flick(float travel, bool splitAcrossFrames) {
        engine::Input& input = rt().input();
        const Vec2 c = CardCentre(*card);
        const Vec2 from{c.x, engine::ui::Canvas::kReferenceSize.y - c.y};  // target pixels, y down
        input.InjectPointer(PointerAction::Down, from);
        input.InjectPointer(PointerAction::Move, from + Vec2{travel / 2, 0});
        if (splitAcrossFrames) Step();
        input.InjectPointer(PointerAction::Move, from + Vec2{travel, 0});
        input.InjectPointer(PointerAction::Up, from + Vec2{travel, 0});
        Step();
    }
};

TEST_F(SwipeFlickTest, EveryReleaseEndsInAReturnOrADecision) {
    // Flick injects into the engine's Input, so the event system must be reading from there for
    // the card to notice anything.
    events().readInput = true;
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "over two frames" : "in one frame");
        // 120 units are a clear drag but short of the 140 needed to decide, so the card must come
        // back in full: position, tilt and alpha.
        for (const float travel : {120.0f, -120.0f}) {
            Flick(travel, split);
            StepSeconds(0.5);
            EXPECT_TRUE(decisions.empty());
            EXPECT_NEAR(card->content()->anchoredPosition().x, rest.x, 1e-3f);
            EXPECT_NEAR(card->content()->anchoredPosition().y, rest.y, 1e-3f);
            EXPECT_NEAR(card->content()->transform().localRotation, 0, 1e-3f);
            EXPECT_FLOAT_EQ(card->GetComponent<engine::ui::CanvasGroup>()->alpha, 1);
        }
    }
    // Travels 180 units, past the threshold. It comes last because the decision destroys the card
    // the loop above keeps reusing.
    Flick(card->decisionThreshold + 40, false);
    StepSeconds(0.5);
    EXPECT_EQ(decisions, std::vector<std::string>{"right"});
}

TEST_F(SwipeCardTest, GrabbedAgainOnItsWayBackTheCardStillReturnsToItsPlace) {
    Swipe(*card, {card->decisionThreshold - 20, 0});
    StepSeconds(0.05);  // part of the way back
    // Makes sure the second grab really catches the card in motion; at rest the test would prove
    // nothing.
    ASSERT_GT(card->content()->anchoredPosition().x, rest.x + 1);
    Swipe(*card, {30, 0});
    StepSeconds(0.5);
    EXPECT_TRUE(decisions.empty());
    // Compared with the place recorded in SetUp: a card that took the point of the second grab as
    // its home would stop short of it.
    EXPECT_NEAR(card->content()->anchoredPosition().x, rest.x, 1e-3f);
    EXPECT_NEAR(card->content()->transform().localRotation, 0, 1e-3f);
}
