/*
 * Computes child rects for rows, columns and grids from plain values, keeping no state between
 * calls. The linear functions serve both directions with one code path by reading sizes as a main
 * part along the flow and a cross part. For grids, GridDimensions picks a column and row count and
 * UsedCells trims it to what the children occupy; LayoutGrid and PreferredGridSize both run that
 * pair, so placement and fitted size agree.
 */
#include "engine/ui/layout_math.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Depends on ChildAlignment listing its values row by row from the top, three to a row:
// MiddleRight is 5, so 5 % 3 = 2 gives x 1 and 5 / 3 = 1 gives y 0.5. Reordering the enum breaks
// this.
Vec2 AlignmentFactors(ChildAlignment a) {
    int i = static_cast<int>(a);
    static constexpr float kX[3] = {0, 0.5f, 1};
    static constexpr float kY[3] = {1, 0.5f, 0};  // upper row first
    return {kX[i % 3], kY[i / 3]};
}

namespace {

float Main(Vec2 v, bool horizontal) {
    return horizontal ? v.x : v.y;
}
float Cross(Vec2 v, bool horizontal) {
    return horizontal ? v.y : v.x;
}

Rect Inner(const Rect& c, const Padding& p) {
    return {{c.min.x + p.left, c.min.y + p.bottom}, {c.max.x - p.right, c.max.y - p.top}};
}

}  // namespace

// Sizes are settled in a first pass and positions in a second, because the starting offset depends
// on the total.
std::vector<Rect> LayoutLinear(bool horizontal, const Rect& container, const LinearLayoutSettings& s,
                               const std::vector<LayoutItem>& items) {
    const std::size_t n = items.size();
    std::vector<Rect> out(n);
    if (n == 0) return out;
    const Rect inner = Inner(container, s.padding);
    const float availMain = Main(inner.size(), horizontal);
    const float availCross = Cross(inner.size(), horizontal);
    const bool controlMain = horizontal ? s.controlChildWidth : s.controlChildHeight;
    const bool controlCross = horizontal ? s.controlChildHeight : s.controlChildWidth;
    const bool expandMain = horizontal ? s.childForceExpandWidth : s.childForceExpandHeight;
    const bool expandCross = horizontal ? s.childForceExpandHeight : s.childForceExpandWidth;
    const Vec2 align = AlignmentFactors(s.childAlignment);

    std::vector<float> mainSize(n), crossSize(n);
    float total = s.spacing * static_cast<float>(n - 1);
    float weights = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mainSize[i] = std::max(0.0f, Main(items[i].preferred, horizontal));
        total += mainSize[i];
        // Weights count only when the group controls the main axis; otherwise the sum stays 0 and
        // the sharing below is skipped.
        if (controlMain) weights += std::max(Main(items[i].flexible, horizontal), expandMain ? 1.0f : 0.0f);
        float cross = std::max(0.0f, Cross(items[i].preferred, horizontal));
        if (controlCross && (expandCross || Cross(items[i].flexible, horizontal) > 0)) cross = availCross;
        crossSize[i] = cross;
    }
    const float leftover = availMain - total;
    if (controlMain && weights > 0 && leftover > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            float w = std::max(Main(items[i].flexible, horizontal), expandMain ? 1.0f : 0.0f);
            // With 90 left over and weights 1 and 2, the children gain 30 and 60.
            mainSize[i] += leftover * w / weights;
        }
        // The flow is now exactly full, so the cursor starts at 0 and alignment has no effect
        // along it.
        total = availMain;
    }

    // Distance along the flow from the start edge (left, or top for vertical).
    const float flowAlign = horizontal ? align.x : 1 - align.y;
    // When children overflow, this is negative unless flowAlign is 0: 100 available, 140 needed
    // and centred starts at -20, spilling equally past both ends.
    float cursor = (availMain - total) * flowAlign;
    const float crossAlign = horizontal ? align.y : align.x;
    for (std::size_t k = 0; k < n; ++k) {
        // Only the visiting order is reversed; i still indexes the item, so callers can match
        // rects to items by position.
        std::size_t i = s.reverseArrangement ? n - 1 - k : k;
        float crossPos = (availCross - crossSize[i]) * crossAlign;  // from the low edge
        if (horizontal) {
            Vec2 min{inner.min.x + cursor, inner.min.y + crossPos};
            out[i] = Rect::FromMinSize(min, {mainSize[i], crossSize[i]});
        } else {
            float top = inner.max.y - cursor;
            Vec2 min{inner.min.x + crossPos, top - mainSize[i]};
            out[i] = Rect::FromMinSize(min, {crossSize[i], mainSize[i]});
        }
        cursor += mainSize[i] + s.spacing;
    }
    return out;
}

Vec2 PreferredLinearSize(bool horizontal, const LinearLayoutSettings& s,
                         const std::vector<LayoutItem>& items) {
    float main = 0, cross = 0;
    for (const LayoutItem& it : items) {
        main += std::max(0.0f, Main(it.preferred, horizontal));
        cross = std::max(cross, Cross(it.preferred, horizontal));
    }
    if (!items.empty()) main += s.spacing * static_cast<float>(items.size() - 1);
    const float padH = s.padding.left + s.padding.right, padV = s.padding.top + s.padding.bottom;
    return horizontal ? Vec2{main + padH, cross + padV} : Vec2{cross + padH, main + padV};
}

void GridDimensions(const Rect& container, const GridLayoutSettings& s, int count, int& columns, int& rows) {
    const Rect inner = Inner(container, s.padding);
    const int fixed = std::max(1, s.constraintCount);
    auto ceilDiv = [](int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; };
    auto fitting = [](float space, float cell, float gap) {
        float step = cell + gap;
        if (step <= 0) return 1;
        // n cells need n * cell + (n - 1) * gap, hence the gap added to the space: 320 wide with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from being
        // lost to float rounding.
        return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / step)));
    };
    switch (s.constraint) {
        case GridConstraint::FixedColumnCount:
            columns = fixed;
            rows = ceilDiv(count, columns);
            break;
        case GridConstraint::FixedRowCount:
            rows = fixed;
            columns = ceilDiv(count, rows);
            break;
        case GridConstraint::Flexible:
            if (s.startAxis == GridAxis::Horizontal) {
                columns = fitting(inner.width(), s.cellSize.x, s.spacing.x);
                rows = ceilDiv(count, columns);
            } else {
                rows = fitting(inner.height(), s.cellSize.y, s.spacing.y);
                columns = ceilDiv(count, rows);
            }
            break;
    }
}

namespace {

// The columns and rows that actually hold children (a short first row does not widen the block).
void UsedCells(const GridLayoutSettings& s, int count, int columns, int rows, int& usedCols, int& usedRows) {
    // Two children with room for five columns use two, so alignment acts on the width they really
    // take. Rows are then recounted from that: 7 children in 3 columns need (7 + 2) / 3 = 3.
    if (s.startAxis == GridAxis::Horizontal) {
        usedCols = std::clamp(count, 1, std::max(1, columns));
        usedRows = std::max(1, (count + usedCols - 1) / usedCols);
    } else {
        usedRows = std::clamp(count, 1, std::max(1, rows));
        usedCols = std::max(1, (count + usedRows - 1) / usedRows);
    }
}

}  // namespace

std::vector<Rect> LayoutGrid(const Rect& container, const GridLayoutSettings& s, int count) {
    std::vector<Rect> out;
    if (count <= 0) return out;
    int columns = 1, rows = 1, usedCols = 1, usedRows = 1;
    GridDimensions(container, s, count, columns, rows);
    UsedCells(s, count, columns, rows, usedCols, usedRows);
    const Rect inner = Inner(container, s.padding);
    const Vec2 block{usedCols * s.cellSize.x + (usedCols - 1) * s.spacing.x,
                     usedRows * s.cellSize.y + (usedRows - 1) * s.spacing.y};
    const Vec2 align = AlignmentFactors(s.childAlignment);
    const float left = inner.min.x + (inner.width() - block.x) * align.x;
    const float top = inner.max.y - (inner.height() - block.y) * (1 - align.y);
    const bool fromRight = s.startCorner == GridCorner::UpperRight || s.startCorner == GridCorner::LowerRight;
    const bool fromBottom = s.startCorner == GridCorner::LowerLeft || s.startCorner == GridCorner::LowerRight;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int cx, cy;
        if (s.startAxis == GridAxis::Horizontal) {
            cx = i % usedCols;
            cy = i / usedCols;
        } else {
            cx = i / usedRows;
            cy = i % usedRows;
        }
        // Mirroring the index makes a partly filled row start at the chosen corner: with 3
        // columns, child 3 has cx 0, which becomes 2.
        if (fromRight) cx = usedCols - 1 - cx;
        if (fromBottom) cy = usedRows - 1 - cy;
        float x = left + cx * (s.cellSize.x + s.spacing.x);
        float yTop = top - cy * (s.cellSize.y + s.spacing.y);
        // Rows are counted down from top while y points up, so the cell's low corner is one cell
        // height below yTop.
        out.push_back(Rect::FromMinSize({x, yTop - s.cellSize.y}, s.cellSize));
    }
    return out;
}

// In Flexible mode the container decides the line length, by its width when rows fill first and by
// its height when columns do, and the size on the other axis follows from that.
Vec2 PreferredGridSize(const Rect& container, const GridLayoutSettings& s, int count) {
    const float padH = s.padding.left + s.padding.right, padV = s.padding.top + s.padding.bottom;
    if (count <= 0) return {padH, padV};
    int columns = 1, rows = 1, usedCols = 1, usedRows = 1;
    GridDimensions(container, s, count, columns, rows);
    UsedCells(s, count, columns, rows, usedCols, usedRows);
    return {padH + usedCols * s.cellSize.x + (usedCols - 1) * s.spacing.x,
            padV + usedRows * s.cellSize.y + (usedRows - 1) * s.spacing.y};
}

}  // namespace engine::ui
