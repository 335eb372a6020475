#pragma once
// Pure layout maths behind the layout groups: where each child goes inside a container rect.
// Rects are in the container's local space (y up); children are listed in layout order.
#include <cstdint>
#include <vector>

#include "engine/ui/rect_math.h"

namespace engine::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Where a block of children sits inside the padded area when it does not fill it.
enum class ChildAlignment : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// 0 = left/bottom, 0.5 = centre, 1 = right/top.
Vec2 AlignmentFactors(ChildAlignment a);

// What a child asks for along both axes.
struct LayoutItem {
    Vec2 preferred;       // the size the child wants (its current size when nothing says more)
    Vec2 flexible{0, 0};  // share of leftover space when the group expands children (0 = none)
};

struct LinearLayoutSettings {
    Padding padding;
    float spacing = 0;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    // The group sets the children's size on that axis (else each keeps its preferred size).
    bool controlChildWidth = false, controlChildHeight = false;
    // With control on that axis, children grow to fill the space: along the layout axis the
    // leftover is shared by flexible weight (equally when no child is flexible); across it each
    // child takes the full padded size.
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    bool reverseArrangement = false;
};

// Children left to right (horizontal) or top to bottom (vertical).
std::vector<Rect> LayoutLinear(bool horizontal, const Rect& container, const LinearLayoutSettings& s,
                               const std::vector<LayoutItem>& items);
// The container size that fits the children exactly: padding + sizes + spacing on the layout axis,
// padding + the largest child across it.
Vec2 PreferredLinearSize(bool horizontal, const LinearLayoutSettings& s,
                         const std::vector<LayoutItem>& items);

enum class GridCorner : std::uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis : std::uint8_t { Horizontal, Vertical };  // the direction cells fill first
enum class GridConstraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };

struct GridLayoutSettings {
    Padding padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;  // columns or rows for the fixed constraints; values below 1 act as 1
};

// Columns and rows used for `count` children in a container of this width and height.
void GridDimensions(const Rect& container, const GridLayoutSettings& s, int count, int& columns, int& rows);
// Every child gets one cell.
std::vector<Rect> LayoutGrid(const Rect& container, const GridLayoutSettings& s, int count);
// The container size that fits `count` cells, given the width (Flexible measures columns from it).
Vec2 PreferredGridSize(const Rect& container, const GridLayoutSettings& s, int count);

}  // namespace engine::ui
