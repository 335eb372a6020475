#include "game/backgrounds.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "game/battlefield_layout.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// ---- drawables ----

namespace {

void SetQuad(engine::DrawQuad& q, const engine::RenderView& view, Vec3 tl, Vec3 tr, Vec3 br, Vec3 bl, Color top,
             Color bottom) {
    q.v[0] = {view.WorldToTarget(tl), {0, 0}, top};
    q.v[1] = {view.WorldToTarget(tr), {1, 0}, top};
    q.v[2] = {view.WorldToTarget(br), {1, 1}, bottom};
    q.v[3] = {view.WorldToTarget(bl), {0, 1}, bottom};
}

}  // namespace

void GradientRect::Submit(engine::DrawList& list, const engine::RenderView& view) {
    if (!view.Sees(gameObject())) return;
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    const float hw = size.x * 0.5f * s.x, hh = size.y * 0.5f * s.y;
    engine::DrawQuad q;
    SetQuad(q, view, p + Vec3{-hw, hh, 0}, p + Vec3{hw, hh, 0}, p + Vec3{hw, -hh, 0}, p + Vec3{-hw, -hh, 0}, top,
            bottom);
    q.layer = sortingLayer;
    q.order = sortingOrder;
    list.Add(q);
}

float RidgeBand::RidgeAt(float localX) const {
    float y = ridge;
    for (const Wave& w : waves)
        if (w.wavelength != 0) y += w.amplitude * std::sin(localX / w.wavelength * 2 * engine::kPi + w.phase);
    return y;
}

void RidgeBand::Submit(engine::DrawList& list, const engine::RenderView& view) {
    if (!view.Sees(gameObject()) || columns < 1) return;
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    const float step = 2 * halfWidth / static_cast<float>(columns);
    for (int i = 0; i < columns; ++i) {
        const float x0 = -halfWidth + step * static_cast<float>(i);
        const float x1 = x0 + step;
        const float y0 = RidgeAt(x0), y1 = RidgeAt(x1);
        auto world = [&](float x, float y) { return p + Vec3{x * s.x, y * s.y, 0}; };
        // Each column's colour follows its own top, so the gradient reads as light on the crests.
        const float span = std::max(ridge - bottom, 0.001f);
        auto colourAt = [&](float y) {
            const float t = engine::Clamp01((ridge + span * 0.1f - y) / (span * 1.1f));
            return Color::Lerp(ridgeColor, bottomColor, t);
        };
        engine::DrawQuad q;
        q.v[0] = {view.WorldToTarget(world(x0, y0)), {0, 0}, colourAt(y0)};
        q.v[1] = {view.WorldToTarget(world(x1, y1)), {1, 0}, colourAt(y1)};
        q.v[2] = {view.WorldToTarget(world(x1, bottom)), {1, 1}, bottomColor};
        q.v[3] = {view.WorldToTarget(world(x0, bottom)), {0, 1}, bottomColor};
        q.layer = sortingLayer;
        q.order = sortingOrder;
        list.Add(q);
    }
}

void GlowSpot::Submit(engine::DrawList& list, const engine::RenderView& view) {
    if (!view.Sees(gameObject()) || !view.textures || color.a <= 0) return;
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    const float hw = size.x * 0.5f * s.x, hh = size.y * 0.5f * s.y;
    engine::DrawQuad q;
    SetQuad(q, view, p + Vec3{-hw, hh, 0}, p + Vec3{hw, hh, 0}, p + Vec3{hw, -hh, 0}, p + Vec3{-hw, -hh, 0}, color,
            color);
    q.texture = &view.textures->SoftCircle();
    q.blend = blend;
    q.layer = sortingLayer;
    q.order = sortingOrder;
    list.Add(q);
}

// ---- composition ----

namespace {

namespace L = layout;

// Drawing orders, back to front.
enum Order : int {
    kSky = -1000,
    kSkyLight = -990,
    kCelestial = -980,
    kSkyProps = -970,
    kFarRidge = -900,
    kFarProps = -890,
    kNearRidge = -850,
    kNearProps = -840,
    kField = -800,
    kFieldDetail = -790,
    kPath = -780,
    kGroundProps = -700,
    kFrontProps = -600,
};

// Each background has the same structure; only colours and props differ.
struct Palette {
    Color skyTop, skyBottom;
    Color farRidge, farRidgeBottom;
    Color nearRidge, nearRidgeBottom;
    Color fieldFar, fieldNear;
    Color path, pathEdge;
};

GameObject& Child(Scene& scene, GameObject& parent, std::string name, Vec3 local = {}) {
    GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.transform().localPosition = local;
    return o;
}

engine::SpriteRenderer& Prop(Scene& scene, GameObject& parent, const char* sprite, Vec3 at, float size, int order,
                             Color tint = Color::White(), bool standing = true) {
    GameObject& o = Child(scene, parent, sprite, at);
    auto& r = o.AddComponent<engine::SpriteRenderer>(sprite, Vec2{size, size});
    if (standing) r.pivot = {0.5f, 0.05f};  // stands on its point
    r.sortingOrder = order;
    r.SetColor(tint);
    return r;
}

GradientRect& Rect(Scene& scene, GameObject& parent, const char* name, float yMin, float yMax, Color top, Color bottom,
                   int order) {
    GameObject& o = Child(scene, parent, name, {0, (yMin + yMax) * 0.5f, 0});
    auto& r = o.AddComponent<GradientRect>();
    r.size = {2 * L::kArtHalfWidth, yMax - yMin};
    r.top = top;
    r.bottom = bottom;
    r.sortingOrder = order;
    return r;
}

RidgeBand& Ridge(Scene& scene, GameObject& parent, const char* name, float ridge, float bottom,
                 std::vector<RidgeBand::Wave> waves, Color top, Color low, int order) {
    GameObject& o = Child(scene, parent, name);
    auto& r = o.AddComponent<RidgeBand>();
    r.ridge = ridge;
    r.bottom = bottom;
    r.waves = std::move(waves);
    r.ridgeColor = top;
    r.bottomColor = low;
    r.sortingOrder = order;
    r.halfWidth = L::kArtHalfWidth;
    return r;
}

GlowSpot& Glow(Scene& scene, GameObject& parent, const char* name, Vec3 at, Vec2 size, Color color, int order) {
    GameObject& o = Child(scene, parent, name, at);
    auto& g = o.AddComponent<GlowSpot>();
    g.size = size;
    g.color = color;
    g.sortingOrder = order;
    return g;
}

engine::TweenManager& Tweens() { return engine::Runtime::Current().tweens(); }

// Looping looks. Each loops forever and ends with its object.
void Drift(GameObject& o, float dx, float seconds) {
    Tweens()
        .MoveLocal(o, o.transform().localPosition + Vec3{dx, 0, 0}, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void Sway(GameObject& o, float degrees, float seconds) {
    o.transform().localRotation = -degrees * 0.5f;
    Tweens().RotateLocal(o, degrees * 0.5f, seconds).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

void Twinkle(engine::SpriteRenderer& s, float lowAlpha, float seconds, float delay) {
    Tweens().Fade(s, lowAlpha, seconds).SetDelay(delay).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

void Pulse(GameObject& o, float scale, float seconds, float delay = 0) {
    Tweens()
        .Scale(o, o.transform().localScale * scale, seconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// A deterministic spread in [-1, 1] for the i-th of a row of props (authored, not drawn).
float Jitter(int i, float salt) { return std::sin(static_cast<float>(i) * 12.9898f + salt * 78.233f); }

// The layers every background shares: sky, two ridges, the field and the path on the ground line.
GameObject& BuildLayers(Scene& scene, GameObject& root, const Palette& c, std::vector<RidgeBand::Wave> farWaves,
                        std::vector<RidgeBand::Wave> nearWaves) {
    Rect(scene, root, "Sky", L::kHorizonY - 3, L::kArtTopY, c.skyTop, c.skyBottom, kSky);
    Ridge(scene, root, "FarRidge", L::kHorizonY + 1.4f, L::kHorizonY - 4, std::move(farWaves), c.farRidge,
          c.farRidgeBottom, kFarRidge);
    Ridge(scene, root, "NearRidge", L::kHorizonY + 0.2f, L::kHorizonY - 4, std::move(nearWaves), c.nearRidge,
          c.nearRidgeBottom, kNearRidge);
    Rect(scene, root, "Field", L::kArtBottomY, L::kHorizonY - 0.6f, c.fieldFar, c.fieldNear, kField);
    // The ground line: a gently winding path at y 23 where arcs land.
    Ridge(scene, root, "Path", L::kGroundY + 0.55f, L::kGroundY - 0.55f, {{0.18f, 9, 0.4f}, {0.08f, 3.5f, 1.3f}},
          c.path, c.pathEdge, kPath);
    // The path's lower edge follows its upper one, so it reads as a band rather than a slope.
    Ridge(scene, root, "PathLip", L::kGroundY - 0.45f, L::kGroundY - 0.75f, {{0.18f, 9, 0.4f}, {0.08f, 3.5f, 1.3f}},
          c.pathEdge, c.fieldNear, kPath + 1);
    return root;
}

// ---- Forest: green hills and trees ----
void BuildForest(Scene& scene, GameObject& root) {
    const Palette c{
        .skyTop = Color::FromHex(0x5aa7f0), .skyBottom = Color::FromHex(0xcdeafc),
        .farRidge = Color::FromHex(0x8cc7a0), .farRidgeBottom = Color::FromHex(0x6fae86),
        .nearRidge = Color::FromHex(0x6dbb55), .nearRidgeBottom = Color::FromHex(0x58a346),
        .fieldFar = Color::FromHex(0x8fd163), .fieldNear = Color::FromHex(0x56a83d),
        .path = Color::FromHex(0xe9cf93), .pathEdge = Color::FromHex(0xc9a66a),
    };
    BuildLayers(scene, root, c, {{1.1f, 14, 0.3f}, {0.4f, 5, 1.7f}}, {{0.7f, 9, 2.1f}, {0.25f, 3.3f, 0.2f}});

    Glow(scene, root, "SunHalo", {3.4f, 36.4f, 0}, {5, 5}, {1, 0.95f, 0.6f, 0.55f}, kSkyLight);
    GameObject& sun = Prop(scene, root, "bg-sun", {3.4f, 36.4f, 0}, 2.1f, kCelestial, Color::White(), false).gameObject();
    Tweens().RotateLocal(sun, 360, 60).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Restart);
    for (int i = 0; i < 5; ++i) {
        const float x = -9.0f + 4.6f * static_cast<float>(i) + 0.8f * Jitter(i, 1);
        GameObject& cloud =
            Prop(scene, root, "bg-cloud", {x, 36.0f + 0.9f * Jitter(i, 2), 0}, 1.6f + 0.5f * Jitter(i, 3), kSkyProps,
                 Color::White().WithAlpha(0.92f), false)
                .gameObject();
        Drift(cloud, 1.2f + 0.4f * Jitter(i, 4), 9 + 2 * Jitter(i, 5));
    }
    // Trees along the far hills, bigger and darker on the near ridge.
    for (int i = 0; i < 16; ++i) {
        const float x = -15.0f + 2.0f * static_cast<float>(i) + 0.6f * Jitter(i, 6);
        const char* sprite = (i % 3 == 1) ? "bg-deciduous-tree" : "bg-evergreen-tree";
        Prop(scene, root, sprite, {x, L::kHorizonY + 0.9f + 0.5f * Jitter(i, 7), 0}, 1.1f + 0.2f * Jitter(i, 8),
             kFarProps, Color{0.78f, 0.9f, 0.82f, 1});
    }
    for (int i = 0; i < 11; ++i) {
        const float x = -12.5f + 2.5f * static_cast<float>(i) + 0.7f * Jitter(i, 9);
        if (std::fabs(x) < 1.6f) continue;  // the castle stands here
        const char* sprite = (i % 2 == 0) ? "bg-evergreen-tree" : "bg-deciduous-tree";
        GameObject& tree = Prop(scene, root, sprite, {x, L::kHorizonY - 0.6f + 0.3f * Jitter(i, 10), 0},
                                1.9f + 0.3f * Jitter(i, 11), kNearProps)
                               .gameObject();
        Sway(tree, 2.5f, 2.4f + 0.5f * Jitter(i, 12));
    }
    // Flowers and grass on the field, kept to the edges and the front so the fight stays clear.
    const Vec3 tufts[] = {{-4.9f, 31.2f, 0}, {4.7f, 30.6f, 0}, {-5.2f, 27.4f, 0}, {5.1f, 26.8f, 0},
                          {-4.6f, 20.8f, 0}, {4.4f, 21.3f, 0}, {-2.6f, 18.6f, 0}, {2.9f, 18.9f, 0},
                          {-0.4f, 19.8f, 0}, {-3.6f, 24.6f, 0}, {3.9f, 24.2f, 0}};
    const char* flowers[] = {"bg-herb", "bg-tulip", "bg-clover", "bg-white-flower", "bg-herb", "bg-sunflower"};
    for (int i = 0; i < static_cast<int>(std::size(tufts)); ++i)
        Prop(scene, root, flowers[i % 6], tufts[i], 0.7f + 0.15f * Jitter(i, 13), kGroundProps);
    Prop(scene, root, "bg-mushroom", {-5.3f, 23.7f, 0}, 0.6f, kGroundProps);
    Prop(scene, root, "bg-rock", {5.3f, 22.5f, 0}, 0.8f, kGroundProps);
    // Bushes in the front corners frame the screen.
    Prop(scene, root, "bg-deciduous-tree", {-6.4f, 16.6f, 0}, 3.2f, kFrontProps);
    Prop(scene, root, "bg-evergreen-tree", {6.5f, 16.2f, 0}, 3.4f, kFrontProps);
}

// ---- Desset: sand dunes and cacti ----
void BuildDesset(Scene& scene, GameObject& root) {
    const Palette c{
        .skyTop = Color::FromHex(0xf59a5b), .skyBottom = Color::FromHex(0xffe0a3),
        .farRidge = Color::FromHex(0xe9b777), .farRidgeBottom = Color::FromHex(0xd89f5e),
        .nearRidge = Color::FromHex(0xf3c985), .nearRidgeBottom = Color::FromHex(0xe5b26c),
        .fieldFar = Color::FromHex(0xf8dc9d), .fieldNear = Color::FromHex(0xe8bd72),
        .path = Color::FromHex(0xd49b5a), .pathEdge = Color::FromHex(0xb97e42),
    };
    BuildLayers(scene, root, c, {{1.3f, 16, 1.1f}, {0.3f, 6, 0.4f}}, {{0.9f, 11, 0.2f}, {0.2f, 4, 2.4f}});

    Glow(scene, root, "SunHalo", {-3.2f, 35.9f, 0}, {7, 7}, {1, 0.85f, 0.45f, 0.6f}, kSkyLight);
    GameObject& sun = Prop(scene, root, "bg-sun", {-3.2f, 35.9f, 0}, 2.8f, kCelestial, Color::White(), false).gameObject();
    Pulse(sun, 1.06f, 2.5f);
    // Heat shimmer: two faint bands that breathe over the far dunes.
    for (int i = 0; i < 2; ++i) {
        GlowSpot& shimmer = Glow(scene, root, "Shimmer", {i == 0 ? -4.0f : 4.5f, L::kHorizonY + 0.4f, 0}, {9, 1.4f},
                                 {1, 0.9f, 0.7f, 0.25f}, kFarProps);
        Pulse(shimmer.gameObject(), 1.15f, 3 + static_cast<float>(i));
    }
    const float mountainsX[] = {-9.5f, 8.8f};
    for (float x : mountainsX)
        Prop(scene, root, "bg-mountain", {x, L::kHorizonY - 0.4f, 0}, 4.5f, kFarProps - 5, Color{1, 0.86f, 0.7f, 1});
    for (int i = 0; i < 9; ++i) {
        const float x = -12.0f + 3.0f * static_cast<float>(i) + 0.8f * Jitter(i, 1);
        if (std::fabs(x) < 1.8f) continue;
        GameObject& cactus = Prop(scene, root, "bg-cactus", {x, L::kHorizonY - 0.5f + 0.3f * Jitter(i, 2), 0},
                                  1.5f + 0.3f * Jitter(i, 3), kNearProps)
                                 .gameObject();
        Sway(cactus, 1.5f, 3 + Jitter(i, 4));
    }
    Prop(scene, root, "bg-palm-tree", {-5.6f, 29.8f, 0}, 2.6f, kGroundProps);
    Prop(scene, root, "bg-palm-tree", {5.7f, 28.6f, 0}, 2.4f, kGroundProps);
    const Vec3 stones[] = {{-4.8f, 21.0f, 0}, {4.6f, 20.4f, 0}, {-3.3f, 18.3f, 0}, {3.2f, 24.6f, 0}, {-4.2f, 25.4f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(stones)); ++i)
        Prop(scene, root, "bg-rock", stones[i], 0.75f + 0.2f * Jitter(i, 5), kGroundProps, Color{1, 0.88f, 0.72f, 1});
    Prop(scene, root, "bg-skull", {1.8f, 18.2f, 0}, 0.6f, kGroundProps, Color{1, 0.96f, 0.88f, 1});
    Prop(scene, root, "bg-cactus", {-6.3f, 16.4f, 0}, 3.0f, kFrontProps);
    Prop(scene, root, "bg-cactus", {6.2f, 16.0f, 0}, 2.6f, kFrontProps);
}

// ---- Void: purple night and stars ----
void BuildVoid(Scene& scene, GameObject& root) {
    const Palette c{
        .skyTop = Color::FromHex(0x120a2e), .skyBottom = Color::FromHex(0x4a2377),
        .farRidge = Color::FromHex(0x3a1f5e), .farRidgeBottom = Color::FromHex(0x2c1749),
        .nearRidge = Color::FromHex(0x4b2a72), .nearRidgeBottom = Color::FromHex(0x3a205a),
        .fieldFar = Color::FromHex(0x5b3689), .fieldNear = Color::FromHex(0x2e1a4d),
        .path = Color::FromHex(0x7a56b0), .pathEdge = Color::FromHex(0x52348a),
    };
    BuildLayers(scene, root, c, {{1.6f, 10, 0.9f}, {0.6f, 3.2f, 0.1f}}, {{0.8f, 7, 1.9f}, {0.3f, 2.4f, 0.6f}});

    Glow(scene, root, "MoonHalo", {-3.3f, 36.6f, 0}, {4.5f, 4.5f}, {0.75f, 0.65f, 1, 0.5f}, kSkyLight);
    Prop(scene, root, "bg-moon", {-3.3f, 36.6f, 0}, 1.8f, kCelestial, Color::White(), false);
    // Stars all over the sky, twinkling out of step.
    for (int i = 0; i < 22; ++i) {
        const float x = -7.5f + 0.72f * static_cast<float>(i) + 0.3f * Jitter(i, 1);
        const float y = L::kHorizonY + 1.6f + 2.2f * (0.5f + 0.5f * Jitter(i, 2)) + (i % 3) * 0.9f;
        const char* sprite = (i % 4 == 0) ? "bg-glowing-star" : "bg-star";
        engine::SpriteRenderer& star = Prop(scene, root, sprite, {x, y, 0}, (i % 4 == 0) ? 0.55f : 0.32f, kSkyProps,
                                            Color::White(), false);
        Twinkle(star, 0.25f, 0.9f + 0.4f * (0.5f + 0.5f * Jitter(i, 3)), 0.7f * (0.5f + 0.5f * Jitter(i, 4)));
    }
    GameObject& comet = Prop(scene, root, "bg-comet", {4.2f, 36.9f, 0}, 1.3f, kSkyProps, Color::White(), false).gameObject();
    Drift(comet, -1.0f, 6);
    // Glowing crystals along the ridges and at the field's edges.
    const Vec3 crystals[] = {{-6.2f, 33.6f, 0}, {-2.4f, 33.9f, 0}, {2.8f, 33.7f, 0}, {6.4f, 33.5f, 0},
                             {-5.0f, 28.8f, 0}, {5.2f, 27.6f, 0}, {-4.4f, 20.2f, 0}, {4.6f, 19.6f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(crystals)); ++i) {
        Glow(scene, root, "CrystalGlow", crystals[i] + Vec3{0, 0.4f, 0}, {2.2f, 2.2f}, {0.6f, 0.4f, 1, 0.45f},
             kGroundProps - 1);
        engine::SpriteRenderer& gem =
            Prop(scene, root, "bg-gem", crystals[i], 0.75f + 0.15f * Jitter(i, 5), kGroundProps,
                 Color{0.85f, 0.7f, 1, 1});
        Pulse(gem.gameObject(), 1.08f, 1.4f + 0.3f * Jitter(i, 6));
    }
    Prop(scene, root, "bg-brown-mushroom", {-5.8f, 24.6f, 0}, 0.8f, kGroundProps, Color{0.85f, 0.7f, 1, 1});
    Prop(scene, root, "bg-brown-mushroom", {5.6f, 23.8f, 0}, 0.7f, kGroundProps, Color{0.85f, 0.7f, 1, 1});
    Prop(scene, root, "bg-rock", {-6.3f, 16.8f, 0}, 2.6f, kFrontProps, Color{0.62f, 0.5f, 0.85f, 1});
    Prop(scene, root, "bg-rock", {6.2f, 16.4f, 0}, 2.2f, kFrontProps, Color{0.62f, 0.5f, 0.85f, 1});
}

// ---- Volcano: red rock and lava glow ----
void BuildVolcano(Scene& scene, GameObject& root) {
    const Palette c{
        .skyTop = Color::FromHex(0x2a0d0b), .skyBottom = Color::FromHex(0xb33a1a),
        .farRidge = Color::FromHex(0x4a1a14), .farRidgeBottom = Color::FromHex(0x3a120e),
        .nearRidge = Color::FromHex(0x5d2418), .nearRidgeBottom = Color::FromHex(0x471b12),
        .fieldFar = Color::FromHex(0x6e2f1e), .fieldNear = Color::FromHex(0x3b1710),
        .path = Color::FromHex(0x2a1410), .pathEdge = Color::FromHex(0xff7a22),
    };
    BuildLayers(scene, root, c, {{1.4f, 8, 0.4f}, {0.7f, 2.6f, 1.2f}}, {{0.9f, 6, 2.6f}, {0.35f, 2, 0.9f}});

    // The volcano on the horizon with its glow and smoke.
    Glow(scene, root, "CraterGlow", {-2.6f, L::kHorizonY + 3.4f, 0}, {6, 4}, {1, 0.45f, 0.1f, 0.7f}, kSkyLight);
    Prop(scene, root, "bg-volcano", {-2.6f, L::kHorizonY - 0.8f, 0}, 5.2f, kFarProps);
    Prop(scene, root, "bg-mountain", {5.4f, L::kHorizonY - 0.6f, 0}, 3.6f, kFarProps - 1, Color{0.55f, 0.3f, 0.25f, 1});
    for (int i = 0; i < 3; ++i) {
        GameObject& smoke = Prop(scene, root, "bg-cloud", {-2.6f + 0.8f * static_cast<float>(i), L::kHorizonY + 4.4f + 0.8f * i, 0},
                                 1.6f + 0.3f * static_cast<float>(i), kSkyProps, Color{0.35f, 0.27f, 0.27f, 0.85f}, false)
                                .gameObject();
        Drift(smoke, 1.4f, 5 + static_cast<float>(i));
    }
    // Embers rising from the field.
    GameObject& embers = Child(scene, root, "Embers", {0, 18, 0});
    auto& ps = embers.AddComponent<engine::ParticleSystem>();
    ps.looping = true;
    ps.duration = 4;
    ps.rateOverTime = 6;
    ps.radius = 6;
    ps.direction = 90;
    ps.spread = 40;
    ps.startSpeed = {0.6f, 1.4f};
    ps.startLifetime = {3, 6};
    ps.startSize = {0.08f, 0.18f};
    ps.startColor = {1, 0.55f, 0.15f, 1};
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = engine::Gradient::FromTo(Color::White(), Color::White().WithAlpha(0));
    ps.blend = engine::BlendMode::Additive;
    ps.sortingOrder = kGroundProps + 5;
    // Lava glowing through cracks, pulsing slowly.
    const Vec3 pools[] = {{-4.8f, 19.4f, 0}, {4.6f, 20.1f, 0}, {-5.3f, 29.6f, 0}, {5.2f, 30.4f, 0}, {0.8f, 18.0f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(pools)); ++i) {
        GlowSpot& lava = Glow(scene, root, "LavaGlow", pools[i], {2.8f, 1.2f}, {1, 0.4f, 0.08f, 0.75f}, kFieldDetail);
        Pulse(lava.gameObject(), 1.2f, 1.1f + 0.3f * Jitter(i, 1), 0.4f * (0.5f + 0.5f * Jitter(i, 2)));
        GlowSpot& core = Glow(scene, root, "LavaCore", pools[i], {1.3f, 0.45f}, {1, 0.8f, 0.3f, 0.9f}, kFieldDetail + 1);
        core.blend = engine::BlendMode::Alpha;
    }
    const Vec3 fires[] = {{-5.6f, 26.0f, 0}, {5.5f, 25.2f, 0}};
    for (const Vec3& at : fires) {
        Glow(scene, root, "FireGlow", at + Vec3{0, 0.4f, 0}, {2.2f, 2.2f}, {1, 0.5f, 0.1f, 0.6f}, kGroundProps - 1);
        GameObject& fire = Prop(scene, root, "bg-fire", at, 0.9f, kGroundProps).gameObject();
        Pulse(fire, 1.12f, 0.35f);
    }
    const Vec3 stones[] = {{-3.8f, 24.7f, 0}, {3.6f, 21.0f, 0}, {-2.5f, 18.4f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(stones)); ++i)
        Prop(scene, root, "bg-rock", stones[i], 0.8f + 0.2f * Jitter(i, 3), kGroundProps, Color{0.6f, 0.4f, 0.35f, 1});
    Prop(scene, root, "bg-rock", {-6.3f, 16.6f, 0}, 2.8f, kFrontProps, Color{0.45f, 0.25f, 0.2f, 1});
    Prop(scene, root, "bg-rock", {6.3f, 16.3f, 0}, 2.4f, kFrontProps, Color{0.45f, 0.25f, 0.2f, 1});
}

}  // namespace

const char* BackgroundName(BackgroundEnum kind) {
    switch (kind) {
        case BackgroundEnum::Forest: return "Forest";
        case BackgroundEnum::Desset: return "Desset";
        case BackgroundEnum::Void: return "Void";
        case BackgroundEnum::Volcano: return "Volcano";
    }
    return "Background";
}

GameObject& BuildLevelBackground(Scene& scene, BackgroundEnum kind, GameObject* parent) {
    GameObject& root = scene.CreateObject(BackgroundName(kind), parent);
    switch (kind) {
        case BackgroundEnum::Forest: BuildForest(scene, root); break;
        case BackgroundEnum::Desset: BuildDesset(scene, root); break;
        case BackgroundEnum::Void: BuildVoid(scene, root); break;
        case BackgroundEnum::Volcano: BuildVolcano(scene, root); break;
    }
    root.SetActive(false);
    return root;
}

std::vector<GameObject*> BuildLevelBackgrounds(Scene& scene, GameObject* parent) {
    std::vector<GameObject*> all;
    for (BackgroundEnum kind :
         {BackgroundEnum::Forest, BackgroundEnum::Desset, BackgroundEnum::Void, BackgroundEnum::Volcano})
        all.push_back(&BuildLevelBackground(scene, kind, parent));
    return all;
}

}  // namespace game
