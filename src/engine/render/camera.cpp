/*
 * Keeps a list of the enabled cameras and converts points between world units and canvas pixels.
 * OnEnable and OnDisable maintain the list; AllCameras filters and sorts a copy of it, and Main
 * picks from that copy. Both conversions take their scale from pixelsPerUnit and their centre from
 * the transform plus viewOffset, so they undo each other in x and y.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
unsigned long long g_enableSerial = 0;
}  // namespace

Camera::~Camera() {
    // Leaves the registry even if nobody disabled the camera, so no dangling pointer stays behind.
    OnDisable();
}

void Camera::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) != r.end()) return;
    enableSerial_ = ++g_enableSerial;
    r.push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

float Camera::SafeSize() const {
    return orthographicSize > 0.001f ? orthographicSize : 0.001f;
}

float Camera::pixelsPerUnit() const {
    // An orthographicSize of 5 makes 1920 pixels cover 10 units, so 192 pixels per unit; SafeSize
    // keeps the divisor above zero.
    return kCanvasHeight / (2.0f * SafeSize());
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    Vec3 c = transform().position() + Vec3{viewOffset.x, viewOffset.y, 0};
    float ppu = pixelsPerUnit();
    return {(world.x - c.x) * ppu + kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (world.y - c.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float z) const {
    Vec3 c = transform().position() + Vec3{viewOffset.x, viewOffset.y, 0};
    float ppu = pixelsPerUnit();
    return {c.x + (screen.x - kCanvasWidth * 0.5f) / ppu, c.y + (kCanvasHeight * 0.5f - screen.y) / ppu, z};
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->gameObject().destroyRequested()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

Camera* Camera::Main() {
    auto all = AllCameras();
    for (Camera* c : all)
        if (c->gameObject().tag == "MainCamera") return c;
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
