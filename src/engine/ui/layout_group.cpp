#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

struct Child {
    RectTransform* rt;
    LayoutItem item;
};

// The children a group places, with what each asks for on the axes the group controls.
std::vector<Child> Gather(GameObject& owner, const Rect& container, bool controlW, bool controlH,
                          float innerWidth) {
    std::vector<Child> out;
    for (GameObject* o : owner.children()) {
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        const LayoutElement* le = o->GetComponent<LayoutElement>();
        if (le && le->isActiveAndEnabled() && le->ignoreLayout) continue;
        Child c{rt, {}};
        Vec2 current = rt->RefreshUnder(container).size();
        c.item.preferred = current;
        if (controlW || controlH) {
            ILayoutSource* source = nullptr;
            for (const auto& comp : o->components()) {
                auto* s = dynamic_cast<ILayoutSource*>(comp.get());
                if (s && comp->isActiveAndEnabled()) {
                    source = s;
                    break;
                }
            }
            Vec2 fromSource{0, 0};
            if (source) fromSource = source->PreferredLayoutSize(controlW ? innerWidth : current.x);
            bool useLe = le && le->isActiveAndEnabled();
            if (controlW)
                c.item.preferred.x = useLe && le->preferredWidth >= 0 ? le->preferredWidth : fromSource.x;
            if (controlH)
                c.item.preferred.y = useLe && le->preferredHeight >= 0 ? le->preferredHeight : fromSource.y;
            if (useLe) c.item.flexible = {le->flexibleWidth, le->flexibleHeight};
        }
        out.push_back(c);
    }
    return out;
}

// Every active and enabled group. The per-frame walks look groups up here instead of testing
// each component of a whole UI tree for its type.
std::vector<LayoutGroup*>& EnabledGroups() {
    static std::vector<LayoutGroup*> groups;
    return groups;
}

bool HasGroupAbove(const GameObject& o) {
    const std::vector<LayoutGroup*>& groups = EnabledGroups();
    for (const GameObject* p = o.parent(); p; p = p->parent())
        for (const LayoutGroup* g : groups)
            if (&g->gameObject() == p) return true;
    return false;
}

// Where a group sits in root's subtree: the child index at each level from root down, then the
// group's index among its object's components, so that sorting the keys gives the order of a
// depth-first walk. Empty when the group is outside the subtree or under an object whose destroy
// was asked for.
std::vector<std::size_t> TreeKey(const GameObject& root, const LayoutGroup& group) {
    std::vector<std::size_t> key;
    const GameObject& owner = group.gameObject();
    const auto& components = owner.components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &group) key.push_back(i);
    for (const GameObject* at = &owner;; at = at->parent()) {
        if (at->destroyRequested()) return {};
        if (at == &root) break;
        const GameObject* parent = at->parent();
        if (!parent) return {};
        const auto& siblings = parent->children();
        key.push_back(
            static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// The enabled groups in root's subtree, parents before their children.
std::vector<LayoutGroup*> GroupsUnder(const GameObject& root) {
    std::vector<std::pair<std::vector<std::size_t>, LayoutGroup*>> found;
    for (LayoutGroup* g : EnabledGroups())
        if (std::vector<std::size_t> key = TreeKey(root, *g); !key.empty())
            found.emplace_back(std::move(key), g);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LayoutGroup*> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace

void LayoutGroup::Rebuild() {
    builtFrame_ = scene().time().frameCount();
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect container = rt->rect();
    const float innerWidth = container.width() - padding.left - padding.right;
    const bool asks = UsesChildPreferences();
    std::vector<Child> children =
        Gather(gameObject(), container, asks && ControlsWidth(), asks && ControlsHeight(), innerWidth);
    std::vector<LayoutItem> items;
    items.reserve(children.size());
    for (const Child& c : children) items.push_back(c.item);
    if (fitContentWidth || fitContentHeight) {
        Vec2 want = PreferredSize(container, items);
        Vec2 size = container.size();
        if (fitContentWidth) size.x = want.x;
        if (fitContentHeight) size.y = want.y;
        if (size != container.size()) {
            rt->SetSize(size);
            container = rt->rect();
        }
    }
    std::vector<Rect> rects = Arrange(container, items);
    for (std::size_t i = 0; i < children.size() && i < rects.size(); ++i) {
        // The rects are in this group's local space; a child measures against the same rect.
        children[i].rt->SetRectInParent(container, rects[i]);
    }
}

void LayoutGroup::RebuildTree(GameObject& root, bool force) {
    std::vector<LayoutGroup*> groups = GroupsUnder(root);
    if (groups.empty()) return;
    const std::uint64_t frame = root.scene().time().frameCount();
    if (!force) std::erase_if(groups, [&](LayoutGroup* g) { return g->builtFrame_ == frame; });
    // Innermost first so fitted sizes are known to the outer groups, then outermost first so the
    // inner groups lay out in their final rects.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->Rebuild();
    for (LayoutGroup* g : groups) g->Rebuild();
}

LayoutGroup::~LayoutGroup() {
    std::erase(EnabledGroups(), this);
}

void LayoutGroup::OnEnable() {
    auto& groups = EnabledGroups();
    if (std::find(groups.begin(), groups.end(), this) == groups.end()) groups.push_back(this);
}

void LayoutGroup::OnDisable() {
    std::erase(EnabledGroups(), this);
}

void LayoutGroup::LateUpdate() {
    if (builtFrame_ == scene().time().frameCount() || HasGroupAbove(gameObject())) return;
    RebuildTree(gameObject(), false);
}

LinearLayoutSettings HorizontalOrVerticalLayoutGroup::Settings() const {
    LinearLayoutSettings s;
    s.padding = padding;
    s.spacing = spacing;
    s.childAlignment = childAlignment;
    s.controlChildWidth = controlChildWidth;
    s.controlChildHeight = controlChildHeight;
    s.childForceExpandWidth = childForceExpandWidth;
    s.childForceExpandHeight = childForceExpandHeight;
    s.reverseArrangement = reverseArrangement;
    return s;
}

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(const Rect&, const std::vector<LayoutItem>& items) const {
    return PreferredLinearSize(horizontal_, Settings(), items);
}

std::vector<Rect> HorizontalOrVerticalLayoutGroup::Arrange(const Rect& container,
                                                           const std::vector<LayoutItem>& items) const {
    return LayoutLinear(horizontal_, container, Settings(), items);
}

GridLayoutSettings GridLayoutGroup::Settings() const {
    GridLayoutSettings s;
    s.padding = padding;
    s.cellSize = cellSize;
    s.spacing = spacing;
    s.startCorner = startCorner;
    s.startAxis = startAxis;
    s.childAlignment = childAlignment;
    s.constraint = constraint;
    s.constraintCount = constraintCount;
    return s;
}

Vec2 GridLayoutGroup::PreferredSize(const Rect& container, const std::vector<LayoutItem>& items) const {
    return PreferredGridSize(container, Settings(), static_cast<int>(items.size()));
}

std::vector<Rect> GridLayoutGroup::Arrange(const Rect& container,
                                           const std::vector<LayoutItem>& items) const {
    return LayoutGrid(container, Settings(), static_cast<int>(items.size()));
}

}  // namespace engine::ui
