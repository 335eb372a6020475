#pragma once
// A 2D physics body on a scene object. Colliders on the object and on its children (down to the
// next Rigidbody2D) are the body's shapes; see PhysicsWorld for the step and its events.
//
// The Box2D body is made when the component is first enabled on an active object, at the
// transform's world position and rotation, and destroyed with the component. While the component
// is disabled, its object inactive or simulated() false, the body is out of the world (no
// contacts, no queries, no motion) and keeps its velocity. Settings may be changed at any time,
// also before the body exists; they are applied when it is made.
//
// Units: world units, seconds, degrees (rotation, angular velocity), mass in the world's unit.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class BodyType {
    Dynamic,    // moved by velocity, gravity, forces and contacts
    Kinematic,  // moved only by its velocity; pushes dynamic bodies, is not pushed
    Static,     // does not move by itself
};

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    BodyType bodyType() const { return type_; }
    // Changing the type keeps overlaps going (see PhysicsWorld); a static body loses its velocity.
    void SetBodyType(BodyType type);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    // Kinematic, or back to dynamic.
    void SetKinematic(bool kinematic) { SetBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

    // Multiplies the world's gravity for this body (dynamic bodies only); 1 by default.
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);

    // World units per second. Static bodies have none.
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise. Ignored while the rotation is frozen.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // Mass of a dynamic body, 1 by default whatever its shapes; rotational inertia follows the
    // shapes scaled to this mass. Must be above 0.
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular damping (per second); 0 and 0.05 by default. Must not be negative.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // Continuous collision against other moving bodies too, for small fast bodies (Box2D bullet).
    // Continuous collision against static and kinematic bodies is always on; triggers never use it.
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool continuous);

    // False takes the body out of the world without disabling the component.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    // The body does not turn by contacts or angular velocity, and its rotation is not written back.
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // The body's world position and rotation (degrees) as of the last step or sync; the
    // transform's while there is no body.
    Vec2 position() const;
    float rotation() const;

    // Moves the body to `position` over the next step, by a velocity that lasts that step only,
    // so contacts and triggers along the way are found. The latest call before a step wins.
    void MovePosition(Vec2 position);
    // Force in world units: force over the next step; impulse changes the velocity at once.
    // Dynamic bodies only; without a body yet a warning is logged and nothing happens.
    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);

    // Colliders whose shapes are on this body now.
    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class Collider2D;
    friend class PhysicsWorld;

    bool hasBody() const { return body_ != nullptr; }
    void CreateBody();
    // Detaches every collider and destroys the body; colliders still enabled find another home
    // when `reattach` is set (the component goes, its object stays).
    void Release(bool reattach);
    void RefreshEnabled();
    void ApplyMass();
    void TeleportToTransform();
    bool Warn(bool valid, const char* what) const;

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::size_t worldIndex_ = 0;
    std::vector<Collider2D*> colliders_;

    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1;
    Vec2 velocity_;              // applied when the body is made
    float angularVelocity_ = 0;  // degrees per second, likewise
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool continuous_ = false;
    bool simulated_ = true;
    bool freezeRotation_ = false;
    bool releasing_ = false;

    // Transform as last read or written by the sync, to tell moves made by code.
    Vec2 syncedPosition_;
    float syncedRotation_ = 0;
    // Body pose at the last sync, to skip the write-back of bodies that did not move.
    Vec2 bodyPosition_;
    float bodyAngle_ = 0;
    bool badTransformLogged_ = false;

    bool moving_ = false;  // a MovePosition is pending or running this step
    bool moveApplied_ = false;
    Vec2 moveTarget_;
    Vec2 velocityBeforeMove_;
};

}  // namespace engine
