#pragma once
// CanvasGroup: fades and locks a whole UI subtree at once.
//
// alpha multiplies every graphic below it, and multiplies with the groups above it unless
// ignoreParentGroups is set. interactable false makes the subtree's pointer handlers and buttons
// ignore the pointer (it still catches rays, so nothing behind it reacts either). blocksRaycasts
// false makes the subtree transparent to the pointer: rays pass through to what lies behind.
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // The chain stops here: groups above this one no longer affect the subtree.
    bool ignoreParentGroups = false;

    void Awake() override;
    void OnDestroy() override;
};

// The combined effect of every enabled CanvasGroup from `object` up to its canvas root (or to a
// group with ignoreParentGroups). A group on an inactive or disabled component counts for nothing.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);
// Folds one object's groups into the state inherited from its parent (top-down passes).
GroupState ApplyGroups(const GameObject& object, GroupState inherited);
GroupState ApplyGroups(const std::vector<CanvasGroup*>& groups, GroupState inherited);

}  // namespace engine::ui
