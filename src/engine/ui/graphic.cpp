/*
 * Turns quads given in a graphic's local space into entries of the DrawList, and supplies what
 * graphics share: display colour, hit testing and the tie to a RectTransform. Quad sends each
 * corner through ToTarget, which goes by way of canvas space, then adds the layer, order and clip
 * of the current pass.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void GraphicDraw::Quad(const Texture* texture, const QuadGeom& q, Color color) const {
    DrawQuad d;
    d.texture = texture;
    for (int i = 0; i < 4; ++i) d.v[i] = {ToTarget(q.pos[i]), q.uv[i], color};
    // Upright rectangles land on whole pixels: neighbouring pieces (the nine parts of a panel) then
    // share exact edges on every renderer, with no hairline seams between them, and texts stay crisp.
    const bool inPixels = !worldSpace || view;
    // Compares neighbouring corners, so it relies on their running around the quad from the top
    // left. Without a view, world-space positions are still world units, and rounding them would
    // distort the shape.
    const bool upright = inPixels && d.v[0].position.y == d.v[1].position.y &&
                         d.v[1].position.x == d.v[2].position.x && d.v[2].position.y == d.v[3].position.y &&
                         d.v[3].position.x == d.v[0].position.x;
    if (upright)
        for (DrawVertex& v : d.v) v.position = {std::nearbyint(v.position.x), std::nearbyint(v.position.y)};
    d.layer = layer;
    d.order = order;
    d.clipped = clipped;
    d.clipMin = clip.min;
    d.clipMax = clip.max;
    list->Add(d);
}

float GraphicDraw::PixelScale() const {
    // Taking vector lengths keeps the scale independent of rotation: a = 0, b = 2 gives 2, just as
    // a = 2, b = 0 does.
    float sx = std::sqrt(toCanvas.a * toCanvas.a + toCanvas.b * toCanvas.b);
    float sy = std::sqrt(toCanvas.c * toCanvas.c + toCanvas.d * toCanvas.d);
    return std::max(sx, sy) * (worldSpace && view ? view->PixelsPerUnit() : 1.0f);
}

Vec2 GraphicDraw::ToTarget(Vec2 local) const {
    Vec2 p = toCanvas.Apply(local);
    if (!worldSpace) return CanvasToTarget(p, canvasHeight);
    return view ? view->WorldToTarget({p.x, p.y, 0}) : p;
}

Color Graphic::DisplayColor() const {
    Color c = color_;
    if (stateDesaturate > 0) {
        float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
        Color g{grey, grey, grey, c.a};
        // Pure red has grey 0.3, so half desaturation gives (0.65, 0.15, 0.15). Alpha is unchanged
        // here, but stateTint can still alter it.
        c = Color::Lerp(c, g, Clamp01(stateDesaturate));
    }
    return c * stateTint;
}

RectTransform& Graphic::rectTransform() const {
    if (RectTransform* rt = GetComponent<RectTransform>()) return *rt;
    Log::Warning("UI graphic on {} had no RectTransform; one was added", gameObject().name);
    return gameObject().AddComponent<RectTransform>();
}

bool Graphic::HitTest(Vec2 local) const {
    return rectTransform().rect().Contains(local);
}

void Graphic::Awake() {
    // Added before AttachToRect, so the graphic has its rect by the time it is attached.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    AttachToRect(*this);
}

void Graphic::OnDestroy() {
    DetachFromRect(*this);
}

}  // namespace engine::ui
