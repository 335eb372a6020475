#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/runtime.h"

namespace engine {

namespace {

constexpr int kMaxSubsteps = 64;
constexpr float kMaxRayLength = 1.0e6f;

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Exact circle-against-shape test. Polygons are taken without Box2D's collision skin, so a box
// is found exactly when its drawn rectangle reaches the circle.
bool CircleTouches(const b2Fixture& fixture, b2Vec2 center, float radius) {
    const b2Shape* shape = fixture.GetShape();
    const b2Vec2 point(0, 0);
    b2DistanceInput input;
    input.proxyA.Set(shape, 0);
    input.proxyB.Set(&point, 1, 0.0f);
    input.transformA = fixture.GetBody()->GetTransform();
    input.transformB.Set(center, 0.0f);
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    const float shapeRadius = shape->GetType() == b2Shape::e_circle ? shape->m_radius : 0.0f;
    return output.distance <= radius + shapeRadius;
}

template <class F>
struct QueryAdaptor final : b2QueryCallback {
    explicit QueryAdaptor(F f) : report(std::move(f)) {}
    bool ReportFixture(b2Fixture* fixture) override { return report(*fixture); }
    F report;
};

}  // namespace

PhysicsWorld* CurrentPhysicsWorld() {
    if (!Runtime::Exists()) {
        Log::Error("No Runtime: a physics component stays out of the world");
        return nullptr;
    }
    return &Runtime::Current().physics();
}

// ---- the Box2D side and the trigger bookkeeping ----

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    // One overlapping pair of colliders with at least one trigger, keyed by their serials.
    struct TriggerPair {
        Handle<Collider2D> a, b;
        bool enteredA = false, enteredB = false;  // that side was told Enter
        bool ending = false;                      // Box2D ended the contact; Exit is due
    };
    struct TriggerEvent {
        std::uint64_t key;
        bool begin;
    };

    Impl() : world(b2Vec2(0.0f, -9.81f)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // Bodies never sleep: a sleeping pair is not updated, and a body teleported or a static
        // shape moved onto a resting one would then report nothing.
        world.SetAllowSleeping(false);
        layerCollides.fill(0xffffffffu);
        pairs.reserve(1024);
        pending.reserve(256);
        dispatching.reserve(256);
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return;
        const std::uint64_t key = PairKey(a->serial_, b->serial_);
        auto [it, inserted] = pairs.try_emplace(key);
        if (!inserted) {
            // The contact was dropped and made again (shape rebuilt, body type changed): the
            // overlap goes on, so its pending Exit is cancelled and no Enter is made up.
            it->second.ending = false;
            return;
        }
        it->second.a = Handle<Collider2D>(a);
        it->second.b = Handle<Collider2D>(b);
        pending.push_back({key, true});
    }

    void EndContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return;
        const std::uint64_t key = PairKey(a->serial_, b->serial_);
        auto it = pairs.find(key);
        if (it == pairs.end() || it->second.ending) return;
        it->second.ending = true;
        pending.push_back({key, false});
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const b2Filter& filterA = fa->GetFilterData();
        const b2Filter& filterB = fb->GetFilterData();
        if (!(filterA.maskBits & filterB.categoryBits) || !(filterB.maskBits & filterA.categoryBits))
            return false;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        const int la = a->gameObject().layer, lb = b->gameObject().layer;
        if (la < 0 || la > 31 || lb < 0 || lb > 31) return true;
        return (layerCollides[la] >> lb) & 1u;
    }

    b2World world;
    std::vector<Rigidbody2D*> bodies;    // every Rigidbody2D that has a Box2D body
    std::vector<Collider2D*> colliders;  // every collider whose shape is in the world
    std::vector<Collider2D*> rebuildScratch;
    std::unordered_map<std::uint64_t, TriggerPair> pairs;
    std::vector<TriggerEvent> pending;      // raised by Box2D, delivered after the next step
    std::vector<TriggerEvent> dispatching;  // being delivered now
    std::array<std::uint32_t, 32> layerCollides{};
    int velocityIterations = 8;
    int positionIterations = 3;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody2D* rb : impl_->bodies) {
        rb->body_ = nullptr;
        rb->world_ = nullptr;
        rb->colliders_.clear();
    }
    for (Collider2D* c : impl_->colliders) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->rigidbody_ = nullptr;
        c->world_ = nullptr;
    }
    impl_->world.SetContactListener(nullptr);
}

b2World& PhysicsWorld::box2d() {
    return impl_->world;
}

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    if (!Finite(gravity)) {
        Log::Warning("Physics gravity ({}, {}) is not valid; kept", gravity.x, gravity.y);
        return;
    }
    impl_->world.SetGravity(b2Vec2(gravity.x, gravity.y));
}

void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations) {
    impl_->velocityIterations = std::max(1, velocityIterations);
    impl_->positionIterations = std::max(1, positionIterations);
}

void PhysicsWorld::SetMaxSubstep(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Warning("Physics sub-step of {} s is not valid; kept {} s", seconds, maxSubstep_);
        return;
    }
    maxSubstep_ = seconds;
}

int PhysicsWorld::bodyCount() const {
    return impl_->world.GetBodyCount();
}

int PhysicsWorld::triggerPairCount() const {
    int n = 0;
    for (const auto& entry : impl_->pairs) n += entry.second.ending ? 0 : 1;
    return n;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("IgnoreLayerCollision: layers {} and {} must be within 0..31", layerA, layerB);
        return;
    }
    auto set = [&](int a, int b) {
        if (ignore)
            impl_->layerCollides[a] &= ~(1u << b);
        else
            impl_->layerCollides[a] |= 1u << b;
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return ((impl_->layerCollides[layerA] >> layerB) & 1u) == 0;
}

// ---- registration (swap-and-pop; each component keeps its index) ----

void PhysicsWorld::Register(Rigidbody2D& body) {
    body.worldIndex_ = impl_->bodies.size();
    impl_->bodies.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody2D& body) {
    auto& list = impl_->bodies;
    if (body.worldIndex_ >= list.size() || list[body.worldIndex_] != &body) return;
    list[body.worldIndex_] = list.back();
    list[body.worldIndex_]->worldIndex_ = body.worldIndex_;
    list.pop_back();
}

void PhysicsWorld::Register(Collider2D& collider) {
    collider.worldIndex_ = impl_->colliders.size();
    impl_->colliders.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider2D& collider) {
    auto& list = impl_->colliders;
    if (collider.worldIndex_ >= list.size() || list[collider.worldIndex_] != &collider) return;
    list[collider.worldIndex_] = list.back();
    list[collider.worldIndex_]->worldIndex_ = collider.worldIndex_;
    list.pop_back();
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    SyncBodies(dt);
    int substeps = static_cast<int>(std::ceil(dt / maxSubstep_ - 1e-4f));
    substeps = std::clamp(substeps, 1, kMaxSubsteps);
    const float h = dt / static_cast<float>(substeps);
    for (int i = 0; i < substeps; ++i)
        impl_->world.Step(h, impl_->velocityIterations, impl_->positionIterations);
    WriteBack();
    DispatchTriggers();
}

void PhysicsWorld::SyncTransforms() {
    SyncBodies(0);
}

void PhysicsWorld::SyncBodies(float dt) {
    for (Rigidbody2D* rb : impl_->bodies) {
        b2Body* body = rb->body_;
        if (!body->IsEnabled()) continue;
        const Transform& t = rb->transform();
        const Vec2 position = t.position().xy();
        const float rotation = t.rotation();
        if (position != rb->syncedPosition_ || rotation != rb->syncedRotation_) rb->TeleportToTransform();
        if (rb->moving_ && dt > 0) {
            rb->moving_ = false;
            rb->moveApplied_ = true;
            const b2Vec2 v = body->GetLinearVelocity();
            rb->velocityBeforeMove_ = {v.x, v.y};
            const b2Vec2 from = body->GetPosition();
            body->SetLinearVelocity(
                b2Vec2((rb->moveTarget_.x - from.x) / dt, (rb->moveTarget_.y - from.y) / dt));
        }
    }
    auto& rebuild = impl_->rebuildScratch;
    rebuild.clear();
    for (Collider2D* c : impl_->colliders) {
        const Transform& t = c->transform();
        const Vec3 scale = t.lossyScale();
        if (scale.x != c->builtScale_.x || scale.y != c->builtScale_.y) {
            rebuild.push_back(c);  // rebuilt below: a rebuild reorders this list
            continue;
        }
        if (!c->ownBody_) continue;
        const Vec2 position = t.position().xy();
        const float rotation = t.rotation();
        if (position == c->syncedPosition_ && rotation == c->syncedRotation_) continue;
        c->syncedPosition_ = position;
        c->syncedRotation_ = rotation;
        if (!Finite(position) || !std::isfinite(rotation)) continue;
        c->ownBody_->SetTransform(b2Vec2(position.x, position.y), rotation * kDeg2Rad);
    }
    for (Collider2D* c : rebuild) c->Refresh();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : impl_->bodies) {
        b2Body* body = rb->body_;
        if (rb->moveApplied_) {
            rb->moveApplied_ = false;
            body->SetLinearVelocity(b2Vec2(rb->velocityBeforeMove_.x, rb->velocityBeforeMove_.y));
        }
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        const b2Vec2 p = body->GetPosition();
        const float angle = body->GetAngle();
        if (p.x == rb->bodyPosition_.x && p.y == rb->bodyPosition_.y && angle == rb->bodyAngle_) continue;
        rb->bodyPosition_ = {p.x, p.y};
        rb->bodyAngle_ = angle;
        Transform& t = rb->transform();
        t.SetPosition(Vec3(p.x, p.y, t.position().z));
        if (!rb->freezeRotation_) t.SetRotation(angle * kRad2Deg);
        // What the transform reads back (through any parent) is what the next sync compares with.
        rb->syncedPosition_ = t.position().xy();
        rb->syncedRotation_ = t.rotation();
    }
}

namespace {

bool Usable(const Handle<Collider2D>& h) {
    const Collider2D* c = h.Get();
    return c && c->inWorld() && c->isActiveAndEnabled();
}

// Calls the hook on every active and enabled component of self's object and of the object of
// self's body, while the pair still qualifies (a hook may disable either side).
void Deliver(const Handle<Collider2D>& self, const Handle<Collider2D>& other, bool enter) {
    auto qualifies = [&] { return Usable(self) && (enter ? Usable(other) : static_cast<bool>(other)); };
    if (!qualifies()) return;
    GameObject* objects[2] = {&self->gameObject(), nullptr};
    if (const Rigidbody2D* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0])
        objects[1] = &rb->gameObject();
    for (GameObject* object : objects) {
        if (!object) continue;
        const auto& components = object->components();
        const std::size_t count = components.size();  // components added by a hook wait for the next event
        for (std::size_t i = 0; i < count && i < components.size(); ++i) {
            if (!qualifies()) return;
            Component& c = *components[i];
            if (!c.isActiveAndEnabled()) continue;
            if (enter)
                c.OnTriggerEnter2D(*other);
            else
                c.OnTriggerExit2D(*other);
        }
    }
}

}  // namespace

void PhysicsWorld::DispatchTriggers() {
    Impl& m = *impl_;
    if (m.pending.empty()) return;
    // Events raised while delivering (a hook disabling a collider) wait for the next step.
    m.dispatching.swap(m.pending);
    for (const Impl::TriggerEvent& event : m.dispatching) {
        auto it = m.pairs.find(event.key);
        if (it == m.pairs.end()) continue;
        if (event.begin) {
            // Elements of the map keep their address while others are added; the pair itself is
            // only erased below, by this loop.
            Impl::TriggerPair& pair = it->second;
            if (pair.enteredA || pair.enteredB) continue;
            const Handle<Collider2D> a = pair.a, b = pair.b;
            if (!Usable(a) || !Usable(b)) continue;
            pair.enteredA = true;
            Deliver(a, b, true);
            if (!Usable(a) || !Usable(b)) continue;
            pair.enteredB = true;
            Deliver(b, a, true);
        } else {
            if (!it->second.ending) continue;  // the contact came back: the overlap goes on
            const Impl::TriggerPair pair = it->second;
            m.pairs.erase(it);
            if (pair.enteredA) Deliver(pair.a, pair.b, false);
            if (pair.enteredB) Deliver(pair.b, pair.a, false);
        }
    }
    m.dispatching.clear();
}

// ---- queries ----

int PhysicsWorld::OverlapCircleNonAlloc(Vec2 center, float radius, std::vector<Collider2D*>& results,
                                        std::uint32_t layerMask, std::uint16_t categoryMask) const {
    results.clear();
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Error("OverlapCircle: radius {} at ({}, {}) is not valid", radius, center.x, center.y);
        return 0;
    }
    const b2Vec2 c(center.x, center.y);
    b2AABB box;
    box.lowerBound = b2Vec2(center.x - radius, center.y - radius);
    box.upperBound = b2Vec2(center.x + radius, center.y + radius);
    QueryAdaptor query([&](b2Fixture& fixture) {
        if (!(fixture.GetFilterData().categoryBits & categoryMask)) return true;
        Collider2D* collider = ColliderOf(&fixture);
        if (collider && LayerMatches(collider->gameObject().layer, layerMask) &&
            CircleTouches(fixture, c, radius))
            results.push_back(collider);
        return true;
    });
    impl_->world.QueryAABB(&query, box);
    return static_cast<int>(results.size());
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius,
                                                        std::uint32_t layerMask) const {
    std::vector<Collider2D*> results;
    OverlapCircleNonAlloc(center, radius, results, layerMask);
    return results;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask) const {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Error("OverlapCircle: radius {} at ({}, {}) is not valid", radius, center.x, center.y);
        return nullptr;
    }
    const b2Vec2 c(center.x, center.y);
    b2AABB box;
    box.lowerBound = b2Vec2(center.x - radius, center.y - radius);
    box.upperBound = b2Vec2(center.x + radius, center.y + radius);
    Collider2D* found = nullptr;
    QueryAdaptor query([&](b2Fixture& fixture) {
        Collider2D* collider = ColliderOf(&fixture);
        if (collider && LayerMatches(collider->gameObject().layer, layerMask) &&
            CircleTouches(fixture, c, radius)) {
            found = collider;
            return false;
        }
        return true;
    });
    impl_->world.QueryAABB(&query, box);
    return found;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t layerMask) const {
    if (!Finite(point)) {
        Log::Error("OverlapPoint: point ({}, {}) is not valid", point.x, point.y);
        return nullptr;
    }
    const b2Vec2 p(point.x, point.y);
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    Collider2D* found = nullptr;
    QueryAdaptor query([&](b2Fixture& fixture) {
        Collider2D* collider = ColliderOf(&fixture);
        if (collider && LayerMatches(collider->gameObject().layer, layerMask) && fixture.TestPoint(p)) {
            found = collider;
            return false;
        }
        return true;
    });
    impl_->world.QueryAABB(&query, box);
    return found;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance,
                                   std::uint32_t layerMask) const {
    const float length = direction.Length();
    if (!Finite(origin) || !Finite(direction) || std::isnan(distance) || !(length > 1e-6f)) {
        Log::Warning("Raycast from ({}, {}) along ({}, {}) is not valid", origin.x, origin.y, direction.x,
                     direction.y);
        return {};
    }
    if (!(distance > 0)) return {};
    distance = std::min(distance, kMaxRayLength);
    const Vec2 end = origin + direction / length * distance;
    struct Ray final : b2RayCastCallback {
        std::uint32_t mask = 0;
        b2Fixture* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* fixture, const b2Vec2& p, const b2Vec2& n, float f) override {
            Collider2D* c = ColliderOf(fixture);
            if (!c || !LayerMatches(c->gameObject().layer, mask)) return -1;  // not this one, go on
            best = fixture;
            point = p;
            normal = n;
            fraction = f;
            return f;  // clips the ray: any later report is nearer
        }
    } ray;
    ray.mask = layerMask;
    impl_->world.RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (!ray.best) return {};
    RaycastHit2D hit;
    hit.collider = ColliderOf(ray.best);
    hit.point = {ray.point.x, ray.point.y};
    hit.normal = {ray.normal.x, ray.normal.y};
    hit.fraction = ray.fraction;
    hit.distance = ray.fraction * distance;
    return hit;
}

}  // namespace engine
