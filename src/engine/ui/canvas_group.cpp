/*
 * Reduces CanvasGroup components to one GroupState. GroupStateOf climbs from an object to its
 * canvas root, while ApplyGroups extends a state already folded for the parent; both end in Fold,
 * so a top-down pass and a single lookup follow the same rules.
 */
#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void CanvasGroup::Awake() {
    AttachToRect(*this);
}
void CanvasGroup::OnDestroy() {
    DetachFromRect(*this);
}

namespace {
void Fold(const CanvasGroup& g, GroupState& s) {
    if (!g.isActiveAndEnabled()) return;
    // Reset before this group's own values go in: alpha 0.5 below a 0.5 group gives 0.25, or 0.5
    // with the flag set.
    if (g.ignoreParentGroups) s = GroupState{};
    s.alpha *= Clamp01(g.alpha);
    s.interactable = s.interactable && g.interactable;
    s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
}
}  // namespace

GroupState ApplyGroups(const GameObject& object, GroupState s) {
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) Fold(*g, s);
    return s;
}

GroupState ApplyGroups(const std::vector<CanvasGroup*>& groups, GroupState s) {
    for (const CanvasGroup* g : groups) Fold(*g, s);
    return s;
}

GroupState GroupStateOf(const GameObject& object) {
    // Collect the chain up to the canvas root, then fold it top-down so ignoreParentGroups resets
    // exactly what lies above it.
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        const RectTransform* rt = o->GetComponent<RectTransform>();
        // Tested after the push, so groups on the root itself count.
        if (rt && rt->isCanvasRoot()) break;
    }
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = ApplyGroups(**it, s);
    return s;
}

}  // namespace engine::ui
