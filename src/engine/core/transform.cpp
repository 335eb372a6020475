/*
 * Works out world position, rotation and scale by recursing through parent() to the root. Nothing
 * is cached, so a read reflects the ancestors' current local fields and costs more the deeper the
 * object sits. The setters go the other way: they bring a world value into the parent's space and
 * store it locally.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

Vec3 RotateZ(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then move. With scale (2, 1, 1), rotation 90 and position (5, 0, 0),
    // local (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
    Vec3 inParent = localPosition + RotateZ(Vec3::Scale(localScale, local), localRotation);
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    // The outermost parent is undone first, the reverse of TransformPoint.
    Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec3 v = RotateZ(inParent - localPosition, -localRotation);
    auto safe = [](float s) { return s == 0 ? 1e-6f : s; };
    return {v.x / safe(localScale.x), v.y / safe(localScale.y), v.z / safe(localScale.z)};
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    const Transform* p = parent();
    // The sum is not wrapped: 350 under a parent at 20 reads 370.
    return p ? p->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = parent();
    localRotation = p ? worldDegrees - p->rotation() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vec3::Scale(p->lossyScale(), localScale) : localScale;
}

Vec3 Transform::right() const { return RotateZ({1, 0, 0}, rotation()); }
Vec3 Transform::up() const { return RotateZ({0, 1, 0}, rotation()); }

}  // namespace engine
