// Loading sprites by name: SVG rasterised per size bucket, PNG at its own size, a placeholder for
// what is missing, and textures made from surfaces for rendered text.
#include "engine/render/texture_cache.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

using namespace engine;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

// Covers both ends and the steps between: anything up to 16, even a negative size, gives 16; an
// exact size such as 24 stays, while 25 goes on to 32; sizes beyond 2048 are held at 2048.
TEST(TextureCacheBuckets, RoundUpToTheNextRasterSize) {
    struct Case {
        int pixels, bucket;
    } cases[] = {{-5, 16},   {0, 16},    {16, 16},   {17, 24},     {24, 24},     {25, 32},     {33, 48},
                 {100, 128}, {129, 192}, {700, 768}, {1025, 1536}, {2048, 2048}, {99999, 2048}};
    for (const auto& c : cases) EXPECT_EQ(TextureCache::SizeBucket(c.pixels), c.bucket) << c.pixels;
}

class TextureCacheTest : public render_testing::RenderTest {
protected:
    // The cache belongs to the renderer, so this reference is good only while the fixture's
    // renderer is in place.
    TextureCache& cache() { return renderer().textures(); }
};

TEST_F(TextureCacheTest, SvgIsRasterisedPerBucketAndCached) {
    // Stops here if the linked icons cannot be found; the size checks below would otherwise be
    // measuring the fallback.
    ASSERT_TRUE(cache().Exists("coin"));
    EXPECT_EQ(TextureCache::Active(), &cache());
    const Texture& a = cache().Sprite("coin", 100);
    EXPECT_FALSE(a.fallback());
    EXPECT_EQ(a.width(), 128);  // the icon is square: fitted to the bucket
    EXPECT_EQ(a.height(), 128);
    EXPECT_NE(a.silhouette(), nullptr);
    EXPECT_EQ(&cache().Sprite("coin", 120), &a);  // same bucket, same texture
    // 20 px rounds up to the 24 bucket, which needs a raster of its own beside the 128 one.
    const Texture& small = cache().Sprite("coin", 20);
    EXPECT_NE(&small, &a);
    EXPECT_EQ(small.width(), 24);
}

TEST_F(TextureCacheTest, PngLoadsOnceAtItsOwnSize) {
    const Texture& a = cache().Sprite("halves", 500);
    EXPECT_FALSE(a.fallback());
    EXPECT_EQ(a.width(), 16);
    // The requested size plays no part for a PNG: 500 and 20 give the same 16 px texture.
    EXPECT_EQ(&cache().Sprite("halves", 20), &a);
    EXPECT_EQ(&cache().Sprite("halves.png", 20), &cache().Sprite("halves.png", 900));
}

TEST_F(TextureCacheTest, MissingOrUnreadableSpritesGiveTheFallbackWithOneWarning) {
    // This file exists but cannot be parsed, so the loop below covers a missing file, an
    // unreadable one and an empty name.
    std::FILE* f = std::fopen((dir() / "broken.svg").string().c_str(), "w");
    std::fputs("this is not an svg", f);
    std::fclose(f);
    LogCapture log;
    for (const char* name : {"nothing-here", "broken", ""}) {
        const Texture& t = cache().Sprite(name, 64);
        EXPECT_TRUE(t.fallback()) << name;
        // 64 and 300 fall into different size buckets, so a failure has to be remembered by name
        // alone. If it were kept per bucket, this request would warn a second time and break the
        // counts below.
        EXPECT_EQ(&cache().Sprite(name, 300), &t) << name;
        EXPECT_EQ(&t, &cache().Fallback());
    }
    EXPECT_EQ(log.Count("Sprite \"nothing-here\""), 1);
    EXPECT_EQ(log.Count("Sprite \"broken\""), 1);
    EXPECT_FALSE(cache().Exists("nothing-here"));
    EXPECT_FALSE(cache().Exists(""));
}

TEST_F(TextureCacheTest, OneColourGlyphsAreWhiteSoTheyTint) {
    MakeCamera();
    GameObject& o = scene().CreateObject("sword");
    // At 192 px per unit the 4-unit sprite covers 768 px around the canvas centre, x 156 to 924
    // and y 576 to 1344. The scans below stay just inside that.
    auto& s = o.AddComponent<SpriteRenderer>("broadsword", Vec2{4, 4});
    auto frame = Frame();
    int lit = 0;
    for (int y = 600; y < 1320; y += 7)
        for (int x = 180; x < 900; x += 7) {
            Rgba p = PixelAt(frame.get(), x, y);
            if (p.r + p.g + p.b == 0) continue;
            ++lit;
            EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y << " " << p;  // grey levels only
        }
    // Keeps the grey check from passing on an empty picture, since black pixels are skipped.
    EXPECT_GT(lit, 100);
    // A tint multiplies the texture's colour, so a black glyph would stay black under any tint; a
    // white one takes the tint exactly, leaving no red or blue.
    s.SetColor({0, 1, 0, 1});
    frame = Frame();
    for (int y = 600; y < 1320; y += 7)
        for (int x = 180; x < 900; x += 7) {
            Rgba p = PixelAt(frame.get(), x, y);
            EXPECT_EQ(p.r, 0);
            EXPECT_EQ(p.b, 0);
        }
}

TEST_F(TextureCacheTest, SurfaceTexturesAreOwnedByTheCallerAndOutliveTheirRenderer) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 30, 10, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, 255));
    std::unique_ptr<Texture> text = cache().CreateTexture(surface, true);
    // Freed straight after the call: the texture must not depend on the surface's pixels any
    // longer.
    SDL_FreeSurface(surface);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->width(), 30);
    EXPECT_EQ(text->height(), 10);
    EXPECT_TRUE(text->valid());
    EXPECT_NE(text->silhouette(), nullptr);

    LogCapture log;
    EXPECT_EQ(cache().CreateTexture(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("no surface", LogLevel::Error));

    // Destroying an SDL renderer also frees its textures, so the Texture has to let go of its
    // handle at this point or its own destructor would free it again.
    rt().SetRenderer(nullptr);  // the renderer goes first, as when a window closes
    EXPECT_EQ(TextureCache::Active(), nullptr);
    EXPECT_FALSE(text->valid());
    EXPECT_EQ(text->sdl(), nullptr);
    text.reset();  // frees nothing twice
}

TEST_F(TextureCacheTest, SpritesFollowAReplacedRenderer) {
    MakeCamera();
    GameObject& o = scene().CreateObject("coin");
    o.AddComponent<SpriteRenderer>("no-such-sprite");
    Step();
    auto second = OffscreenRenderer::Create(dir().string());
    ASSERT_NE(second, nullptr);
    // Ownership moves to the runtime on the next line; this pointer keeps the new renderer within
    // reach for reading back.
    OffscreenRenderer* now = second.get();
    rt().SetRenderer(std::move(second));
    // Only the fixture's renderer was told to draw on request, so a plain step is enough to draw
    // with this one.
    Step();
    auto frame = now->ReadTarget();
    // Magenta is the placeholder's colour, seen at the canvas centre where the sprite stands.
    EXPECT_EQ(PixelAt(frame.get(), 540, 960), (Rgba{255, 0, 255, 255}));
}

}  // namespace
