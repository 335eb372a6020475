/*
 * Ties a scene component to one Box2D body and keeps the two in agreement while the component is
 * enabled, changed and destroyed. The fields are the lasting copy of the settings: a setter stores
 * its value and passes it on if a body exists, and CreateBody fills the body definition from the
 * same fields. OnEnable makes the body, or moves the kept one to the transform, before
 * RefreshEnabled puts it into the simulation. Angles are degrees on this side and radians in
 * Box2D.
 */
#include "engine/physics/rigidbody_2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Dynamic leaves the switch by break, so the last return also answers for a value outside the
// enum.
b2BodyType ToBox2D(BodyType type) {
    switch (type) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// With false the detached colliders are not attached anywhere else. If OnDestroy has already
// released everything, the call returns at once.
Rigidbody2D::~Rigidbody2D() {
    Release(false);
}

void Rigidbody2D::OnEnable() {
    if (!body_)
        CreateBody();
    else
        TeleportToTransform();  // the object may have been moved while it was out of the world
    // A body just made already has the right enabled flag; this is for one kept through OnDisable.
    // It follows the teleport so that the body does not re-enter the world at its old place.
    RefreshEnabled();
}

void Rigidbody2D::OnDisable() {
    RefreshEnabled();
}

void Rigidbody2D::OnDestroy() {
    Release(true);
}

// Without a current world this returns with body_ still null; the settings stay in their fields
// and the next OnEnable tries again.
void Rigidbody2D::CreateBody() {
    world_ = CurrentPhysicsWorld();
    if (!world_) return;
    const Transform& t = transform();
    Vec3 p = t.position();
    float r = t.rotation();
    if (!Finite(p.xy()) || !std::isfinite(r)) {
        Log::Error("Rigidbody2D on {}: transform ({}, {}) rotation {} is not valid; body made at the origin",
                   gameObject().name, p.x, p.y, r);
        p = {};
        r = 0;
    }
    b2BodyDef def;
    def.type = ToBox2D(type_);
    def.position.Set(p.x, p.y);
    def.angle = r * kDeg2Rad;
    // The stored velocities already fit the body: the setters refuse them for static bodies,
    // SetBodyType clears them, and a frozen rotation keeps the angular one at 0.
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.fixedRotation = freezeRotation_;
    def.bullet = continuous_;
    def.gravityScale = gravityScale_;
    def.enabled = simulated_ && isActiveAndEnabled();
    // Leads from the Box2D body back to this component, so the body must not outlive it; the
    // destructor's Release sees to that.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    body_ = world_->box2d().CreateBody(&def);
    world_->Register(*this);
    // The synced values take the raw transform, even if it was invalid and the body went to the
    // origin; the body values are read back from Box2D. syncedRotation_ is in degrees and
    // bodyAngle_ in radians, so 90 in one is about 1.571 in the other.
    syncedPosition_ = t.position().xy();
    syncedRotation_ = t.rotation();
    bodyPosition_ = {body_->GetPosition().x, body_->GetPosition().y};
    bodyAngle_ = body_->GetAngle();
    ApplyMass();
    // Colliders that came first have static bodies of their own (or a farther body): move their
    // shapes onto this one.
    for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>())
        if (c->inWorld() && c->rigidbody_ != this && c->FindRigidbody() == this) c->Refresh();
}

void Rigidbody2D::Release(bool reattach) {
    if (!body_ && colliders_.empty()) return;
    // ApplyMass returns at once while this is set, so detaching shapes cannot set the mass of a
    // body about to go.
    releasing_ = true;
    std::vector<Collider2D*> attached;
    // The local list keeps the loop valid whatever happens to colliders_ during Detach, and the
    // reattach loop needs it afterwards.
    attached.swap(colliders_);
    for (Collider2D* c : attached) c->Detach();
    if (world_ && body_) {
        world_->Unregister(*this);
        world_->box2d().DestroyBody(body_);
    }
    body_ = nullptr;
    world_ = nullptr;
    releasing_ = false;
    if (!reattach) return;
    for (Collider2D* c : attached)
        if (c->isActiveAndEnabled()) c->Attach();
}

void Rigidbody2D::RefreshEnabled() {
    if (!body_) return;
    const bool want = simulated_ && isActiveAndEnabled();
    if (body_->IsEnabled() != want) body_->SetEnabled(want);
}

// Box2D works out the mass from the shapes when the type or the fixed rotation changes, so mass_
// has to be put back after that. With shapes giving mass 4 and inertia 2, a mass_ of 1 scales the
// inertia by 1/4 to 0.5. The test for a mass above 0 avoids a division by zero.
void Rigidbody2D::ApplyMass() {
    if (!body_ || releasing_ || type_ != BodyType::Dynamic) return;
    b2MassData data;
    body_->GetMassData(&data);
    // Inertia about the origin grows with the mass at a fixed shape, so it scales by the same ratio.
    if (data.mass > 0) data.I *= mass_ / data.mass;
    data.mass = mass_;
    body_->SetMassData(&data);
}

void Rigidbody2D::TeleportToTransform() {
    if (!body_) return;
    const Transform& t = transform();
    const Vec2 p = t.position().xy();
    const float r = t.rotation();
    syncedPosition_ = p;
    syncedRotation_ = r;
    if (!Finite(p) || !std::isfinite(r)) {
        if (!badTransformLogged_)
            Log::Error(
                "Rigidbody2D on {}: transform ({}, {}) rotation {} is not valid; body left where it was",
                gameObject().name, p.x, p.y, r);
        badTransformLogged_ = true;
        return;
    }
    body_->SetTransform(b2Vec2(p.x, p.y), r * kDeg2Rad);
    // SetTransform does not wake a sleeping body, which could then hang in the air at its new
    // place.
    body_->SetAwake(true);
    bodyPosition_ = p;
    bodyAngle_ = body_->GetAngle();
}

// Returns the test result so that a setter can log and leave before any field has changed.
bool Rigidbody2D::Warn(bool valid, const char* what) const {
    if (!valid) Log::Warning("Rigidbody2D on {}: {} is not valid; ignored", gameObject().name, what);
    return valid;
}

void Rigidbody2D::SetBodyType(BodyType type) {
    if (type == type_) return;
    type_ = type;
    if (type == BodyType::Static) {
        velocity_ = {};
        angularVelocity_ = 0;
    }
    if (!body_) return;
    body_->SetType(ToBox2D(type));
    // SetType drops the body's contacts and makes them again only a step later; setting the
    // transform in place makes the next step find them, so an overlap simply goes on.
    body_->SetTransform(body_->GetPosition(), body_->GetAngle());
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!Warn(std::isfinite(scale), "gravity scale")) return;
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!Warn(Finite(velocity), "velocity")) return;
    if (type_ == BodyType::Static) return;
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    // A velocity set by hand wins over what a running MovePosition would put back.
    if (moveApplied_) velocityBeforeMove_ = velocity;
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Warn(std::isfinite(degreesPerSecond), "angular velocity")) return;
    if (type_ == BodyType::Static) return;
    // Box2D would still turn a fixed-rotation body by an angular velocity set on it.
    if (freezeRotation_) return;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetMass(float mass) {
    if (!Warn(std::isfinite(mass) && mass > 0, "mass")) return;
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::SetDrag(float drag) {
    if (!Warn(std::isfinite(drag) && drag >= 0, "drag")) return;
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!Warn(std::isfinite(drag) && drag >= 0, "angular drag")) return;
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetContinuousCollision(bool continuous) {
    continuous_ = continuous;
    if (body_) body_->SetBullet(continuous);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    // The transform may have moved while the body was out, so the body goes there before it is
    // enabled. If the component is disabled, nothing moves here and OnEnable does the teleport
    // later.
    if (simulated && body_ && !body_->IsEnabled() && isActiveAndEnabled()) TeleportToTransform();
    RefreshEnabled();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (freeze == freezeRotation_) return;
    freezeRotation_ = freeze;
    if (freeze) angularVelocity_ = 0;
    if (!body_) return;
    body_->SetFixedRotation(freeze);  // resets the mass data and the angular velocity
    ApplyMass();
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation();
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (!Warn(Finite(position), "MovePosition target")) return;
    if (type_ == BodyType::Static) {
        Log::Warning("Rigidbody2D on {}: MovePosition on a static body; move its transform instead",
                     gameObject().name);
        return;
    }
    // Only notes the target and leaves the body alone, so position() is the same right after the
    // call.
    moving_ = true;
    moveTarget_ = position;
}

void Rigidbody2D::AddForce(Vec2 force) {
    if (!Warn(Finite(force), "force")) return;
    if (!body_) {
        Log::Warning("Rigidbody2D on {}: AddForce before the body exists (object never active); ignored",
                     gameObject().name);
        return;
    }
    // The last argument wakes a sleeping body, which would otherwise ignore the force.
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (!Warn(Finite(impulse), "impulse")) return;
    if (!body_) {
        Log::Warning("Rigidbody2D on {}: AddImpulse before the body exists (object never active); ignored",
                     gameObject().name);
        return;
    }
    body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

}  // namespace engine
