#pragma once
// Pure maths of the UI: rectangles, 2D affine maps and the anchor rules of rect transforms.
//
// Conventions used by every UI header:
//   canvas space  reference pixels of the 1080 x 1920 canvas, origin at the BOTTOM-left, y up.
//                 World corners, pointer event positions and "canvas points" are in this space.
//   target pixels what the renderer draws into and Input reports: origin top-left, y down.
//   local space   a rect transform's own frame: origin at its pivot, y up, before its scale and
//                 rotation.
#include <array>

#include "engine/core/math.h"

namespace engine::ui {

// Axis-aligned rectangle, min is the lower-left corner (y up).
struct Rect {
    Vec2 min, max;

    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Vec2 size() const { return {width(), height()}; }
    constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    // Inclusive on every edge, so a point on a shared border hits both neighbours.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    constexpr bool operator==(const Rect&) const = default;

    static constexpr Rect FromMinSize(Vec2 min, Vec2 size) { return {min, min + size}; }
    static Rect Intersect(const Rect& a, const Rect& b);
};

// p' = linear * p + translation. Columns (a, b) and (c, d): x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Scale, then rotate (degrees, counter-clockwise), then translate: how a Transform maps a
    // child's local point into its parent.
    static Affine2 TRS(Vec2 translation, float degrees, Vec2 scale);

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // False (and `out` untouched) when the map collapses space, e.g. a scale of 0.
    bool Inverse(Affine2& out) const;
    Affine2 operator*(const Affine2& rhs) const;  // apply rhs first
};

// Where a child's anchors sit inside the parent rect (parent local space).
constexpr Vec2 AnchorPoint(const Rect& parent, Vec2 anchor) {
    return {parent.min.x + anchor.x * parent.width(), parent.min.y + anchor.y * parent.height()};
}

// The size of a child rect: the span between its anchors plus sizeDelta.
constexpr Vec2 RectSize(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta) {
    return {(anchorMax.x - anchorMin.x) * parent.width() + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parent.height() + sizeDelta.y};
}

// The point of the parent rect that anchoredPosition is measured from: the anchors' reference point
// interpolated by the pivot. The child's pivot sits at AnchorReference + anchoredPosition.
constexpr Vec2 AnchorReference(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
    Vec2 lo = AnchorPoint(parent, anchorMin), hi = AnchorPoint(parent, anchorMax);
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

// A rect of the given size in its own local space, where the pivot is the origin.
constexpr Rect LocalRect(Vec2 size, Vec2 pivot) {
    Vec2 min{-pivot.x * size.x, -pivot.y * size.y};
    return {min, {min.x + size.x, min.y + size.y}};
}

// Everything a rect transform derives from its parent rect, in one place.
struct RectPlacement {
    Vec2 localPosition;  // of the pivot, in parent local space
    Rect rect;           // in the child's local space
};
RectPlacement PlaceRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                        Vec2 sizeDelta);

// The anchoredPosition and sizeDelta that put a child exactly on `target` (a rect in parent local
// space) with the given anchors and pivot; what layout groups use to place children.
void SolveForRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, const Rect& target,
                  Vec2& anchoredPosition, Vec2& sizeDelta);

// Corners of a local rect mapped by m: bottom-left, top-left, top-right, bottom-right.
std::array<Vec2, 4> MapCorners(const Affine2& m, const Rect& r);
// The axis-aligned bounds of mapped points.
Rect BoundsOf(const std::array<Vec2, 4>& pts);

// Canvas space (y up) <-> target pixels (y down) for a canvas of the given height.
constexpr Vec2 CanvasToTarget(Vec2 p, float canvasHeight) {
    return {p.x, canvasHeight - p.y};
}
constexpr Vec2 TargetToCanvas(Vec2 p, float canvasHeight) {
    return {p.x, canvasHeight - p.y};
}

}  // namespace engine::ui
