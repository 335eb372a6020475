#pragma once
// Position, z rotation and scale of a scene object relative to its parent.
#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition;
    float localRotation = 0;  // degrees about z, counter-clockwise
    Vec3 localScale{1, 1, 1};

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // World space, through every parent.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Unit vectors of the object's x and y axes in world space.
    Vec3 right() const;
    Vec3 up() const;

private:
    GameObject& owner_;
};

// Rotates v by degrees about z.
Vec3 RotateZ(Vec3 v, float degrees);

}  // namespace engine
