#pragma once
// 2D collision shapes. A collider's shape goes on the nearest Rigidbody2D that has a body, on its
// own object or a parent; without one, the collider stands on its own and follows its transform (a
// static body of its own when solid, a static trigger of the world when a trigger: see
// PhysicsWorld). The shape is in the world while the collider is enabled on an active object.
//
// The shape is placed and sized from the transform when it is built: offset and size are in the
// object's local units, scaled by the transform's lossy scale (its absolute value: a mirrored
// object keeps its size). It is rebuilt when offset, size, trigger flag or lossy scale change, or
// on Refresh(). A collider on a child keeps its place on the body until it is rebuilt.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // Centre of the shape in the object's local units.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    // A trigger reports overlaps (OnTriggerEnter2D / OnTriggerExit2D) and is passed through.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // Contact filter: two colliders make contacts (solid or trigger) only when each one's category
    // has a bit in the other's mask, and their layers collide (PhysicsWorld::IgnoreLayerCollision).
    // By default a collider is in category 1 and meets every category. Queries ignore it.
    // Changing it on a collider in the world ends the contacts it no longer makes at the next step
    // (with Exit); pairs it newly allows begin within two steps (Box2D finds them after a step).
    struct Filter {
        std::uint16_t category = 0x0001;
        std::uint16_t mask = 0xffff;
        bool operator==(const Filter&) const = default;
    };
    Filter filter() const { return filter_; }
    void SetFilter(Filter filter);

    // The body the shape is on, or nullptr for a collider standing on its own (or not in the world).
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    // True while the collider has its shape in the world (its body may still be out of the
    // simulation: a disabled or unsimulated Rigidbody2D).
    bool inWorld() const { return fixture_ != nullptr || staticTrigger_; }

    // True when the world point is inside the shape (as of the last sync).
    bool OverlapPoint(Vec2 worldPoint) const;
    // Rebuilds the shape from the transform now.
    void Refresh();

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // Where the shape sits on its body: centre and angle (radians) in the body's frame, and the
    // absolute lossy scale of the collider's object.
    struct ShapeFrame {
        Vec2 center;
        float angle = 0;
        Vec2 scale{1, 1};
    };
    // The shape in its body's frame.
    virtual std::unique_ptr<b2Shape> CreateShape(const ShapeFrame& frame) const = 0;
    // Smallest half extent or radius a shape gets, so degenerate sizes stay valid for Box2D.
    static constexpr float kMinExtent = 0.001f;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    void Attach();
    void Detach();
    Rigidbody2D* FindRigidbody() const;
    static std::uint32_t NextSerial();

    PhysicsWorld* world_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
    Rigidbody2D* rigidbody_ = nullptr;
    bool staticTrigger_ = false;           // in the world's list of static triggers rather than in Box2D
    std::size_t worldIndex_ = 0;           // in the world's list of colliders, or of static triggers
    std::uint32_t serial_ = NextSerial();  // never reused: names the collider in trigger pairs
    Vec2 offset_;
    bool isTrigger_ = false;
    Filter filter_;
    Vec2 builtScale_{1, 1};  // lossy scale the shape was built with (signed)
    Vec2 syncedPosition_;    // own body or static trigger: transform at the last sync
    float syncedRotation_ = 0;
};

class BoxCollider2D : public Collider2D {
public:
    // Width and height in local units, (1, 1) by default. Negative sizes log a warning and are
    // taken as their absolute value; non-finite ones log a warning and are ignored.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    std::unique_ptr<b2Shape> CreateShape(const ShapeFrame& frame) const override;

private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    // Radius in local units, 0.5 by default, scaled by the larger axis of the lossy scale.
    // Negative radii log a warning and are taken as their absolute value; non-finite ones log a
    // warning and are ignored.
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<b2Shape> CreateShape(const ShapeFrame& frame) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
