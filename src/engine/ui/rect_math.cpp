/*
 * Implements the geometry that rect transforms are built on: intersecting rects, composing and
 * inverting affine maps, and turning anchors into placements. PlaceRect goes from anchor settings
 * to a rect, and SolveForRect goes back from a wanted rect to those settings. The functions hold
 * no state; MapCorners feeds BoundsOf when a rotated rect needs axis-aligned bounds.
 */
#include "engine/ui/rect_math.h"

#include <cmath>

namespace engine::ui {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    // For x ranges 0..10 and 20..30 this gives min 20, max 10, which the clamps below turn into
    // 20..20. Contains is inclusive, so such a rect still accepts its own min corner.
    Rect r{{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
           {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
    // An empty intersection collapses to a zero-size rect rather than an inverted one.
    if (r.max.x < r.min.x) r.max.x = r.min.x;
    if (r.max.y < r.min.y) r.max.y = r.min.y;
    return r;
}

Affine2 Affine2::TRS(Vec2 translation, float degrees, Vec2 scale) {
    float cs = 1, sn = 0;
    if (degrees != 0) {
        float r = degrees * kDeg2Rad;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
}

bool Affine2::Inverse(Affine2& out) const {
    float det = Determinant();
    // The isfinite test catches NaN, which would slip past the comparison. A uniform scale below
    // about 1e-6 counts as collapsed.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Affine2 r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Uses the inverted linear part computed just above, so it has to come after it.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    // Written last, so `out` may be the very map being inverted.
    out = r;
    return true;
}

Affine2 Affine2::operator*(const Affine2& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

RectPlacement PlaceRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                        Vec2 sizeDelta) {
    RectPlacement p;
    // With a parent 0..200 wide, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the pivot lands at
    // x 100 and the local rect runs from -90 to 90.
    p.localPosition = AnchorReference(parent, anchorMin, anchorMax, pivot) + anchoredPosition;
    p.rect = LocalRect(RectSize(parent, anchorMin, anchorMax, sizeDelta), pivot);
    return p;
}

void SolveForRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, const Rect& target,
                  Vec2& anchoredPosition, Vec2& sizeDelta) {
    Vec2 span{(anchorMax.x - anchorMin.x) * parent.width(), (anchorMax.y - anchorMin.y) * parent.height()};
    // Reverses the PlaceRect sums: a target of 10..190 in a 0..200 parent with anchors 0 and 1
    // gives 180 - 200 = -20.
    sizeDelta = target.size() - span;
    Vec2 pivotAt{target.min.x + pivot.x * target.width(), target.min.y + pivot.y * target.height()};
    anchoredPosition = pivotAt - AnchorReference(parent, anchorMin, anchorMax, pivot);
}

std::array<Vec2, 4> MapCorners(const Affine2& m, const Rect& r) {
    return {m.Apply(r.min), m.Apply({r.min.x, r.max.y}), m.Apply(r.max), m.Apply({r.max.x, r.min.y})};
}

Rect BoundsOf(const std::array<Vec2, 4>& pts) {
    // Starts from a real point, since starting at zero would pull the origin into the bounds.
    Rect r{pts[0], pts[0]};
    for (const Vec2& p : pts) {
        r.min.x = std::min(r.min.x, p.x);
        r.min.y = std::min(r.min.y, p.y);
        r.max.x = std::max(r.max.x, p.x);
        r.max.y = std::max(r.max.y, p.y);
    }
    return r;
}

}  // namespace engine::ui
