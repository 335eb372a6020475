#pragma once
// How anything drawable takes part in a frame.
//
// A DrawSource registers itself (usually in OnEnable) and unregisters (in OnDisable; the
// destructor unregisters too, so a forgotten call cannot leave a dangling entry). During
// FrameRenderer::Render the renderer makes one pass per enabled camera, in camera order, and a
// final overlay pass with no camera. In each pass it calls Submit on every registered source, in
// registration order, with that pass's RenderView; a source adds the quads it wants drawn in that
// pass (or none) to the list. The renderer then sorts the pass's quads by sorting layer, then
// order, then submission (stable) and draws them over what earlier passes drew.
//
//   - World drawables (sprites, particles, trails) submit in camera passes whose culling mask
//     holds their object's layer: `if (!view.Sees(gameObject())) return;` then project with
//     view.WorldToTarget.
//   - A canvas rendered by a camera submits only in that camera's pass (view.camera == its
//     camera); a canvas with no camera submits in the overlay pass (view.camera == nullptr).
//
// Submit runs on the game thread inside Runtime::Step's render phase. It must not create,
// destroy, register or unregister anything; it may create textures through view.textures.
// Headless runtimes have no renderer, so Submit is never called there: simulate in Update and
// keep Submit to turning state into quads.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;
class GameObject;
class TextureCache;

// The size of the render target every frame is drawn into: the UI canvas reference size, in
// target pixels (origin top-left, y down). The window shows it letterboxed (see Viewport).
constexpr int kCanvasWidth = 1080;
constexpr int kCanvasHeight = 1920;

struct RenderView {
    const Camera* camera = nullptr;    // null in the overlay pass
    TextureCache* textures = nullptr;  // always set while Render runs

    // True in a camera pass whose culling mask holds the object's layer.
    bool Sees(const GameObject& object) const;
    // World point to target pixels through this pass's camera (the target centre without one).
    Vec2 WorldToTarget(Vec3 world) const;
    // Target pixels per world unit (1 without a camera).
    float PixelsPerUnit() const;
};

class DrawSource {
public:
    DrawSource() = default;
    DrawSource(const DrawSource&) = delete;
    DrawSource& operator=(const DrawSource&) = delete;
    virtual ~DrawSource();

    // Adds this frame's quads for one pass. See the contract above.
    virtual void Submit(DrawList& list, const RenderView& view) = 0;

    // Idempotent: registering twice keeps one entry at the first position.
    void RegisterDrawSource();
    void UnregisterDrawSource();
    bool drawSourceRegistered() const { return registered_; }

    // Every registered source in registration order (the renderer's iteration order).
    static const std::vector<DrawSource*>& Registered();

private:
    struct SourceList;
    std::size_t slot_ = 0;  // position in the registry while registered
    bool registered_ = false;
};

}  // namespace engine
