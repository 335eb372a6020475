#pragma once
// Pure geometry of images: the textured quads of simple, sliced and filled images in local space.
//
// Positions are local (y up). Texture coordinates follow the renderer: (0, 0) is the texture's
// top-left. Every quad lists top-left, top-right, bottom-right, bottom-left for rectangles; the
// wedges of a radial fill are triangles given as quads whose last two corners coincide, so they
// draw the same whichever diagonal the renderer splits a quad along.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ui/rect_math.h"

namespace engine::ui {

// A region of a texture: uvMin is its top-left, uvMax its bottom-right.
struct UvRect {
    Vec2 uvMin{0, 0}, uvMax{1, 1};
};

// Widths of the four borders of a nine-slice sprite.
struct Borders {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct QuadGeom {
    std::array<Vec2, 4> pos;
    std::array<Vec2, 4> uv;
};

enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
// Fill origins by method. Horizontal: 0 = Left, 1 = Right. Vertical: 0 = Bottom, 1 = Top.
// Radial360: 0 = Bottom, 1 = Right, 2 = Top, 3 = Left (where the sweep starts).
namespace FillOrigin {
constexpr int Left = 0, Right = 1;
constexpr int Bottom = 0, Top = 1;
constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
}  // namespace FillOrigin

// Texture coordinate of a local point, mapping `rect` onto `uv`.
Vec2 PointUv(const Rect& rect, const UvRect& uv, Vec2 p);

QuadGeom SimpleQuad(const Rect& rect, const UvRect& uv);

// The largest rect of the sprite's aspect inside `rect`; leftover space is shared by the pivot.
Rect PreserveAspectRect(const Rect& rect, Vec2 spriteSize, Vec2 pivot);

// Nine-slice: the corners keep their size, edges stretch one way, the centre both ways. `border` is
// left, bottom, right, top in local units; when the rect is too small for two borders they shrink
// together. `uvBorder` is the same borders as fractions of the sprite (left, bottom, right, top).
std::vector<QuadGeom> SlicedQuads(const Rect& rect, const UvRect& uv, const Borders& border,
                                  const Borders& uvBorder, bool fillCenter);

// The visible part of a filled image; amount is clamped to [0, 1]. Radial fills sweep clockwise
// when `clockwise`, with angles measured in the rect's normalised square, so an amount of 0.25
// always covers a quarter of the area.
std::vector<QuadGeom> FilledQuads(const Rect& rect, const UvRect& uv, FillMethod method, int origin,
                                  float amount, bool clockwise);

// Area of a quad polygon (shoelace); what the fill tests measure.
float QuadArea(const QuadGeom& q);

}  // namespace engine::ui
