// Particle systems and trails simulate on the frame clock, headless as with a renderer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_cache.h"
#include "engine/render/trail_renderer.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// Runs particle systems without a renderer, in two ways: Step advances the whole runtime by
// frames, including object removal, while Simulate moves one system by an exact time. MakeSystem
// places the object before adding the component, so a system that plays on awake already starts at
// the right position.
class ParticleTest : public testing_support::RuntimeTest {
protected:
    ParticleSystem& MakeSystem(Vec3 at = {}) {
        GameObject& o = scene().CreateObject("fx");
        o.transform().localPosition = at;
        return o.AddComponent<ParticleSystem>();
    }
};

TEST_F(ParticleTest, BurstEmitsOnPlayAndDiesAfterItsLifetime) {
    ParticleSystem& ps = MakeSystem({2, 3, 0});
    ps.SetBurst(12);
    ps.duration = 0.75f;
    ps.startLifetime = 0.45f;
    ps.startSpeed = 0;
    EXPECT_TRUE(ps.isPlaying());  // playOnAwake
    Step(1, 0.1);
    EXPECT_EQ(ps.particleCount(), 12);
    // With no start speed the particles stay where they were emitted, at the object's world
    // position.
    for (const Particle& p : ps.particles()) EXPECT_EQ(p.position, Vec3(2, 3, 0));
    Step(3, 0.1);  // 0.3 s old
    EXPECT_EQ(ps.particleCount(), 12);
    // These steps take the particles to 0.5 s, past their 0.45 s lifetime, while the system is at
    // 0.6 s of its 0.75 s duration. Three more bring it to 0.9 s and end it.
    Step(2, 0.1);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());  // until its duration is over
    Step(3, 0.1);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_EQ(TextureCache::Active(), nullptr);  // headless: nothing was ever loaded
}

TEST_F(ParticleTest, SeededRunsRepeatExactly) {
    auto run = [&] {
        // Seeding inside the lambda gives both runs the same random sequence; seeding once outside
        // would let the second run continue where the first stopped.
        Random::Seed(1234);
        ParticleSystem& ps = MakeSystem();
        ps.SetBurst(30);
        ps.startSpeed = {1, 5};
        ps.startLifetime = {1, 2};
        ps.radius = 0.5f;
        ps.gravity = 3;
        ps.Simulate(0.25f);
        ps.Simulate(0.25f);
        // Copies the particles, since the system that owns them is destroyed on the next line.
        std::vector<Particle> out = ps.particles();
        scene().Destroy(ps.gameObject());
        return out;
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), 30u);
    ASSERT_EQ(a.size(), b.size());
    // Two runs of identical particles would also match each other, so the test makes sure as well
    // that the random ranges have an effect.
    bool spread = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].remainingLifetime, b[i].remainingLifetime);
        spread |= !(a[i].position == a[0].position);
    }
    EXPECT_TRUE(spread) << "random starts should differ between particles";
}

TEST_F(ParticleTest, DirectionSpreadAndGravityShapeTheFlight) {
    ParticleSystem& ps = MakeSystem();
    ps.SetBurst(20);
    ps.direction = 0;  // +x
    ps.spread = 0;
    ps.startSpeed = 4;
    ps.startLifetime = 5;
    ps.gravity = 10;
    // A step of zero length fires the burst without moving anything, so the next step covers
    // exactly 0.5 s of flight: 4 units a second gives x = 2.
    ps.Simulate(0);
    ps.Simulate(0.5f);
    for (const Particle& p : ps.particles()) {
        EXPECT_NEAR(p.position.x, 2.0f, 1e-4f);
        // Exact motion would fall 10 * 0.5 * 0.5 / 2 = 1.25 units, and a single integration step
        // may give more. The loose bound accepts either.
        EXPECT_LT(p.position.y, -1.0f);  // fell while flying right
    }
    // The object's rotation turns the emission cone.
    ParticleSystem& turned = MakeSystem();
    turned.transform().localRotation = 90;
    turned.SetBurst(5);
    turned.direction = 0;
    turned.spread = 0;
    turned.startSpeed = 2;
    turned.Simulate(0);
    for (const Particle& p : turned.particles()) {
        // Direction 0 is +x, and the object's quarter turn makes it +y, so the whole speed of 2
        // appears in y.
        EXPECT_NEAR(p.velocity.x, 0, 1e-4f);
        EXPECT_NEAR(p.velocity.y, 2, 1e-4f);
    }
}

TEST_F(ParticleTest, LoopingRepeatsBurstsEachDurationAndStreamsAtItsRate) {
    ParticleSystem& ps = MakeSystem();
    ps.looping = true;
    ps.duration = 0.5f;
    ps.bursts = {{0, 3}, {0.25f, 2}};
    ps.rateOverTime = 8;
    // Nothing may die during the test, so the particle count equals the number emitted.
    ps.startLifetime = 100;
    // 1.0 s in frames of 1/8: two loops of (3 + 2) burst particles and 8 streamed; the third
    // loop begins at 1.0 with its time-0 burst.
    for (int i = 0; i < 8; ++i) ps.Simulate(0.125f);
    EXPECT_EQ(ps.particleCount(), 5 + 5 + 3 + 8);
    EXPECT_TRUE(ps.isEmitting());
}

TEST_F(ParticleTest, OneLongStepFiresEveryBurstItSpans) {
    ParticleSystem& ps = MakeSystem();
    ps.duration = 1;
    // The counts are powers of two, so the total tells which bursts fired: 15 needs all four, and
    // a missing last one would give 7. The last is set at the very end of the duration and still
    // counts.
    ps.bursts = {{0, 1}, {0.3f, 2}, {0.6f, 4}, {1.0f, 8}};
    ps.startLifetime = 100;
    ps.Simulate(5);  // a stalled frame: not looping, so each burst fires once
    EXPECT_EQ(ps.particleCount(), 15);
    EXPECT_FALSE(ps.isEmitting());
}

TEST_F(ParticleTest, StopPlayAndClear) {
    ParticleSystem& ps = MakeSystem();
    ps.looping = true;
    ps.rateOverTime = 100;
    ps.startLifetime = 1;
    ps.Simulate(0.1f);
    int emitted = ps.particleCount();
    EXPECT_GT(emitted, 0);
    ps.Stop();
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), emitted);  // alive, but no new ones
    // A stopped system still counts as playing while particles are alive; clearing them, as at the
    // end of this test, finishes it at once.
    EXPECT_TRUE(ps.isPlaying());
    ps.Play();  // restarts emission
    ps.Simulate(0.1f);
    EXPECT_GT(ps.particleCount(), emitted);
    ps.Stop(true, StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    ParticleSystem& ps = MakeSystem();
    ps.maxParticles = 7;
    ps.SetBurst(50);
    ps.Simulate(0);
    EXPECT_EQ(ps.particleCount(), 7);
    // The limit also holds for particles emitted by hand, not just for bursts.
    ps.Emit(3);
    EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(ParticleTest, StopActionDestroyRemovesTheObjectWhenDone) {
    ParticleSystem& ps = MakeSystem();
    ps.SetBurst(4);
    ps.duration = 0.2f;
    ps.startLifetime = 0.2f;
    ps.stopAction = StopAction::Destroy;
    // A handle can be asked after the object is gone, whereas the ps reference would dangle by
    // then.
    Handle<GameObject> object(&ps.gameObject());
    Step(1, 0.1);
    EXPECT_TRUE(object);
    Step(5, 0.1);
    EXPECT_FALSE(object);
}

TEST_F(ParticleTest, DurationIsReadableAndPlayWithChildrenReachesThem) {
    GameObject& root = scene().CreateObject("fx");
    auto& parent = root.AddComponent<ParticleSystem>();
    GameObject& child = scene().CreateObject("sparks", &root);
    auto& sparks = child.AddComponent<ParticleSystem>();
    parent.playOnAwake = sparks.playOnAwake = false;
    // A system begins to play as soon as it is added, before playOnAwake could be turned off here,
    // so both are stopped by hand. Otherwise the checks after Play would prove nothing.
    parent.Stop();
    sparks.Stop();
    parent.duration = 2.5f;
    EXPECT_FLOAT_EQ(parent.duration, 2.5f);
    parent.Play();
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_TRUE(sparks.isPlaying());
}

TEST_F(ParticleTest, UnscaledSystemsRunWhileTheGameIsPaused) {
    ParticleSystem& scaled = MakeSystem();
    ParticleSystem& unscaled = MakeSystem();
    for (auto* ps : {&scaled, &unscaled}) {
        ps->looping = true;
        ps->rateOverTime = 50;
        ps->startLifetime = 10;
    }
    unscaled.useUnscaledTime = true;
    // A time scale of 0 gives scaled systems no time at all, so the first must stay empty while
    // the unscaled one keeps emitting at 50 a second.
    time().SetTimeScale(0);
    Step(10);
    EXPECT_EQ(scaled.particleCount(), 0);
    EXPECT_GT(unscaled.particleCount(), 0);
}

TEST_F(ParticleTest, DisablingClearsAndReenablingPlaysAgain) {
    ParticleSystem& ps = MakeSystem();
    ps.SetBurst(6);
    ps.startLifetime = 10;
    Step();
    EXPECT_EQ(ps.particleCount(), 6);
    ps.gameObject().SetActive(false);
    // The particles go at once on deactivation, without waiting for a step. Six after reactivation
    // therefore means a new burst and not the old particles.
    EXPECT_EQ(ps.particleCount(), 0);
    ps.gameObject().SetActive(true);
    Step();
    EXPECT_EQ(ps.particleCount(), 6);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheObject) {
    ParticleSystem& ps = MakeSystem({1, 0, 0});
    ps.simulationSpace = SimulationSpace::Local;
    ps.SetBurst(1);
    ps.startSpeed = 0;
    ps.Simulate(0);
    // The particle was emitted with the object at (1, 0, 0). It is moved afterwards without
    // another simulation, so the result can follow only if WorldPosition applies the object's
    // current transform.
    ps.transform().localPosition = {4, 2, 0};
    EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vec3(4, 2, 0));
}

class TrailTest : public testing_support::RuntimeTest {};

TEST_F(TrailTest, RecordsMovementAndForgetsOldPoints) {
    GameObject& o = scene().CreateObject("arrow");
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.time = 0.3f;
    trail.minVertexDistance = 0.5f;
    // The first step records the starting point, so a trail has one point before anything moves.
    Step(1, 0.1);
    EXPECT_EQ(trail.pointCount(), 1);
    o.transform().localPosition = {0.2f, 0, 0};  // below the vertex distance
    Step(1, 0.1);
    EXPECT_EQ(trail.pointCount(), 1);
    // Each move of at least 0.8 exceeds the 0.5 vertex distance and adds a point. That makes four
    // in all, less the first, which has outlived the 0.3 s trail time.
    for (int i = 1; i <= 3; ++i) {
        o.transform().localPosition = {static_cast<float>(i), 0, 0};
        Step(1, 0.1);
    }
    EXPECT_EQ(trail.pointCount(), 3);  // the first point is 0.4 s old: gone
    // No new points are added while emitting is off, but the old ones keep ageing: 0.4 s is enough
    // to drop them all.
    trail.emitting = false;
    Step(4, 0.1);
    EXPECT_EQ(trail.pointCount(), 0);
    trail.emitting = true;
    Step(1, 0.1);
    trail.Clear();
    EXPECT_EQ(trail.pointCount(), 0);
}

}  // namespace
