#pragma once
// The 2D physics world: one per Runtime (Runtime::physics()), on Box2D.
//
// Bodies and shapes are made by the Rigidbody2D and Collider2D components; the world owns the Box2D
// side of them and runs, once per fixed step (see Runtime::Step):
//   1. transform sync: a body whose transform was moved by code since the last sync is teleported
//      there (its velocity kept); pending MovePosition calls become this step's velocity
//   2. the Box2D step, split into sub-steps of at most maxSubstep() seconds, so fast bodies at a
//      high time scale are not slowed by Box2D's per-step travel limit; before each sub-step the
//      static triggers are checked against the dynamic bodies (below)
//   3. write-back: dynamic and kinematic bodies put their position (and rotation unless frozen)
//      on their transforms
//   4. trigger events, see below
//
// Trigger events. When a trigger collider starts or stops overlapping another collider, every
// active and enabled component of both objects (and of the object carrying each side's
// Rigidbody2D, when that is another one) receives OnTriggerEnter2D / OnTriggerExit2D with the
// collider of the other side. They are delivered after the step, never inside Box2D, in the order
// Box2D reported them; destroys and spawns they ask for follow the scene's usual deferral.
//   - Enter needs both colliders alive, active and enabled when it is delivered. Each side that was
//     told Enter is told Exit once the overlap ends, including when the other collider is
//     disabled; a collider that is destroyed causes nothing more, and a disabled one receives nothing.
//   - Rebuilding a shape (size, offset or scale change), switching a collider off and on between
//     two steps, or changing a body's type does not end the overlap: no Exit/Enter pair is made up
//     for a contact Box2D drops and makes again. Turning a trigger solid does end it.
//   - An object whose destroy was asked for takes part until it goes at the end of the frame, so a
//     shot that destroys itself on its first hit still hits every target it overlaps in that step.
//   - Pairs that a collider's Filter or IgnoreLayerCollision rules out make no contact and no events.
//   - Box2D makes contacts only when at least one of the two bodies is dynamic, so two kinematic or
//     static bodies never report each other. Units moved by their transform use dynamic bodies
//     with gravity scale 0.
//
// Static triggers. A trigger collider without a Rigidbody2D is kept out of Box2D, in a tree of its
// own: it can only ever meet dynamic bodies, and a crowd of them moved every frame would make
// Box2D search each moved one against all its neighbours for pairs it then throws away. Before
// each sub-step every dynamic body's shapes are tested against the static triggers they reach, at
// the positions Box2D would test them with, so they report as a static body's sensor would: the
// same overlaps in the same step. Only the order of events within a step can differ.
//
// Queries see the bodies as of the last step or SyncTransforms() call. They include trigger
// colliders; a collider of an inactive object or a disabled collider is not in the world.
// Layer masks use GameObject::layer (0..31) bits; layers outside that range match only kAllLayers.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

class b2Shape;
class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

// One hit of a ray cast; false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;          // world position of the hit
    Vec2 normal;         // surface normal at the hit, unit length
    float distance = 0;  // from the ray's origin, world units
    float fraction = 0;  // distance / the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    static constexpr float kDefaultRayLength = 1000.0f;

    PhysicsWorld();
    // Components still holding bodies become inert: they keep their settings and touch nothing.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World units per second squared; (0, -9.81) by default.
    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);

    // Advances the world by dt scaled seconds (steps 1 to 4 above). dt <= 0 does nothing.
    void Step(float dt);
    // Step 1 without the step: moved transforms reach their bodies and shapes now, so queries made
    // before the next step see them (for instance after laying out a grid of colliders).
    void SyncTransforms();

    // Every collider whose shape intersects the circle (touching counts), in a fixed order for a
    // given history of the world. A negative or non-finite radius logs an error and finds nothing.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                              std::uint32_t layerMask = kAllLayers) const;
    // The same into `results` (cleared first), so a caller that keeps the vector allocates nothing.
    // Colliders whose Filter category has no bit in categoryMask are left out before their shape is
    // tested. Returns the number found.
    int OverlapCircleNonAlloc(Vec2 center, float radius, std::vector<Collider2D*>& results,
                              std::uint32_t layerMask = kAllLayers,
                              std::uint16_t categoryMask = 0xffff) const;
    // The first collider OverlapCircleAll would list, or nullptr.
    Collider2D* OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = kAllLayers) const;
    // The first collider whose shape contains the world point, or nullptr.
    Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers) const;
    // The nearest collider along the ray. A ray that starts inside a shape does not hit that shape.
    // A zero direction or a non-finite input logs a warning and hits nothing.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kDefaultRayLength,
                         std::uint32_t layerMask = kAllLayers) const;

    // Solid contacts and trigger events between colliders on these two layers are not made. Read
    // when two colliders first meet: a pair already in contact stays so.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Solver iterations per sub-step (defaults 8 and 3); values below 1 are raised to 1.
    void SetIterations(int velocityIterations, int positionIterations);
    // Longest Box2D sub-step in seconds (default 0.02); at most 64 sub-steps make one Step.
    float maxSubstep() const { return maxSubstep_; }
    void SetMaxSubstep(float seconds);

    // Box2D bodies alive in the world (each Rigidbody2D has one; so has each solid collider without
    // one).
    int bodyCount() const;
    // Trigger pairs currently overlapping.
    int triggerPairCount() const;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    struct Impl;

    b2World& box2d();
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void AddStaticTrigger(Collider2D& collider, const b2Shape& shape);
    void RemoveStaticTrigger(Collider2D& collider);
    // Moves it to the tree of its filter's category.
    void RefileStaticTrigger(const Collider2D& collider);
    bool StaticTriggerContains(const Collider2D& collider, Vec2 point) const;
    void SyncBodies(float dt);
    void TouchStaticTriggers();
    void WriteBack();
    void DispatchTriggers();
    static bool LayerMatches(int layer, std::uint32_t mask) {
        return mask == kAllLayers || (layer >= 0 && layer < 32 && (mask >> layer) & 1u);
    }

    std::unique_ptr<Impl> impl_;
    float maxSubstep_ = 0.02f;
};

// The Runtime's world, or nullptr (with an error logged) when no Runtime exists.
PhysicsWorld* CurrentPhysicsWorld();

}  // namespace engine
