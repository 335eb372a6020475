// A small battle-like scene drawn offscreen to a PNG and checked by its pixels. Set
// GARRIVON_RENDER_SAMPLE_OUT to a file path to keep a copy of the picture for a look.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "render_fixture.h"

using namespace engine;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

class SampleSceneTest : public render_testing::RenderTest {
protected:
    // Hides the fixture's helper of the same name: sprites here are square, may go on any layer
    // and start untinted. The name serves as both the object's name and the picture's.
    SpriteRenderer& Sprite(const char* name, Vec3 at, float size, SortingLayer layer = SortingLayer::Game,
                           int order = 0) {
        GameObject& o = scene().CreateObject(name);
        o.transform().localPosition = at;
        auto& s = o.AddComponent<SpriteRenderer>(name, Vec2{size, size});
        s.sortingLayer = layer;
        s.sortingOrder = order;
        return s;
    }
};

TEST_F(SampleSceneTest, BattleSnapshotShowsItsPieces) {
    // Seeded before any particle is made, so that values drawn from this generator repeat from run
    // to run.
    Random::Seed(7);
    // Size 6 shows 12 units over 1920 px, so one unit is 160 px here; the pixel checks below
    // depend on that scale.
    Camera& cam = MakeCamera(Color::FromHex(0x1d2330), 6);
    Sprite("castle", {0, -2.5f, 0}, 4.5f, SortingLayer::Default, 0);
    Sprite("mage", {-2, -0.2f, 0}, 1.6f, SortingLayer::Game, 10);
    SpriteRenderer& flashed = Sprite("mage", {-0.4f, 0.2f, 0}, 1.6f, SortingLayer::Game, 11);
    flashed.SetFlash(0.7f);
    SpriteRenderer& dragon = Sprite("dragon", {2, 2.8f, 0}, 2.6f, SortingLayer::Game, 20);
    dragon.flipX = true;
    SpriteRenderer& coin = Sprite("coin", {1.6f, -4.3f, 0}, 0.9f, SortingLayer::Game, 30);
    coin.SetFloat("_Glow", 4);
    // On the UI layer and away from the other pieces, so that the pixels sampled around it hold
    // only the glyph and the background.
    SpriteRenderer& sword = Sprite("broadsword", {-2.2f, 3.6f, 0}, 1.8f, SortingLayer::UI, 0);
    sword.SetColor({1, 0.8f, 0, 1});
    sword.transform().localRotation = 45;

    GameObject& fx = scene().CreateObject("hit");
    fx.transform().localPosition = {1.2f, 1.2f, 0};
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.SetBurst(40);
    ps.startSpeed = {1, 3};
    ps.startLifetime = {1, 1.5f};
    ps.startSize = {0.2f, 0.45f};
    ps.startColor = {1, 0.6f, 0.15f, 1};
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = Gradient::FromTo(Color::White(), Color::White().WithAlpha(0.3f));
    ps.gravity = 2;
    ps.blend = BlendMode::Additive;
    ps.sortingLayer = SortingLayer::Game;
    ps.sortingOrder = 50;

    GameObject& arrow = scene().CreateObject("arrow");
    auto& trail = arrow.AddComponent<TrailRenderer>();
    trail.time = 1;
    trail.startWidth = 0.25f;
    trail.colorGradient = Gradient::FromTo({0.5f, 0.9f, 1, 1}, {0.5f, 0.9f, 1, 0});
    trail.sortingLayer = SortingLayer::Game;
    trail.sortingOrder = 40;
    arrow.AddComponent<SpriteRenderer>("crossed-swords", Vec2{0.7f, 0.7f}).sortingLayer = SortingLayer::Game;

    // A trail needs movement over several steps, so the arrow is placed anew before each one.
    // Dividing by 19 makes the last of the 20 positions land exactly on t = 1, and only that step
    // is drawn.
    for (int i = 0; i < 20; ++i) {
        float t = i / 19.0f;
        // An arc that levels off at its end: from (-2.6, -4.5) through (-0.3, -2.25) at t = 0.5 to
        // (2, -1.5).
        arrow.transform().localPosition = {-2.6f + 4.6f * t, -4.5f + 3.0f * t * (2 - t), 0};
        if (i < 19)
            Step();
        else
            DrawnStep();
    }
    std::string path = (dir() / "battle.png").string();
    ASSERT_TRUE(renderer().SavePng(path));
    if (const char* keep = std::getenv("GARRIVON_RENDER_SAMPLE_OUT")) renderer().SavePng(keep);

    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    // PixelAt reads four bytes per pixel in the order r, g, b, a, and a loaded PNG may have
    // another layout.
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(png);

    const Rgba background{0x1d, 0x23, 0x30, 255};
    EXPECT_EQ(PixelAt(frame, 5, 5), background);
    // The tinted glyph: wherever it covers, blue is gone and green is 0.8 of red.
    Vec2 swordAt = cam.WorldToScreen(sword.transform().position());
    int swordPixels = 0;
    // Samples 31 x 31 points within 60 px of the centre. The sprite is 1.8 * 160 = 288 px wide, so
    // the square stays well inside it.
    for (int dy = -60; dy <= 60; dy += 4)
        for (int dx = -60; dx <= 60; dx += 4) {
            Rgba p = PixelAt(frame, RoundToInt(swordAt.x) + dx, RoundToInt(swordAt.y) + dy);
            if (p == background) continue;
            ++swordPixels;
            // Every pixel lies between the background and the pure tint (soft edges mix the two).
            float a = (p.r - background.r) / float(255 - background.r);
            // The share of tint is worked out from red, then the other channels are held to it. A
            // red of 142 gives (142 - 29) / 226 = 0.5, so green should be near 35 + 0.5 * 169 =
            // 119.5 and blue near 24.
            EXPECT_NEAR(p.g, background.g + a * (204 - background.g), 6) << p;
            EXPECT_NEAR(p.b, background.b * (1 - a), 6) << p;
        }
    // Background pixels are skipped above, so without this count a sword that was never drawn
    // would pass.
    EXPECT_GT(swordPixels, 30);
    // The castle stands on the centre line: not background there.
    Vec2 castleAt = cam.WorldToScreen({0, -2.5f, 0});
    EXPECT_NE(PixelAt(frame, RoundToInt(castleAt.x), RoundToInt(castleAt.y)), background);
    // The glowing coin lights its surroundings.
    Vec2 coinAt = cam.WorldToScreen(coin.transform().position());
    // The coin reaches 0.45 units from its centre and this sample is 0.6 units out, so its extra
    // red comes from the glow and not from the icon.
    Rgba nearCoin = PixelAt(frame, RoundToInt(coinAt.x + 0.6f * cam.pixelsPerUnit()), RoundToInt(coinAt.y));
    EXPECT_GT(nearCoin.r, background.r + 10);
    // The saved PNG is exactly what the target holds.
    auto target = renderer().ReadTarget();
    for (auto [x, y] : {std::pair{100, 100}, {540, 960}, {800, 1500}})
        EXPECT_EQ(PixelAt(frame, x, y), PixelAt(target.get(), x, y));
    SDL_FreeSurface(frame);
}

}  // namespace
