#pragma once
// Layout groups: place the active children of their object in a row, a column or a grid.
//
// Groups lay out in LateUpdate (the outermost group of a nest does the whole nest, innermost
// groups first so their fitted sizes are known, then outermost first so inner groups see their
// final rects). Call Rebuild or RebuildTree to lay out at once, e.g. right after adding children.
// Children with a LayoutElement whose ignoreLayout is set, and inactive children, are skipped.
//
// A group places children by anchoredPosition and sizeDelta and keeps their anchors and pivots.
// On axes where it controls child size, a child's preferred size comes from its LayoutElement,
// else from an ILayoutSource (a Text), else 0 (such a child only gets what expansion hands out).
// Elsewhere children keep their current size.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/layout_math.h"

namespace engine::ui {

class RectTransform;

class LayoutGroup : public Component {
public:
    ~LayoutGroup() override;

    Padding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    // Resize the group's own rect to fit its children on that axis (a scroll view's content).
    bool fitContentWidth = false;
    bool fitContentHeight = false;

    // Lays out this group's children now.
    void Rebuild();
    // Lays out every enabled group in root's active subtree. Unless forced, groups already laid
    // out this frame are left alone.
    static void RebuildTree(GameObject& root, bool force = true);

    void OnEnable() final;
    void OnDisable() final;
    void LateUpdate() override;

protected:
    virtual Vec2 PreferredSize(const Rect& container, const std::vector<LayoutItem>& items) const = 0;
    virtual std::vector<Rect> Arrange(const Rect& container, const std::vector<LayoutItem>& items) const = 0;
    // Which axes this group sets child sizes on.
    virtual bool ControlsWidth() const = 0;
    virtual bool ControlsHeight() const = 0;
    // False for groups that size every child alike and never read what children ask for.
    virtual bool UsesChildPreferences() const { return true; }

private:
    std::uint64_t builtFrame_ = ~std::uint64_t{0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool controlChildWidth = false, controlChildHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    bool reverseArrangement = false;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool horizontal) : horizontal_(horizontal) {}
    LinearLayoutSettings Settings() const;
    Vec2 PreferredSize(const Rect& container, const std::vector<LayoutItem>& items) const override;
    std::vector<Rect> Arrange(const Rect& container, const std::vector<LayoutItem>& items) const override;
    bool ControlsWidth() const override { return controlChildWidth; }
    bool ControlsHeight() const override { return controlChildHeight; }

private:
    bool horizontal_;
};

// Children left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Children in cells of one size, filling rows (or columns) from a corner.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

protected:
    GridLayoutSettings Settings() const;
    Vec2 PreferredSize(const Rect& container, const std::vector<LayoutItem>& items) const override;
    std::vector<Rect> Arrange(const Rect& container, const std::vector<LayoutItem>& items) const override;
    bool ControlsWidth() const override { return true; }
    bool ControlsHeight() const override { return true; }
    bool UsesChildPreferences() const override { return false; }
};

}  // namespace engine::ui
