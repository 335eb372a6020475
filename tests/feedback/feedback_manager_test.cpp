// The feedback toolkit: the scale bounce and its component's lifetime, screen shake on the main
// camera's view, hit-stop on game time that leaves the time scale alone, and Reduce motion turning
// shake, hit-stop and hit flashes off.
#include "feedback/feedback_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "feedback/scale_effect.h"
#include "feedback/simple_flash.h"
#include "support/runtime_fixture.h"

using game::FeedbackManager;

namespace {

// The camera stands away from the origin, at (3, 4, -10), so a camera that was left alone can be
// told from one that was moved or reset to zero.
class FeedbackManagerTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        engine::GameObject& cam = scene().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({3, 4, -10});
        camera = &cam.AddComponent<engine::Camera>();
        Step();
    }
    // The setting is changed through a static call and could reach the next test. TearDown also
    // runs when an ASSERT ends a test early, so the reset belongs here and not at the end of a
    // test body.
    void TearDown() override { FeedbackManager::SetReduceMotion(false); }

    engine::Camera* camera = nullptr;
};

TEST_F(FeedbackManagerTest, AScaleBounceSwellsAndSettlesAndItsComponentLeavesTwoSecondsLater) {
    engine::GameObject& counter = scene().CreateObject("Counter");
    // A base other than 1 shows that the bounce multiplies the object's own scale: the peak above
    // 2.4 checked below is more than 20% over 2.
    counter.transform().localScale = {2, 2, 1};
    FeedbackManager::Scale(&counter, 0.35f, 1, false);
    auto* effect = counter.GetComponent<game::ScaleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->baseScale, (engine::Vec3{2, 2, 1}));
    float peak = 0;
    // At 60 steps a second, 0.35 s is 21 steps, so 22 carry the bounce past its end while the peak
    // is sampled after each one.
    for (int i = 0; i < 22; ++i) {
        Step();
        peak = std::max(peak, counter.transform().localScale.x);
    }
    EXPECT_GT(peak, 2.4f);
    EXPECT_EQ(counter.transform().localScale, (engine::Vec3{2, 2, 1})) << "back to its base after 0.35 s";

    // A second bounce mid-way restarts from the base instead of compounding.
    FeedbackManager::Scale(&counter, 0.35f, 1, false);
    // Five steps in, the scale is still away from its base. If the next call took that scale as
    // the new base, the object would settle at the wrong size.
    Step(5);
    FeedbackManager::Scale(&counter, 0.35f, 1, false);
    EXPECT_EQ(counter.GetComponents<game::ScaleEffect>().size(), 1u);
    Step(30);
    EXPECT_EQ(counter.transform().localScale, (engine::Vec3{2, 2, 1}));

    // The 30 steps above were 0.5 s, so about 2.6 s have passed since the last call: 0.35 s of
    // bounce and more than the two seconds after it.
    StepSeconds(2.1);
    EXPECT_EQ(counter.GetComponent<game::ScaleEffect>(), nullptr);

    // An inactive target gets no component, and a null target must be accepted without a crash.
    engine::GameObject& hidden = scene().CreateObject("Hidden");
    hidden.SetActive(false);
    FeedbackManager::Scale(&hidden, 0.35f, 1, false);
    FeedbackManager::Scale(nullptr, 0.35f, 1, false);
    EXPECT_EQ(hidden.GetComponent<game::ScaleEffect>(), nullptr);
}

TEST_F(FeedbackManagerTest, AShakeMovesTheViewNotTheCameraAndFadesOut) {
    FeedbackManager::Shake(0.4f, 0.3f);
    float furthest = 0;
    for (int i = 0; i < 10; ++i) {
        Step();
        furthest = std::max(furthest, camera->viewOffset.Length());
        // The bound is just over 0.4 times the square root of 2, about 0.566: the length of an
        // offset that reaches 0.4 on both axes at once.
        EXPECT_LE(camera->viewOffset.Length(), 0.4f * 1.4143f);
    }
    EXPECT_GT(furthest, 0.05f);
    EXPECT_EQ(camera->transform().position(), (engine::Vec3{3, 4, -10}))
        << "whatever steers the camera keeps it";
    // The round trip lands on the same point only if both conversions apply the same shaken view.
    // If one of them left the offset out, the result would miss by that offset.
    const engine::Vec2 screen = camera->WorldToScreen({3, 4, 0});
    EXPECT_EQ(camera->ScreenToWorld(screen).xy(), (engine::Vec2{3, 4})) << "taps still land on what is shown";
    StepSeconds(0.3);
    EXPECT_EQ(camera->viewOffset, (engine::Vec2{0, 0}));
    EXPECT_FALSE(FeedbackManager::Instance()->isShaking());
}

TEST_F(FeedbackManagerTest, AHitStopSlowsGameTimeBrieflyAndLeavesTheTimeScaleAlone) {
    // With a scale of 2 a normal frame lasts 2/60 s of game time, so a stop that ended by setting
    // the scale to 1 would be caught.
    time().SetTimeScale(2);
    FeedbackManager::HitStop(0.1f);
    Step();
    EXPECT_LT(time().deltaTime(), 0.2f * 2 / 60) << "game time nearly stands";
    EXPECT_FLOAT_EQ(time().timeScale(), 2) << "an offer that saves the time scale now saves the real one";
    // The slowed steps so far add up to less than 0.05 s of game time, so the 0.1 s of the stop
    // cannot be counted on the slowed clock.
    StepSeconds(0.1);
    Step();
    EXPECT_FLOAT_EQ(time().deltaTime(), 2.0f / 60);

    // A burst of big moments does not stutter the battle: the next stop waits for the gap.
    FeedbackManager::HitStop(0.1f);
    Step();
    EXPECT_FLOAT_EQ(time().deltaTime(), 2.0f / 60);
    StepSeconds(FeedbackManager::kHitStopGap);
    // Five seconds are asked for and accepted, but the stop is over after kMaxHitStop: a long
    // request is cut short, not refused.
    FeedbackManager::HitStop(5);
    Step();
    EXPECT_LT(time().deltaTime(), 0.2f * 2 / 60);
    StepSeconds(FeedbackManager::kMaxHitStop);
    Step();
    EXPECT_FLOAT_EQ(time().deltaTime(), 2.0f / 60) << "a stop never lasts longer than the cap";
}

TEST_F(FeedbackManagerTest, ReduceMotionTurnsShakeHitStopAndFlashesOff) {
    FeedbackManager::Punch(FeedbackManager::Impact::Huge);
    Step();
    // Both effects must be running first, or the checks after the switch would pass without
    // proving anything.
    ASSERT_TRUE(FeedbackManager::Instance()->isShaking());
    ASSERT_TRUE(FeedbackManager::Instance()->isHitStopping());

    FeedbackManager::SetReduceMotion(true);
    Step();
    EXPECT_EQ(camera->viewOffset, (engine::Vec2{0, 0})) << "a running shake ends at once";
    EXPECT_FLOAT_EQ(time().deltaTime(), 1.0f / 60) << "and so does a running stop";

    StepSeconds(1);
    FeedbackManager::Punch(FeedbackManager::Impact::Heavy);
    FeedbackManager::Shake(1, 1);
    FeedbackManager::HitStop(0.1f);
    Step();
    EXPECT_EQ(camera->viewOffset, (engine::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(time().deltaTime(), 1.0f / 60);

    engine::GameObject& unit = scene().CreateObject("Unit");
    auto& flash = unit.AddComponent<game::SimpleFlash>();
    auto& body = scene().CreateObject("Body", &unit).AddComponent<engine::SpriteRenderer>("enemy_orc");
    flash.Flash(0.125f, &body);
    EXPECT_EQ(body.flash(), 0);

    // The same call now whitens the body, so the 0 above came from the setting and not from a call
    // that could never work.
    FeedbackManager::SetReduceMotion(false);
    flash.Flash(0.125f, &body);
    EXPECT_EQ(body.flash(), 1);
}

}  // namespace
