// The tutorial's step logic: the first steps of the tutorial run and what they store.
#include "tutorial/tutorial_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/prefs/preferences.h"
#include "support/runtime_fixture.h"

using namespace game;
using Step = TutorialStepsEnum;

namespace {

class TutorialManagerTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        tutorial_ = &scene().CreateObject("TutorialManager").AddComponent<TutorialManager>();
        // Runs up to and including ClickToEquip, which is number 9, so ten overlays are made. Done
        // gets none.
        for (int i = 0; i <= static_cast<int>(Step::ClickToEquip); ++i) {
            engine::GameObject& overlay = scene().CreateObject("Overlay");
            scene().CreateObject("Caption", &overlay);
            // Overlays start hidden, so one that ShownOverlays reports was activated by the
            // manager.
            overlay.SetActive(false);
            overlays_.push_back(&overlay);
            tutorial_->tutorialSteps.emplace_back(&overlay);
        }
    }
    TutorialManager& tutorial() { return *tutorial_; }
    // The default of -1 tells "never written" apart from PlaceRoom, which is stored as 0.
    int Stored() { return rt().preferences().GetInt("Tutorial1_Completed", -1); }
    std::vector<int> ShownOverlays() const {
        std::vector<int> shown;
        for (std::size_t i = 0; i < overlays_.size(); ++i)
            if (overlays_[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }

private:
    TutorialManager* tutorial_ = nullptr;
    std::vector<engine::GameObject*> overlays_;
};

TEST_F(TutorialManagerTest, TheFirstSwipeMovesOnToPlaceCharacterAndStoresOneWithoutAnOverlay) {
    // On a fresh manager the first NextStep enters PlaceRoom itself rather than moving past it.
    tutorial().NextStep();
    EXPECT_EQ(tutorial().GetStep(), Step::PlaceRoom);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(ShownOverlays(), std::vector<int>{0});
    StepSeconds(0.7);  // the overlay's parts grow in, also with the clock held still

    // Reports of other steps change nothing.
    tutorial().OnStepCompleted(Step::PlaceCharacter);
    tutorial().OnStepCompleted(Step::PlaceBuff);
    EXPECT_EQ(tutorial().GetStep(), Step::PlaceRoom);

    tutorial().OnStepCompleted(Step::PlaceRoom);
    EXPECT_EQ(tutorial().GetStep(), Step::PlaceCharacter);
    EXPECT_EQ(Stored(), 1);
    // PlaceCharacter has an overlay in the fixture, at index 1, yet entering the step leaves it
    // hidden.
    EXPECT_TRUE(ShownOverlays().empty());

    // Every later swipe reports PlaceRoom again: ignored.
    tutorial().OnStepCompleted(Step::PlaceRoom);
    EXPECT_EQ(tutorial().GetStep(), Step::PlaceCharacter);
    EXPECT_EQ(Stored(), 1);
}

TEST_F(TutorialManagerTest, AShownStepGrowsItsOverlayAndStoresItsNumber) {
    tutorial().RunStep(Step::PlaceBuff);
    EXPECT_EQ(tutorial().GetStep(), Step::PlaceBuff);
    EXPECT_EQ(Stored(), 2);
    EXPECT_EQ(ShownOverlays(), std::vector<int>{2});
    const engine::GameObject& caption = *scene().Find("Caption");
    // No frame has run since RunStep, so the caption is still at the start of its growth.
    EXPECT_LT(caption.transform().localScale.x, 0.01f);
    // With the scale at 0 only unscaled time passes; growth tied to the game clock would stay near
    // zero.
    rt().time().SetTimeScale(0);
    StepSeconds(0.7);
    EXPECT_NEAR(caption.transform().localScale.x, 1, 1e-3f);
}

TEST_F(TutorialManagerTest, TheLastStepsEndQuietly) {
    tutorial().RunStep(Step::ClickToEquip);
    EXPECT_EQ(Stored(), 9);
    // Completing the last step stores the flag and hides the overlay but does not advance; only
    // the NextStep below reaches Done.
    tutorial().OnStepCompleted(Step::ClickToEquip);
    EXPECT_EQ(rt().preferences().GetInt("hasShownDrawHero", 0), 1);
    EXPECT_TRUE(ShownOverlays().empty());
    EXPECT_EQ(tutorial().GetStep(), Step::ClickToEquip);

    tutorial().NextStep();
    EXPECT_EQ(tutorial().GetStep(), Step::Done);
    EXPECT_EQ(Stored(), 9) << "Done is not written";
    // Done is final: another NextStep neither wraps round nor shows anything.
    tutorial().NextStep();
    EXPECT_EQ(tutorial().GetStep(), Step::Done);
    EXPECT_TRUE(ShownOverlays().empty());
}

// The timed steps: the game freezes 0.1 s in, the step completes itself in real time while the
// clock stands still, the next one gives the clock back and hides everything, and stays.
struct TimedCase {
    // The duration applies to both steps of the pair: `step` hands over to `next` after it, and
    // `next` hides itself after as long again.
    Step step, next;
    double seconds;
};

class TutorialTimedStepTest : public TutorialManagerTest, public testing::WithParamInterface<TimedCase> {};

TEST_P(TutorialTimedStepTest, FreezesThenMovesOnInRealTimeThenGivesTheClockBack) {
    const TimedCase c = GetParam();
    // A scale of 2 tells restoring the earlier speed apart from simply resetting it to 1.
    rt().time().SetTimeScale(2);  // the battle at double speed
    tutorial().RunStep(c.step);
    EXPECT_EQ(ShownOverlays(), std::vector<int>{static_cast<int>(c.step)});
    StepSeconds(0.2);
    EXPECT_EQ(rt().time().timeScale(), 0) << "frozen 0.1 s in";

    // Brings the total to 0.1 s short of the timer: for 3 s, 0.2 + 2.7 = 2.9. The 0.2 s step
    // further down then crosses it, at 3.1.
    StepSeconds(c.seconds - 0.3);
    EXPECT_EQ(tutorial().GetStep(), c.step) << "the frozen clock does not hold the real-time timer";
    StepSeconds(0.2);
    EXPECT_EQ(tutorial().GetStep(), c.next);
    EXPECT_EQ(Stored(), static_cast<int>(c.next));
    EXPECT_EQ(ShownOverlays(), std::vector<int>{static_cast<int>(c.next)});
    EXPECT_EQ(rt().time().timeScale(), 0);

    // The second step has already run about 0.1 s, so this ends roughly 0.3 s past its own timer.
    StepSeconds(c.seconds + 0.2);
    EXPECT_EQ(rt().time().timeScale(), 2) << "the battle goes on at the speed it had";
    EXPECT_TRUE(ShownOverlays().empty());
    EXPECT_EQ(tutorial().GetStep(), c.next) << "it waits for the player";
    StepSeconds(1);
    EXPECT_EQ(rt().time().timeScale(), 2);
}

INSTANTIATE_TEST_SUITE_P(Steps, TutorialTimedStepTest,
                         testing::Values(TimedCase{Step::PlaceBuff, Step::PlaceDefeat, 3},
                                         TimedCase{Step::Place3XCharacter, Step::PlaceAbilities, 4}));

TEST_F(TutorialManagerTest, AClockThatWasAlreadyStillIsNotTheTutorialsToGiveBack) {
    rt().time().SetTimeScale(0);  // something else holds the game
    tutorial().RunStep(Step::PlaceBuff);
    // Long enough for both 3 s steps, with half a second to spare.
    StepSeconds(6.5);
    EXPECT_EQ(tutorial().GetStep(), Step::PlaceDefeat);
    EXPECT_TRUE(ShownOverlays().empty());
    EXPECT_EQ(rt().time().timeScale(), 0);
}

}  // namespace
