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
    d.layer = layer;
    d.order = order;
    d.clipped = clipped;
    d.clipMin = clip.min;
    d.clipMax = clip.max;
    list->Add(d);
}

float GraphicDraw::PixelScale() const {
    float sx = std::sqrt(toCanvas.a * toCanvas.a + toCanvas.b * toCanvas.b);
    float sy = std::sqrt(toCanvas.c * toCanvas.c + toCanvas.d * toCanvas.d);
    return std::max(sx, sy) * (view ? view->PixelsPerUnit() : 1.0f);
}

Vec2 GraphicDraw::ToTarget(Vec2 local) const {
    Vec2 p = toCanvas.Apply(local);
    if (view) return view->WorldToTarget({p.x, p.y, 0});
    return CanvasToTarget(p, canvasHeight);
}

Color Graphic::DisplayColor() const {
    Color c = color_;
    if (stateDesaturate > 0) {
        float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
        Color g{grey, grey, grey, c.a};
        c = Color::Lerp(c, g, Clamp01(stateDesaturate));
    }
    return c * stateTint;
}

RectTransform& Graphic::rectTransform() const {
    if (RectTransform* rt = GetComponent<RectTransform>()) return *rt;
    Log::Warning("UI graphic on {} had no RectTransform; one was added", gameObject().name);
    return gameObject().AddComponent<RectTransform>();
}

bool Graphic::HitTest(Vec2 local) const { return rectTransform().rect().Contains(local); }

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

}  // namespace engine::ui
