#include "engine/ui/canvas.h"

#include <algorithm>
#include <array>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/layers.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
unsigned long long g_enableSerial = 0;

// What a walk carries from a parent to its children.
struct WalkState {
    Affine2 toCanvas;  // parent local -> canvas
    Rect parentRect;   // the parent's rect in its local space
    GroupState group;
    bool clipped = false;
    Rect clip;  // canvas space
};

bool IsEnabledCanvas(const GameObject& o, const Canvas*& out) {
    out = o.GetComponent<Canvas>();
    return out && out->enabled() && o.activeInHierarchy();
}

// The world placement of an object's transform as a 2D map (z ignored).
Affine2 WorldMatrix(const Transform& t) {
    Vec3 p = t.position(), sc = t.lossyScale();
    return Affine2::TRS({p.x, p.y}, t.rotation(), {sc.x, sc.y});
}

// The state a walk starting at `start` inherits from everything above it.
WalkState InheritedState(const GameObject& start, bool world) {
    WalkState s;
    const GameObject* parent = start.parent();
    const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    const RectTransform* self = start.GetComponent<RectTransform>();
    if (self && self->isCanvasRoot()) {
        // A world canvas hangs off a scene object: its root maps through that object's placement.
        if (world && parent) s.toCanvas = WorldMatrix(parent->transform());
        return s;
    }
    if (!prt) return s;
    s.parentRect = prt->rect();
    s.toCanvas = prt->LocalToCanvas();  // world units already for a world canvas
    s.group = GroupStateOf(*parent);
    for (const GameObject* o = parent; o; o = o->parent()) {
        const RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) break;
        const RectMask* m = o->GetComponent<RectMask>();
        if (m && m->isActiveAndEnabled()) {
            Rect r = rt->GetWorldRect();
            s.clip = s.clipped ? Rect::Intersect(s.clip, r) : r;
            s.clipped = true;
        }
        if (rt->isCanvasRoot()) break;
    }
    return s;
}

// Visits `o` and its active subtree in drawing order. visit(object, rect transform, local rect,
// state of this object) is called once per object, after the object's own groups and mask apply.
template <class F>
void Walk(GameObject& o, const WalkState& parent, bool isStart, F& visit) {
    if (!o.activeInHierarchy() || o.destroyRequested()) return;
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return;
    const RectTransform::Parts& parts = rt->parts();
    if (!isStart && parts.canvas && parts.canvas->enabled() && parts.canvas->overrideSorting)
        return;  // draws itself
    WalkState s;
    Rect r = rt->RefreshUnder(parent.parentRect);
    s.toCanvas = parent.toCanvas * rt->LocalMatrix();
    s.parentRect = r;
    s.group = parts.groups.empty() ? parent.group : ApplyGroups(parts.groups, parent.group);
    s.clipped = parent.clipped;
    s.clip = parent.clip;
    if (parts.mask && parts.mask->isActiveAndEnabled()) {
        Rect mr = BoundsOf(MapCorners(s.toCanvas, r));
        s.clip = s.clipped ? Rect::Intersect(s.clip, mr) : mr;
        s.clipped = true;
    }
    visit(o, *rt, r, s);
    // Visitors only read the hierarchy (drawing and raycasts never create or reparent objects).
    const std::vector<GameObject*>& children = o.children();
    for (std::size_t i = 0; i < children.size(); ++i) Walk(*children[i], s, false, visit);
}

}  // namespace

void Canvas::SetSortingLayerName(std::string_view name) {
    sortingLayer = SortingLayerFromName(name);
}

RectTransform& Canvas::rectTransform() const {
    if (RectTransform* rt = GetComponent<RectTransform>()) return *rt;
    return gameObject().AddComponent<RectTransform>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (GameObject* o = gameObject().parent(); o; o = o->parent()) {
        const Canvas* c = nullptr;
        if (IsEnabledCanvas(*o, c)) top = o->GetComponent<Canvas>();
    }
    return top;
}

bool Canvas::isWorldSpace() {
    return rootCanvas()->renderMode == RenderMode::WorldSpace;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        const Canvas* c = nullptr;
        if (IsEnabledCanvas(*o, c)) return false;
    }
    return true;
}

void Canvas::ApplyRootPlacement(bool drawing) {
    RectTransform& rt = rectTransform();
    bool root = isRootCanvas();
    rt.MarkCanvasRoot(root);
    if (!root || renderMode == RenderMode::WorldSpace) return;  // a world canvas keeps its authored rect
    // Anchored at the origin of an empty parent rect: localPosition is the anchored position.
    if (rt.anchorMin() != Vec2{0, 0} || rt.anchorMax() != Vec2{0, 0}) rt.SetAnchors({0, 0}, {0, 0});
    if (rt.pivot() != Vec2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
    if (rt.sizeDelta() != kReferenceSize) rt.SetSizeDelta(kReferenceSize);
    if (rt.anchoredPosition() != kReferenceSize * 0.5f) rt.SetAnchoredPosition(kReferenceSize * 0.5f);
    // Scale and rotation only once the mode is surely screen space: at Awake the object may still be
    // on its way to becoming a (scaled) world canvas.
    if (!drawing) return;
    Transform& t = transform();
    t.localRotation = 0;
    t.localScale = {1, 1, 1};
    rt.visualScale = 1;
}

void Canvas::Awake() {
    rectTransform();  // added when missing
    AttachToRect(*this);
    ApplyRootPlacement(false);
}

void Canvas::OnDestroy() {
    DetachFromRect(*this);
}

void Canvas::OnEnable() {
    ApplyRootPlacement(false);
    enableSerial_ = ++g_enableSerial;
    Register();
    RegisterDrawSource();
}

void Canvas::OnDisable() {
    Unregister();
    UnregisterDrawSource();
}

Canvas::~Canvas() {
    Unregister();
}

// Every unit's health bar and every floating number is a canvas, so entering and leaving the list
// must not cost a search through it. Its order does not matter: InDrawOrder sorts.
void Canvas::Register() {
    if (registryIndex_ != kNotRegistered) return;
    auto& r = Registry();
    registryIndex_ = r.size();
    r.push_back(this);
}

void Canvas::Unregister() {
    if (registryIndex_ == kNotRegistered) return;
    auto& r = Registry();
    Canvas* last = r.back();
    r[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    r.pop_back();
    registryIndex_ = kNotRegistered;
}

void Canvas::Submit(DrawList& list, const RenderView& view) {
    if (!drawsItself()) return;
    if (isWorldSpace()) {
        if (view.camera && view.Sees(gameObject())) BuildQuads(list, view.textures, &view);
        return;
    }
    if (view.camera == worldCamera.Get()) BuildQuads(list, view.textures);
}

void Canvas::BuildQuads(DrawList& list, TextureCache* textures, const RenderView* view) {
    ApplyRootPlacement(true);
    const bool world = isWorldSpace();
    GraphicDraw d;
    d.list = &list;
    d.textures = textures;
    d.layer = sortingLayer;
    d.order = sortingOrder;
    d.canvasHeight = kReferenceSize.y;
    d.worldSpace = world;
    d.view = world ? view : nullptr;
    auto visit = [&](GameObject&, RectTransform& rt, const Rect& rect, const WalkState& s) {
        if (s.group.alpha <= 0) return;
        bool any = false;
        for (Graphic* g : rt.parts().graphics) {
            if (!g->isActiveAndEnabled()) continue;
            if (!any) {
                d.toCanvas = s.toCanvas;
                d.rect = rect;
                d.alpha = s.group.alpha;
                d.clipped = s.clipped;
                if (s.clipped) {
                    // To target pixels (y down); an identity map keeps the corners where they are.
                    GraphicDraw corners = d;
                    corners.toCanvas = Affine2{};
                    std::array<Vec2, 4> c{
                        corners.ToTarget(s.clip.min), corners.ToTarget({s.clip.min.x, s.clip.max.y}),
                        corners.ToTarget(s.clip.max), corners.ToTarget({s.clip.max.x, s.clip.min.y})};
                    d.clip = BoundsOf(c);
                }
                any = true;
            }
            g->Populate(d);
        }
    };
    Walk(gameObject(), InheritedState(gameObject(), world), true, visit);
}

void Canvas::RaycastInto(Vec2 point, std::vector<RaycastResult>& out) {
    if (!raycastEnabled || isWorldSpace()) return;
    ApplyRootPlacement(true);
    std::vector<RaycastResult> hits;  // drawing order
    auto visit = [&](GameObject& o, RectTransform& rt, const Rect&, const WalkState& s) {
        if (!s.group.blocksRaycasts) return;
        if (s.clipped && !s.clip.Contains(point)) return;
        Affine2 inv;
        bool invertible = false;
        for (Graphic* g : rt.parts().graphics) {
            if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
            if (!invertible && !(invertible = s.toCanvas.Inverse(inv))) return;  // collapsed: nothing to hit
            if (!g->HitTest(inv.Apply(point))) continue;
            RaycastResult r;
            r.gameObject = &o;
            r.graphic = g;
            r.canvas = this;
            r.position = point;
            hits.push_back(r);
        }
    };
    Walk(gameObject(), InheritedState(gameObject(), false), true, visit);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) out.push_back(*it);
}

std::vector<Canvas*> Canvas::InDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->drawsItself() && !c->isWorldSpace()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

std::vector<RaycastResult> Canvas::RaycastAll(Vec2 point) {
    std::vector<RaycastResult> out;
    std::vector<Canvas*> order = InDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->RaycastInto(point, out);
    for (std::size_t i = 0; i < out.size(); ++i) out[i].depth = static_cast<int>(i);
    return out;
}

RaycastResult Canvas::Raycast(Vec2 point) {
    std::vector<RaycastResult> all = RaycastAll(point);
    return all.empty() ? RaycastResult{} : all.front();
}

GameObject& CreateUiObject(Scene& scene, std::string name, GameObject* parent) {
    GameObject& o = scene.CreateObject(std::move(name), parent);
    // A health bar under a unit stays on the unit's layer, so the camera that draws the unit draws it.
    o.layer = parent ? parent->layer : Layers::UI;
    o.AddComponent<RectTransform>();
    return o;
}

Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
    GameObject& o = CreateUiObject(scene, std::move(name), nullptr);
    Canvas& c = o.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

}  // namespace engine::ui
