// What reaches the pixels: cameras and their layers, sprites, sorting, flash, glow, blending,
// clipping, particles and trails, read back from the offscreen target.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/layers.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "render_fixture.h"

using namespace engine;
using render_testing::Near;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

// Adds solid quads (target pixels) in either the camera passes or the overlay pass.
class QuadSource : public Component, public DrawSource {
public:
    // Picks the pass this source draws in: false for the camera passes, true for the overlay pass,
    // which Submit recognises by a view without a camera.
    bool overlay = false;
    std::vector<DrawQuad> quads;

    // Builds a quad in target pixels, its corners running (x0, y0), (x1, y0), (x1, y1), (x0, y1)
    // with texture coordinates from 0 to 1 to match, and stores it for later frames. The returned
    // reference points into the vector, so a test can set the flash, blend or clip fields on the
    // stored quad. Finish with it before the next Add, because push_back may move the elements.
    DrawQuad& Add(float x0, float y0, float x1, float y1, Color c, SortingLayer layer = SortingLayer::Default,
                  int order = 0) {
        DrawQuad q;
        q.v[0] = {{x0, y0}, {0, 0}, c};
        q.v[1] = {{x1, y0}, {1, 0}, c};
        q.v[2] = {{x1, y1}, {1, 1}, c};
        q.v[3] = {{x0, y1}, {0, 1}, c};
        q.layer = layer;
        q.order = order;
        quads.push_back(q);
        return quads.back();
    }
    // Registration follows the enabled state, so a disabled or destroyed source does not stay
    // behind in the shared registry.
    void OnEnable() override { RegisterDrawSource(); }
    void OnDisable() override { UnregisterDrawSource(); }
    void Submit(DrawList& list, const RenderView& view) override {
        // Submit runs once per view, so a source has to turn down the passes that are not its own.
        // With overlay true it goes on when the camera is null; with overlay false it goes on when
        // there is one.
        if (overlay != (view.camera == nullptr)) return;
        // The layer test needs a camera, hence the null check first; overlay quads skip it and are
        // added whatever layer their object is on.
        if (view.camera && !view.Sees(gameObject())) return;
        for (const auto& q : quads) list.Add(q);
    }
};

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kMagenta{255, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

class FrameRendererTest : public render_testing::RenderTest {
protected:
    // Puts a sprite on an object of its own, named after the sprite. Position and size are in
    // world units, so the default size covers 192 by 192 pixels of the target.
    SpriteRenderer& MakeSprite(const char* sprite, Vec3 at, Vec2 size = {1, 1}, int layer = Layers::Default) {
        GameObject& o = scene().CreateObject(sprite);
        o.layer = layer;
        o.transform().localPosition = at;
        return o.AddComponent<SpriteRenderer>(sprite, size);
    }
    QuadSource& MakeQuads(int layer = Layers::Default) {
        GameObject& o = scene().CreateObject("quads");
        o.layer = layer;
        return o.AddComponent<QuadSource>();
    }
};

TEST_F(FrameRendererTest, CameraBackgroundFillsTheFrameAndNoCameraIsBlack) {
    auto frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 10, 10), kBlack);
    MakeCamera(Color{0.2f, 0.4f, 0.6f, 1});
    frame = Frame();
    // The last pixel of the 1080 by 1920 target is (1079, 1919), so both extreme corners and the
    // centre are checked. The colour scales by 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    for (auto [x, y] : {std::pair{0, 0}, {1079, 1919}, {540, 960}})
        EXPECT_EQ(PixelAt(frame.get(), x, y), (Rgba{51, 102, 153, 255}));
}

TEST_F(FrameRendererTest, MissingSpriteIsAMagentaSquareWhereTheSpriteIsAndWarnsOnce) {
    MakeCamera();
    // The capture starts before the sprite exists, so the warning is caught whether it comes at
    // creation or at drawing.
    LogCapture log;
    MakeSprite("no-such-sprite", {2, 1, 0}, {0.5f, 0.5f});
    auto frame = Frame();
    Step(3);
    // (2, 1) with 192 px per unit: 384 right of the centre, 192 above; the square is 96 px wide.
    EXPECT_EQ(PixelAt(frame.get(), 924, 768), kMagenta);
    // Half the square is 48 px: 40 px off its centre is still inside it, while 60 px, on the next
    // line, is outside.
    EXPECT_EQ(PixelAt(frame.get(), 924 - 40, 768 + 40), kMagenta);
    EXPECT_EQ(PixelAt(frame.get(), 924 - 60, 768), kBlack);
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), kBlack);
    EXPECT_EQ(log.Count("Sprite \"no-such-sprite\" not found"), 1);
}

// One way of turning the two-coloured "halves" picture, with the colours then expected left and
// right of the centre of the screen.
struct FlipCase {
    const char* what;
    bool flipX, flipY;
    float scaleX, rotation;
    Rgba left, right;
};

class SpriteFlipTest : public FrameRendererTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlipTest, FlipsScaleAndRotationTurnThePicture) {
    const FlipCase& c = GetParam();
    MakeCamera();
    SpriteRenderer& s = MakeSprite("halves", {0, 0, 0}, {2, 2});
    s.flipX = c.flipX;
    s.flipY = c.flipY;
    // The sign of the x scale mirrors the picture just as flipX does, so setting both cancels out;
    // the cases cover each alone and the two together.
    s.transform().localScale = {c.scaleX, 1, 1};
    s.transform().localRotation = c.rotation;
    auto frame = Frame();
    // The sprite spans x 348..732 around the centre 540.
    EXPECT_EQ(PixelAt(frame.get(), 440, 960), c.left) << c.what;
    // The samples lie 100 px either side of the centre, well inside the 192 px half width, so
    // filtering at the seam or the edges cannot disturb them.
    EXPECT_EQ(PixelAt(frame.get(), 640, 960), c.right) << c.what;
}

// Test names in GoogleTest cannot hold spaces, so the cases are named by index, and the readable
// text in "what" is printed when a check fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFlipTest,
    ::testing::Values(FlipCase{"as authored", false, false, 1, 0, kRed, kBlue},
                      FlipCase{"flipX", true, false, 1, 0, kBlue, kRed},
                      FlipCase{"flipY keeps left and right", false, true, 1, 0, kRed, kBlue},
                      FlipCase{"negative x scale mirrors", false, false, -1, 0, kBlue, kRed},
                      FlipCase{"flipX undoes a negative scale", true, false, -1, 0, kRed, kBlue},
                      FlipCase{"half a turn", false, false, 1, 180, kBlue, kRed}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FrameRendererTest, QuarterTurnIsCounterClockwise) {
    MakeCamera();
    SpriteRenderer& s = MakeSprite("halves", {0, 0, 0}, {2, 2});
    s.transform().localRotation = 90;  // the red left half turns to the bottom
    auto frame = Frame();
    // Pixel rows count downwards while world y points up, so row 1060 is below the centre at 960
    // and row 860 above it.
    EXPECT_EQ(PixelAt(frame.get(), 540, 1060), kRed);
    EXPECT_EQ(PixelAt(frame.get(), 540, 860), kBlue);
}

TEST_F(FrameRendererTest, ColourTintsAndAlphaBlends) {
    MakeCamera(Color::White());
    SpriteRenderer& s = MakeSprite("halves", {0, 0, 0}, {2, 2});
    s.SetColor({0, 1, 1, 0.5f});  // red half goes black, blue stays; half transparent over white
    auto frame = Frame();
    // The tint multiplies the texture first: red (1, 0, 0) by (0, 1, 1) is black. Half of that
    // over white gives 127.5 per channel, so Near allows for the rounding. On the blue side the
    // blue channel is full in both the sprite and the background and stays at 255.
    EXPECT_TRUE(Near(PixelAt(frame.get(), 440, 960), {128, 128, 128, 255})) << PixelAt(frame.get(), 440, 960);
    EXPECT_TRUE(Near(PixelAt(frame.get(), 640, 960), {128, 128, 255, 255})) << PixelAt(frame.get(), 640, 960);
}

TEST_F(FrameRendererTest, SortingLayerThenOrderThenSubmission) {
    MakeCamera();
    QuadSource& q = MakeQuads();
    q.Add(0, 0, 100, 100, Color{1, 0, 0, 1}, SortingLayer::Game, 5);
    q.Add(0, 0, 100, 100, Color{0, 1, 0, 1}, SortingLayer::Default, 100);  // lower layer: under
    q.Add(0, 0, 100, 100, Color{0, 0, 1, 1}, SortingLayer::Game, 5);       // same key, later: over
    q.Add(200, 0, 300, 100, Color{0, 1, 0, 1}, SortingLayer::UI, -50);
    q.Add(200, 0, 300, 100, Color{1, 0, 0, 1}, SortingLayer::Game, 900);
    // Sprites sort with everything else in the pass.
    SpriteRenderer& high = MakeSprite("no-such-sprite", {0, 0, 0});
    // The square for a missing sprite is magenta and takes a tint, so (1, 0, 0) leaves pure red
    // and (0, 0, 1) pure blue. That gives solid coloured sprites without any picture file; green
    // cannot be had this way, since magenta holds none.
    high.SetColor({1, 0, 0, 1});
    high.sortingOrder = 2;
    SpriteRenderer& low = MakeSprite("no-such-sprite", {0, 0, 0});
    low.SetColor({0, 0, 1, 1});
    low.sortingOrder = 1;
    auto frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 50, 50), kBlue);
    // The UI quad wins with order -50 against 900 in Game: the order is compared only between
    // quads of the same sorting layer.
    EXPECT_EQ(PixelAt(frame.get(), 250, 50), kGreen);
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), kRed);
    // Moving the lower sprite to the Game layer lifts it over the other one, although its order of
    // 1 is still below 2.
    low.SetSortingLayerName("Game");
    frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), kBlue);
}

TEST_F(FrameRendererTest, UILayerObjectsAreDrawnByTheUICameraOverTheMainCamera) {
    Camera& main = MakeCamera();
    GameObject& uiCamObject = scene().CreateObject("UI Camera", &main.gameObject());
    Camera& uiCam = uiCamObject.AddComponent<Camera>();
    // Three settings make this a second pass on top of the first: the mask limits it to UI
    // objects, clearing nothing keeps the main camera's picture, and the greater depth makes it
    // draw later.
    uiCam.cullingMask = LayerBit(Layers::UI);
    uiCam.clear = CameraClear::Nothing;
    uiCam.depth = 1;

    SpriteRenderer& world = MakeSprite("no-such-sprite", {0, 0, 0});
    world.SetColor({1, 0, 0, 1});
    world.sortingLayer = SortingLayer::MoreUI;  // highest in its pass, but its pass is first
    SpriteRenderer& lifted = MakeSprite("no-such-sprite", {0, 0, 0}, {1, 1}, Layers::UI);
    lifted.SetColor({0, 0, 1, 1});
    // In a shared pass this order would put the sprite under the world sprite, so seeing it on top
    // proves that the order of the cameras comes before sorting.
    lifted.sortingOrder = -100;
    auto frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), kBlue);

    uiCam.SetEnabled(false);  // nobody draws the UI layer now
    frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), kRed);
    lifted.gameObject().layer = Layers::Default;  // back with the world: sorted against it
    frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), kRed);
    // With both sprites in the main pass and on the same sorting layer, the orders decide: -200
    // for the world sprite lies under -100 for the other.
    world.sortingLayer = SortingLayer::Default;
    world.sortingOrder = -200;
    frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), kBlue);
}

TEST_F(FrameRendererTest, SecondCameraWithBackgroundHidesTheFirst) {
    MakeCamera(Color{1, 0, 0, 1});
    GameObject& o = scene().CreateObject("cover");
    Camera& cover = o.AddComponent<Camera>();
    cover.backgroundColor = {0, 1, 0, 1};
    cover.depth = 5;
    // The temporary frame lives until the end of the full expression, so the pixel is read before
    // the frame is released.
    EXPECT_EQ(PixelAt(Frame().get(), 3, 3), kGreen);
    // At -5 the covering camera draws first, and the main camera's own background then paints over
    // it.
    cover.depth = -5;
    EXPECT_EQ(PixelAt(Frame().get(), 3, 3), kRed);
}

TEST_F(FrameRendererTest, OverlayPassDrawsLastEvenWithoutACamera) {
    QuadSource& overlay = MakeQuads(Layers::UI);
    overlay.overlay = true;
    // The lowest sorting key is chosen on purpose. The world quad added later has the highest
    // layer and order 1000, and still ends up underneath because its pass comes earlier.
    overlay.Add(0, 0, 50, 50, Color{0, 1, 0, 1}, SortingLayer::Default, -1000);
    EXPECT_EQ(PixelAt(Frame().get(), 25, 25), kGreen);
    MakeCamera(Color{1, 0, 0, 1});
    QuadSource& world = MakeQuads();
    world.Add(0, 0, 50, 50, Color{0, 0, 1, 1}, SortingLayer::MoreUI, 1000);
    auto frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 25, 25), kGreen);
    // This point lies outside both quads: the camera's background shows through, so the overlay
    // pass must not clear the target.
    EXPECT_EQ(PixelAt(frame.get(), 75, 75), kRed);
}

TEST_F(FrameRendererTest, FlashBlendsTowardsWhite) {
    MakeCamera();
    SpriteRenderer& s = MakeSprite("no-such-sprite", {0, 0, 0});
    s.SetFlash(1);
    EXPECT_EQ(PixelAt(Frame().get(), 540, 960), kWhite);
    s.SetFlash(0.5f);
    Rgba half = PixelAt(Frame().get(), 540, 960);
    // Half way from magenta to white, only green has to move: from 0 to 127.5, with red and blue
    // already full.
    EXPECT_TRUE(Near(half, {255, 128, 255, 255})) << half;
    // The flash material swap the game does, and back.
    s.SetFlash(0);
    // The flash amount is back at 0 before the swap, so white can now come only from the material.
    // The original is held by value, to be put back after the check.
    Material original = s.material();
    s.SetMaterial(Material::Flash());
    EXPECT_EQ(PixelAt(Frame().get(), 540, 960), kWhite);
    s.SetMaterial(original);
    EXPECT_EQ(PixelAt(Frame().get(), 540, 960), kMagenta);
    // Solid quads flash too.
    QuadSource& q = MakeQuads();
    // The field is set through the returned reference, on the quad already stored, so the next
    // frame submits it with the flash.
    q.Add(0, 0, 50, 50, Color{0, 0, 1, 1}).flash = 1;
    EXPECT_EQ(PixelAt(Frame().get(), 25, 25), kWhite);
}

TEST_F(FrameRendererTest, GlowDrawsAHaloAroundTheSprite) {
    MakeCamera();
    SpriteRenderer& s = MakeSprite("no-such-sprite", {0, 0, 0});
    // The sprite covers x 444..636; just right of it is background until the glow is on.
    EXPECT_EQ(PixelAt(Frame().get(), 650, 960), kBlack);
    s.SetFloat("_Glow", 5);
    // This pixel is 14 px beyond the sprite's right edge, near enough for the halo to reach. The
    // test asks for some red rather than an exact value, because the falloff is not what it
    // checks.
    Rgba glow = PixelAt(Frame().get(), 650, 960);
    EXPECT_GT(glow.r, 20);
    EXPECT_EQ(glow.g, 0);                                   // the sprite's own colour, added
    EXPECT_EQ(PixelAt(Frame().get(), 540, 960), kMagenta);  // the sprite stays on top
    s.SetFloat("_Glow", 0);
    EXPECT_EQ(PixelAt(Frame().get(), 650, 960), kBlack);
}

TEST_F(FrameRendererTest, AdditiveBlendAdds) {
    MakeCamera(Color{0.5f, 0.5f, 0.5f, 1});
    QuadSource& q = MakeQuads();
    q.Add(0, 0, 50, 50, Color{0.25f, 0.25f, 0.25f, 1}).blend = BlendMode::Additive;
    q.Add(100, 0, 150, 50, Color{0.25f, 0.25f, 0.25f, 1});
    auto frame = Frame();
    // Adding 0.25 to the background's 0.5 gives 0.75, or 191 of 255. The second quad has the same
    // colour with the default blend and replaces the background, giving 64.
    EXPECT_TRUE(Near(PixelAt(frame.get(), 25, 25), {191, 191, 191, 255})) << PixelAt(frame.get(), 25, 25);
    EXPECT_TRUE(Near(PixelAt(frame.get(), 125, 25), {64, 64, 64, 255}));
}

TEST_F(FrameRendererTest, ClippedQuadsStayInsideTheirRectangle) {
    MakeCamera();
    QuadSource& q = MakeQuads();
    // The quad covers the whole target, so any green outside x 100..200 and y 100..300 would mean
    // that the clip was ignored.
    DrawQuad& big = q.Add(0, 0, 1080, 1920, Color{0, 1, 0, 1});
    big.clipped = true;
    big.clipMin = {100, 100};
    big.clipMax = {200, 300};
    q.Add(0, 0, 30, 30, Color{0, 0, 1, 1});  // an unclipped quad after it is not clipped
    // A picture cut by its clip keeps its texture in place: red left of x 100, blue right.
    DrawQuad& picture = q.Add(0, 400, 200, 600, Color::White());
    picture.texture = &renderer().textures().Sprite("halves", 16);
    picture.clipped = true;
    picture.clipMin = {50, 0};
    picture.clipMax = {150, 1920};
    // A quad at an angle is clipped too.
    DrawQuad& diamond = q.Add(0, 0, 0, 0, Color{1, 1, 0, 1});
    diamond.v[0].position = {700, 300};
    diamond.v[1].position = {900, 500};
    diamond.v[2].position = {700, 700};
    diamond.v[3].position = {500, 500};
    diamond.clipped = true;
    diamond.clipMin = {700, 0};
    diamond.clipMax = {1080, 1920};
    auto frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 60, 500), kRed);
    EXPECT_EQ(PixelAt(frame.get(), 140, 500), kBlue);
    EXPECT_EQ(PixelAt(frame.get(), 40, 500), kBlack);
    // Pixels 40 and 160 are both inside the picture's quad, which spans x 0..200, but outside its
    // clip of 50..150.
    EXPECT_EQ(PixelAt(frame.get(), 160, 500), kBlack);
    EXPECT_EQ(PixelAt(frame.get(), 750, 500), (Rgba{255, 255, 0, 255}));
    // Inside the diamond but left of its clip; (750, 500) above is the matching point on the kept
    // side.
    EXPECT_EQ(PixelAt(frame.get(), 650, 500), kBlack);
    EXPECT_EQ(PixelAt(frame.get(), 150, 250), kGreen);
    // This point is inside the big quad, left of and above its clip, and beyond the small blue
    // quad that ends at 30, so nothing may cover it.
    EXPECT_EQ(PixelAt(frame.get(), 50, 50), kBlack);
    EXPECT_EQ(PixelAt(frame.get(), 250, 150), kBlack);
    EXPECT_EQ(PixelAt(frame.get(), 150, 350), kBlack);
    EXPECT_EQ(PixelAt(frame.get(), 10, 10), kBlue);
}

TEST_F(FrameRendererTest, QuadsOffTheTargetAreCulled) {
    MakeCamera();
    QuadSource& q = MakeQuads();
    q.Add(-500, -500, -100, -100, Color::White());
    q.Add(2000, 10, 2100, 20, Color::White());
    q.Add(10, 10, 20, 20, Color::White());
    DrawnStep();
    // All the submitted quads are counted, culled or not; drawnQuads counts those left. The first
    // quad ends at -100 and the second starts at x 2000, past the 1080 px width, so one remains.
    EXPECT_EQ(renderer().lastStats().quads, 3);
    EXPECT_EQ(renderer().lastStats().drawnQuads, 1);
}

TEST_F(FrameRendererTest, APlainStepIsNotDrawnUntilAFrameIsAsked) {
    MakeCamera();
    QuadSource& q = MakeQuads();
    q.Add(10, 10, 20, 20, Color::White());
    Step();  // this fixture asks for each frame it wants drawn
    EXPECT_EQ(renderer().lastStats().passes, 0);
    EXPECT_EQ(PixelAt(Frame().get(), 15, 15), kWhite);
    q.Add(30, 10, 40, 20, Color::White());
    Step();  // the ask holds for one frame only
    // ReadTarget reads what the target already holds, whereas Frame would ask for a new picture.
    // The quad added after the last frame is therefore absent.
    EXPECT_EQ(PixelAt(renderer().ReadTarget().get(), 35, 15), kBlack);
}

TEST_F(FrameRendererTest, ParticlesDrawWhereTheyFlyAndOnlyForTheirLayer) {
    MakeCamera();
    GameObject& o = scene().CreateObject("burst");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.SetBurst(20);
    // Without speed the twenty discs pile up on the centre, which makes the colour there strong
    // enough to test. The long lifetime keeps them alive through the frames below.
    ps.startSpeed = 0;
    ps.startSize = 1;
    ps.startLifetime = 10;
    ps.startColor = {1, 0.8f, 0.2f, 1};
    Rgba centre = PixelAt(Frame().get(), 540, 960);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 100);
    // A start size of 1 unit is 192 px across, so the disc ends 96 px from the centre.
    EXPECT_EQ(PixelAt(Frame().get(), 540 + 150, 960), kBlack);  // beyond the soft disc's radius
    // The main camera leaves the UI layer out and no other camera exists here, so the particles
    // disappear although the system still runs.
    o.layer = Layers::UI;
    EXPECT_EQ(PixelAt(Frame().get(), 540, 960), kBlack);
}

TEST_F(FrameRendererTest, TrailLeavesARibbonBehindAMovingObject) {
    MakeCamera();
    GameObject& o = scene().CreateObject("arrow");
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.time = 1;
    trail.startWidth = trail.endWidth = 0.5f;
    trail.colorGradient = Gradient::FromTo({0, 1, 0, 1}, {0, 1, 0, 1});
    // Eleven steps carry the object from x -2 to x 2, one trail position at a time; a single jump
    // would leave no path in between.
    for (int i = 0; i <= 10; ++i) {
        o.transform().localPosition = {-2.0f + 0.4f * i, 0, 0};
        Step();
    }
    auto frame = Frame();
    EXPECT_EQ(PixelAt(frame.get(), 540 - 192, 960), kGreen);       // passed through (-1, 0)
    // The ribbon reaches 48 px either side of its path, so 60 px above is clear of it. The object
    // stops at x 2, which is pixel 924, so pixel 940 in the next check is still ahead of it.
    EXPECT_EQ(PixelAt(frame.get(), 540 - 192, 960 - 60), kBlack);  // a 96 px wide ribbon
    EXPECT_EQ(PixelAt(frame.get(), 540 + 400, 960), kBlack);       // not yet there
}

TEST_F(FrameRendererTest, SavePngWritesTheFrameAndReportsFailure) {
    MakeCamera(Color{0, 0, 1, 1});
    MakeSprite("no-such-sprite", {0, 0, 0});
    DrawnStep();
    std::string path = (dir() / "frame.png").string();
    ASSERT_TRUE(renderer().SavePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // Stops the test when the file cannot be read back, since the surface is used right after.
    ASSERT_NE(loaded, nullptr);
    // The loader may choose another pixel layout, so the picture is converted to RGBA bytes before
    // its pixels are compared. Both surfaces belong to the test and are freed below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, kCanvasWidth);
    EXPECT_EQ(rgba->h, kCanvasHeight);
    EXPECT_EQ(PixelAt(rgba, 540, 960), kMagenta);
    EXPECT_EQ(PixelAt(rgba, 5, 5), kBlue);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    LogCapture log;
    // The folders in this path do not exist, so the file cannot be opened: the call has to return
    // false and log an error rather than crash.
    EXPECT_FALSE(renderer().SavePng((dir() / "no" / "such" / "folder" / "frame.png").string()));
    EXPECT_TRUE(log.Contains("Could not write the PNG", LogLevel::Error));
}

}  // namespace
