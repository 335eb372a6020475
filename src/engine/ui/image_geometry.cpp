/*
 * Computes the quads, as positions with matching texture coordinates, for plain, nine-slice and
 * partly filled images, along with aspect fitting and quad area. The functions keep no state
 * between calls. Positions have y up while texture v runs down, so the mappings flip the vertical
 * axis.
 */
#include "engine/ui/image_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Interpolates p's place in the rect into the uv range. In a rect from (0, 0) to (200, 100) with
// uv 0 to 1, the point (50, 100) gives (0.25, 0). A side of zero length falls back to uvMin on
// that axis instead of dividing by zero.
Vec2 PointUv(const Rect& rect, const UvRect& uv, Vec2 p) {
    float fx = rect.width() != 0 ? (p.x - rect.min.x) / rect.width() : 0;
    float fy = rect.height() != 0 ? (rect.max.y - p.y) / rect.height() : 0;  // texture v runs down
    return {uv.uvMin.x + fx * (uv.uvMax.x - uv.uvMin.x), uv.uvMin.y + fy * (uv.uvMax.y - uv.uvMin.y)};
}

namespace {

QuadGeom RectQuad(const Rect& r, const UvRect& uv) {
    QuadGeom q;
    // Corners run top left, top right, bottom right, bottom left. Image::Populate reads corners 3
    // and 1 as minimum and maximum, so the order must not change.
    q.pos = {Vec2{r.min.x, r.max.y}, r.max, Vec2{r.max.x, r.min.y}, r.min};
    q.uv = {uv.uvMin, Vec2{uv.uvMax.x, uv.uvMin.y}, uv.uvMax, Vec2{uv.uvMin.x, uv.uvMax.y}};
    return q;
}

QuadGeom Triangle(const Rect& rect, const UvRect& uv, Vec2 a, Vec2 b, Vec2 c) {
    QuadGeom q;
    // Repeating the last corner makes a quad with the area of the triangle, so fans can use the
    // same type as rectangles.
    q.pos = {a, b, c, c};
    q.uv = {PointUv(rect, uv, a), PointUv(rect, uv, b), PointUv(rect, uv, c), PointUv(rect, uv, c)};
    return q;
}

// The point of the rect's boundary in direction `degrees` from its centre, in normalised space.
Vec2 BoundaryPoint(const Rect& r, float degrees) {
    float rad = degrees * kDeg2Rad;
    float dx = std::cos(rad), dy = std::sin(rad);
    // Dividing by the larger component pushes the direction out to the edge of a square, which is
    // then stretched to the rect. So 45 degrees meets the top right corner whatever the
    // proportions.
    float m = std::max(std::fabs(dx), std::fabs(dy));
    Vec2 c = r.center();
    return {c.x + dx / m * r.width() * 0.5f, c.y + dy / m * r.height() * 0.5f};
}

float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign of its input, so -90 needs the added turn to become 270.
    return d < 0 ? d + 360.0f : d;
}

}  // namespace

QuadGeom SimpleQuad(const Rect& rect, const UvRect& uv) {
    return RectQuad(rect, uv);
}

Rect PreserveAspectRect(const Rect& rect, Vec2 spriteSize, Vec2 pivot) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width() <= 0 || rect.height() <= 0) return rect;
    float spriteAspect = spriteSize.x / spriteSize.y;
    float rectAspect = rect.width() / rect.height();
    Rect r = rect;
    if (spriteAspect > rectAspect) {
        float h = rect.width() / spriteAspect;
        // The pivot shares out the spare space: a 2:1 sprite in a 100 by 100 rect is 50 high, and
        // pivot.y 0.5 leaves 25 below it, while 0 puts it at the bottom.
        r.min.y = rect.min.y + (rect.height() - h) * pivot.y;
        r.max.y = r.min.y + h;
    } else {
        float w = rect.height() * spriteAspect;
        r.min.x = rect.min.x + (rect.width() - w) * pivot.x;
        r.max.x = r.min.x + w;
    }
    return r;
}

std::vector<QuadGeom> SlicedQuads(const Rect& rect, const UvRect& uv, const Borders& border,
                                  const Borders& uvBorder, bool fillCenter) {
    Borders b = border;
    // Too small for both borders: shrink them together so the corners still meet.
    if (b.left + b.right > rect.width() && b.left + b.right > 0) {
        // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each. The texture shares
        // stay as they were, so the corners are squeezed, not cropped.
        float k = rect.width() / (b.left + b.right);
        b.left *= k;
        b.right *= k;
    }
    if (b.bottom + b.top > rect.height() && b.bottom + b.top > 0) {
        float k = rect.height() / (b.bottom + b.top);
        b.bottom *= k;
        b.top *= k;
    }
    const float xs[4] = {rect.min.x, rect.min.x + b.left, rect.max.x - b.right, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + b.bottom, rect.max.y - b.top, rect.max.y};
    const float du = uv.uvMax.x - uv.uvMin.x, dv = uv.uvMax.y - uv.uvMin.y;
    const float us[4] = {uv.uvMin.x, uv.uvMin.x + uvBorder.left * du, uv.uvMax.x - uvBorder.right * du,
                         uv.uvMax.x};
    // Texture v grows downwards: the bottom row of the rect samples the bottom of the texture.
    const float vs[4] = {uv.uvMax.y, uv.uvMax.y - uvBorder.bottom * dv, uv.uvMin.y + uvBorder.top * dv,
                         uv.uvMin.y};
    std::vector<QuadGeom> out;
    out.reserve(9);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            Rect cell{{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}};
            // Drops cells left empty by zero borders or by borders that use up the whole side.
            if (cell.width() <= 0 || cell.height() <= 0) continue;
            // Rows count upwards while vs falls, so the cell's upper edge, row + 1, supplies the
            // smaller v.
            UvRect cuv{{us[col], vs[row + 1]}, {us[col + 1], vs[row]}};
            out.push_back(RectQuad(cell, cuv));
        }
    }
    return out;
}

std::vector<QuadGeom> FilledQuads(const Rect& rect, const UvRect& uv, FillMethod method, int origin,
                                  float amount, bool clockwise) {
    std::vector<QuadGeom> out;
    amount = Clamp01(amount);
    if (amount <= 0 || rect.width() <= 0 || rect.height() <= 0) return out;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        Rect r = rect;
        if (method == FillMethod::Horizontal) {
            float w = rect.width() * amount;
            // Any origin other than Right fills from the left; likewise below, any other than Top
            // fills from the bottom.
            if (origin == FillOrigin::Right)
                r.min.x = rect.max.x - w;
            else
                r.max.x = rect.min.x + w;
        } else {
            float h = rect.height() * amount;
            if (origin == FillOrigin::Top)
                r.min.y = rect.max.y - h;
            else
                r.max.y = rect.min.y + h;
        }
        // Taking uv at the cut rect's own corners crops the texture: a quarter filled from the
        // left shows u from 0 to 0.25.
        UvRect part{PointUv(rect, uv, {r.min.x, r.max.y}), PointUv(rect, uv, {r.max.x, r.min.y})};
        out.push_back(RectQuad(r, part));
        return out;
    }
    // Radial: a fan from the centre through the boundary, with a vertex at every corner passed.
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float span = amount * 360.0f;
    const float dir = clockwise ? -1.0f : 1.0f;
    std::vector<float> offsets{0};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Angle travelled from the start to this corner in the sweep direction. From -90
        // clockwise, the corner at 225 lies at -315, wrapped to 45. With amount 0.5 the span is
        // 180, so the corners at 45 and 135 are kept and the fan has three triangles.
        float off = Wrap360(dir > 0 ? corner - start : start - corner);
        if (off > 0 && off < span) offsets.push_back(off);
    }
    // Corners are listed counterclockwise, so a clockwise sweep finds them out of order, and the
    // fan needs rising offsets to join neighbours.
    std::sort(offsets.begin(), offsets.end());
    offsets.push_back(span);
    const Vec2 c = rect.center();
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
        Vec2 a = BoundaryPoint(rect, start + dir * offsets[i]);
        Vec2 b = BoundaryPoint(rect, start + dir * offsets[i + 1]);
        out.push_back(Triangle(rect, uv, c, a, b));
    }
    return out;
}

// Uses the shoelace sum over the four edges; the absolute value makes the winding irrelevant, and
// a triangle's repeated corner adds nothing.
float QuadArea(const QuadGeom& q) {
    float s = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& a = q.pos[i];
        const Vec2& b = q.pos[(i + 1) % 4];
        s += a.x * b.y - b.x * a.y;
    }
    return std::fabs(s) * 0.5f;
}

}  // namespace engine::ui
