// Drawing order, layers, camera projection, the window letterbox, gradients and materials: the
// parts of rendering that need no renderer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/gradient.h"
#include "engine/render/layers.h"
#include "engine/render/material.h"
#include "engine/render/viewport.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// Sets just the two sort keys, so two quads made with the same arguments differ in nothing but
// their place in the list.
DrawQuad Quad(SortingLayer layer, int order) {
    DrawQuad q;
    q.layer = layer;
    q.order = order;
    return q;
}

TEST(SortForDrawing, LayerThenOrderThenSubmission) {
    DrawList list;
    list.Add(Quad(SortingLayer::UI, 0));         // 0
    list.Add(Quad(SortingLayer::Default, 500));  // 1
    list.Add(Quad(SortingLayer::Game, -3));      // 2
    list.Add(Quad(SortingLayer::Default, 500));  // 3: ties with 1, stays after it
    list.Add(Quad(SortingLayer::MoreUI, -100));  // 4
    list.Add(Quad(SortingLayer::Default, 101));  // 5
    list.Add(Quad(SortingLayer::Game, -3));      // 6: ties with 2
    // The result holds indices into the submission order, back to front. Default comes first, with
    // order 101 (5) ahead of the two 500s (1, 3), then the Game pair (2, 6), then UI (0). The
    // layer outranks the order: quad 4 is drawn last although its order of -100 is the lowest of
    // all.
    EXPECT_EQ(SortForDrawing(list), (std::vector<std::uint32_t>{5, 1, 3, 2, 6, 0, 4}));
}

TEST(SortForDrawing, ManyTiesKeepSubmissionOrder) {
    // Large enough that an unstable sort would shuffle equal keys.
    DrawList list;
    // Alternating orders 0 and 1 interleave two runs of 100 ties, so the right result is all even
    // indices ascending, then all odd ones.
    for (int i = 0; i < 200; ++i) list.Add(Quad(SortingLayer::Game, i % 2));
    auto order = SortForDrawing(list);
    // Checking neighbours is enough: if no adjacent pair is out of place, the whole sequence is
    // sorted.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const DrawQuad& a = list.quads()[order[i - 1]];
        const DrawQuad& b = list.quads()[order[i]];
        // Within a tie the submission index must rise, which is what keeps overlapping sprites of
        // equal order from swapping places.
        if (a.order == b.order) {
            EXPECT_LT(order[i - 1], order[i]);
        }
        EXPECT_LE(a.order, b.order);
    }
}

TEST(SortingLayers, NamesRoundTripAndUnknownFallsBackWithWarning) {
    for (auto layer : {SortingLayer::Default, SortingLayer::Game, SortingLayer::UI, SortingLayer::MoreUI})
        EXPECT_EQ(SortingLayerFromName(SortingLayerName(layer)), layer);
    // The enum values themselves must ascend from back to front, in the same sequence in which the
    // layers are drawn.
    EXPECT_LT(SortingLayer::Default, SortingLayer::Game);
    EXPECT_LT(SortingLayer::Game, SortingLayer::UI);
    EXPECT_LT(SortingLayer::UI, SortingLayer::MoreUI);

    LogCapture log;
    EXPECT_EQ(SortingLayerFromName("ui"), SortingLayer::Default);  // names are case-sensitive
    EXPECT_TRUE(log.Contains("Unknown sorting layer \"ui\"", LogLevel::Warning));
    // Looking a name up with FindSortingLayer reports an unknown one as an empty optional, so a
    // caller can tell it from a real Default.
    EXPECT_FALSE(FindSortingLayer("Foreground").has_value());
}

TEST(LayerMasks, MainCameraDefaultLeavesOutOnlyUI) {
    EXPECT_FALSE(MaskHas(kAllButUI, Layers::UI));
    for (int layer = 0; layer < Layers::kCount; ++layer)
        if (layer != Layers::UI) {
            EXPECT_TRUE(MaskHas(kAllButUI, layer)) << layer;
        }
    // A layer number outside the mask gives no bit at all, where a plain shift by -1 would be
    // undefined in C++. For the same reason even the full mask does not hold layer 40.
    EXPECT_EQ(LayerBit(-1), 0u);
    EXPECT_EQ(LayerBit(32), 0u);
    EXPECT_FALSE(MaskHas(kEverything, 40));
}

class CameraTest : public testing_support::RuntimeTest {
protected:
    // Makes an untagged camera at a chosen place; tests that need a main camera set the tag
    // themselves. The size is half the visible height in world units.
    Camera& MakeCamera(const char* name, Vec3 at, float size) {
        GameObject& o = scene().CreateObject(name);
        o.transform().localPosition = at;
        Camera& c = o.AddComponent<Camera>();
        c.orthographicSize = size;
        return c;
    }
};

TEST_F(CameraTest, WorldToScreenMapsTheVisibleBoxOntoTheCanvas) {
    Camera& cam = MakeCamera("cam", {3, -2, -10}, 5);
    EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 192.0f);  // 1920 px over 10 units
    // World y grows upwards and screen y downwards. The last case is one unit left of and one unit
    // above the camera, so it lands 192 px left and 192 px up, at (348, 768). The right edge is 5
    // * 0.5625 = 2.8125 units out, and 2.8125 * 192 = 540 px from the centre.
    struct Case {
        Vec3 world;
        Vec2 screen;
    } cases[] = {
        {{3, -2, 0}, {540, 960}},                 // the camera's centre is the canvas centre
        {{3, 3, 0}, {540, 0}},                    // orthographicSize above is the top edge
        {{3, -7, 0}, {540, 1920}},                // and below the bottom edge
        {{3 + 5 * 0.5625f, -2, 7}, {1080, 960}},  // the right edge; z does not matter
        {{2, -1, 0}, {540 - 192, 960 - 192}},
    };
    for (const auto& c : cases) {
        Vec2 s = cam.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.world.x << "," << c.world.y;
        // A screen point carries no depth, so the caller supplies the z of the result. That is why
        // z is compared with 1.5 and not with the case's own z.
        Vec3 back = cam.ScreenToWorld(s, 1.5f);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        EXPECT_FLOAT_EQ(back.z, 1.5f);
    }
    // 0.5625 is the canvas's width over its height, 1080 / 1920.
    EXPECT_FLOAT_EQ(cam.halfWidth(), 5 * 0.5625f);
}

TEST_F(CameraTest, FollowsItsTransformAndSizeEveryCall) {
    Camera& cam = MakeCamera("cam", {0, 0, 0}, 5);
    // With the camera at the origin and 192 px per unit, this point is at (732, 768). After the
    // move below it is the camera's centre, so a projection kept from this call would show.
    Vec2 before = cam.WorldToScreen({1, 1, 0});
    cam.transform().localPosition = {1, 1, 0};
    cam.orthographicSize = 20;  // a zoom out: the same offset covers fewer pixels
    EXPECT_EQ(cam.WorldToScreen({1, 1, 0}), Vec2(540, 960));
    // Size 20 shows 40 units over 1920 px, which is 48 px per unit, and the point is one unit to
    // the right of the camera.
    EXPECT_NEAR(cam.WorldToScreen({2, 1, 0}).x - 540, 48.0f, 1e-3f);
    EXPECT_NE(before, cam.WorldToScreen({1, 1, 0}));
}

TEST_F(CameraTest, ZeroOrNegativeSizeDoesNotDivideByZero) {
    Camera& cam = MakeCamera("cam", {0, 0, 0}, 0);
    // Dividing the canvas height by a size of 0 would give an infinite scale. The test asks only
    // for a finite result and leaves open which size the camera falls back to.
    Vec2 s = cam.WorldToScreen({0.0001f, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x));
    cam.orthographicSize = -3;
    EXPECT_TRUE(std::isfinite(cam.ScreenToWorld({0, 0}).y));
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndDrawOrderFollowsDepth) {
    // Created in exactly the reverse of the expected drawing order, so a list that merely kept
    // creation order would fail.
    Camera& ui = MakeCamera("ui", {}, 5);
    ui.depth = 1;
    Camera& main = MakeCamera("main", {}, 5);
    main.gameObject().tag = "MainCamera";
    Camera& back = MakeCamera("back", {}, 5);
    back.depth = -1;
    EXPECT_EQ(Camera::Main(), &main);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&back, &main, &ui}));

    // Disabling the component and, further down, deactivating its object both have to take a
    // camera out of the list and out of the choice of main camera.
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &back);  // no tagged camera: the first drawn
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&back, &ui}));
    back.gameObject().SetActive(false);
    ui.gameObject().SetActive(false);
    // Callers have to expect null: with no active camera there is nothing to fall back to.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, DestroyedCameraLeavesTheRegistry) {
    Camera& cam = MakeCamera("cam", {}, 5);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
    scene().Destroy(cam.gameObject());
    // The registry is read only after a full step, so nothing is promised here about its contents
    // between Destroy and the end of that step.
    Step();
    EXPECT_TRUE(Camera::AllCameras().empty());
}

struct ViewportCase {
    const char* what;
    // The window size is in window points and the output size in pixels; on a high-DPI display
    // they differ, here by a factor of two.
    int windowW, windowH, outputW, outputH;
    // The canvas's place in the output, in output pixels rather than window points.
    PixelRect box;
    Vec2 window;  // a window point
    Vec2 canvas;  // where it lands on the canvas
};

class ViewportTest : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(ViewportTest, LetterboxAndConversions) {
    const auto& c = GetParam();
    // The canvas keeps its 9:16 shape. A 1000 x 960 output leaves it 540 px wide with bars of
    // (1000 - 540) / 2 = 230, so window x 100 becomes (100 - 230) * 1080 / 540 = -260. A 540 x
    // 1200 output has bars of 120 above and below, so window y 1080 becomes (1080 - 120) * 2 =
    // 1920.
    Viewport v(c.windowW, c.windowH, c.outputW, c.outputH);
    EXPECT_EQ(v.letterbox(), c.box);
    Vec2 canvas = v.WindowToCanvas(c.window);
    EXPECT_NEAR(canvas.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(canvas.y, c.canvas.y, 0.01f);
    Vec2 back = v.CanvasToWindow(canvas);
    EXPECT_NEAR(back.x, c.window.x, 0.01f);
    EXPECT_NEAR(back.y, c.window.y, 0.01f);
    // Normalized positions run from 0 to 1 over the whole window, bars included, so they must
    // reach the same canvas point as the window position they were made from.
    Vec2 touch = v.NormalizedToCanvas({c.window.x / c.windowW, c.window.y / c.windowH});
    EXPECT_NEAR(touch.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(touch.y, c.canvas.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ViewportTest,
    ::testing::Values(
        ViewportCase{"default window", 540, 960, 540, 960, {0, 0, 540, 960}, {270, 480}, {540, 960}},
        ViewportCase{"wide: bars left and right", 1000, 960, 1000, 960, {230, 0, 540, 960}, {230, 0}, {0, 0}},
        ViewportCase{"tall: bars above and below",
                     540,
                     1200,
                     540,
                     1200,
                     {0, 120, 540, 960},
                     {540, 1080},
                     {1080, 1920}},
        ViewportCase{
            "high-DPI doubles the pixels", 540, 960, 1080, 1920, {0, 0, 1080, 1920}, {135, 240}, {270, 480}},
        ViewportCase{"point in a bar falls off the canvas",
                     1000,
                     960,
                     1000,
                     960,
                     {230, 0, 540, 960},
                     {100, 480},
                     {-260, 960}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Viewport, DefaultIsIdentityAndDegenerateWindowsStayFinite) {
    Viewport identity;
    EXPECT_EQ(identity.WindowToCanvas({123, 456}), Vec2(123, 456));
    // A window of no size would lead to a division by zero when the scale is worked out; the
    // conversion must still give finite numbers.
    Viewport zero(0, 0, 0, 0);
    Vec2 p = zero.WindowToCanvas({5, 5});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The canvas is half-open: 0 belongs to it and 1080 does not, since its columns are 0 to 1079.
    // Conversions do not clamp, so a point in a bar is recognised only by this check.
    EXPECT_TRUE(Viewport::OnCanvas({0, 0}));
    EXPECT_FALSE(Viewport::OnCanvas({-260, 960}));
    EXPECT_FALSE(Viewport::OnCanvas({1080, 5}));
}

// Compares by channel with a small tolerance, because interpolated floats seldom match a literal
// exactly.
void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(Gradient, InterpolatesKeysAndHoldsTheEnds) {
    // The room highlight's alpha: 0 at 0, 0.5 at 0.1, 0 at 1; keys given out of order.
    Color room{0.2f, 0.4f, 1.0f, 1};
    // The first list holds colour keys and the second alpha keys, each a value followed by its
    // time; the two are interpolated separately. At 0.05, halfway from 0 to 0.1, alpha is 0.25,
    // and at 0.55, halfway from 0.1 to 1, it is 0.25 again.
    Gradient g({{room, 1}, {room, 0}}, {{0, 1}, {0.5f, 0.1f}, {0, 0}});
    ExpectColor(g.Evaluate(0), room.WithAlpha(0));
    ExpectColor(g.Evaluate(0.05f), room.WithAlpha(0.25f));
    ExpectColor(g.Evaluate(0.1f), room.WithAlpha(0.5f));
    ExpectColor(g.Evaluate(0.55f), room.WithAlpha(0.25f));
    ExpectColor(g.Evaluate(1), room.WithAlpha(0));
    ExpectColor(g.Evaluate(7), room.WithAlpha(0));  // clamped

    // Without alpha keys the result is opaque. Time 0.5 is midway between the keys at 0.25 and
    // 0.75, hence the middle grey.
    Gradient inner({{Color::Black(), 0.25f}, {Color::White(), 0.75f}}, {});
    ExpectColor(inner.Evaluate(0), Color::Black());  // flat before the first key
    ExpectColor(inner.Evaluate(0.5f), Color{0.5f, 0.5f, 0.5f, 1});
    ExpectColor(inner.Evaluate(1), Color::White());  // and after the last
    ExpectColor(Gradient().Evaluate(0.3f), Color::White());

    // Alpha is blended along with the colour, from 1 to 0, so it is 0.5 halfway.
    ExpectColor(Gradient::FromTo({1, 0, 0, 1}, {0, 0, 1, 0}).Evaluate(0.5f), {0.5f, 0, 0.5f, 0.5f});
}

TEST(Material, FloatsDefaultToZeroAndAreOwnedPerInstance) {
    Material a;
    EXPECT_EQ(a.GetFloat("_Glow"), 0.0f);
    // Asked after the read above, so it also shows that GetFloat does not insert the missing name.
    EXPECT_FALSE(a.HasFloat("_Glow"));
    a.SetFloat("_Glow", 3);
    a.SetFloat("_Glow", 4);
    // The copy takes the values along but shares nothing: the write to it below must leave the
    // first material at 4.
    Material b = a;
    b.SetFloat("_Glow", 1);
    EXPECT_EQ(a.GetFloat("_Glow"), 4.0f);
    EXPECT_EQ(b.GetFloat("_Glow"), 1.0f);
    // Setting the same name twice replaced the value instead of adding a second entry.
    EXPECT_EQ(a.floats().size(), 1u);
    EXPECT_EQ(Material::Flash().flash, 1.0f);
}

}  // namespace
