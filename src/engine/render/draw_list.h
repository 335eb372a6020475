#pragma once
// The drawing contract between what wants to be drawn (sprites, particles, UI elements, texts) and
// the frame renderer. Drawables add textured quads each frame; the renderer sorts them by sorting
// layer, then order, then submission, and draws them. A headless runtime has no renderer and never
// fills a draw list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;  // owned by the TextureCache (engine/render/texture_cache.h)

// Sorting layers in drawing order.
enum class SortingLayer : std::uint8_t { Default = 0, Game = 1, UI = 2, MoreUI = 3 };

enum class BlendMode : std::uint8_t { Alpha, Additive };

struct DrawVertex {
    Vec2 position;  // target pixels: the canvas render target, y down
    Vec2 uv;        // [0, 1] across the texture
    Color color;
};

struct DrawQuad {
    const Texture* texture = nullptr;  // null draws a solid colour
    DrawVertex v[4];                   // top-left, top-right, bottom-right, bottom-left
    float flash = 0;                   // 0..1: blend the quad towards white (hit flash)
    BlendMode blend = BlendMode::Alpha;
    SortingLayer layer = SortingLayer::Default;
    int order = 0;
    bool clipped = false;              // clip to clipRect (scroll views)
    Vec2 clipMin, clipMax;             // target pixels
};

class DrawList {
public:
    void Add(const DrawQuad& quad) { quads_.push_back(quad); }
    void Clear() { quads_.clear(); }
    const std::vector<DrawQuad>& quads() const { return quads_; }
    std::vector<DrawQuad>& quads() { return quads_; }

private:
    std::vector<DrawQuad> quads_;
};

}  // namespace engine
