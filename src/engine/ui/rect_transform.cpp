#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"

namespace engine::ui {

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRectNow() const {
    if (canvasRoot_) return {};
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::Sync(const Rect& parent) const {
    RectPlacement placed = PlaceRect(parent, anchorMin_, anchorMax_, pivot_, {0, 0}, sizeDelta_);
    Vec3& lp = transform().localPosition;
    Vec2 now{lp.x, lp.y};
    // Someone else moved the transform since our last write: their position wins.
    if (!(now == written_)) anchored_ = now - placed.localPosition;
    Vec2 pos = placed.localPosition + anchored_;
    lp.x = pos.x;
    lp.y = pos.y;
    written_ = pos;
    return placed.rect;
}

Rect RectTransform::RefreshUnder(const Rect& parent) const { return Sync(canvasRoot_ ? Rect{} : parent); }

Rect RectTransform::rect() const { return Sync(ParentRectNow()); }

Vec2 RectTransform::anchoredPosition() const {
    Sync(ParentRectNow());
    return anchored_;
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Rect parent = ParentRectNow();
    Sync(parent);
    anchorMin_ = min;
    anchorMax_ = max;
    Sync(parent);
}

void RectTransform::SetPivot(Vec2 v) {
    Rect parent = ParentRectNow();
    Sync(parent);
    pivot_ = v;
    Sync(parent);
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    Rect parent = ParentRectNow();
    Sync(parent);
    anchored_ = v;
    Sync(parent);
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Rect parent = ParentRectNow();
    Sync(parent);
    sizeDelta_ = v;
    Sync(parent);
}

void RectTransform::SetSize(Vec2 size) {
    Rect parent = ParentRectNow();
    Vec2 span = RectSize(parent, anchorMin_, anchorMax_, {0, 0});
    SetSizeDelta(size - span);
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetRectInParent(const Rect& target) {
    Rect parent = ParentRectNow();
    Vec2 pos, delta;
    SolveForRect(parent, anchorMin_, anchorMax_, pivot_, target, pos, delta);
    sizeDelta_ = delta;
    Sync(parent);
    anchored_ = pos;
    Sync(parent);
}

Affine2 RectTransform::LocalMatrix() const {
    const Transform& t = transform();
    return Affine2::TRS({t.localPosition.x, t.localPosition.y}, t.localRotation,
                        {t.localScale.x * visualScale, t.localScale.y * visualScale});
}

Affine2 RectTransform::LocalToCanvas() const {
    rect();  // brings this and every parent up to date
    Affine2 m = LocalMatrix();
    const RectTransform* node = this;
    while (!node->canvasRoot_) {
        const RectTransform* p = node->parentRect();
        if (!p) break;
        m = p->LocalMatrix() * m;
        node = p;
    }
    return m;
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const { return MapCorners(LocalToCanvas(), rect()); }

bool RectTransform::CanvasPointToLocal(Vec2 canvasPoint, Vec2& local) const {
    Affine2 inv;
    if (!LocalToCanvas().Inverse(inv)) return false;
    local = inv.Apply(canvasPoint);
    return true;
}

bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
    Vec2 local;
    return CanvasPointToLocal(canvasPoint, local) && rect().Contains(local);
}

}  // namespace engine::ui
