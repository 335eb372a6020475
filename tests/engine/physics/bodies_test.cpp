/*
 * Runs rigid bodies and colliders through the engine's physics world and compares the results with
 * values worked out by hand. Most tests build objects with the helpers, step some fixed frames of
 * 0.02 s, then read the transform, the body or a point query. A transform change reaches the
 * bodies at the next step or SyncTransforms, and a step writes the movement back to the transform,
 * so the order of changes, steps and queries matters. The later tests feed in bad values and
 * expect a log line and a usable state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

// NaN is unequal to everything, itself included, so a setter that stored it would fail the
// equality checks used below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- gravity and velocity ----

struct FallCase {
    const char* name;
    BodyType type;
    float gravityScale;
    float gravityFactor;  // expected fall, as a multiple of a free fall under the world's gravity
};

// Pairs the physics fixture with one row of the table, so every case starts in its own new world.
class FallTest : public PhysicsTest, public testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, FallsUnderGravityTimesItsScale) {
    const FallCase& c = GetParam();
    GameObject& coin = MakeObject(scene(), "coin", {0, 10});
    Rigidbody2D& rb = AddBody(coin, c.type, c.gravityScale);
    AddCircle(coin, 0.2f);
    Frames(50);  // one second
    // Box2D integrates velocity first, then position: after n steps of h, y falls g h^2 n (n + 1) / 2.
    const float freeFall = 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    // The free fall is 9.81 * 0.0004 * 1275 = 5.003 units, a little more than the textbook 4.905
    // because velocity is updated before position. At scale 2.25 the coin falls 11.257 units, to
    // about y = -1.257.
    EXPECT_NEAR(coin.transform().position().y, 10 - c.gravityFactor * freeFall, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * c.gravityFactor, 1e-3f);
    EXPECT_EQ(coin.transform().position().x, 0.0f);
}

// Kinematic and static rows have a gravity scale of 1 but an expected factor of 0: gravity acts on
// dynamic bodies only.
INSTANTIATE_TEST_SUITE_P(Bodies, FallTest,
                         testing::Values(FallCase{"DynamicScale1", BodyType::Dynamic, 1, 1},
                                         FallCase{"DynamicScale0", BodyType::Dynamic, 0, 0},
                                         FallCase{"ArcScale", BodyType::Dynamic, 2.25f, 2.25f},
                                         FallCase{"Kinematic", BodyType::Kinematic, 1, 0},
                                         FallCase{"Static", BodyType::Static, 1, 0}),
                         [](const testing::TestParamInfo<FallCase>& info) {
                             // Google Test builds the test name from this, so names must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(PhysicsTest, GravityIsTheWorldsAndCanBeChanged) {
    EXPECT_EQ(physics().gravity(), (Vec2{0, -9.81f}));
    // Gravity along x shows that the direction comes from the world and that none of the default
    // downward pull remains. One second at 2 units per second squared gives a speed of 2.
    physics().SetGravity({2, 0});
    GameObject& o = MakeObject(scene(), "o", {0, 0});
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic, 1);
    Frames(50);
    EXPECT_NEAR(rb.velocity().x, 2, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-6f);
}

// Starting at (1, 1), one second at (2, -1) ends at (3, 0). Gravity scale 1 is passed on purpose,
// to show that it has no effect on this body type.
TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityOnly) {
    GameObject& o = MakeObject(scene(), "platform", {1, 1});
    Rigidbody2D& rb = AddBody(o, BodyType::Kinematic, 1);
    AddBox(o, {2, 0.5f});
    rb.SetVelocity({2, -1});
    Frames(50);
    EXPECT_NEAR(o.transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, 0, 1e-4f);
    EXPECT_EQ(rb.velocity(), (Vec2{2, -1}));
}

TEST_F(PhysicsTest, SettingsMadeBeforeTheBodyExistsAreApplied) {
    GameObject& o = MakeObject(scene(), "arrow", {0, 0});
    // While the object is inactive its component has no body in the world, so the setters must
    // store their values until activation creates one.
    o.SetActive(false);
    Rigidbody2D& rb = o.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetVelocity({5, 0});
    rb.SetContinuousCollision(true);
    // Confirms that the settings above really came before the body; otherwise the test would only
    // repeat the ordinary case.
    EXPECT_EQ(physics().bodyCount(), 0);
    o.SetActive(true);
    Frames(50);
    EXPECT_NEAR(o.transform().position().x, 5, 1e-4f);
    EXPECT_TRUE(rb.continuousCollision());
}

TEST_F(PhysicsTest, FastBodiesKeepTheirSpeedAtAHighTimeScale) {
    // At ten times speed a fixed step is 0.2 s: one Box2D step of that length would cap the travel
    // at 2 units per step.
    time().SetTimeScale(10);
    // A frame of 0.02 s at ten times speed is 0.2 s of game time, which makes exactly one fixed
    // step.
    time().SetFixedDeltaTime(0.2f);
    GameObject& o = MakeObject(scene(), "fireball", {0, 0});
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic);
    AddCircle(o, 0.1f);
    rb.SetVelocity({50, 0});
    Step(1, 0.02);
    // 50 units per second for 0.2 s is 10 units. Split into sub-steps of 0.02 s, the body travels
    // 1 unit in each, below Box2D's cap of 2.
    EXPECT_NEAR(o.transform().position().x, 10, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 50, 1e-3f);
}

struct MassCase {
    const char* name;
    float mass;  // 0: left at its default
    Vec2 boxSize;
    Vec2 expectedVelocity;
};

class MassTest : public PhysicsTest, public testing::WithParamInterface<MassCase> {};

// Box2D derives mass from shape density and area. Here the mass set on the body must win: the 3 by
// 3 box with default mass 1 takes the full speed of 2, and mass 4 gives 2 / 4 = 0.5.
TEST_P(MassTest, ImpulseDividesByTheBodysMassNotItsArea) {
    const MassCase& c = GetParam();
    GameObject& o = MakeObject(scene(), "crate", {0, 0});
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic);
    if (c.mass > 0) rb.SetMass(c.mass);
    AddBox(o, c.boxSize);  // added after the mass: the shape must not bring its own
    // An impulse changes the velocity at once, so no step is needed before the checks.
    rb.AddImpulse({2, 0});
    EXPECT_NEAR(rb.velocity().x, c.expectedVelocity.x, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, c.expectedVelocity.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, MassTest,
                         testing::Values(MassCase{"DefaultMass", 0, {3, 3}, {2, 0}},
                                         MassCase{"Mass2", 2, {1, 1}, {1, 0}},
                                         MassCase{"Mass4Large", 4, {5, 0.2f}, {0.5f, 0}}),
                         [](const testing::TestParamInfo<MassCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PhysicsTest, ForceActsOverOneStep) {
    GameObject& o = MakeObject(scene(), "o", {0, 0});
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic);
    rb.SetMass(2);
    // A force needs a step to act: 10 / 2 * 0.02 adds a speed of 0.1. A second step without a new
    // force must leave it there.
    rb.AddForce({10, 0});
    Frames(1);
    EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * 0.02f, 1e-6f);
    Frames(1);
    EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * 0.02f, 1e-6f) << "forces are cleared after the step";
}

// ---- transform sync ----

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    GameObject& o = MakeObject(scene(), "unit", {0, 0});
    // The 2D body knows nothing of z, so writing its position back has to keep the value the
    // transform already had.
    o.transform().localPosition.z = 3;
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic);
    AddBox(o, {1, 1});
    rb.SetVelocity({1, 0});
    Frames(10);
    EXPECT_NEAR(o.transform().position().x, 0.2f, 1e-5f);
    EXPECT_EQ(o.transform().position().z, 3) << "the depth is not the body's";

    // The engine must tell this outside change from its own write-back: the body jumps to x = 10,
    // then the step adds 0.02 at the velocity it already had.
    o.transform().SetPosition({10, 5, 3});
    Frames(1);
    EXPECT_NEAR(rb.position().x, 10.02f, 1e-5f);
    EXPECT_NEAR(rb.position().y, 5, 1e-5f);
    EXPECT_EQ(rb.velocity(), (Vec2{1, 0}));
    EXPECT_EQ(physics().OverlapPoint({10, 5}), o.GetComponent<Collider2D>());
}

TEST_F(PhysicsTest, RotationIsWrittenBackUnlessFrozen) {
    GameObject& free = MakeObject(scene(), "free", {0, 0});
    Rigidbody2D& spinning = AddBody(free, BodyType::Dynamic);
    AddBox(free, {1, 1});
    // With no angular drag the spin stays at 90 degrees per second, so one second turns the body
    // by exactly 90.
    spinning.SetAngularDrag(0);
    spinning.SetAngularVelocity(90);
    GameObject& frozen = MakeObject(scene(), "frozen", {5, 0});
    frozen.transform().SetRotation(30);
    Rigidbody2D& still = AddBody(frozen, BodyType::Dynamic);
    AddBox(frozen, {1, 1});
    still.SetFreezeRotation(true);
    // The spin is set after freezing, so the freeze has to hold against a later request to turn.
    still.SetAngularVelocity(90);
    Frames(50);
    EXPECT_NEAR(free.transform().rotation(), 90, 1e-2f);
    EXPECT_NEAR(frozen.transform().rotation(), 30, 1e-4f);
    EXPECT_NEAR(still.rotation(), 30, 1e-4f) << "the body did not turn either";
}

// The parent is turned and doubled in size, so a world position written straight into the child's
// local fields would land elsewhere. The velocity is in world units: one second moves the child
// from (5, 2) to (6, 2).
TEST_F(PhysicsTest, ChildBodyFollowsItsParentAndWritesBackThroughIt) {
    GameObject& parent = MakeObject(scene(), "parent", {5, 0});
    parent.transform().localRotation = 90;
    parent.transform().localScale = {2, 2, 1};
    GameObject& child = MakeObject(scene(), "child", {5, 2}, &parent);
    Rigidbody2D& rb = AddBody(child, BodyType::Dynamic);
    AddCircle(child, 0.1f);
    rb.SetVelocity({1, 0});
    Frames(50);
    EXPECT_NEAR(child.transform().position().x, 6, 1e-4f);
    EXPECT_NEAR(child.transform().position().y, 2, 1e-4f);

    parent.transform().Translate({0, 10, 0});  // carries the child, and so its body
    Frames(1);
    // The body first follows the parent up to (6, 12), then moves its own 0.02 in the same step.
    EXPECT_NEAR(rb.position().x, 6.02f, 1e-4f);
    EXPECT_NEAR(rb.position().y, 12, 1e-4f);
}

TEST_F(PhysicsTest, StaticCollidersReachTheirNewPlaceAtTheNextSync) {
    GameObject& cell = MakeObject(scene(), "cell", {0, 0});
    BoxCollider2D& box = AddBox(cell, {1, 1});
    // Changing a transform does not touch the physics world by itself; the shape remains at the
    // origin for queries until a sync.
    cell.transform().SetPosition({4, 0, 0});
    EXPECT_EQ(physics().OverlapPoint({4, 0}), nullptr) << "queries see the last sync";
    physics().SyncTransforms();
    EXPECT_EQ(physics().OverlapPoint({4, 0}), &box);
    EXPECT_EQ(physics().OverlapPoint({0, 0}), nullptr);
}

TEST_F(PhysicsTest, NonFiniteTransformIsReportedAndTheBodyStaysPut) {
    GameObject& o = MakeObject(scene(), "o", {1, 1});
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic);
    LogCapture log;
    // Written straight to the field, so no setter can refuse it and the sync itself has to notice.
    o.transform().localPosition.x = kNaN;
    Frames(3);
    EXPECT_EQ(log.Count("is not valid"), 1) << "logged once, not every step";
    EXPECT_EQ(rb.position(), (Vec2{1, 1}));
    // A valid position ends the bad state: the body takes it at the next step.
    o.transform().SetPosition({2, 2, 0});
    Frames(1);
    EXPECT_EQ(rb.position(), (Vec2{2, 2}));
}

// ---- colliders finding their body ----

TEST_F(PhysicsTest, ACollidersShapeMovesToABodyAddedAfterIt) {
    GameObject& o = MakeObject(scene(), "coin", {0, 0});
    BoxCollider2D& box = AddBox(o, {0.5f, 0.5f});
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    // A collider with no rigid body above it gets a static body of its own, which is why one body
    // exists already.
    EXPECT_EQ(physics().bodyCount(), 1);
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic, 1);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    EXPECT_EQ(physics().bodyCount(), 1) << "the collider's own static body is gone";
    Frames(50);
    const Vec2 at = o.transform().position().xy();
    // A free fall of one second reaches about -5.0, so -4.5 leaves some room while still proving
    // that the collider's object falls.
    EXPECT_LT(at.y, -4.5f);
    EXPECT_EQ(physics().OverlapPoint(at), &box);
}

// A collider looks up through its parents for a rigid body. Here the root carries the body and the
// child the box, so only one body is made and both move together.
TEST_F(PhysicsTest, ColliderOnAChildIsAShapeOfTheParentsBody) {
    rt().catalog().RegisterTemplate("Enemy", [&](GameObject& root) {
        root.AddComponent<Rigidbody2D>().SetGravityScale(0);
        GameObject& body = scene().CreateObject("Body", &root);
        body.transform().localPosition = {0, 1, 0};
        AddBox(body, {1, 1});
    });
    GameObject* enemy = scene().Instantiate("Enemy", Vec3{0, 0, 0});
    ASSERT_NE(enemy, nullptr);
    auto* rb = enemy->GetComponent<Rigidbody2D>();
    auto* box = enemy->FindChild("Body")->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(physics().bodyCount(), 1);
    rb->SetVelocity({0, -2});
    Frames(50);
    // The box starts at (0, 1) and drops 2 units in one second, so its centre is now at (0, -1)
    // and its old place is empty.
    EXPECT_EQ(physics().OverlapPoint({0, -1}), box);
    EXPECT_EQ(physics().OverlapPoint({0, 1}), nullptr);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesTheColliderStandingOnItsOwn) {
    GameObject& o = MakeObject(scene(), "o", {3, 0});
    Rigidbody2D& rb = AddBody(o, BodyType::Dynamic);
    CircleCollider2D& circle = AddCircle(o, 0.5f);
    rb.SetVelocity({1, 0});
    Frames(1);
    // Destruction is deferred, so the checks must wait for the frame below to finish.
    scene().DestroyComponent(rb);
    Frames(1);  // the component goes at the end of this frame
    EXPECT_EQ(circle.attachedRigidbody(), nullptr);
    EXPECT_TRUE(circle.inWorld());
    // The one body left is the static one made for the circle, which keeps the shape available to
    // queries.
    EXPECT_EQ(physics().bodyCount(), 1);
    const Vec2 at = o.transform().position().xy();
    Frames(10);
    EXPECT_EQ(o.transform().position().xy(), at) << "no longer moved by a body";
    EXPECT_EQ(physics().OverlapPoint(at), &circle);
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveNoBodiesBehind) {
    for (int i = 0; i < 5; ++i) {
        GameObject& o = MakeObject(scene(), "o", {static_cast<float>(i), 0});
        AddBody(o, BodyType::Dynamic);
        AddBox(o, {0.5f, 0.5f});
        // This circle is on a child, so it joins the parent's body and must go away with it.
        AddCircle(scene().CreateObject("part", &o), 0.2f);
        if (i % 2 == 0) scene().Destroy(o);
    }
    AddBox(MakeObject(scene(), "wall", {0, -5}), {10, 1});
    Frames(1);
    // Objects 0, 2 and 4 are destroyed; 1 and 3 keep one body each, and the wall's static body
    // makes three.
    EXPECT_EQ(physics().bodyCount(), 3);
}

// With scale (-2, 3) the offset of 1 puts the centre at x = -2, and the unit box becomes 2 wide
// and 3 high, reaching from -3 to -1 and from -1.5 to 1.5. Mirroring moves the offset but must not
// make the size negative.
TEST_F(PhysicsTest, ScaledObjectsScaleTheirShapes) {
    GameObject& o = MakeObject(scene(), "o", {0, 0});
    o.transform().localScale = {-2, 3, 1};  // mirrored: the size is taken as it is drawn
    BoxCollider2D& box = AddBox(o, {1, 1});
    box.SetOffset({1, 0});
    EXPECT_EQ(physics().OverlapPoint({-2.9f, 1.4f}), &box);
    EXPECT_EQ(physics().OverlapPoint({-0.9f, 0}), nullptr);
    o.transform().localScale = {1, 1, 1};
    // At scale 1 the box spans x from 0.5 to 1.5, but only after the new scale is synced.
    physics().SyncTransforms();
    EXPECT_EQ(physics().OverlapPoint({1.4f, 0}), &box);
    EXPECT_EQ(physics().OverlapPoint({-2.9f, 1.4f}), nullptr);
}

// ---- continuous collision ----

class ContinuousTest : public PhysicsTest, public testing::WithParamInterface<bool> {};

TEST_P(ContinuousTest, FastSmallBodyAgainstAThinMovingWall) {
    const bool continuous = GetParam();
    GameObject& wall = MakeObject(scene(), "wall", {5, 0});
    // Box2D already stops fast bodies at static walls, so a static wall would pass with the
    // setting off. The dynamic body makes the setting decide the result, and the large mass keeps
    // the wall nearly still when hit.
    Rigidbody2D& wallBody = AddBody(wall, BodyType::Dynamic);
    wallBody.SetMass(10000);
    wallBody.SetFreezeRotation(true);
    AddBox(wall, {0.1f, 4});
    GameObject& bullet = MakeObject(scene(), "bullet", {0, 0});
    Rigidbody2D& rb = AddBody(bullet, BodyType::Dynamic);
    AddCircle(bullet, 0.05f);
    rb.SetContinuousCollision(continuous);
    rb.SetVelocity({90, 0});  // 1.8 units a step, far more than the wall is thick
    Frames(30);
    // Without the setting the bullet is at 3.6 after two steps and 5.4 after three, clearing the
    // wall around x = 5 without ever overlapping it.
    if (continuous)
        EXPECT_LT(bullet.transform().position().x, 5.0f);
    else
        EXPECT_GT(bullet.transform().position().x, 5.0f) << "without it the bullet passes through";
}

INSTANTIATE_TEST_SUITE_P(Bodies, ContinuousTest, testing::Bool());

// ---- bad input ----

struct BadInputCase {
    // Each row holds a bad call, a piece of the log text it must cause, and a check of the state
    // it must leave behind.
    const char* name;
    std::function<void(Scene&, PhysicsWorld&)> act;
    const char* logged;
    std::function<bool(Scene&, PhysicsWorld&)> fallback;
};

class BadInputTest : public PhysicsTest, public testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, LogsAndFallsBack) {
    const BadInputCase& c = GetParam();
    GameObject& o = MakeObject(scene(), "thing", {0, 0});
    AddBody(o, BodyType::Dynamic);
    AddBox(o, {1, 1});
    AddCircle(o, 0.5f);
    // Capturing begins after the setup, so only the bad call can supply the expected line.
    LogCapture log;
    c.act(scene(), physics());
    EXPECT_TRUE(log.Contains(c.logged)) << "expected a log line with: " << c.logged;
    EXPECT_TRUE(c.fallback(scene(), physics()));
    // A bad value that slipped into Box2D might only cause trouble in a later step, so the world
    // is run on after the check.
    Frames(2);  // and the world still steps
}

// This and the two helpers below find the object by the name the test gave it and dereference the
// result unchecked, so they work only while that object and its component exist.
Rigidbody2D& Body(Scene& s) {
    return *s.Find("thing")->GetComponent<Rigidbody2D>();
}
BoxCollider2D& Box(Scene& s) {
    return *s.Find("thing")->GetComponent<BoxCollider2D>();
}
CircleCollider2D& Circle(Scene& s) {
    return *s.Find("thing")->GetComponent<CircleCollider2D>();
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BadInputTest,
    testing::Values(
        BadInputCase{"NegativeBoxSize",
                     [](Scene& s, PhysicsWorld&) {
                         // A negative size has an obvious reading and becomes positive, while the
                         // NaN in the next case has none, so there the old size stays.
                         Box(s).SetSize({-2, 1});
                     },
                     "negative size",
                     [](Scene& s, PhysicsWorld&) {
                         return Box(s).size() == Vec2{2, 1};
                     }},
        BadInputCase{"NaNBoxSize",
                     [](Scene& s, PhysicsWorld&) {
                         Box(s).SetSize({kNaN, 1});
                     },
                     "not valid",
                     [](Scene& s, PhysicsWorld&) {
                         return Box(s).size() == Vec2{1, 1};
                     }},
        BadInputCase{"NegativeRadius", [](Scene& s, PhysicsWorld&) { Circle(s).SetRadius(-0.75f); },
                     "negative radius", [](Scene& s, PhysicsWorld&) { return Circle(s).radius() == 0.75f; }},
        BadInputCase{"ZeroMass", [](Scene& s, PhysicsWorld&) { Body(s).SetMass(0); }, "mass",
                     [](Scene& s, PhysicsWorld&) { return Body(s).mass() == 1; }},
        BadInputCase{"NaNVelocity",
                     [](Scene& s, PhysicsWorld&) {
                         // A valid velocity goes in first, so that keeping the old value can be
                         // told apart from resetting to zero.
                         Body(s).SetVelocity({1, 0});
                         Body(s).SetVelocity({kNaN, 0});
                     },
                     "velocity",
                     [](Scene& s, PhysicsWorld&) {
                         return Body(s).velocity() == Vec2{1, 0};
                     }},
        BadInputCase{
            "InfiniteGravityScale",
            [](Scene& s, PhysicsWorld&) { Body(s).SetGravityScale(std::numeric_limits<float>::infinity()); },
            "gravity scale", [](Scene& s, PhysicsWorld&) { return Body(s).gravityScale() == 0; }},
        BadInputCase{"MoveAStaticBody",
                     [](Scene& s, PhysicsWorld&) {
                         Body(s).SetBodyType(BodyType::Static);
                         // The move is refused, not queued for later, so the position stays at the
                         // origin.
                         Body(s).MovePosition({3, 3});
                     },
                     "static",
                     [](Scene& s, PhysicsWorld&) {
                         return Body(s).position() == Vec2{0, 0};
                     }},
        BadInputCase{"ForceOnABodyNeverMade",
                     [](Scene& s, PhysicsWorld&) {
                         GameObject& off = s.CreateObject("off");
                         // Deactivated before the component is added, so no body is ever made for
                         // the force to act on; the count of 1 is the test's own object.
                         off.SetActive(false);
                         off.AddComponent<Rigidbody2D>().AddForce({1, 0});
                     },
                     "AddForce", [](Scene&, PhysicsWorld& w) { return w.bodyCount() == 1; }},
        BadInputCase{"NaNGravity",
                     [](Scene&, PhysicsWorld& w) {
                         w.SetGravity({kNaN, 0});
                     },
                     "gravity",
                     [](Scene&, PhysicsWorld& w) {
                         // The whole vector is refused, not just the NaN half: y keeps its default
                         // and x stays 0.
                         return w.gravity() == Vec2{0, -9.81f};
                     }},
        BadInputCase{"ZeroSubstep", [](Scene&, PhysicsWorld& w) { w.SetMaxSubstep(0); }, "sub-step",
                     [](Scene&, PhysicsWorld& w) { return w.maxSubstep() == 0.02f; }}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

}  // namespace
