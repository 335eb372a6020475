#pragma once
// The SDL frame renderers. Every frame is drawn into one render target of the canvas size
// (kCanvasWidth x kCanvasHeight); the window renderer then shows it letterboxed, the offscreen
// renderer keeps it for SavePng and ReadTarget. Reading the target, never the window, keeps the
// pixels the same whatever the window's size.
//
// One frame (Render): for each enabled camera in draw order, clear (solid colour cameras) and
// draw the camera pass; then the overlay pass; see engine/render/draw_source.h for who submits
// what. Without any camera the target is cleared to black first.
//
// A renderer initialises SDL's video subsystem for its lifetime and owns the window, the SDL
// renderer and the TextureCache. Create it through WindowRenderer::Create (window_renderer.h) or
// OffscreenRenderer::Create and hand it to Runtime::SetRenderer; drop it before SDL_Quit.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/draw_source.h"
#include "engine/render/texture_cache.h"
#include "engine/resources/shipped_paths.h"
#include "engine/runtime.h"

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The drawing order of a list: indices of its quads sorted by sorting layer, then order, then
// position in the list (stable).
std::vector<std::uint32_t> SortForDrawing(const DrawList& list);

struct RenderStats {
    int passes = 0;         // camera passes plus the overlay pass
    int quads = 0;          // quads submitted in all passes
    int drawnQuads = 0;     // quads left after culling those wholly off the target
    int geometryCalls = 0;  // SDL_RenderGeometry batches
};

class SdlFrameRenderer : public FrameRenderer {
public:
    ~SdlFrameRenderer() override;

    void Render(Scene& scene) override;

    // Writes the last rendered frame as a PNG. False, with an error line, when it cannot.
    bool SavePng(const std::string& path);
    // A copy of the last rendered frame in SDL_PIXELFORMAT_RGBA32; null with an error line on failure.
    SurfacePtr ReadTarget();

    TextureCache& textures() { return *textures_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    const RenderStats& lastStats() const { return stats_; }

protected:
    // Takes ownership of window (may be null for a windowless software renderer) and renderer.
    SdlFrameRenderer(SDL_Window* window, SDL_Renderer* renderer, bool ownsVideo, std::string assetDir);
    bool ready() const { return target_ != nullptr; }
    // After the frame is in the target: the window renderer presents it.
    virtual void Present() {}
    SDL_Texture* target() const { return target_; }

private:
    void DrawPass(const RenderView& view);
    void DrawSorted();
    void FlushBatch();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool ownsVideo_;
    SDL_Texture* target_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    DrawList list_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    bool batchClipped_ = false;
    SDL_Rect batchClip_{};
    RenderStats stats_;
};

// Draws without a visible window: SDL's offscreen video driver (set before video starts) with the
// software renderer, whose read-back is exact.
class OffscreenRenderer final : public SdlFrameRenderer {
public:
    // Null, with an error line, when video cannot start (no offscreen driver, no memory).
    static std::unique_ptr<OffscreenRenderer> Create(std::string assetDir = Shipped().assetDir);

    // Software drawing costs far more than a game step, and a caller that steps many frames to
    // look at one need not pay for the others: while on, a frame is drawn only after DrawNextFrame.
    void SetDrawOnlyWhenAsked(bool on) { drawOnlyWhenAsked_ = on; }
    void DrawNextFrame() { frameAsked_ = true; }

    void Render(Scene& scene) override;

private:
    using SdlFrameRenderer::SdlFrameRenderer;

    bool drawOnlyWhenAsked_ = false;
    bool frameAsked_ = false;
};

}  // namespace engine
