/*
 * Keeps a UI rectangle and its Transform in step, and holds the list of UI parts on the same
 * object. Reading the rect fetches the parent's rect first, so ancestors are refreshed from the
 * top down, and ends in Sync, which writes localPosition. Setters run Sync before and after their
 * change. Sync works inside const reads because anchored_ and written_ are mutable. Canvas mapping
 * multiplies the refreshed local matrices up to the canvas root.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace engine::ui {

// The same part can arrive twice, from its own Awake and from RectTransform::Awake, so the lists
// refuse duplicates. A component of another type is ignored.
void RectTransform::AttachPart(Component& part) {
    if (auto* g = dynamic_cast<Graphic*>(&part)) {
        if (std::find(parts_.graphics.begin(), parts_.graphics.end(), g) == parts_.graphics.end())
            parts_.graphics.push_back(g);
    } else if (auto* cg = dynamic_cast<CanvasGroup*>(&part)) {
        if (std::find(parts_.groups.begin(), parts_.groups.end(), cg) == parts_.groups.end())
            parts_.groups.push_back(cg);
    } else if (auto* m = dynamic_cast<RectMask*>(&part)) {
        parts_.mask = m;
    } else if (auto* c = dynamic_cast<Canvas*>(&part)) {
        parts_.canvas = c;
    }
}

void RectTransform::DetachPart(Component& part) {
    // For a part of another type the cast gives null, which matches nothing because AttachPart
    // stores no nulls.
    std::erase(parts_.graphics, dynamic_cast<Graphic*>(&part));
    std::erase(parts_.groups, dynamic_cast<CanvasGroup*>(&part));
    // Compared first, so detaching some other mask leaves the registered one in place.
    if (parts_.mask == &part) parts_.mask = nullptr;
    if (parts_.canvas == &part) parts_.canvas = nullptr;
}

void RectTransform::Awake() {
    for (const auto& c : gameObject().components())
        if (c.get() != this) AttachPart(*c);
}

void AttachToRect(Component& part) {
    if (RectTransform* rt = part.GetComponent<RectTransform>()) rt->AttachPart(part);
}

void DetachFromRect(Component& part) {
    if (RectTransform* rt = part.GetComponent<RectTransform>()) rt->DetachPart(part);
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRectNow() const {
    // With an empty parent rect the anchors add nothing: a canvas root's size is its sizeDelta and
    // its localPosition is its anchoredPosition.
    if (canvasRoot_) return {};
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::Sync(const Rect& parent) const {
    // Passing a zero anchoredPosition makes placed.localPosition the bare anchor reference. If
    // that is x 100 and a tween has moved localPosition.x to 130, anchored_.x becomes 30.
    RectPlacement placed = PlaceRect(parent, anchorMin_, anchorMax_, pivot_, {0, 0}, sizeDelta_);
    Vec3& lp = transform().localPosition;
    Vec2 now{lp.x, lp.y};
    // Someone else moved the transform since our last write: their position wins.
    if (!(now == written_)) anchored_ = now - placed.localPosition;
    Vec2 pos = placed.localPosition + anchored_;
    lp.x = pos.x;
    lp.y = pos.y;
    // Stores the exact floats just written, which is what lets the exact comparison above
    // recognise an untouched transform.
    written_ = pos;
    return placed.rect;
}

Rect RectTransform::RefreshUnder(const Rect& parent) const {
    return Sync(canvasRoot_ ? Rect{} : parent);
}

Rect RectTransform::rect() const {
    return Sync(ParentRectNow());
}

Vec2 RectTransform::anchoredPosition() const {
    Sync(ParentRectNow());
    return anchored_;
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Rect parent = ParentRectNow();
    // Takes in a pending outside move under the old anchors. Left to the second Sync, that move
    // would be measured from the new anchor reference and give a different anchoredPosition.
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
    // Without this first Sync, a pending outside move would be found by the second one and
    // overwrite v.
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
    // A zero sizeDelta leaves the bare span between the anchors: in a 200 wide parent with anchors
    // 0 and 1, asking for 150 sets sizeDelta.x to -50.
    Vec2 span = RectSize(parent, anchorMin_, anchorMax_, {0, 0});
    SetSizeDelta(size - span);
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetRectInParent(const Rect& target) {
    SetRectInParent(ParentRectNow(), target);
}

void RectTransform::SetRectInParent(const Rect& parentRect, const Rect& target) {
    const Rect parent = canvasRoot_ ? Rect{} : parentRect;
    Vec2 pos, delta;
    SolveForRect(parent, anchorMin_, anchorMax_, pivot_, target, pos, delta);
    sizeDelta_ = delta;
    // Settles any outside move before anchored_ is assigned, or the last Sync would discard pos.
    // Setting sizeDelta_ earlier does no harm, as the anchor reference does not depend on it.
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
    // LocalMatrix reads localPosition as it stands, so the refresh must come before the first
    // matrix is taken.
    rect();  // brings this and every parent up to date
    Affine2 m = LocalMatrix();
    const RectTransform* node = this;
    while (!node->canvasRoot_) {
        const RectTransform* p = node->parentRect();
        if (!p) break;
        // The parent's matrix goes on the left because the right-hand map is applied first.
        m = p->LocalMatrix() * m;
        node = p;
    }
    // A world canvas hangs off a scene object: its space is the world.
    const Canvas* c = node->parts_.canvas;
    const GameObject* holder = node->gameObject().parent();
    // The walk may also end at a node that merely has no parent rect, so the root flag is tested
    // again here.
    if (node->canvasRoot_ && c && c->renderMode == Canvas::RenderMode::WorldSpace && holder) {
        const Transform& t = holder->transform();
        Vec3 p = t.position(), s = t.lossyScale();
        m = Affine2::TRS({p.x, p.y}, t.rotation(), {s.x, s.y}) * m;
    }
    return m;
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    return MapCorners(LocalToCanvas(), rect());
}

bool RectTransform::CanvasPointToLocal(Vec2 canvasPoint, Vec2& local) const {
    Affine2 inv;
    if (!LocalToCanvas().Inverse(inv)) return false;
    local = inv.Apply(canvasPoint);
    return true;
}

bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
    Vec2 local;
    // The order matters: `local` is unset when the map cannot be inverted, and the && then skips
    // reading it.
    return CanvasPointToLocal(canvasPoint, local) && rect().Contains(local);
}

}  // namespace engine::ui
