#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/runtime.h"

namespace engine {

namespace {

constexpr int kMaxSubsteps = 64;
constexpr float kMaxRayLength = 1.0e6f;
// How far a static trigger may move before its box in the tree is moved (Box2D's own margin is a
// fifth of that): a walking unit then moves it a few times a second instead of every few frames.
constexpr float kTriggerMargin = 0.5f;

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
bool CircleTouches(const b2Shape* shape, const b2Transform& xf, b2Vec2 center, float radius) {
    const b2Vec2 point(0, 0);
    b2DistanceInput input;
    input.proxyA.Set(shape, 0);
    input.proxyB.Set(&point, 1, 0.0f);
    input.transformA = xf;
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

    // A trigger collider without a body: its shape and where it stands, out of Box2D.
    struct StaticTrigger {
        Collider2D* collider = nullptr;
        std::variant<b2CircleShape, b2PolygonShape> shape;
        b2Transform xf;
        b2AABB box;               // the shape's bounds, skin included
        b2AABB fat;               // what the tree holds: box grown by kTriggerMargin when last moved
        std::size_t tree = 0;     // in triggerTrees: the one of its category
        int proxy = b2_nullNode;  // in that tree
        const b2Shape* Shape() const {
            return std::visit([](const auto& s) -> const b2Shape* { return &s; }, shape);
        }
        // Puts the shape at xf; true when its box left `fat`, which is then grown around it anew.
        bool Place(const b2Transform& at) {
            xf = at;
            Shape()->ComputeAABB(&box, xf, 0);
            if (fat.Contains(box)) return false;
            const b2Vec2 margin(kTriggerMargin, kTriggerMargin);
            fat.lowerBound = box.lowerBound - margin;
            fat.upperBound = box.upperBound + margin;
            return true;
        }
    };

    // Two colliders, at least one a trigger, began to overlap; a is told first.
    void Began(Collider2D& a, Collider2D& b) {
        const std::uint64_t key = PairKey(a.serial_, b.serial_);
        auto [it, inserted] = pairs.try_emplace(key);
        if (!inserted) {
            // The contact was dropped and made again (shape rebuilt, body type changed): the
            // overlap goes on, so its pending Exit is cancelled and no Enter is made up.
            it->second.ending = false;
            return;
        }
        it->second.a = Handle<Collider2D>(&a);
        it->second.b = Handle<Collider2D>(&b);
        pending.push_back({key, true});
    }

    void Ended(std::uint64_t key) {
        auto it = pairs.find(key);
        if (it == pairs.end() || it->second.ending) return;
        it->second.ending = true;
        pending.push_back({key, false});
    }

    // What became of a collider's transform since the last sync: a new scale means its shape must
    // be rebuilt; a collider standing on its own (no body) may also have moved, to `to`.
    enum class Since { Still, Rescaled, Moved };
    struct Place {
        b2Vec2 position;
        float angle = 0;  // radians
    };
    static Since Resync(Collider2D& c, bool standsAlone, Place& to) {
        const Transform& t = c.transform();
        const Vec3 scale = t.lossyScale();
        if (scale.x != c.builtScale_.x || scale.y != c.builtScale_.y) return Since::Rescaled;
        if (!standsAlone) return Since::Still;
        const Vec2 position = t.position().xy();
        const float rotation = t.rotation();
        if (position == c.syncedPosition_ && rotation == c.syncedRotation_) return Since::Still;
        c.syncedPosition_ = position;
        c.syncedRotation_ = rotation;
        if (!Finite(position) || !std::isfinite(rotation)) return Since::Still;
        to.position.Set(position.x, position.y);
        to.angle = rotation * kDeg2Rad;
        return Since::Moved;
    }

    // The colliders of a contact with at least one trigger, or nulls.
    static std::pair<Collider2D*, Collider2D*> TriggerContact(b2Contact* contact) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return {};
        return {ColliderOf(fa), ColliderOf(fb)};
    }

    void BeginContact(b2Contact* contact) override {
        auto [a, b] = TriggerContact(contact);
        if (a && b) Began(*a, *b);
    }

    void EndContact(b2Contact* contact) override {
        auto [a, b] = TriggerContact(contact);
        if (a && b) Ended(PairKey(a->serial_, b->serial_));
    }

    static bool FiltersMeet(const Collider2D::Filter& a, const b2Filter& b) {
        return (a.mask & b.categoryBits) && (b.maskBits & a.category);
    }

    bool LayersMeet(const Collider2D& a, const Collider2D& b) const {
        const int la = a.gameObject().layer, lb = b.gameObject().layer;
        if (la < 0 || la > 31 || lb < 0 || lb > 31) return true;
        return (layerCollides[la] >> lb) & 1u;
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const b2Filter& filterA = fa->GetFilterData();
        const b2Filter& filterB = fb->GetFilterData();
        if (!(filterA.maskBits & filterB.categoryBits) || !(filterB.maskBits & filterA.categoryBits))
            return false;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        return !a || !b || LayersMeet(*a, *b);
    }

    // Static triggers are kept in one tree per contact category, so a shape that cannot meet a
    // category (a hero walking through a crowd of enemies) never searches that crowd.
    struct TriggerTree {
        std::uint16_t category = 0;
        b2DynamicTree tree;
    };

    std::size_t TreeFor(std::uint16_t category) {
        for (std::size_t i = 0; i < triggerTrees.size(); ++i)
            if (triggerTrees[i]->category == category) return i;
        triggerTrees.push_back(std::make_unique<TriggerTree>());
        triggerTrees.back()->category = category;
        return triggerTrees.size() - 1;
    }

    void Insert(std::size_t slot) {
        StaticTrigger& t = triggers[slot];
        t.tree = TreeFor(t.collider->filter_.category);
        t.proxy = triggerTrees[t.tree]->tree.CreateProxy(t.fat, reinterpret_cast<void*>(slot));
    }

    void Remove(const StaticTrigger& t) { triggerTrees[t.tree]->tree.DestroyProxy(t.proxy); }

    bool Holds(const Collider2D& c) const {
        return c.staticTrigger_ && c.worldIndex_ < triggers.size() && triggers[c.worldIndex_].collider == &c;
    }

    const StaticTrigger& TriggerOf(const b2DynamicTree& tree, int32 proxy) const {
        return triggers[reinterpret_cast<std::uintptr_t>(tree.GetUserData(proxy))];
    }

    // Calls f(trigger) for every static trigger whose bounds meet `box`, in the trees of the
    // categories with a bit in `categories`, until f returns false.
    template <class F>
    void QueryTriggers(const b2AABB& box, std::uint16_t categories, F f) const {
        struct Callback {
            const Impl& m;
            const b2DynamicTree& tree;
            const b2AABB& box;
            F& f;
            bool stopped = false;
            bool QueryCallback(int32 proxy) {
                const StaticTrigger& t = m.TriggerOf(tree, proxy);
                stopped = b2TestOverlap(t.box, box) && !f(t);
                return !stopped;
            }
        };
        for (const auto& tree : triggerTrees) {
            if (!(tree->category & categories)) continue;
            Callback callback{*this, tree->tree, box, f};
            tree->tree.Query(&callback, box);
            if (callback.stopped) return;
        }
    }

    b2World world;
    std::vector<Rigidbody2D*> bodies;    // every Rigidbody2D that has a Box2D body
    std::vector<Collider2D*> colliders;  // every collider whose shape is in the world
    std::vector<Collider2D*> rebuildScratch;
    std::unordered_map<std::uint64_t, TriggerPair> pairs;
    std::vector<TriggerEvent> pending;      // raised by Box2D, delivered after the next step
    std::vector<TriggerEvent> dispatching;  // being delivered now
    // Every static trigger in the world, by slot (a collider's worldIndex_; the tree's user data).
    // A free slot has no collider; slots are reused, so the array stays as long as the crowd.
    std::vector<StaticTrigger> triggers;
    std::vector<std::size_t> freeTriggers;
    std::vector<std::unique_ptr<TriggerTree>> triggerTrees;
    // Static-trigger overlaps going on, by pair key: the check that last saw each.
    std::unordered_map<std::uint64_t, std::uint32_t> triggerTouches;
    std::uint32_t touchCheck = 0;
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
    for (Impl::StaticTrigger& t : impl_->triggers) {
        if (!t.collider) continue;
        t.collider->staticTrigger_ = false;
        t.collider->world_ = nullptr;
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

void PhysicsWorld::AddStaticTrigger(Collider2D& collider, const b2Shape& shape) {
    Impl& m = *impl_;
    std::size_t slot = m.triggers.size();
    if (m.freeTriggers.empty()) {
        m.triggers.emplace_back();
    } else {
        slot = m.freeTriggers.back();
        m.freeTriggers.pop_back();
    }
    Impl::StaticTrigger& t = m.triggers[slot];
    t.collider = &collider;
    if (shape.GetType() == b2Shape::e_circle)
        t.shape = static_cast<const b2CircleShape&>(shape);
    else
        t.shape = static_cast<const b2PolygonShape&>(shape);
    b2Transform at;
    at.Set(b2Vec2(collider.syncedPosition_.x, collider.syncedPosition_.y),
           collider.syncedRotation_ * kDeg2Rad);
    t.fat.lowerBound = t.fat.upperBound = at.p;  // an empty box: Place grows one
    t.Place(at);
    m.Insert(slot);
    collider.staticTrigger_ = true;
    collider.worldIndex_ = slot;
}

// Its overlaps end at the next check, which finds it no more.
void PhysicsWorld::RemoveStaticTrigger(Collider2D& collider) {
    Impl& m = *impl_;
    const std::size_t slot = collider.worldIndex_;
    if (!m.Holds(collider)) return;
    m.Remove(m.triggers[slot]);
    m.triggers[slot].collider = nullptr;
    m.freeTriggers.push_back(slot);
    collider.staticTrigger_ = false;
}

void PhysicsWorld::RefileStaticTrigger(const Collider2D& collider) {
    Impl& m = *impl_;
    if (!m.Holds(collider)) return;
    m.Remove(m.triggers[collider.worldIndex_]);
    m.Insert(collider.worldIndex_);
}

bool PhysicsWorld::StaticTriggerContains(const Collider2D& collider, Vec2 point) const {
    const Impl::StaticTrigger& t = impl_->triggers[collider.worldIndex_];
    return t.Shape()->TestPoint(t.xf, b2Vec2(point.x, point.y));
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    SyncBodies(dt);
    int substeps = static_cast<int>(std::ceil(dt / maxSubstep_ - 1e-4f));
    substeps = std::clamp(substeps, 1, kMaxSubsteps);
    const float h = dt / static_cast<float>(substeps);
    for (int i = 0; i < substeps; ++i) {
        TouchStaticTriggers();
        impl_->world.Step(h, impl_->velocityIterations, impl_->positionIterations);
    }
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
    Impl::Place to;
    for (Collider2D* c : impl_->colliders) {
        const Impl::Since since = Impl::Resync(*c, c->ownBody_ != nullptr, to);
        if (since == Impl::Since::Rescaled)
            rebuild.push_back(c);  // rebuilt below: a rebuild reorders this list
        else if (since == Impl::Since::Moved)
            c->ownBody_->SetTransform(to.position, to.angle);
    }
    // Static triggers take their transforms, as a static body's shape would.
    Impl& m = *impl_;
    for (Impl::StaticTrigger& trigger : m.triggers) {
        Collider2D* c = trigger.collider;
        if (!c) continue;
        const Impl::Since since = Impl::Resync(*c, true, to);
        if (since == Impl::Since::Rescaled) {
            rebuild.push_back(c);
        } else if (since == Impl::Since::Moved) {
            b2Transform at;
            at.Set(to.position, to.angle);
            if (trigger.Place(at))
                m.triggerTrees[trigger.tree]->tree.MoveProxy(trigger.proxy, trigger.fat, b2Vec2_zero);
        }
    }
    for (Collider2D* c : rebuild) c->Refresh();
}

// What Box2D does for a static sensor at the start of a step: every dynamic body's shape that
// overlaps a static trigger (skin included) makes or keeps its pair, and pairs no longer found end.
void PhysicsWorld::TouchStaticTriggers() {
    Impl& m = *impl_;
    if (m.triggers.size() == m.freeTriggers.size() && m.triggerTouches.empty()) return;
    const std::uint32_t check = ++m.touchCheck;
    for (Rigidbody2D* rb : m.bodies) {
        const b2Body* body = rb->body_;
        if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
        const b2Transform& xf = body->GetTransform();
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            Collider2D* other = ColliderOf(const_cast<b2Fixture*>(fixture));
            const b2Filter& filter = fixture->GetFilterData();
            if (!other) continue;
            const b2Shape* shape = fixture->GetShape();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                m.QueryTriggers(fixture->GetAABB(child), filter.maskBits, [&](const Impl::StaticTrigger& t) {
                    Collider2D& trigger = *t.collider;
                    if (!Impl::FiltersMeet(trigger.filter_, filter)) return true;
                    const std::uint64_t key = PairKey(trigger.serial_, other->serial_);
                    const auto touch = m.triggerTouches.find(key);
                    const bool going = touch != m.triggerTouches.end();
                    // Layers are read when two first meet, as the contact filter reads them.
                    if (!going && !m.LayersMeet(trigger, *other)) return true;
                    if (!b2TestOverlap(t.Shape(), 0, shape, child, t.xf, xf)) return true;
                    if (going) {
                        touch->second = check;
                    } else {
                        m.triggerTouches.emplace(key, check);
                        m.Began(trigger, *other);
                    }
                    return true;
                });
            }
        }
    }
    for (auto it = m.triggerTouches.begin(); it != m.triggerTouches.end();) {
        if (it->second == check) {
            ++it;
            continue;
        }
        m.Ended(it->first);
        it = m.triggerTouches.erase(it);
    }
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
            CircleTouches(fixture.GetShape(), fixture.GetBody()->GetTransform(), c, radius))
            results.push_back(collider);
        return true;
    });
    impl_->world.QueryAABB(&query, box);
    impl_->QueryTriggers(box, categoryMask, [&](const Impl::StaticTrigger& t) {
        Collider2D* collider = t.collider;
        if ((collider->filter_.category & categoryMask) &&
            LayerMatches(collider->gameObject().layer, layerMask) &&
            CircleTouches(t.Shape(), t.xf, c, radius))
            results.push_back(collider);
        return true;
    });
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
            CircleTouches(fixture.GetShape(), fixture.GetBody()->GetTransform(), c, radius)) {
            found = collider;
            return false;
        }
        return true;
    });
    impl_->world.QueryAABB(&query, box);
    if (found) return found;
    impl_->QueryTriggers(box, 0xffff, [&](const Impl::StaticTrigger& t) {
        if (!LayerMatches(t.collider->gameObject().layer, layerMask) ||
            !CircleTouches(t.Shape(), t.xf, c, radius))
            return true;
        found = t.collider;
        return false;
    });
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
    if (found) return found;
    impl_->QueryTriggers(box, 0xffff, [&](const Impl::StaticTrigger& t) {
        if (!LayerMatches(t.collider->gameObject().layer, layerMask) || !t.Shape()->TestPoint(t.xf, p))
            return true;
        found = t.collider;
        return false;
    });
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
    const b2Vec2 from(origin.x, origin.y), to(end.x, end.y);
    impl_->world.RayCast(&ray, from, to);
    RaycastHit2D hit;
    if (ray.best) {
        hit.collider = ColliderOf(ray.best);
        hit.point = {ray.point.x, ray.point.y};
        hit.normal = {ray.normal.x, ray.normal.y};
        hit.fraction = ray.fraction;
    }
    // The static triggers, clipped to what Box2D hit; a nearer one wins.
    struct TriggerRay {
        const Impl& m;
        const b2DynamicTree& tree;
        std::uint32_t mask;
        RaycastHit2D& hit;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            const Impl::StaticTrigger& t = m.TriggerOf(tree, proxy);
            const Collider2D* c = t.collider;
            b2RayCastOutput out;
            if (!LayerMatches(c->gameObject().layer, mask) || !t.Shape()->RayCast(&out, input, t.xf, 0) ||
                (hit.collider && out.fraction >= hit.fraction))
                return input.maxFraction;
            const b2Vec2 p = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
            hit.collider = t.collider;
            hit.point = {p.x, p.y};
            hit.normal = {out.normal.x, out.normal.y};
            hit.fraction = out.fraction;
            return out.fraction;
        }
    };
    for (const auto& tree : impl_->triggerTrees) {
        b2RayCastInput input;
        input.p1 = from;
        input.p2 = to;
        input.maxFraction = hit.collider ? hit.fraction : 1.0f;
        TriggerRay triggerRay{*impl_, tree->tree, layerMask, hit};
        tree->tree.RayCast(&triggerRay, input);
    }
    if (!hit) return {};
    hit.distance = hit.fraction * distance;
    return hit;
}

}  // namespace engine
