/*
 * Puts a collider's shape into the physics world and takes it out again. Attach chooses one of
 * three homes: the body of a Rigidbody2D found on the object or above it, the world's static
 * triggers, or a static body of its own. Detach undoes whichever was chosen. The enable, disable
 * and destroy hooks lead to this pair, and Refresh runs both so that a changed property takes
 * effect. Outside the world the setters just store their value, which the next Attach reads.
 */
#include "engine/physics/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::uint32_t Collider2D::NextSerial() {
    static std::uint32_t next = 0;
    return ++next;
}

// Detach may already have run from a hook; it clears the fields it tests, so a second call does
// nothing.
Collider2D::~Collider2D() {
    Detach();
}

void Collider2D::OnEnable() {
    Attach();
}
void Collider2D::OnDisable() {
    Detach();
}
void Collider2D::OnDestroy() {
    Detach();
}

void Collider2D::SetOffset(Vec2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Warning("Collider2D on {}: offset ({}, {}) is not valid; ignored", gameObject().name, offset.x,
                     offset.y);
        return;
    }
    // Refresh drops and recreates the shape, so an unchanged value stops here.
    if (offset == offset_) return;
    offset_ = offset;
    Refresh();
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // Box2D would keep a running contact solid (or sensor) after the flag flips; a fresh shape makes
    // the pair start over as what it now is.
    Refresh();
}

void Collider2D::SetFilter(Filter filter) {
    if (filter == filter_) return;
    filter_ = filter;
    // The world files static triggers by category, so the new one may belong in another tree.
    // filter_ must already be set, as the refiling reads it.
    if (staticTrigger_) world_->RefileStaticTrigger(*this);
    if (!fixture_) return;
    // Starting from the current data keeps the group index, which is not set here.
    b2Filter data = fixture_->GetFilterData();
    data.categoryBits = filter.category;
    data.maskBits = filter.mask;
    fixture_->SetFilterData(data);  // Box2D re-checks this shape's contacts on the next step
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (staticTrigger_) return world_->StaticTriggerContains(*this, worldPoint);
    return fixture_ && fixture_->TestPoint(b2Vec2(worldPoint.x, worldPoint.y));
}

void Collider2D::Refresh() {
    if (!inWorld()) return;  // built when the collider enters the world
    Detach();
    Attach();
}

// Searches from the collider's own object upwards. A Rigidbody2D without a body, or with
// releasing_ set, is passed over, so the shape can land on one further up.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->body_ && !rb->releasing_) return rb;
    return nullptr;
}

void Collider2D::Attach() {
    if (inWorld() || !isActiveAndEnabled()) return;
    // Detach leaves world_ set, so a collider that is enabled again returns to the same world
    // without a new lookup.
    PhysicsWorld* world = world_ ? world_ : CurrentPhysicsWorld();
    if (!world) return;
    const Transform& t = transform();
    const Vec3 position = t.position();
    const float rotation = t.rotation();
    const Vec3 scale = t.lossyScale();
    // Checked before any member changes, so a rejected collider has nothing to undo.
    if (!Finite(position) || !std::isfinite(rotation) || !Finite(scale)) {
        Log::Error(
            "Collider2D on {}: transform ({}, {}) rotation {} scale ({}, {}) is not valid; not in the world",
            gameObject().name, position.x, position.y, rotation, scale.x, scale.y);
        return;
    }
    world_ = world;
    Rigidbody2D* rb = FindRigidbody();
    Vec2 originPosition = position.xy();
    float originRotation = rotation;
    if (rb) {
        originPosition = rb->transform().position().xy();
        originRotation = rb->transform().rotation();
    } else {
        // Set before AddStaticTrigger, which places the shape from these two values. A collider on
        // a Rigidbody2D skips them because its body is what gets synced.
        syncedPosition_ = position.xy();
        syncedRotation_ = rotation;
    }
    // The shape in the body's frame: the offset goes through the object's full transform, so parent
    // scales and rotations place it as they place the object's sprite.
    const Vec3 center = t.TransformPoint(Vec3(offset_.x, offset_.y, 0));
    ShapeFrame frame;
    // The world offset from the body is turned back by the body's rotation. With the body at (10,
    // 5) rotated 90 and the centre at (10, 7), the offset (0, 2) becomes (2, 0).
    frame.center =
        RotateZ(Vec3(center.x - originPosition.x, center.y - originPosition.y, 0), -originRotation).xy();
    frame.angle = (rotation - originRotation) * kDeg2Rad;
    frame.scale = {std::fabs(scale.x), std::fabs(scale.y)};
    // The sign is kept because the sync compares this with the signed lossy scale; an absolute
    // value would make a mirrored object look rescaled at each sync.
    builtScale_ = {scale.x, scale.y};
    // A temporary: both the static trigger and the fixture take their own copy, so it can be freed
    // on return.
    const std::unique_ptr<b2Shape> shape = CreateShape(frame);
    if (!rb && isTrigger_) {
        world->AddStaticTrigger(*this, *shape);
        return;
    }
    b2Body* body = nullptr;
    if (rb) {
        body = rb->body_;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(position.x, position.y);
        def.angle = rotation * kDeg2Rad;
        ownBody_ = world->box2d().CreateBody(&def);
        body = ownBody_;
    }
    b2FixtureDef def;
    def.shape = shape.get();
    def.density = 1;
    def.friction = 0.4f;
    def.restitution = 0;
    def.isSensor = isTrigger_;
    def.filter.categoryBits = filter_.category;
    def.filter.maskBits = filter_.mask;
    // The contact callbacks and queries get back from a fixture to its collider through this
    // pointer, so the fixture must not outlive the collider.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    fixture_ = body->CreateFixture(&def);
    world->Register(*this);
    if (rb) {
        rigidbody_ = rb;
        rb->colliders_.push_back(this);
        // Comes after the push, so that the body's collider list already includes this one.
        rb->ApplyMass();
    }
}

void Collider2D::Detach() {
    // Must run while staticTrigger_ is still true, since the world checks the flag before it
    // removes anything.
    if (world_ && staticTrigger_) world_->RemoveStaticTrigger(*this);
    if (world_ && fixture_) {
        // Destroying the fixture ends its touching contacts, and that callback reads this
        // collider's serial_, so the object must still be intact here. If Attach brings the same
        // overlap back before the Exit is delivered, the pair simply goes on.
        world_->Unregister(*this);
        if (ownBody_)
            world_->box2d().DestroyBody(ownBody_);  // and the shape with it
        else if (rigidbody_ && rigidbody_->body_)
            rigidbody_->body_->DestroyFixture(fixture_);
    }
    staticTrigger_ = false;
    fixture_ = nullptr;
    ownBody_ = nullptr;
    if (Rigidbody2D* rb = rigidbody_) {
        rigidbody_ = nullptr;
        std::erase(rb->colliders_, this);
        // The list no longer holds this collider, so the mass is worked out without it.
        rb->ApplyMass();
    }
}

// ---- shapes ----

void BoxCollider2D::SetSize(Vec2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Warning("BoxCollider2D on {}: size ({}, {}) is not valid; ignored", gameObject().name, size.x,
                     size.y);
        return;
    }
    if (size.x < 0 || size.y < 0) {
        Log::Warning("BoxCollider2D on {}: negative size ({}, {}); using its absolute value",
                     gameObject().name, size.x, size.y);
        size = {std::fabs(size.x), std::fabs(size.y)};
    }
    // Compared after the sign is dropped: (-2, 1) on a box of (2, 1) warns but rebuilds nothing.
    if (size == size_) return;
    size_ = size;
    Refresh();
}

std::unique_ptr<b2Shape> BoxCollider2D::CreateShape(const ShapeFrame& frame) const {
    // Box2D takes half extents: width 2 at scale 3 gives 3, and width 0 gives kMinExtent.
    const float hx = std::max(size_.x * 0.5f * frame.scale.x, kMinExtent);
    const float hy = std::max(size_.y * 0.5f * frame.scale.y, kMinExtent);
    auto shape = std::make_unique<b2PolygonShape>();
    shape->SetAsBox(hx, hy, b2Vec2(frame.center.x, frame.center.y), frame.angle);
    return shape;
}

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::Warning("CircleCollider2D on {}: radius {} is not valid; ignored", gameObject().name, radius);
        return;
    }
    if (radius < 0) {
        Log::Warning("CircleCollider2D on {}: negative radius {}; using its absolute value",
                     gameObject().name, radius);
        radius = -radius;
    }
    if (radius == radius_) return;
    radius_ = radius;
    Refresh();
}

std::unique_ptr<b2Shape> CircleCollider2D::CreateShape(const ShapeFrame& frame) const {
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_p.Set(frame.center.x, frame.center.y);
    // A circle cannot stretch, so the larger axis decides: radius 0.5 at scale (2, 3) gives 1.5.
    // The frame's angle is not needed, as turning a circle about its centre changes nothing.
    shape->m_radius = std::max(radius_ * std::max(frame.scale.x, frame.scale.y), kMinExtent);
    return shape;
}

}  // namespace engine
