#include "engine/render/draw_source.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
std::vector<DrawSource*>& Registry() {
    static std::vector<DrawSource*> sources;
    return sources;
}
}  // namespace

bool RenderView::Sees(const GameObject& object) const {
    return camera && camera->Sees(object.layer);
}

Vec2 RenderView::WorldToTarget(Vec3 world) const {
    if (camera) return camera->WorldToScreen(world);
    return {world.x + kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - world.y};
}

float RenderView::PixelsPerUnit() const {
    return camera ? camera->pixelsPerUnit() : 1.0f;
}

DrawSource::~DrawSource() {
    UnregisterDrawSource();
}

void DrawSource::RegisterDrawSource() {
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void DrawSource::UnregisterDrawSource() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::find(r.begin(), r.end(), this));
    registered_ = false;
}

const std::vector<DrawSource*>& DrawSource::Registered() {
    return Registry();
}

}  // namespace engine
