#include <gtest/gtest.h>

#include <vector>

#include "ui_test_support.h"

namespace ui_test {
namespace {

using R = engine::ui::Rect;

void ExpectRects(const std::vector<R>& got, const std::vector<R>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ExpectNear(got[i].min, want[i].min, 1e-3f, "min");
        ExpectNear(got[i].max, want[i].max, 1e-3f, "max");
    }
}

LayoutItem Item(float w, float h) {
    return {{w, h}, {0, 0}};
}

// A 300 x 100 container whose origin is its lower-left corner.
constexpr R kRow{{0, 0}, {300, 100}};

TEST(LinearLayoutTest, HorizontalWithSpacingAndPadding) {
    LinearLayoutSettings s;
    s.padding = {10, 20, 5, 15};  // left, right, top, bottom
    s.spacing = 8;
    s.childAlignment = ChildAlignment::UpperLeft;
    auto rects = LayoutLinear(true, kRow, s, {Item(50, 40), Item(30, 20), Item(60, 40)});
    // Left edge at 10, each next one after the previous width plus 8; tops at 100 - 5.
    ExpectRects(rects, {{{10, 55}, {60, 95}}, {{68, 75}, {98, 95}}, {{106, 55}, {166, 95}}});
    EXPECT_EQ(PreferredLinearSize(true, s, {Item(50, 40), Item(30, 20), Item(60, 40)}),
              (Vec2{10 + 50 + 8 + 30 + 8 + 60 + 20, 5 + 40 + 15}));
}

struct AlignCase {
    ChildAlignment alignment;
    float x0;  // expected left edge of the first child
    float yTop;
};

TEST(LinearLayoutTest, HorizontalChildAlignmentPlacesTheBlock) {
    // Two 50 x 20 children with 10 spacing: a 110 wide block in a 300 x 100 container.
    const AlignCase cases[] = {
        {ChildAlignment::UpperLeft, 0, 100},
        {ChildAlignment::MiddleCenter, 95, 60},
        {ChildAlignment::LowerRight, 190, 20},
        {ChildAlignment::UpperCenter, 95, 100},
    };
    for (const AlignCase& c : cases) {
        LinearLayoutSettings s;
        s.spacing = 10;
        s.childAlignment = c.alignment;
        auto rects = LayoutLinear(true, kRow, s, {Item(50, 20), Item(50, 20)});
        SCOPED_TRACE(static_cast<int>(c.alignment));
        ExpectNear(rects[0].min, {c.x0, c.yTop - 20});
        ExpectNear(rects[1].min, {c.x0 + 60, c.yTop - 20});
    }
}

TEST(LinearLayoutTest, VerticalRunsTopDownWithChildAlignment) {
    // A 200 wide, 400 high column; children 80 and 120 wide stack down from the top.
    const R column{{-100, -200}, {100, 200}};
    LinearLayoutSettings s;
    s.padding = {10, 10, 20, 0};
    s.spacing = 5;
    s.childAlignment = ChildAlignment::UpperRight;
    auto rects = LayoutLinear(false, column, s, {Item(80, 50), Item(120, 30)});
    ExpectRects(rects, {{{10, 130}, {90, 180}}, {{-30, 95}, {90, 125}}});
    s.childAlignment = ChildAlignment::LowerCenter;
    rects = LayoutLinear(false, column, s, {Item(80, 50), Item(120, 30)});
    // The 85 high block rests on the bottom edge, each child centred across.
    ExpectRects(rects, {{{-40, -165}, {40, -115}}, {{-60, -200}, {60, -170}}});
    s.reverseArrangement = true;
    rects = LayoutLinear(false, column, s, {Item(80, 50), Item(120, 30)});
    EXPECT_LT(rects[0].min.y, rects[1].min.y) << "reversed: the first child goes to the bottom";
}

TEST(LinearLayoutTest, ControlledSizesShareLeftoverByFlexibleWeight) {
    LinearLayoutSettings s;
    s.spacing = 10;
    s.controlChildWidth = true;
    s.controlChildHeight = true;
    s.childForceExpandHeight = true;
    std::vector<LayoutItem> items{{{40, 10}, {1, 0}}, {{40, 10}, {3, 0}}, {{40, 10}, {0, 0}}};
    auto rects = LayoutLinear(true, kRow, s, items);
    // 300 - 120 - 20 = 160 left over: 40 to the first, 120 to the second, none to the third.
    ExpectRects(rects, {{{0, 0}, {80, 100}}, {{90, 0}, {250, 100}}, {{260, 0}, {300, 100}}});
    s.childForceExpandWidth = true;  // everyone takes part; flexible ones by their weight (min 1)
    rects = LayoutLinear(true, kRow, s, items);
    EXPECT_NEAR(rects[0].width(), 40 + 160.0f * 1 / 5, 1e-3f);
    EXPECT_NEAR(rects[2].width(), 40 + 160.0f * 1 / 5, 1e-3f);
    EXPECT_NEAR(rects[2].max.x, 300, 1e-3f);
}

struct GridCase {
    const char* name;
    GridConstraint constraint;
    int count;
    int constraintCount;
    GridCorner corner;
    int columns, rows;  // expected
    int probe;          // a child index to look at
    Vec2 probeMin;      // its expected lower-left corner
};

TEST(GridLayoutTest, CellSizeSpacingConstraintAndStartCorner) {
    // A 350 x 400 container (origin lower-left), 100 x 50 cells, 10 px apart: three columns fit.
    const R box{{0, 0}, {350, 400}};
    const GridCase cases[] = {
        {"flexible fills rows of three",
         GridConstraint::Flexible,
         7,
         0,
         GridCorner::UpperLeft,
         3,
         3,
         4,
         {110, 290}},
        {"two fixed columns",
         GridConstraint::FixedColumnCount,
         5,
         2,
         GridCorner::UpperLeft,
         2,
         3,
         3,
         {110, 290}},
        {"two fixed rows", GridConstraint::FixedRowCount, 5, 2, GridCorner::UpperLeft, 3, 2, 4, {110, 290}},
        {"from the upper right", GridConstraint::Flexible, 4, 0, GridCorner::UpperRight, 3, 2, 0, {220, 350}},
        {"from the lower left", GridConstraint::Flexible, 4, 0, GridCorner::LowerLeft, 3, 2, 3, {0, 350}},
        {"a constraint below one acts as one",
         GridConstraint::FixedColumnCount,
         3,
         0,
         GridCorner::UpperLeft,
         1,
         3,
         2,
         {0, 230}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridLayoutSettings s;
        s.cellSize = {100, 50};
        s.spacing = {10, 10};
        s.constraint = c.constraint;
        s.constraintCount = c.constraintCount;
        s.startCorner = c.corner;
        int cols = 0, rows = 0;
        GridDimensions(box, s, c.count, cols, rows);
        EXPECT_EQ(cols, c.columns);
        EXPECT_EQ(rows, c.rows);
        auto rects = LayoutGrid(box, s, c.count);
        ASSERT_EQ(rects.size(), static_cast<std::size_t>(c.count));
        for (const R& r : rects) ExpectNear(r.size(), {100, 50});
        ExpectNear(rects[static_cast<std::size_t>(c.probe)].min, c.probeMin);
    }
}

TEST(GridLayoutTest, AlignmentCentresAShortBlockAndPreferredSizeFitsRows) {
    const R box{{0, 0}, {350, 400}};
    GridLayoutSettings s;
    s.cellSize = {100, 50};
    s.spacing = {10, 10};
    s.padding = {0, 0, 20, 0};
    s.childAlignment = ChildAlignment::UpperCenter;
    auto rects = LayoutGrid(box, s, 2);  // two cells only: a 210 wide block, centred
    ExpectNear(rects[0].min, {70, 330});
    EXPECT_EQ(PreferredGridSize(box, s, 7), (Vec2{320, 20 + 3 * 50 + 2 * 10}));
}

// ---- The components ----

class LayoutGroupTest : public UiTest {};

TEST_F(LayoutGroupTest, VerticalGroupPlacesChildrenAndFitsItsHeight) {
    RectTransform& list = MakeRect("list", nullptr, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 10});
    auto& group = list.gameObject().AddComponent<VerticalLayoutGroup>();
    group.spacing = 20;
    group.padding = {0, 0, 10, 10};
    group.childAlignment = ChildAlignment::UpperCenter;
    group.fitContentHeight = true;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(&MakeRect("row" + std::to_string(i), &list.gameObject(), {0, 0}, {0, 0}, {0, 0},
                                 {0, 0}, {200, 50.0f + 10 * i}));
    MakeRect("hidden", &list.gameObject()).gameObject().SetActive(false);
    MakeRect("ignored", &list.gameObject()).gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    Step();
    // 10 + 50 + 20 + 60 + 20 + 70 + 10 = 240 high, growing down from the top anchor.
    ExpectNear(list.size(), {400, 240});
    const float top = 1920 - 100;
    ExpectNear(rows[0]->GetWorldCorners()[1], {540 - 100, top - 10}, 1e-3f, "first row top-left");
    ExpectNear(rows[2]->GetWorldCorners()[0], {540 - 100, top - 230}, 1e-3f, "last row bottom-left");
    // A child added later is laid out on the next frame, or at once when asked.
    RectTransform& late = MakeRect("late", &list.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 30});
    LayoutGroup::RebuildTree(list.gameObject());
    ExpectNear(list.size(), {400, 290});
    EXPECT_NEAR(late.GetWorldCorners()[1].y, top - 250, 1e-3f);
}

TEST_F(LayoutGroupTest, NestedGroupsUseTheInnerFittedSize) {
    RectTransform& outer = MakeRect("outer", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {600, 600});
    auto& v = outer.gameObject().AddComponent<VerticalLayoutGroup>();
    v.spacing = 10;
    RectTransform& inner = MakeRect("inner", &outer.gameObject(), {0, 0}, {0, 0}, {0, 1}, {0, 0}, {10, 10});
    auto& h = inner.gameObject().AddComponent<HorizontalLayoutGroup>();
    h.fitContentWidth = h.fitContentHeight = true;
    MakeRect("a", &inner.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 70});
    MakeRect("b", &inner.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 30});
    RectTransform& below = MakeRect("below", &outer.gameObject(), {0, 0}, {0, 0}, {0, 1}, {0, 0}, {50, 50});
    Step();
    ExpectNear(inner.size(), {80, 70});
    // The row below starts under the fitted 70 px row plus spacing, within the same frame.
    EXPECT_NEAR(below.GetWorldCorners()[1].y, 960 - 80, 1e-3f);
}

TEST_F(LayoutGroupTest, OnlyGroupsThatAreOnLayOutAndAnInnerGroupTakesOverWhenTheOuterIsOff) {
    RectTransform& outer = MakeRect("outer", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {600, 600});
    auto& v = outer.gameObject().AddComponent<VerticalLayoutGroup>();
    RectTransform& inner = MakeRect("inner", &outer.gameObject(), {0, 0}, {0, 0}, {0, 1}, {0, 0}, {10, 10});
    auto& h = inner.gameObject().AddComponent<HorizontalLayoutGroup>();
    h.fitContentWidth = h.fitContentHeight = true;
    auto addCell = [&](const char* name) {
        MakeRect(name, &inner.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 30});
    };
    addCell("a");
    Step();
    ExpectNear(inner.size(), {40, 30}, 1e-3f, "both on");
    // With the outer group off, the inner one is the top of its nest and lays itself out.
    v.SetEnabled(false);
    addCell("b");
    Step();
    ExpectNear(inner.size(), {80, 30}, 1e-3f, "outer off");
    // A group that is off is not laid out by the group above it either, nor when its object is
    // switched off and on again while it stays off.
    v.SetEnabled(true);
    h.SetEnabled(false);
    addCell("c");
    inner.gameObject().SetActive(false);
    inner.gameObject().SetActive(true);
    Step();
    ExpectNear(inner.size(), {80, 30}, 1e-3f, "inner off");
    h.SetEnabled(true);
    Step();
    ExpectNear(inner.size(), {120, 30}, 1e-3f, "inner on again");
}

TEST_F(LayoutGroupTest, GridGroupGivesEveryChildACell) {
    RectTransform& grid =
        MakeRect("grid", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {350, 10});
    auto& g = grid.gameObject().AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.spacing = {10, 10};
    g.fitContentHeight = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&MakeRect("c" + std::to_string(i), &grid.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {0, 0}, {10, 10}));
    Step();
    ExpectNear(grid.size(), {350, 110});
    for (RectTransform* c : cells) ExpectNear(c->size(), {100, 50});
    Vec2 topLeft = grid.GetWorldCorners()[1];
    ExpectNear(cells[4]->GetWorldCorners()[1], topLeft + Vec2{110, -60});
}

}  // namespace
}  // namespace ui_test
