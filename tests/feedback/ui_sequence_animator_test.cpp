// The UI reveal: steps play in order, each after delayBefore and followed by its delayAfter, on real
// time (an offer holds the game frozen while it reveals); a step without a target costs one frame
// and none of the delays.
#include "feedback/ui_sequence_animator.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "support/runtime_fixture.h"

using game::UISequenceAnimator;
using Type = UISequenceAnimator::AnimationType;

namespace {

// Time scale 0 holds for the whole suite, so a reveal that waited on scaled time would never get
// past its first delay. The animator sits on its own object, apart from the two targets, so
// switching a target off leaves the animator's object active.
class UISequenceAnimatorTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        time().SetTimeScale(0);
        animator = &scene().CreateObject("Popup").AddComponent<UISequenceAnimator>();
        banner = &scene().CreateObject("Banner");
        badge = &scene().CreateObject("Badge");
        Step();
    }
    static UISequenceAnimator::AnimationStep StepOf(engine::GameObject* target, Type type) {
        UISequenceAnimator::AnimationStep s;
        s.target = target;
        s.animationType = type;
        return s;
    }
    // Frames until the sequence ends.
    int FramesToFinish() {
        // The cap of 1000 turns a sequence that never ends into a wrong count instead of a hung
        // test; an animator that is already idle gives 0.
        int frames = 0;
        while (animator->isPlaying() && frames < 1000) {
            Step();
            ++frames;
        }
        return frames;
    }

    UISequenceAnimator* animator = nullptr;
    engine::GameObject* banner = nullptr;
    engine::GameObject* badge = nullptr;
};

TEST_F(UISequenceAnimatorTest, AStepWithoutATargetCostsOneFrameAndNoDelay) {
    animator->animationSteps = {StepOf(nullptr, Type::FadeIn), StepOf(nullptr, Type::ScaleIn),
                                StepOf(nullptr, Type::ActivateOnly)};
    animator->PlaySequence();
    EXPECT_EQ(FramesToFinish(), 3);

    // Between two real steps it adds one frame to the reveal, not delayBefore + delayAfter.
    animator->animationSteps = {StepOf(banner, Type::ActivateOnly), StepOf(badge, Type::ActivateOnly)};
    // The same reveal without the empty step is the baseline, so the comparison holds whatever the
    // default delays and the frame length are.
    animator->PlaySequence();
    const int plain = FramesToFinish();
    animator->animationSteps = {StepOf(banner, Type::ActivateOnly), StepOf(nullptr, Type::FadeIn),
                                StepOf(badge, Type::ActivateOnly)};
    animator->PlaySequence();
    EXPECT_EQ(FramesToFinish(), plain + 1);
}

TEST_F(UISequenceAnimatorTest, StepsRevealInOrderWithTheirDelaysWhileTheGameIsFrozen) {
    // Both start inactive, so activeSelf turning true marks the moment each step begins.
    banner->SetActive(false);
    badge->SetActive(false);
    animator->animationSteps = {StepOf(banner, Type::FadeIn), StepOf(badge, Type::ScaleIn)};
    animator->PlaySequence();

    StepSeconds(0.05);
    EXPECT_FALSE(banner->activeSelf()) << "delayBefore (0.1 s) first";
    StepSeconds(0.1);
    ASSERT_TRUE(banner->activeSelf());
    auto* group = banner->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr) << "a canvas group is added for the fade";
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    // The clock stands at 0.15 s and the fade is still under way. If the sequence waited for the
    // fade to end before its delayAfter, the badge could not appear by 0.35 s, so the check after
    // the next step also shows that the animation overlaps the delays.
    EXPECT_FALSE(badge->activeSelf()) << "the banner's delayAfter and the next delayBefore come first";

    StepSeconds(0.2);  // 0.35 s: past 0.1 + 0.1 + 0.1
    EXPECT_TRUE(badge->activeSelf());
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_NEAR(badge->transform().localScale.x, 1, 1e-4f);
    EXPECT_FALSE(animator->isPlaying());
}

TEST_F(UISequenceAnimatorTest, OutStepsShrinkAndFadeAndTheParticlesBurst) {
    auto& sparkles = badge->AddComponent<engine::ParticleSystem>();
    // With playOnAwake off, it is the PlayPS step that makes isPlaying true; the unscaled clock is
    // needed because the fixture's time scale is 0.
    sparkles.playOnAwake = false;
    sparkles.useUnscaledTime = true;
    sparkles.SetBurst(12);
    auto out = StepOf(banner, Type::FadeOut);
    auto shrink = StepOf(badge, Type::ScaleOut);
    shrink.ease = engine::Ease::Linear;
    auto gone = StepOf(badge, Type::ActivateOnly);
    // shouldActivate false turns ActivateOnly into a switch-off. It plays later as a sequence of
    // its own, once the fade and the shrink have been checked.
    gone.shouldActivate = false;
    animator->animationSteps = {StepOf(badge, Type::PlayPS), out, shrink};
    animator->PlaySequence();
    StepSeconds(0.15);
    EXPECT_TRUE(sparkles.isPlaying());
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(banner->GetComponent<engine::ui::CanvasGroup>()->alpha, 0);
    EXPECT_NEAR(badge->transform().localScale.x, 0, 1e-4f);

    animator->animationSteps = {gone};
    animator->PlaySequence();
    StepSeconds(0.2);
    EXPECT_FALSE(badge->activeSelf());
}

}  // namespace
