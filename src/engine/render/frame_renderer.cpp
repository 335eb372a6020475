/*
 * Draws each frame into a fixed canvas-sized texture through SDL and can read that texture back as
 * a surface or PNG. Render makes one pass per camera and a last one without a camera; each pass
 * gathers quads from the registered sources, sorts them, drops or trims what falls outside, and
 * merges neighbours with equal texture, blend mode and clip into one geometry call. The batch
 * fields carry state between append and FlushBatch, so a pass has to end with a flush. The
 * offscreen variant builds its own hidden window and software renderer, and can skip frames nobody
 * asked for.
 */
#include "engine/render/frame_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <numeric>

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// Clamping comes before the narrowing cast: 1.2 becomes 255, where 306 would have wrapped to 50.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(RoundToInt(Clamp01(v) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

SDL_BlendMode ToSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Rounds the two edges and subtracts, rather than rounding the size, so rectangles that share an
// edge still meet: 10.4 to 20.6 becomes 10 to 21, width 11. An inverted rectangle gets size zero
// instead of a negative one.
SDL_Rect ClipRect(const DrawQuad& q) {
    int x0 = RoundToInt(q.clipMin.x), y0 = RoundToInt(q.clipMin.y);
    int x1 = RoundToInt(q.clipMax.x), y1 = RoundToInt(q.clipMax.y);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whether any of the quad can land on the target (or in its clip rectangle).
bool Visible(const DrawQuad& q) {
    float minX = q.v[0].position.x, maxX = minX, minY = q.v[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q.v[i].position.x);
        maxX = std::max(maxX, q.v[i].position.x);
        minY = std::min(minY, q.v[i].position.y);
        maxY = std::max(maxY, q.v[i].position.y);
    }
    float loX = 0, loY = 0, hiX = static_cast<float>(kCanvasWidth), hiY = static_cast<float>(kCanvasHeight);
    if (q.clipped) {
        loX = std::max(loX, q.clipMin.x);
        loY = std::max(loY, q.clipMin.y);
        hiX = std::min(hiX, q.clipMax.x);
        hiY = std::min(hiY, q.clipMax.y);
    }
    // Comparisons are strict, so a quad that only touches an edge is dropped. The last two tests
    // reject an empty clip area: with loX 200 and hiX 100, a quad from 50 to 300 would pass the x
    // tests before them.
    return maxX > loX && minX < hiX && maxY > loY && minY < hiY && loX < hiX && loY < hiY;
}

// Clips an upright rectangle to its clip rectangle on the CPU, exactly (SDL's software renderer
// turns upright quads into scaled blits, and clipping a scaled blit rounds its edges by whole
// source pixels). Quads at an angle keep the SDL clip. False when nothing is left.
bool ClipUpright(DrawQuad& q) {
    const DrawVertex* v = q.v;
    // Two edge patterns are accepted because a quarter turn makes v[0] to v[1] vertical instead of
    // horizontal. The equality is exact; a quad off by a fraction of a pixel returns true with
    // clipped still set and is left to the SDL clip.
    bool upright = (v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                    v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x) ||
                   (v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
                    v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y);
    if (!upright) return true;
    float x0 = std::min({v[0].position.x, v[1].position.x, v[2].position.x}),
          x1 = std::max({v[0].position.x, v[1].position.x, v[2].position.x});
    float y0 = std::min({v[0].position.y, v[1].position.y, v[2].position.y}),
          y1 = std::max({v[0].position.y, v[1].position.y, v[2].position.y});
    if (x1 <= x0 || y1 <= y0) return false;
    // Corners by place: top-left, top-right, bottom-right, bottom-left.
    const DrawVertex* corner[4] = {};
    // Sorts the vertices by where they lie, not by their index, so a turned or mirrored quad keeps
    // each uv and colour with its own corner. A quad whose v[0] lies at the top right fills
    // corner[1] with it.
    for (const DrawVertex& d : q.v) {
        int right = d.position.x == x1 ? 1 : 0, bottom = d.position.y == y1 ? 1 : 0;
        corner[bottom ? (right ? 2 : 3) : (right ? 1 : 0)] = &d;
    }
    for (const DrawVertex* c : corner)
        if (!c) return true;
    float cx0 = std::max(x0, q.clipMin.x), cx1 = std::min(x1, q.clipMax.x);
    float cy0 = std::max(y0, q.clipMin.y), cy1 = std::min(y1, q.clipMax.y);
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    // Interpolates uv and colour bilinearly at a point inside the old rectangle. For x from 100 to
    // 300 cut at 150, s is 0.25, so a u running from 0 to 1 now starts at 0.25 and the picture is
    // cropped, not squeezed.
    auto at = [&](float x, float y) {
        float s = (x - x0) / (x1 - x0), t = (y - y0) / (y1 - y0);
        auto mix = [&](auto a, auto b, auto c, auto d) {
            return (a * (1 - s) + b * s) * (1 - t) + (d * (1 - s) + c * s) * t;
        };
        DrawVertex out;
        out.position = {x, y};
        out.uv = mix(corner[0]->uv, corner[1]->uv, corner[2]->uv, corner[3]->uv);
        const Color& a = corner[0]->color;
        const Color& b = corner[1]->color;
        const Color& c = corner[2]->color;
        const Color& d = corner[3]->color;
        out.color = {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
                     mix(a.a, b.a, c.a, d.a)};
        return out;
    };
    // All four vertices are computed before the first is stored, because corner points into q.v
    // and an early write would corrupt the later interpolations.
    DrawVertex tl = at(cx0, cy0), tr = at(cx1, cy0), br = at(cx1, cy1), bl = at(cx0, cy1);
    q.v[0] = tl;
    q.v[1] = tr;
    q.v[2] = br;
    q.v[3] = bl;
    // The geometry now ends at the clip edge, so the quad needs no SDL clip and can share a batch
    // with unclipped neighbours.
    q.clipped = false;
    return true;
}
}  // namespace

// Sorts indices and leaves the quads where they are. The indices start in submission order and the
// sort is stable, so quads with equal layer and order keep that order.
std::vector<std::uint32_t> SortForDrawing(const DrawList& list) {
    const auto& quads = list.quads();
    std::vector<std::uint32_t> order(quads.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawQuad& qa = quads[a];
        const DrawQuad& qb = quads[b];
        if (qa.layer != qb.layer) return qa.layer < qb.layer;
        return qa.order < qb.order;
    });
    return order;
}

// Takes ownership of the window and renderer, which the destructor releases even when creating the
// target failed.
SdlFrameRenderer::SdlFrameRenderer(SDL_Window* window, SDL_Renderer* renderer, bool ownsVideo,
                                   std::string assetDir)
    : window_(window), renderer_(renderer), ownsVideo_(ownsVideo) {
    textures_ = std::make_unique<TextureCache>(renderer_, std::move(assetDir));
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kCanvasWidth,
                                kCanvasHeight);
    if (!target_) {
        Log::Error("Could not create the {}x{} render target: {}", kCanvasWidth, kCanvasHeight,
                   SDL_GetError());
        return;
    }
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    // Room for 1024 quads, at four vertices and six indices each; larger batches still grow the
    // vectors.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

SdlFrameRenderer::~SdlFrameRenderer() {
    // Textures go before their renderer, since SDL_DestroyRenderer frees the textures that belong
    // to it, and the renderer goes before its window.
    textures_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlFrameRenderer::Render(Scene& /*scene*/) {
    if (!ready()) return;
    stats_ = {};
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    auto cameras = Camera::AllCameras();
    // Without a camera nothing else would clear the target, and the overlay would be drawn over
    // the previous frame.
    if (cameras.empty()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (const Camera* camera : cameras) {
        // The clear covers the whole target, so a SolidColor camera also wipes what cameras of
        // lower depth drew.
        if (camera->clear == CameraClear::SolidColor) {
            SDL_Color c = ToSdl(camera->backgroundColor.WithAlpha(1));
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
            SDL_RenderClear(renderer_);
        }
        DrawPass(RenderView{camera, textures_.get()});
    }
    DrawPass(RenderView{nullptr, textures_.get()});
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL queues drawing until something needs the pixels; run it now so the frame's cost is paid
    // inside Render and the queue cannot grow across frames that are never presented.
    SDL_RenderFlush(renderer_);
    Present();
}

void SdlFrameRenderer::DrawPass(const RenderView& view) {
    ++stats_.passes;
    // Emptied per pass so that no quad is drawn twice. Sorting therefore works within one pass
    // only: a high layer in an early pass still ends up under a later pass.
    list_.Clear();
    // A copy: the contract forbids registering during Submit, but a copy keeps a broken source from
    // invalidating the walk.
    std::vector<DrawSource*> sources = DrawSource::Registered();
    for (DrawSource* s : sources) s->Submit(list_, view);
    stats_.quads += static_cast<int>(list_.quads().size());
    DrawSorted();
}

void SdlFrameRenderer::DrawSorted() {
    const auto& quads = list_.quads();
    if (quads.empty()) return;
    auto order = SortForDrawing(list_);
    const Texture& white = textures_->White();
    auto append = [&](const DrawQuad& q, SDL_Texture* tex, const Color* overrideColor) {
        SDL_Rect clip = q.clipped ? ClipRect(q) : SDL_Rect{};
        // The rectangles matter only when both the batch and the quad are clipped; unclipped quads
        // always match each other.
        bool sameClip =
            batchClipped_ == q.clipped && (!q.clipped || (clip.x == batchClip_.x && clip.y == batchClip_.y &&
                                                          clip.w == batchClip_.w && clip.h == batchClip_.h));
        // Must run before the batch fields below are overwritten, because FlushBatch draws the
        // collected vertices with the old values.
        if (!vertices_.empty() && (tex != batchTexture_ || q.blend != batchBlend_ || !sameClip)) FlushBatch();
        batchTexture_ = tex;
        batchBlend_ = q.blend;
        batchClipped_ = q.clipped;
        batchClip_ = clip;
        int base = static_cast<int>(vertices_.size());
        for (const DrawVertex& v : q.v) {
            // The override replaces the colour but multiplies the alpha, so a half transparent
            // sprite flashes half as strongly.
            Color c = overrideColor ? overrideColor->WithAlpha(overrideColor->a * v.color.a) : v.color;
            vertices_.push_back(SDL_Vertex{{v.position.x, v.position.y}, ToSdl(c), {v.uv.x, v.uv.y}});
        }
        // Two triangles sharing the top-left to bottom-right diagonal; for the second quad in a
        // batch, base is 4 and the indices are 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    };
    // Declared outside the loop body's inner block because source may point at it until the end of
    // an iteration.
    DrawQuad clippedCopy;
    for (std::uint32_t i : order) {
        const DrawQuad* source = &quads[i];
        if (!Visible(*source)) continue;
        if (source->clipped) {
            clippedCopy = *source;
            if (!ClipUpright(clippedCopy)) continue;
            source = &clippedCopy;
        }
        const DrawQuad& q = *source;
        const Texture* texture = q.texture ? q.texture : &white;
        SDL_Texture* tex = texture->sdl();
        if (!tex) continue;  // its renderer is gone
        ++stats_.drawnQuads;
        float flash = Clamp01(q.flash);
        SDL_Texture* silhouette = q.texture ? q.texture->silhouette() : nullptr;
        if (flash > 0 && !silhouette) {
            // No white copy to draw over it: move the tint towards white instead.
            DrawQuad tinted = q;
            for (auto& v : tinted.v)
                v.color = Color::Lerp(v.color, Color::White().WithAlpha(v.color.a), flash);
            append(tinted, tex, nullptr);
            continue;
        }
        // The white silhouette goes directly over its own quad, before anything sorted later. With
        // flash 0.5 and vertex alpha 0.8 it is drawn at alpha 0.4. The change of texture splits
        // the batch.
        append(q, tex, nullptr);
        if (flash > 0) {
            Color white = Color::White().WithAlpha(flash);
            append(q, silhouette, &white);
        }
    }
    // The last batch has no following quad to trigger its flush; left pending, it would run into
    // the next pass.
    FlushBatch();
}

void SdlFrameRenderer::FlushBatch() {
    if (vertices_.empty()) return;
    if (batchClipped_)
        SDL_RenderSetClipRect(renderer_, &batchClip_);
    else
        SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(batchTexture_, ToSdl(batchBlend_));
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) != 0) {
        // Static, so a failure that repeats every frame is logged once per process. The batch is
        // discarded either way.
        static bool reported = false;
        if (!reported) Log::Error("Drawing failed: {}", SDL_GetError());
        reported = true;
    }
    ++stats_.geometryCalls;
    vertices_.clear();
    indices_.clear();
}

SurfacePtr SdlFrameRenderer::ReadTarget() {
    if (!ready()) {
        Log::Error("There is no rendered frame to read");
        return nullptr;
    }
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("Could not allocate a surface to read the frame: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderTarget(renderer_, target_);
    int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    // Reading uses the bound target, so it is bound just for the call and the window is restored
    // before the result is checked, on failure too.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        Log::Error("Could not read the frame back: {}", SDL_GetError());
        return nullptr;
    }
    return surface;
}

// Saves what the target holds now, without rendering. ReadTarget logs its own failures, so only
// the write error is reported here.
bool SdlFrameRenderer::SavePng(const std::string& path) {
    SurfacePtr surface = ReadTarget();
    if (!surface) return false;
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        Log::Error("Could not write the PNG \"{}\": {}", path, IMG_GetError());
        return false;
    }
    return true;
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(std::string assetDir) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The accelerated renderers of the offscreen driver read back unreliable pixels; the driver
        // with the software renderer below is exact.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // SDL counts subsystem starts, so each failure below gives this one back with a matching quit.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Offscreen rendering unavailable: video did not start: {}", SDL_GetError());
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return nullptr;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // The frame goes to the canvas-sized target; the window only anchors the renderer.
    SDL_Window* window = SDL_CreateWindow("Garrivon offscreen", 0, 0, 108, 192, SDL_WINDOW_HIDDEN);
    if (!window) {
        Log::Error("Offscreen rendering unavailable: no window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Without this hint SDL backs the window surface with an accelerated renderer of its own.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (!renderer) {
        Log::Error("Offscreen rendering unavailable: no software renderer: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Passing true for ownsVideo hands over the video start along with the window and renderer.
    // From here the destructor cleans up, which is why the not-ready return below releases nothing
    // itself.
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer(window, renderer, true, std::move(assetDir)));
    if (!r->ready()) return nullptr;
    return r;
}

// In the draw-only-when-asked mode a request is good for one frame: it is cleared before drawing,
// and later calls return early until the next request.
void OffscreenRenderer::Render(Scene& scene) {
    if (drawOnlyWhenAsked_ && !frameAsked_) return;
    frameAsked_ = false;
    SdlFrameRenderer::Render(scene);
}

}  // namespace engine
