#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/core/log.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

// ---- The anchor rules as pure functions ----

struct PlaceCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 localPosition;     // expected
    engine::ui::Rect rect;  // expected, child local
};

// The parent is 200 x 100 with its pivot at the centre.
constexpr engine::ui::Rect kParent{{-100, -50}, {100, 50}};

const PlaceCase kPlaceCases[] = {
    {"point anchor at the centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {40, 20},
     {0, 0},
     {{-20, -10}, {20, 10}}},
    {"point anchor top-right, pivot top-right",
     {1, 1},
     {1, 1},
     {1, 1},
     {-5, -5},
     {40, 20},
     {95, 45},
     {{-40, -20}, {0, 0}}},
    {"point anchor bottom-left, pivot bottom-left",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {30, 40},
     {-90, -30},
     {{0, 0}, {30, 40}}},
    {"stretched over the whole parent",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {0, 0},
     {{-100, -50}, {100, 50}}},
    {"stretched across with margins, pivot at the bottom",
     {0, 0.5f},
     {1, 0.5f},
     {0.5f, 0},
     {0, 10},
     {-20, 30},
     {0, 10},
     {{-90, 0}, {90, 30}}},
    {"stretched both ways, pivot top-left, offset",
     {0, 0},
     {1, 1},
     {0, 1},
     {20, -10},
     {-40, -20},
     {-80, 40},
     {{0, -80}, {160, 0}}},
};

class PlaceRectTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceRectTest, SizeFromAnchorsAndSizeDeltaAndPivotPosition) {
    const PlaceCase& c = GetParam();
    RectPlacement p = PlaceRect(kParent, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
    ExpectNear(p.localPosition, c.localPosition, 1e-4f, "pivot position");
    ExpectNear(p.rect.min, c.rect.min, 1e-4f, "rect min");
    ExpectNear(p.rect.max, c.rect.max, 1e-4f, "rect max");
    // Solving for the placed rect gives back the inputs: what layout groups rely on.
    engine::ui::Rect inParent{p.rect.min + p.localPosition, p.rect.max + p.localPosition};
    Vec2 pos, delta;
    SolveForRect(kParent, c.anchorMin, c.anchorMax, c.pivot, inParent, pos, delta);
    ExpectNear(pos, c.anchoredPosition, 1e-4f, "solved anchoredPosition");
    ExpectNear(delta, c.sizeDelta, 1e-4f, "solved sizeDelta");
}

INSTANTIATE_TEST_SUITE_P(Anchors, PlaceRectTest, ::testing::ValuesIn(kPlaceCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Affine2Test, InverseUndoesScaleRotationAndTranslation) {
    Affine2 m = Affine2::TRS({30, -7}, 33, {2, 0.5f});
    Affine2 inv;
    ASSERT_TRUE(m.Inverse(inv));
    for (Vec2 p : {Vec2{0, 0}, Vec2{10, 5}, Vec2{-3, 8}}) ExpectNear(inv.Apply(m.Apply(p)), p, 1e-4f);
    EXPECT_FALSE(Affine2::TRS({0, 0}, 0, {0, 1}).Inverse(inv));
}

// ---- Rect transforms in a canvas ----

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, CanvasRootCoversTheReferenceSize) {
    auto corners = canvas().rectTransform().GetWorldCorners();
    ExpectNear(corners[0], {0, 0});
    ExpectNear(corners[2], {1080, 1920});
}

TEST_F(RectTransformTest, NestedParentsGiveWorldCornersInCanvasPixels) {
    // A panel inset 50 left and right, 100 top and bottom; a 50 x 50 child 10 px in from its top-left.
    RectTransform& panel = MakeRect("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200});
    RectTransform& child =
        MakeRect("child", &panel.gameObject(), {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50});
    auto p = panel.GetWorldCorners();
    ExpectNear(p[0], {50, 100});
    ExpectNear(p[2], {1030, 1820});
    auto c = child.GetWorldCorners();
    ExpectNear(c[0], {60, 1760}, 1e-3f, "bottom-left");
    ExpectNear(c[1], {60, 1810}, 1e-3f, "top-left");
    ExpectNear(c[2], {110, 1810}, 1e-3f, "top-right");
    ExpectNear(c[3], {110, 1760}, 1e-3f, "bottom-right");
    // The child follows its parent's size: anchored to the top-left, it moves when the panel grows.
    panel.SetSizeDelta({-300, -200});
    ExpectNear(child.GetWorldCorners()[1], {160, 1810});
    ExpectNear(child.anchoredPosition(), {10, -10});
}

TEST_F(RectTransformTest, ScaleAndRotationActAroundThePivot) {
    RectTransform& r = MakeRect("r", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50});
    r.transform().localScale = {2, 2, 1};
    auto c = r.GetWorldCorners();
    ExpectNear(c[0], kCenter);
    ExpectNear(c[2], kCenter + Vec2{200, 100});
    r.transform().localScale = {1, 1, 1};
    r.transform().localRotation = 90;
    c = r.GetWorldCorners();
    ExpectNear(c[3], kCenter + Vec2{0, 100}, 1e-3f, "the bottom-right corner turns up");
    ExpectNear(c[1], kCenter + Vec2{-50, 0}, 1e-3f, "the top-left corner turns left");
}

TEST_F(RectTransformTest, CanvasPointToLocalInvertsTheWholeChain) {
    RectTransform& parent =
        MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 400});
    parent.transform().localScale = {0.5f, 0.5f, 1};
    RectTransform& child =
        MakeRect("child", &parent.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 0}, {80, 80});
    child.transform().localRotation = 90;
    Vec2 local;
    // The child's centre sits at canvas centre + (100 + 40 * 0.5, 0).
    ASSERT_TRUE(child.CanvasPointToLocal(kCenter + Vec2{120, 0}, local));
    ExpectNear(local, {0, 0});
    // One canvas pixel up is half a parent unit up, which the child's 90 degree turn makes +x.
    ASSERT_TRUE(child.CanvasPointToLocal(kCenter + Vec2{120, 10}, local));
    ExpectNear(local, {20, 0});
    EXPECT_TRUE(child.ContainsCanvasPoint(kCenter + Vec2{120, 19}));
    EXPECT_FALSE(child.ContainsCanvasPoint(kCenter + Vec2{120, 21}));
    // A collapsed rect cannot convert and leaves the output alone.
    parent.transform().localScale = {0, 1, 1};
    local = {7, 7};
    EXPECT_FALSE(child.CanvasPointToLocal(kCenter, local));
    ExpectNear(local, {7, 7});
}

TEST_F(RectTransformTest, DirectTransformMovesBecomeTheAnchoredPosition) {
    RectTransform& r = MakeRect("r", nullptr, {1, 0}, {1, 0}, {1, 0}, {-20, 30}, {100, 100});
    // Anchored at the bottom-right: the pivot sits at (1080 - 20, 30) in canvas space, i.e. (520, -930)
    // in the canvas root's local frame.
    EXPECT_NEAR(r.transform().localPosition.x, 520, 1e-3f);
    EXPECT_NEAR(r.transform().localPosition.y, -930, 1e-3f);
    // A tween or animator moving the transform is honoured.
    r.transform().localPosition.y += 100;
    ExpectNear(r.anchoredPosition(), {-20, 130});
    // Changing the anchors keeps the anchored position, so the rect jumps with them.
    r.SetAnchors({0, 0}, {0, 0});
    ExpectNear(r.GetWorldCorners()[3], {-20, 130});
    // Order of set-up does not matter: position first, anchors after gives the same rect.
    RectTransform& a = MakeRect("a");
    a.SetAnchoredPosition({-20, 130});
    a.SetAnchors({1, 0}, {1, 0});
    a.SetPivot({1, 0});
    ExpectNear(a.GetWorldCorners()[3], {1060, 130});
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlace) {
    RectTransform& holder = MakeRect("holder", nullptr, {0, 1}, {0, 1}, {0, 1}, {100, -100}, {300, 300});
    RectTransform& card =
        MakeRect("card", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 120});
    auto before = card.GetWorldCorners();
    card.gameObject().SetParent(&holder.gameObject());
    auto after = card.GetWorldCorners();
    for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
    // ...and the new anchored position is measured in the new parent.
    ExpectNear(card.anchoredPosition(), kCenter - Vec2{100 + 150, 1920 - 100 - 150});
}

TEST_F(RectTransformTest, SetRectInParentPlacesWithoutTouchingAnchors) {
    RectTransform& parent =
        MakeRect("p", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    RectTransform& c = MakeRect("c", &parent.gameObject(), {0, 0}, {1, 0}, {0.25f, 1}, {0, 0}, {0, 10});
    c.SetRectInParent({{-150, -20}, {50, 60}});
    EXPECT_EQ(c.anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(c.anchorMax(), (Vec2{1, 0}));
    auto w = c.GetWorldCorners();
    ExpectNear(w[0], kCenter + Vec2{-150, -20});
    ExpectNear(w[2], kCenter + Vec2{50, 60});
    ExpectNear(c.size(), {200, 80});
}

}  // namespace
}  // namespace ui_test
