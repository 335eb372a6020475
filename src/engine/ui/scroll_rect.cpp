/*
 * Moves a content rect by writing its anchoredPosition, from drag events, from code and from a
 * step in LateUpdate. A begun drag stores where pointer and content started, and later drag events
 * place the content from those two points. LateUpdate measures the velocity while dragging and,
 * once released, uses it for the glide, the spring or the stop at an edge. Bounds are compared in
 * the viewport's local space, and Offset's correction is added to anchoredPosition unconverted, so
 * both need the same scale and axes.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_math.h"

namespace engine::ui {

namespace {
float& Axis(Vec2& v, int i) {
    return i == 0 ? v.x : v.y;
}
float AxisOf(Vec2 v, int i) {
    return i == 0 ? v.x : v.y;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Affine2 toView;
    // Without an inverse there is no way into the viewport's space, so the content counts as an
    // empty rect.
    if (!v->LocalToCanvas().Inverse(toView)) return {};
    // Content corners go to the canvas, then into the viewport; a rotated content yields the box
    // around its corners.
    return BoundsOf(MapCorners(toView * c->LocalToCanvas(), c->rect()));
}

// Correction that would be needed if the content were first moved by delta. Nothing moves here, so
// callers can test a position before writing it.
Vec2 ScrollRect::Offset(Vec2 delta) const {
    if (movementType == MovementType::Unrestricted || !content) return {0, 0};
    Rect b = ContentBounds();
    if (horizontal) {
        b.min.x += delta.x;
        b.max.x += delta.x;
    }
    if (vertical) {
        b.min.y += delta.y;
        b.max.y += delta.y;
    }
    return ContentOffset(ViewBounds(), b, content->pivot(), horizontal, vertical);
}

void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 now = c->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) c->SetAnchoredPosition(p);
}

Vec2 ScrollRect::normalizedPosition() const {
    Rect view = ViewBounds(), c = ContentBounds();
    Vec2 out;
    for (int i = 0; i < 2; ++i) {
        float hidden = AxisOf(c.size(), i) - AxisOf(view.size(), i);
        float viewMin = AxisOf(view.min, i), contentMin = AxisOf(c.min, i);
        // View 0..100 and content -50..150 hide 100 units, giving 50 / 100 = 0.5. Content that
        // fits hides nothing, so it reports 0 or 1 instead of dividing by zero or less.
        Axis(out, i) = hidden <= 0 ? (viewMin > contentMin ? 1.0f : 0.0f) : (viewMin - contentMin) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    RectTransform* ct = content.Get();
    if (!ct) return;
    Rect view = ViewBounds(), c = ContentBounds();
    Vec2 pos = ct->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
        float hidden = AxisOf(c.size(), i) - AxisOf(view.size(), i);
        // Inverse of normalizedPosition: with 100 units hidden and the view's min at 0, p = 1
        // wants the content's min at -100, which lines up the max edges. Values outside 0..1 are
        // not clamped.
        float wantMin = AxisOf(view.min, i) - AxisOf(p, i) * hidden;
        Axis(pos, i) += wantMin - AxisOf(c.min, i);
    }
    // Both axes are set here whatever horizontal and vertical say: this is a placement by code.
    ct->SetAnchoredPosition(pos);
    velocity_ = {0, 0};
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!content || !v || !isActiveAndEnabled()) return;
    // Measured from the press, not from where the threshold was crossed: the content then stays
    // under the finger instead of lagging by the drag threshold.
    if (!v->CanvasPointToLocal(e.pressPosition, pointerStartLocal_)) return;
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!dragging_ || !content || !v) return;
    Vec2 local;
    if (!v->CanvasPointToLocal(e.position, local)) return;
    // Placed from the drag's start rather than from the last event, so moving the pointer back
    // also takes back the overscroll.
    Vec2 pos = contentStartPosition_ + (local - pointerStartLocal_);
    // Offset works from the current bounds, so it gets the difference between the wanted and the
    // present position.
    Vec2 offset = Offset(pos - content->anchoredPosition());
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Vec2 viewSize = ViewBounds().size();
        // Past an edge the content follows ever more reluctantly.
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity stays, as LateUpdate glides on it from here.
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    // Runs before the bounds are read, so the offset below sees the rebuilt layout.
    LayoutGroup::RebuildTree(c->gameObject(), false);
    const float dt = scene().time().unscaledDeltaTime();
    // dt divides the measured velocity below. Returning here leaves prevPosition_ alone, so a move
    // made meanwhile is reported in the next frame with time.
    if (dt <= 0) return;
    Vec2 offset = Offset({0, 0});
    if (!dragging_ && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
        Vec2 pos = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            if (!(i == 0 ? horizontal : vertical)) {
                Axis(velocity_, i) = 0;
                continue;
            }
            // Past an edge the spring takes the place of inertia on that axis. Its target is the
            // position with the whole offset applied.
            if (movementType == MovementType::Elastic && AxisOf(offset, i) != 0) {
                float speed = AxisOf(velocity_, i);
                float p = AxisOf(pos, i);
                Axis(pos, i) = SmoothDamp(p, p + AxisOf(offset, i), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                Axis(velocity_, i) = speed;
            } else if (inertia) {
                Axis(velocity_, i) = Decelerate(AxisOf(velocity_, i), decelerationRate, dt);
                Axis(pos, i) += AxisOf(velocity_, i) * dt;
            } else {
                Axis(velocity_, i) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // pos is not written yet, so the edge test gets the planned move. Only the axis that
            // hit an edge loses its speed.
            Vec2 back = Offset(pos - c->anchoredPosition());
            pos += back;
            if (back.x != 0) velocity_.x = 0;
            if (back.y != 0) velocity_.y = 0;
        }
        SetContentPosition(pos);
    }
    Vec2 now = c->anchoredPosition();
    if (dragging_ && inertia && hasPrev_) {
        Vec2 measured = (now - prevPosition_) / dt;
        // Moves a share of the way to the newest speed, which evens out jumpy pointer input: about
        // a sixth at 60 frames per second, all of it from dt = 0.1 up.
        velocity_ = velocity_ + (measured - velocity_) * Clamp01(dt * 10);
    }
    // Comparing with the last frame catches moves from drags, code and the spring alike; the first
    // frame only records. A move made by a listener is reported next frame, since now was read
    // before the call.
    if (hasPrev_ && now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = now;
    hasPrev_ = true;
}

}  // namespace engine::ui
