// Homing particles: they fly freely first and are pulled in to their destination towards the end
// of their life; arrivals bounce the destination, once for particles arriving together and not
// again within the cooldown, and not at all while the run is paused.
#include "feedback/lerp_particles.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "feedback/scale_effect.h"
#include "framework/pause_state.h"
#include "support/runtime_fixture.h"

using game::LerpParticles;

namespace {

class LerpParticlesTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        destination = &scene().CreateObject("Counter");
        destination->transform().SetPosition({10, 0, 0});
        engine::GameObject& effect = scene().CreateObject("Coins");
        system = &effect.AddComponent<engine::ParticleSystem>();
        system->playOnAwake = false;
        system->startLifetime = 0.5f;
        system->startSpeed = {3, 3};
        system->direction = 90;
        system->spread = 0;
        lerp = &effect.AddComponent<LerpParticles>();
        lerp->particleDestination = destination;
        lerp->scaleOnParticleDestination = true;
        Step();
    }
    void TearDown() override { framework::PauseState::SetQuery({}); }

    engine::GameObject* destination = nullptr;
    engine::ParticleSystem* system = nullptr;
    LerpParticles* lerp = nullptr;
};

TEST_F(LerpParticlesTest, TwoArrivingTogetherBounceOnceAndAThirdWithinTheCooldownDoesNot) {
    lerp->EmitAtLocation({0, 0, 0}, 2);
    StepSeconds(0.1);
    lerp->EmitAtLocation({0, 0, 0}, 1);  // arrives 0.1 s after the first two
    StepSeconds(0.45);
    EXPECT_EQ(lerp->bounceCount(), 1) << "the pair arrived together";
    auto* bounce = destination->GetComponent<game::ScaleEffect>();
    ASSERT_NE(bounce, nullptr);
    EXPECT_TRUE(bounce->isBouncing());
    StepSeconds(0.15);
    EXPECT_EQ(system->particleCount(), 0) << "the third has landed too";
    EXPECT_EQ(lerp->bounceCount(), 1) << "within 0.15 s of the first bounce";

    lerp->EmitAtLocation({0, 0, 0}, 1);  // well after the cooldown
    StepSeconds(0.6);
    EXPECT_EQ(lerp->bounceCount(), 2);
}

TEST_F(LerpParticlesTest, ParticlesFlyFreelyFirstThenArriveAtTheDestination) {
    lerp->particleDelayBeforeLerp = 1;  // no pull during the first half of a life
    lerp->EmitAtLocation({0, 0, 0}, 1);
    StepSeconds(0.2);
    ASSERT_EQ(system->particleCount(), 1);
    const engine::Vec3 early = system->particles()[0].position;
    EXPECT_NEAR(early.x, 0, 1e-4f) << "still on its own upward path";
    EXPECT_GT(early.y, 0.4f);
    StepSeconds(0.25);
    ASSERT_EQ(system->particleCount(), 1);
    EXPECT_LT(engine::Vec3::Distance(system->particles()[0].position, destination->transform().position()),
              1.5f);
}

TEST_F(LerpParticlesTest, ParticlesFromManyPlacesHomeInAndEndOnArrival) {
    lerp->useLocalparticlePosition = true;
    system->startLifetime = 3;  // long lives: they end by arriving, not by age
    system->startSpeed = 0;
    lerp->EmitAtLocation({0, 0, 0}, 1);
    lerp->EmitAtLocation({-5, 8, 0}, 1);
    StepSeconds(1.5);
    EXPECT_EQ(system->particleCount(), 0) << "both ended on arrival, half-way through their lives";
    EXPECT_GE(lerp->bounceCount(), 1);
}

TEST_F(LerpParticlesTest, APausedRunOrNoDestinationLeavesTheCounterStill) {
    framework::PauseState::SetQuery([] { return true; });
    lerp->EmitAtLocation({0, 0, 0}, 2);
    StepSeconds(0.6);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_EQ(lerp->bounceCount(), 0);
    framework::PauseState::SetQuery({});

    lerp->particleDestination = nullptr;
    lerp->EmitAtLocation({0, 0, 0}, 1);
    StepSeconds(0.3);
    ASSERT_EQ(system->particleCount(), 1);
    EXPECT_NEAR(system->particles()[0].position.x, 0, 1e-4f) << "nothing pulls it";
}

}  // namespace
