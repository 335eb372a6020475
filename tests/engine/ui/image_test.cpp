/*
 * Checks the quads that images turn into, first from the pure geometry functions and then through
 * a canvas. The first group calls the fill, slice and aspect functions on plain rects and judges
 * area, covered points and texture coordinates. The second builds objects in a scene, has a canvas
 * write them to a DrawList and reads positions, colours, layers and clip rects from it. Canvas
 * points have y up from the bottom, target pixels have y down from the top, so on the 1080 x 1920
 * canvas a height y ends up at 1920 - y.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/render/camera.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

using R = engine::ui::Rect;

// Overlaps count twice and gaps not at all, so the right total alone does not prove the right
// shape; the fill test adds points that must and must not be covered. The start value has to be a
// float, as accumulate keeps its sum in that type.
float TotalArea(const std::vector<QuadGeom>& quads) {
    return std::accumulate(quads.begin(), quads.end(), 0.0f,
                           [](float a, const QuadGeom& q) { return a + QuadArea(q); });
}

// Every vertex's texture coordinate agrees with its position on the full rect.
void ExpectUvFollowsPosition(const std::vector<QuadGeom>& quads, const R& rect) {
    for (const QuadGeom& q : quads)
        for (int i = 0; i < 4; ++i)
            ExpectNear(q.uv[static_cast<std::size_t>(i)],
                       PointUv(rect, {}, q.pos[static_cast<std::size_t>(i)]), 1e-4f);
}

struct FillCase {
    const char* name;
    FillMethod method;
    // A plain number because its meaning depends on the method: left or right, bottom or top, or
    // the side where a radial fill starts.
    int origin;
    float amount;
    bool clockwise;
    float areaShare;  // of the full rect
    Vec2 inside;      // a point that must be covered (local)
    Vec2 outside;     // one that must not be
};

// Points on an edge count as covered. The radial cases need this: (-50, -25) lies exactly on the
// line from the centre to a corner, where two pieces may meet.
bool Covers(const std::vector<QuadGeom>& quads, Vec2 p) {
    for (const QuadGeom& q : quads) {
        // Triangles (0,1,2) and (0,2,3), as the renderer draws a quad.
        auto inTri = [&](Vec2 a, Vec2 b, Vec2 c) {
            // Twice the signed area of the triangle o, u, v; its sign tells on which side of the
            // line from o to u the point v lies.
            auto cross = [](Vec2 o, Vec2 u, Vec2 v) {
                return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
            };
            float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
            // Inside means that no two signs disagree, which works for either winding.
            bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            // The last condition rejects triangles without area. A quad with two neighbouring
            // corners merged has one, and all three values are 0 for any point on its line, which
            // would otherwise pass as covered.
            return !(neg && pos) && (d1 != 0 || d2 != 0 || d3 != 0);
        };
        if (inTri(q.pos[0], q.pos[1], q.pos[2]) || inTri(q.pos[0], q.pos[2], q.pos[3])) return true;
    }
    return false;
}

// Radial shares are measured as if the rect were square. An eighth from the right ends at the
// corner (100, 50), a triangle of 100 * 50 / 2 = 2500, which is 0.125 of 20000; a true 45 degree
// cut of this wide rect would give 3750.
TEST(FilledImageTest, FillGeometryCoversTheFilledShare) {
    // A 200 x 100 rect centred on the origin.
    const R rect{{-100, -50}, {100, 50}};
    const FillCase cases[] = {
        {"horizontal half from the left",
         FillMethod::Horizontal,
         FillOrigin::Left,
         0.5f,
         true,
         0.5f,
         {-50, 0},
         {50, 0}},
        {"horizontal quarter from the right",
         FillMethod::Horizontal,
         FillOrigin::Right,
         0.25f,
         true,
         0.25f,
         {80, 0},
         {20, 0}},
        {"vertical 0.3 from the bottom",
         FillMethod::Vertical,
         FillOrigin::Bottom,
         0.3f,
         true,
         0.3f,
         {0, -40},
         {0, -10}},
        {"vertical 0.3 from the top",
         FillMethod::Vertical,
         FillOrigin::Top,
         0.3f,
         true,
         0.3f,
         {0, 40},
         {0, 10}},
        {"radial quarter clockwise from the bottom",
         FillMethod::Radial360,
         FillOrigin::RadialBottom,
         0.25f,
         true,
         0.25f,
         {-50, -25},
         {50, -25}},
        {"radial quarter anticlockwise from the bottom",
         FillMethod::Radial360,
         FillOrigin::RadialBottom,
         0.25f,
         false,
         0.25f,
         {50, -25},
         {-50, -25}},
        {"radial half from the top",
         FillMethod::Radial360,
         FillOrigin::RadialTop,
         0.5f,
         true,
         0.5f,
         {50, 0},
         {-50, 0}},
        {"radial eighth reaches the corner",
         FillMethod::Radial360,
         FillOrigin::RadialRight,
         0.125f,
         false,
         0.125f,
         {90, 10},
         {10, 40}},
        {"radial full", FillMethod::Radial360, FillOrigin::RadialLeft, 1, true, 1, {99, 49}, {101, 0}},
        {"amount over one clamps", FillMethod::Horizontal, FillOrigin::Left, 3, true, 1, {99, 0}, {101, 0}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto quads = FilledQuads(rect, {}, c.method, c.origin, c.amount, c.clockwise);
        EXPECT_NEAR(TotalArea(quads), c.areaShare * 200 * 100, 0.5f);
        EXPECT_TRUE(Covers(quads, c.inside));
        EXPECT_FALSE(Covers(quads, c.outside));
        ExpectUvFollowsPosition(quads, rect);
    }
    // Nothing to fill means no quads at all, not quads of zero size, and an amount below zero
    // counts as zero.
    EXPECT_TRUE(FilledQuads(rect, {}, FillMethod::Radial360, 0, 0, true).empty());
    EXPECT_TRUE(FilledQuads(rect, {}, FillMethod::Horizontal, 0, -1, true).empty());
}

TEST(SlicedImageTest, CornersKeepTheirSizeAndShrinkTogetherWhenTooSmall) {
    // The first borders are sizes in the rect, the second are shares of the texture, so a corner
    // of 10 x 10 shows a quarter of the texture each way.
    const Borders border{10, 10, 10, 10}, uvBorder{0.25f, 0.25f, 0.25f, 0.25f};
    auto quads = SlicedQuads({{0, 0}, {200, 60}}, {}, border, uvBorder, true);
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_NEAR(TotalArea(quads), 200 * 60, 1e-2f);
    // The bottom-left corner piece: 10 x 10 at the origin, sampling the texture's bottom-left quarter.
    ExpectNear(quads[0].pos[3], {0, 0});
    ExpectNear(quads[0].pos[1], {10, 10});
    ExpectNear(quads[0].uv[3], {0, 1});
    ExpectNear(quads[0].uv[1], {0.25f, 0.75f});
    // Without the centre: eight pieces. Too narrow for two borders: they share the width.
    EXPECT_EQ(SlicedQuads({{0, 0}, {200, 60}}, {}, border, uvBorder, false).size(), 8u);
    auto narrow = SlicedQuads({{0, 0}, {12, 60}}, {}, border, uvBorder, true);
    EXPECT_NEAR(TotalArea(narrow), 12 * 60, 1e-2f);
    // The borders want 10 + 10 = 20 of a width of 12, so each is scaled by 12 / 20 to 6. The
    // height has room enough and keeps its 10.
    ExpectNear(narrow[0].pos[1], {6, 10});
}

// The 50 x 50 image grows by 2 to 100 x 100 and leaves 100 of width, which pivot 0.5 splits into
// 50 on each side. The 400 x 100 image shrinks by half to 200 x 50, and pivot 1 puts all the spare
// height below it.
TEST(PreserveAspectTest, FitsInsideAndSharesLeftoverByPivot) {
    const R box{{0, 0}, {200, 100}};
    R r = PreserveAspectRect(box, {50, 50}, {0.5f, 0.5f});
    ExpectNear(r.min, {50, 0});
    ExpectNear(r.max, {150, 100});
    r = PreserveAspectRect(box, {400, 100}, {0.5f, 1});
    ExpectNear(r.min, {0, 50});
    ExpectNear(r.max, {200, 100});
}

// ---- Images drawn through a canvas ----

class ImageDrawTest : public UiTest {
protected:
    // Starts from an empty list each time, so quads of an earlier call never mix in. Changes made
    // to the scene show in the next call without a Step.
    DrawList Draw() {
        DrawList list;
        canvas().BuildQuads(list, nullptr);
        return list;
    }
};

TEST_F(ImageDrawTest, QuadsLandInTargetPixelsWithGroupAlphaAndStateLook) {
    Image& img = Box("bar", {0, 300}, {200, 40});
    img.SetColor({1, 0.5f, 0, 0.8f});
    img.type = Image::Type::Filled;
    // Method and origin are left alone, so the expected pixels also fix the defaults: a horizontal
    // fill that starts at the left.
    img.fillAmount = 0.5f;
    auto& group = canvas().gameObject().AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    DrawList list = Draw();
    ASSERT_EQ(list.quads().size(), 1u);
    const DrawQuad& q = list.quads()[0];
    // Canvas centre + (0, 300) is target (540, 660); half a 200 px bar from its left edge.
    ExpectNear(q.v[0].position, {440, 640}, 1e-3f, "top-left");
    ExpectNear(q.v[2].position, {540, 680}, 1e-3f, "bottom-right");
    // The image's own 0.8 times the group's 0.5.
    EXPECT_NEAR(q.v[0].color.a, 0.4f, 1e-5f);
    EXPECT_EQ(q.layer, SortingLayer::UI);
    // A button's look multiplies over the authored colour without replacing it.
    img.stateTint = {0.5f, 0.5f, 0.5f, 1};
    list = Draw();
    EXPECT_NEAR(list.quads()[0].v[0].color.r, 0.5f, 1e-5f);
    EXPECT_EQ(img.color(), (Color{1, 0.5f, 0, 0.8f}));
    // Fully transparent groups draw nothing; inactive objects neither.
    group.alpha = 0;
    EXPECT_TRUE(Draw().quads().empty());
    group.alpha = 1;
    img.gameObject().SetActive(false);
    EXPECT_TRUE(Draw().quads().empty());
}

TEST_F(ImageDrawTest, LaterSiblingsDrawLaterAndMasksClipDescendants) {
    RectTransform& view =
        MakeRect("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    view.gameObject().AddComponent<RectMask>();
    Image& back = Box("back", {0, 0}, {100, 100}, &view.gameObject());
    Image& front = Box("front", {0, 0}, {50, 50}, &view.gameObject());
    back.SetColor({1, 0, 0, 1});
    front.SetColor({0, 0, 1, 1});
    DrawList list = Draw();
    ASSERT_EQ(list.quads().size(), 2u);
    EXPECT_EQ(list.quads()[0].v[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.quads()[1].v[0].color, (Color{0, 0, 1, 1}));
    // The view is 300 x 200 around (540, 960), hence 390 to 690 and 860 to 1060. Both images lie
    // wholly inside it and still carry the clip rect.
    for (const DrawQuad& q : list.quads()) {
        EXPECT_TRUE(q.clipped);
        ExpectNear(q.clipMin, {390, 860});
        ExpectNear(q.clipMax, {690, 1060});
    }
}

// A nested canvas that overrides sorting is a separate entry in the draw order, so its content
// must come from its own BuildQuads only; if the outer one drew it too, it would appear twice.
TEST_F(ImageDrawTest, NestedCanvasWithOwnSortingDrawsItselfOnItsLayer) {
    Box("under", {0, 0}, {100, 100});
    RectTransform& lifted = MakeRect("lifted");
    auto& inner = lifted.gameObject().AddComponent<Canvas>();
    inner.overrideSorting = true;
    inner.sortingLayer = SortingLayer::MoreUI;
    Box("top", {0, 0}, {10, 10}, &lifted.gameObject());
    Step();
    EXPECT_EQ(Draw().quads().size(), 1u) << "the outer canvas leaves the nested one out";
    DrawList mine;
    inner.BuildQuads(mine, nullptr);
    ASSERT_EQ(mine.quads().size(), 1u);
    EXPECT_EQ(mine.quads()[0].layer, SortingLayer::MoreUI);
    ExpectNear(mine.quads()[0].v[0].position, {535, 955});
    auto order = Canvas::InDrawOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), &inner);
}

// Being switched on again moves a canvas to the end of its equals, whether through its object or
// through the component. From a, b, c, d, b goes behind d, c is destroyed and a comes back last:
// d, b, a. The order of -1 puts low first although it was made after them, and the world-space
// canvas has no place in this list.
TEST_F(ImageDrawTest, CanvasesDrawInLayerOrderThenInTheOrderTheyWereLastSwitchedOn) {
    Canvas& a = CreateCanvas(scene(), "a");
    Canvas& b = CreateCanvas(scene(), "b");
    Canvas& c = CreateCanvas(scene(), "c");
    Canvas& d = CreateCanvas(scene(), "d");
    Canvas& low = CreateCanvas(scene(), "low", -1);
    GameObject& health = CreateUiObject(scene(), "health", nullptr);
    health.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    b.gameObject().SetActive(false);
    a.SetEnabled(false);
    b.gameObject().SetActive(true);
    scene().Destroy(c.gameObject());
    Step();
    health.SetActive(false);
    a.SetEnabled(true);
    EXPECT_EQ(Canvas::InDrawOrder(), (std::vector<Canvas*>{&low, &d, &b, &a}));
}

TEST_F(ImageDrawTest, WorldCanvasFollowsItsObjectAndProjectsThroughTheCamera) {
    // A health bar: a 100 x 20 canvas scaled to 1 x 0.2 world units above a unit at (2, 1).
    GameObject& unit = scene().CreateObject("unit");
    unit.transform().localPosition = {2, 0.5f, 0};
    GameObject& barObj = CreateUiObject(scene(), "hp", &unit);
    barObj.transform().localScale = {0.01f, 0.01f, 1};
    auto& bar = barObj.AddComponent<Canvas>();
    bar.renderMode = Canvas::RenderMode::WorldSpace;
    bar.SetSortingLayerName("Game");
    // This local name hides the fixture's rt() for the rest of the test.
    RectTransform& rt = *barObj.GetComponent<RectTransform>();
    rt.SetSizeDelta({100, 20});
    rt.SetAnchoredPosition({0, 0.5f});  // the root is placed in its parent: world units
    Image& fill = CreateUiObject(scene(), "fill", &barObj).AddComponent<Image>();
    fill.rectTransform().Stretch();
    DrawList world;
    // Without a view the quads stay in world units with y up, so the top edge is the larger value:
    // 1 + 0.1 = 1.1. Given a view, as further down, the same call returns target pixels.
    bar.BuildQuads(world, nullptr);
    ASSERT_EQ(world.quads().size(), 1u);
    ExpectNear(world.quads()[0].v[0].position, {1.5f, 1.1f}, 1e-4f, "top-left, world units");
    ExpectNear(world.quads()[0].v[2].position, {2.5f, 0.9f}, 1e-4f, "bottom-right, world units");
    EXPECT_EQ(world.quads()[0].layer, SortingLayer::Game);
    ExpectNear(fill.rectTransform().GetWorldCorners()[1], {1.5f, 1.1f}, 1e-4f,
               "world corners are world points");

    GameObject& camObj = scene().CreateObject("cam");
    auto& cam = camObj.AddComponent<Camera>();
    // The size is half the visible height, so 1920 pixels span 10 units.
    cam.orthographicSize = 5;  // 192 target pixels per world unit
    RenderView view;
    view.camera = &cam;
    DrawList projected;
    bar.BuildQuads(projected, nullptr, &view);
    ASSERT_EQ(projected.quads().size(), 1u);
    // (540 + 1.5 * 192, 960 - 1.1 * 192) = (828, 748.8), on the nearest whole pixel.
    ExpectNear(projected.quads()[0].v[0].position, {828, 749}, 1e-3f);
    // The unit moves, the bar follows; the pointer never stops at it.
    unit.transform().localPosition.x = 0;
    DrawList moved;
    bar.BuildQuads(moved, nullptr);
    EXPECT_NEAR(moved.quads()[0].v[0].position.x, -0.5f, 1e-4f);
    fill.raycastTarget = true;
    // World-space canvases stay out of this list even when one of their images is a raycast
    // target.
    for (Canvas* c : Canvas::InDrawOrder()) EXPECT_NE(c, &bar);
}

TEST_F(ImageDrawTest, RoundedPanelIsNineSlicedAndNeverRounderThanItsRect) {
    Image& panel = Box("panel", {0, 0}, {300, 100});
    panel.cornerRadius = 30;
    DrawList list = Draw();
    ASSERT_EQ(list.quads().size(), 9u);
    // The bottom-left corner piece is 30 x 30 at the panel's corner (canvas 390, 910).
    ExpectNear(list.quads()[0].v[0].position, {390, 980});
    ExpectNear(list.quads()[0].v[2].position, {420, 1010});
    // A radius past half the height makes round ends: the middle row of pieces vanishes.
    panel.cornerRadius = 80;
    list = Draw();
    // The radius is held to half the height, 50, so the corners use up all 100 and two rows of
    // three remain. The first piece then ends at 390 + 50 = 440.
    ASSERT_EQ(list.quads().size(), 6u);
    ExpectNear(list.quads()[0].v[2].position, {440, 1010});
}

}  // namespace
}  // namespace ui_test
