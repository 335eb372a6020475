#include "engine/render/draw_source.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace engine {

// Registration order is drawing order, so an unregistered source leaves a hole (null) instead of
// shifting the list: with hundreds of sprites and texts coming and going each frame a shifting
// erase would cost a walk per destroy. Holes are squeezed out when they outnumber the live entries
// and whenever the renderer reads the list.
struct DrawSource::SourceList {
    std::vector<DrawSource*> slots;
    std::size_t holes = 0;

    static SourceList& Get() {
        static SourceList list;
        return list;
    }

    void Compact() {
        if (holes == 0) return;
        std::size_t kept = 0;
        for (DrawSource* s : slots)
            if (s) {
                s->slot_ = kept;
                slots[kept++] = s;
            }
        slots.resize(kept);
        holes = 0;
    }
};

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
    SourceList& r = SourceList::Get();
    if (r.holes > r.slots.size() / 2) r.Compact();
    slot_ = r.slots.size();
    r.slots.push_back(this);
    registered_ = true;
}

void DrawSource::UnregisterDrawSource() {
    if (!registered_) return;
    SourceList& r = SourceList::Get();
    r.slots[slot_] = nullptr;
    ++r.holes;
    registered_ = false;
}

const std::vector<DrawSource*>& DrawSource::Registered() {
    SourceList& r = SourceList::Get();
    r.Compact();
    return r.slots;
}

}  // namespace engine
