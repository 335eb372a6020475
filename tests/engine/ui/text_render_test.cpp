// Texts with a real font, and UI drawn through the offscreen renderer. Skips cleanly where there is
// no font or video cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/frame_renderer.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;  // RGBA32
    return {p[0], p[1], p[2], p[3]};
}

bool FontAvailable() {
    return FontLibrary::Get("", 32) != nullptr;
}

class TextFontTest : public UiTest {
protected:
    void SetUp() override {
        if (!FontAvailable()) GTEST_SKIP() << "no font on this system";
    }
};

TEST_F(TextFontTest, RealMetricsDriveWidthWrappingAndAutoSize) {
    FontMeasurer m("");
    EXPECT_GT(m.Width("WWW", 40, false, false), m.Width("iii", 40, false, false));
    EXPECT_NEAR(m.Width("Hello", 80, false, false), 2 * m.Width("Hello", 40, false, false), 3);
    EXPECT_GT(m.LineHeight(40), 30);

    RectTransform& rt =
        MakeRect("label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 400});
    auto& text = rt.gameObject().AddComponent<Text>("UPGRADE YOUR HEROES NOW", 48);
    const TextLayout& wrapped = text.layout();
    EXPECT_GT(wrapped.lines.size(), 1u);
    for (const LaidOutLine& line : wrapped.lines) EXPECT_LE(line.width, 300.5f);
    Vec2 natural = text.PreferredLayoutSize(0);
    EXPECT_GT(natural.x, 300);
    EXPECT_NEAR(natural.y, m.LineHeight(48), 0.5f);

    // Too big for a small box: autoSize shrinks it until it fits.
    rt.SetSizeDelta({200, 60});
    text.SetText("9999999");
    text.fontSize = 120;
    text.autoSize = true;
    text.minFontSize = 10;
    EXPECT_LT(text.usedFontSize(), 120);
    EXPECT_LE(text.layout().size.x, 200.5f);
    EXPECT_LE(text.layout().size.y, 60.5f);
}

// A runtime with the offscreen renderer on the built assets.
class UiRenderTest : public UiTest {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Without GL acceleration the offscreen driver stays off EGL, whose drivers keep memory for
        // the life of the process.
        SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        auto r = OffscreenRenderer::Create();
        if (!r) GTEST_SKIP() << "video cannot start here";
        renderer_ = r.get();
        rt().SetRenderer(std::move(r));
    }
    void TearDown() override {
        if (renderer_) rt().SetRenderer(nullptr);
    }
    SurfacePtr Frame() {
        Step();
        return renderer_->ReadTarget();
    }
    // Pixels in a target-pixel box whose colour passes a test.
    template <class F>
    int Count(const SDL_Surface* s, int x0, int y0, int x1, int y1, F pass) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pass(PixelAt(s, x, y)) ? 1 : 0;
        return n;
    }

    OffscreenRenderer* renderer_ = nullptr;
};

TEST_F(UiRenderTest, ImagesLandWhereTheirRectsSay) {
    Image& bg = Box("bg", {0, 0}, {1080, 1920});
    bg.SetColor(Color::Black());
    // A red box 140 px right of the centre and 500 px up (canvas y up): target (630..730, 410..510).
    Box("red", {140, 500}, {100, 100}).SetColor({1, 0, 0, 1});
    Image& half = Box("half", {-300, -500}, {200, 100});
    half.SetColor({0, 0, 1, 1});
    half.type = Image::Type::Filled;
    half.fillAmount = 0.5f;
    auto frame = Frame();
    ASSERT_NE(frame, nullptr);
    Rgba in = PixelAt(frame.get(), 640, 460);
    EXPECT_EQ(in.r, 255);
    EXPECT_EQ(in.g, 0);
    Rgba out = PixelAt(frame.get(), 640, 1460);
    EXPECT_EQ(out.r, 0) << "the y axis is not flipped the wrong way";
    // The half-filled bar: its left half (x 140..240 at target y 1460) is blue, the right half not.
    EXPECT_EQ(PixelAt(frame.get(), 190, 1460).b, 255);
    EXPECT_EQ(PixelAt(frame.get(), 290, 1460).b, 0);
}

TEST_F(UiRenderTest, TextsAndInlineSpritesReachThePixels) {
    if (!FontAvailable()) GTEST_SKIP() << "no font on this system";
    Box("bg", {0, 0}, {1080, 1920}).SetColor(Color::Black());
    RectTransform& label =
        MakeRect("label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
    auto& text = label.gameObject().AddComponent<Text>("<color=#FF0000>88</color>88", 120);
    text.outlineWidth = 6;
    auto frame = Frame();
    ASSERT_NE(frame, nullptr);
    // Centred in 240..840 x 860..1060: red glyphs on the left half, white on the right, nothing outside.
    auto red = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto white = [](Rgba c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto lit = [](Rgba c) { return c.r + c.g + c.b > 30; };
    EXPECT_GT(Count(frame.get(), 240, 860, 540, 1060, red), 200);
    EXPECT_GT(Count(frame.get(), 540, 860, 840, 1060, white), 200);
    EXPECT_EQ(Count(frame.get(), 240, 860, 540, 1060, white), 0);
    EXPECT_EQ(Count(frame.get(), 0, 0, 1080, 800, lit), 0);

    // The coin glyph draws the coin sprite in the text's line.
    text.SetText("<sprite=9>");
    frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(Count(frame.get(), 440, 860, 640, 1060, lit), 500);
}

}  // namespace
}  // namespace ui_test
