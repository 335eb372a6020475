/*
 * Builds the four level backgrounds from a few shape drawables, sprites and endless tweens. One
 * Build function per level fills in a Palette, hands it to BuildLayers for the shared sky, ridges,
 * field and path, and then adds its own props on the common Order scale. Helpers such as Prop,
 * Ridge and Glow create a child object, place it and give it one component; the looping helpers
 * read that placement as their starting point, so they come after it. While a background is
 * active, its drawables submit quads and CameraBackdrop supplies the open field as the camera's
 * clear colour.
 */
#include "game/backgrounds.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_preset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/glow_spot.h"
#include "vocab/battlefield_layout.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// ---- drawables ----

namespace {

// Corners go clockwise from the top left, and the texture coordinates follow the same order. The
// upper two vertices share one colour and the lower two the other, so blending between them gives
// the vertical gradient.
void SetQuad(engine::DrawQuad& q, const engine::RenderView& view, Vec3 tl, Vec3 tr, Vec3 br, Vec3 bl,
             Color top, Color bottom) {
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
    // Half extents in world units, so the rectangle grows evenly about its centre: a size of 4 by
    // 2 at scale 1.5 reaches 3 sideways and 1.5 up and down. Only position and scale are read, so
    // turning the object does not turn the rectangle.
    const float hw = size.x * 0.5f * s.x, hh = size.y * 0.5f * s.y;
    engine::DrawQuad q;
    SetQuad(q, view, p + Vec3{-hw, hh, 0}, p + Vec3{hw, hh, 0}, p + Vec3{hw, -hh, 0}, p + Vec3{-hw, -hh, 0},
            top, bottom);
    q.layer = sortingLayer;
    q.order = sortingOrder;
    list.Add(q);
}

// Adds every wave to the mean height. With ridge 0 and the path's waves {0.18, 9, 0.4} and {0.08,
// 3.5, 1.3}, x = 0 gives 0.18 * sin(0.4) + 0.08 * sin(1.3), about 0.15. A wave of zero wavelength
// is skipped because the division would have no finite result.
float RidgeBand::RidgeAt(float localX) const {
    float y = ridge;
    for (const Wave& w : waves)
        if (w.wavelength != 0) y += w.amplitude * std::sin(localX / w.wavelength * 2 * engine::kPi + w.phase);
    return y;
}

// Cuts the band into vertical strips whose top corners lie on the ridge line, so the curve is
// drawn as straight pieces. More columns follow short waves better at the price of one quad each.
void RidgeBand::Submit(engine::DrawList& list, const engine::RenderView& view) {
    // A column count below 1 has to leave here, since the step below divides by it.
    if (!view.Sees(gameObject()) || columns < 1) return;
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    // The default half width of 30 and 120 columns give strips 0.5 units wide.
    const float step = 2 * halfWidth / static_cast<float>(columns);
    for (int i = 0; i < columns; ++i) {
        const float x0 = -halfWidth + step * static_cast<float>(i);
        const float x1 = x0 + step;
        // Neighbouring strips evaluate the ridge at their shared x, so their tops meet without a
        // step.
        const float y0 = RidgeAt(x0), y1 = RidgeAt(x1);
        auto world = [&](float x, float y) { return p + Vec3{x * s.x, y * s.y, 0}; };
        // Each column's colour follows its own top, so the gradient reads as light on the crests.
        const float span = std::max(ridge - bottom, 0.001f);
        // The scale starts a tenth of the span above the mean ridge and ends at the bottom. A top
        // at the mean height gets t = 0.1 / 1.1, about 0.09; one a tenth of the span higher gets
        // 0, the pure ridge colour, and anything above that is clamped to it. The 0.001 floor on
        // the span keeps the division valid when ridge and bottom coincide.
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

// Writes the colour once, at the moment of enabling. Changing `color` later has no effect until
// the next enable, and nothing is restored on disable, so the last background shown decides the
// clear colour. Without a main camera this does nothing.
void CameraBackdrop::OnEnable() {
    if (engine::Camera* main = engine::Camera::Main()) main->backgroundColor = color;
}

// ---- composition ----

namespace {

namespace L = layout;

// Drawing orders, back to front.
enum Order : int {
    // The gaps between values leave room for offsets such as kPath + 1 or kGroundProps - 1, which
    // slot a glow or an edge next to a layer. An offset must stay smaller than the gap to the next
    // entry, and all values stay negative so the art remains below the castle.
    kSky = -1000,
    kSkyLight = -990,
    kCelestial = -980,
    kSkyProps = -970,
    kFarRidge = -900,
    kFarProps = -890,
    kField = -880,
    kNearRidge = -850,
    kNearProps = -840,
    kFieldDetail = -800,
    kPath = -780,
    kGroundProps = -700,
    kFrontProps = -600,
};

// Each background has the same structure; only colours and props differ.
struct Palette {
    Color skyTop, skyBottom;
    Color farRidge, farRidgeBottom;
    Color nearRidge;
    // fieldFar is used in three places that must match: the camera's clear colour, the foot of the
    // near ridge and the foot of the path's lip. Giving one of them another colour would show a
    // hard edge where they melt together.
    Color fieldFar, fieldNear;
    Color path, pathEdge;
    Color patchDark, patchLight;  // soft patches that give the field some ground texture
};

// The position is relative to the parent. The builders pass the background's root, so the
// coordinates they write are in the root's space.
GameObject& Child(Scene& scene, GameObject& parent, std::string name, Vec3 local = {}) {
    GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.transform().localPosition = local;
    return o;
}

// The sprite name doubles as the object's name. For a standing prop `at` is the point where its
// foot touches the ground, so changing the size makes it grow upwards; sky props pass standing =
// false and keep the renderer's own pivot.
engine::SpriteRenderer& Prop(Scene& scene, GameObject& parent, const char* sprite, Vec3 at, float size,
                             int order, Color tint = Color::White(), bool standing = true) {
    GameObject& o = Child(scene, parent, sprite, at);
    auto& r = o.AddComponent<engine::SpriteRenderer>(sprite, Vec2{size, size});
    if (standing) r.pivot = {0.5f, 0.05f};  // stands on its point
    r.sortingOrder = order;
    r.SetColor(tint);
    return r;
}

// Takes the vertical range and turns it into the centre and height that GradientRect wants: 20 to
// 30 becomes a centre of 25 and a height of 10. yMin must be the smaller value, or the height
// turns negative.
GradientRect& Rect(Scene& scene, GameObject& parent, const char* name, float yMin, float yMax, Color top,
                   Color bottom, int order) {
    GameObject& o = Child(scene, parent, name, {0, (yMin + yMax) * 0.5f, 0});
    auto& r = o.AddComponent<GradientRect>();
    r.size = {2 * L::kArtHalfWidth, yMax - yMin};
    r.top = top;
    r.bottom = bottom;
    r.sortingOrder = order;
    return r;
}

// The object stays at the parent's origin, so ridge, bottom and the wave phases are all measured
// in the background's own coordinates. Two bands given the same waves therefore rise and fall at
// the same x.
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

// Additive light can only brighten what lies behind it, so callers that need to darken or cover
// pass Alpha instead.
GlowSpot& Glow(Scene& scene, GameObject& parent, const char* name, Vec3 at, Vec2 size, Color color, int order,
               engine::BlendMode blend = engine::BlendMode::Additive) {
    GameObject& o = Child(scene, parent, name, at);
    auto& g = o.AddComponent<GlowSpot>();
    g.size = size;
    g.color = color;
    g.sortingOrder = order;
    g.blend = blend;
    return g;
}

// Goes through the current runtime, so one must exist by the time a background is built.
engine::TweenManager& Tweens() {
    return engine::Runtime::Current().tweens();
}

// Looping looks. Each loops forever and ends with its object.
void Drift(GameObject& o, float dx, float seconds) {
    Tweens()
        .MoveLocal(o, o.transform().localPosition + Vec3{dx, 0, 0}, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// Turns the object to one extreme first, so that the tween to the other swings evenly about
// upright: 6 degrees runs from -3 to 3. Any rotation set earlier is overwritten.
void Sway(GameObject& o, float degrees, float seconds) {
    o.transform().localRotation = -degrees * 0.5f;
    Tweens()
        .RotateLocal(o, degrees * 0.5f, seconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// Fades between the sprite's present alpha and lowAlpha. The delay staggers sprites that start
// together.
void Twinkle(engine::SpriteRenderer& s, float lowAlpha, float seconds, float delay) {
    Tweens()
        .Fade(s, lowAlpha, seconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// The scale is a factor on the object's current scale, so 1.06 means six percent larger at the
// peak and never smaller than the start.
void Pulse(GameObject& o, float scale, float seconds, float delay = 0) {
    Tweens()
        .Scale(o, o.transform().localScale * scale, seconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// A deterministic spread in [-1, 1] for the i-th of a row of props (authored, not drawn).
float Jitter(int i, float salt) {
    return std::sin(static_cast<float>(i) * 12.9898f + salt * 78.233f);
}
// The same in [0, 1].
float Jitter01(int i, float salt) {
    return 0.5f + 0.5f * Jitter(i, salt);
}

// Props keep inside the view's width (|x| <= 5) and off the middle of the field, where the fight is.

// Where the near ground starts to darken towards the bottom of the view.
constexpr float kNearShadeTop = 21.5f;
// The near ridge reaches down to its foot; what lies behind it ends a little above that.
constexpr float kNearRidgeFoot = L::kHorizonY - 1.6f;
// Equals kHorizonY - 1.3, so the sky and the far ridge overlap the near ridge by 0.3 at its foot
// and their flat lower edges stay covered.
constexpr float kBehindNearRidge = kNearRidgeFoot + 0.3f;

// The layers every background shares: the sky, a far ridge, the field, a near ridge that melts into
// the field, ground patches, and the path on the ground line.
void BuildLayers(Scene& scene, GameObject& root, const Palette& c, std::vector<RidgeBand::Wave> farWaves,
                 std::vector<RidgeBand::Wave> nearWaves) {
    // Sky and far ridge end behind the near ridge, whose foot melts into the field (the camera's
    // clear colour), so no band of either shows below it.
    Rect(scene, root, "Sky", kBehindNearRidge, L::kArtTopY, c.skyTop, c.skyBottom, kSky);
    // The far ridge averages 1.1 above the horizon and the near one 0.35, so the far crests show
    // over the near ones.
    Ridge(scene, root, "FarRidge", L::kHorizonY + 1.1f, kBehindNearRidge, std::move(farWaves), c.farRidge,
          c.farRidgeBottom, kFarRidge);
    // The open field is the camera's clear colour; only the near ground darkens towards the bottom.
    root.AddComponent<CameraBackdrop>().color = c.fieldFar;
    // The top uses the same colour at zero alpha, so the shade fades out into the clear colour and
    // leaves no line at kNearShadeTop.
    Rect(scene, root, "NearShade", L::kArtBottomY, kNearShadeTop, c.fieldNear.WithAlpha(0), c.fieldNear,
         kField);
    Ridge(scene, root, "NearRidge", L::kHorizonY + 0.35f, kNearRidgeFoot, std::move(nearWaves), c.nearRidge,
          c.fieldFar, kNearRidge);
    // Ground texture: broad soft patches, darker and lighter, away from the path.
    for (int i = 0; i < 14; ++i) {
        // The spreads put patches at x -6.5 to 6.5 and y 17 to 32.5, with widths from 2.6 to 4.8.
        const float x = -6.5f + 13.0f * Jitter01(i, 21);
        const float y = 17.0f + 15.5f * Jitter01(i, 22);
        // Leaves a strip of 1.2 on either side of the ground line bare, so fewer than 14 patches
        // may appear. With the line at y 23, anything between 21.8 and 24.2 is dropped.
        if (std::fabs(y - L::kGroundY) < 1.2f) continue;
        const float w = 2.6f + 2.2f * Jitter01(i, 23);
        // Odd entries are light and even ones dark. Alpha blending is needed because an additive
        // dark patch would still brighten the field.
        Glow(scene, root, "Patch", {x, y, 0}, {w, w * 0.38f}, i % 2 ? c.patchLight : c.patchDark,
             kFieldDetail, engine::BlendMode::Alpha);
    }
    // The ground line: a gently winding path at y 23 where arcs land, with a darker lip below.
    const std::vector<RidgeBand::Wave> winding{{0.18f, 9, 0.4f}, {0.08f, 3.5f, 1.3f}};
    // Only the upper edge winds; the lower edge of a band is flat. The lip shares these waves to
    // run parallel to the path. They add up to at most 0.26, less than the lip's height of 0.30,
    // so its top never sinks below its foot. Larger amplitudes need a taller lip.
    Ridge(scene, root, "Path", L::kGroundY + 0.55f, L::kGroundY - 0.55f, winding, c.path, c.pathEdge, kPath);
    // The lip fades into the field's own colour at its foot.
    Ridge(scene, root, "PathLip", L::kGroundY - 0.45f, L::kGroundY - 0.75f, winding, c.pathEdge, c.fieldFar,
          kPath + 1);
}

// ---- Forest: green hills and trees ----
void BuildForest(Scene& scene, GameObject& root) {
    const Palette c{
        .skyTop = Color::FromHex(0x4d9be8),
        .skyBottom = Color::FromHex(0xc9e8fb),
        .farRidge = Color::FromHex(0x94c9a6),
        .farRidgeBottom = Color::FromHex(0x78b28c),
        .nearRidge = Color::FromHex(0x79c25c),
        .fieldFar = Color::FromHex(0x8ccf60),
        .fieldNear = Color::FromHex(0x56a83d),
        .path = Color::FromHex(0xe9cf93),
        .pathEdge = Color::FromHex(0xc9a66a),
        .patchDark = {0.25f, 0.5f, 0.15f, 0.18f},
        .patchLight = {0.85f, 1, 0.6f, 0.16f},
    };
    // The first list shapes the far ridge, the second the near one. Each pairs a long, high wave
    // with a short, low one, so the hills do not repeat evenly.
    BuildLayers(scene, root, c, {{0.55f, 13, 0.3f}, {0.2f, 5, 1.7f}},
                {{0.35f, 9, 2.1f}, {0.12f, 3.3f, 0.2f}});

    // The halo shares the sun's position but sits at kSkyLight, one step behind kCelestial, so the
    // disc stays crisp in front of its glow.
    Glow(scene, root, "SunHalo", {-3.6f, 36.4f, 0}, {5, 5}, {1, 0.95f, 0.6f, 0.55f}, kSkyLight);
    GameObject& sun =
        Prop(scene, root, "bg-sun", {-3.6f, 36.4f, 0}, 2.0f, kCelestial, Color::White(), false).gameObject();
    // A full turn ends where it began, so the restart is not visible; linear easing keeps 6
    // degrees per second across it, where an eased tween would slow down at every turn.
    Tweens().RotateLocal(sun, 360, 60).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Restart);
    for (int i = 0; i < 5; ++i) {
        // The shift of 0.8 is small against the spacing of 4.4, so neighbouring clouds start at
        // least 2.8 apart.
        const float x = -8.0f + 4.4f * static_cast<float>(i) + 0.8f * Jitter(i, 1);
        GameObject& cloud =
            Prop(scene, root, "bg-cloud", {x, 36.4f + 0.7f * Jitter(i, 2), 0}, 1.5f + 0.4f * Jitter(i, 3),
                 kSkyProps, Color::White().WithAlpha(0.92f), false)
                .gameObject();
        // Distances from 0.8 to 1.6 and legs of 7 to 11 seconds keep the clouds from moving as one
        // block.
        Drift(cloud, 1.2f + 0.4f * Jitter(i, 4), 9 + 2 * Jitter(i, 5));
    }
    // Small trees along the far ridge, bigger ones on the near ridge.
    for (int i = 0; i < 16; ++i) {
        // Sixteen trees run from about -15 to 15, well past the usual view, so zooming out or
        // panning still finds a wooded ridge.
        const float x = -15.0f + 2.0f * static_cast<float>(i) + 0.6f * Jitter(i, 6);
        const char* sprite = (i % 3 == 1) ? "bg-deciduous-tree" : "bg-evergreen-tree";
        Prop(scene, root, sprite, {x, L::kHorizonY + 0.9f + 0.2f * Jitter(i, 7), 0},
             0.95f + 0.15f * Jitter(i, 8), kFarProps, Color{0.78f, 0.9f, 0.82f, 1});
    }
    for (int i = 0; i < 11; ++i) {
        const float x = -12.5f + 2.5f * static_cast<float>(i) + 0.7f * Jitter(i, 9);
        // This removes the middle tree: i = 5 lands within 0.7 of zero. Its neighbours come no
        // closer than 2.5 - 0.7 = 1.8 and stay.
        if (std::fabs(x) < 1.6f) continue;  // keeps the view above the castle open
        const char* sprite = (i % 2 == 0) ? "bg-evergreen-tree" : "bg-deciduous-tree";
        GameObject& tree = Prop(scene, root, sprite, {x, L::kHorizonY - 0.2f + 0.2f * Jitter(i, 10), 0},
                                1.6f + 0.3f * Jitter(i, 11), kNearProps)
                               .gameObject();
        // The standing pivot makes the tree rock about its foot instead of its centre.
        Sway(tree, 2.5f, 2.4f + 0.5f * Jitter(i, 12));
    }
    // Flowers and grass, kept to the edges and the front so the fight stays clear.
    const Vec3 tufts[] = {{-4.6f, 31.2f, 0}, {4.5f, 30.6f, 0},  {-4.8f, 27.4f, 0}, {4.7f, 26.8f, 0},
                          {-4.4f, 20.8f, 0}, {4.2f, 21.3f, 0},  {-2.6f, 18.6f, 0}, {2.9f, 18.9f, 0},
                          {-0.4f, 19.8f, 0}, {-3.6f, 24.6f, 0}, {3.9f, 24.2f, 0},  {1.2f, 32.2f, 0}};
    const char* flowers[] = {"bg-herb", "bg-tulip", "bg-clover", "bg-blossom", "bg-seedling", "bg-sunflower"};
    // The 6 is the length of `flowers`, so it has to change with that list. Twelve tufts use each
    // kind twice.
    for (int i = 0; i < static_cast<int>(std::size(tufts)); ++i) {
        GameObject& tuft =
            Prop(scene, root, flowers[i % 6], tufts[i], 0.7f + 0.15f * Jitter(i, 13), kGroundProps)
                .gameObject();
        Sway(tuft, 6, 1.6f + 0.4f * Jitter(i, 14));
    }
    Prop(scene, root, "bg-mushroom", {-4.9f, 23.8f, 0}, 0.6f, kGroundProps);
    Prop(scene, root, "bg-rock", {4.8f, 22.4f, 0}, 0.8f, kGroundProps);
    // Trees in the front corners frame the screen.
    Prop(scene, root, "bg-deciduous-tree", {-5.4f, 16.4f, 0}, 3.0f, kFrontProps);
    Prop(scene, root, "bg-evergreen-tree", {5.4f, 16.1f, 0}, 3.2f, kFrontProps);
}

// ---- Desset: sand dunes and cacti ----
void BuildDesset(Scene& scene, GameObject& root) {
    const Palette c{
        .skyTop = Color::FromHex(0xf2955a),
        .skyBottom = Color::FromHex(0xffe2a8),
        .farRidge = Color::FromHex(0xe7b475),
        .farRidgeBottom = Color::FromHex(0xd89f5e),
        .nearRidge = Color::FromHex(0xf5cd8a),
        .fieldFar = Color::FromHex(0xf8dc9d),
        .fieldNear = Color::FromHex(0xe8bd72),
        .path = Color::FromHex(0xd49b5a),
        .pathEdge = Color::FromHex(0xb97e42),
        .patchDark = {0.75f, 0.5f, 0.25f, 0.16f},
        .patchLight = {1, 0.97f, 0.85f, 0.22f},
    };
    // The long wavelengths of 16 and 11 give broad, slow dunes instead of the forest's closer
    // hills.
    BuildLayers(scene, root, c, {{0.7f, 16, 1.1f}, {0.15f, 6, 0.4f}}, {{0.45f, 11, 0.2f}, {0.1f, 4, 2.4f}});

    Glow(scene, root, "SunHalo", {3.0f, 36.3f, 0}, {6.5f, 6.5f}, {1, 0.85f, 0.45f, 0.6f}, kSkyLight);
    GameObject& sun =
        Prop(scene, root, "bg-sun", {3.0f, 36.3f, 0}, 2.4f, kCelestial, Color::White(), false).gameObject();
    // The sun breathes in place here instead of turning as the forest's does.
    Pulse(sun, 1.06f, 2.5f);
    // Heat shimmer: faint bands that breathe over the far dunes.
    for (int i = 0; i < 2; ++i) {
        // At kFarProps the shimmer lies over the far dunes, while the near ridge still covers its
        // lower part.
        GlowSpot& shimmer = Glow(scene, root, "Shimmer", {i == 0 ? -4.0f : 4.5f, L::kHorizonY + 0.6f, 0},
                                 {9, 1.2f}, {1, 0.9f, 0.7f, 0.22f}, kFarProps);
        // Legs of 3 and 4 seconds keep the two bands from swelling together.
        Pulse(shimmer.gameObject(), 1.15f, 3 + static_cast<float>(i));
    }
    for (int i = 0; i < 9; ++i) {
        const float x = -12.0f + 3.0f * static_cast<float>(i) + 0.8f * Jitter(i, 1);
        // Drops the middle cactus, i = 4, which stays within 0.8 of zero. The ones beside it are
        // at least 2.2 away, so eight remain.
        if (std::fabs(x) < 1.8f) continue;
        GameObject& cactus = Prop(scene, root, "bg-cactus", {x, L::kHorizonY - 0.2f + 0.2f * Jitter(i, 2), 0},
                                  1.2f + 0.25f * Jitter(i, 3), kNearProps)
                                 .gameObject();
        Sway(cactus, 1.5f, 3 + Jitter(i, 4));
    }
    GameObject& palmL = Prop(scene, root, "bg-palm-tree", {-4.7f, 29.8f, 0}, 2.4f, kGroundProps).gameObject();
    GameObject& palmR = Prop(scene, root, "bg-palm-tree", {4.7f, 28.6f, 0}, 2.2f, kGroundProps).gameObject();
    // Slightly different times let the two palms fall out of step.
    Sway(palmL, 4, 2.2f);
    Sway(palmR, 4, 2.6f);
    const Vec3 stones[] = {
        {-4.5f, 21.0f, 0}, {4.3f, 20.4f, 0}, {-3.3f, 18.3f, 0}, {3.2f, 24.6f, 0}, {-4.2f, 25.4f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(stones)); ++i)
        Prop(scene, root, "bg-rock", stones[i], 0.75f + 0.2f * Jitter(i, 5), kGroundProps,
             Color{1, 0.88f, 0.72f, 1});
    Prop(scene, root, "bg-skull", {1.8f, 18.2f, 0}, 0.6f, kGroundProps, Color{1, 0.96f, 0.88f, 1});
    Prop(scene, root, "bg-bone", {-1.2f, 31.6f, 0}, 0.55f, kGroundProps, Color{1, 0.96f, 0.88f, 1});
    Prop(scene, root, "bg-cactus", {-5.2f, 16.4f, 0}, 2.8f, kFrontProps);
    Prop(scene, root, "bg-cactus", {5.3f, 16.0f, 0}, 2.4f, kFrontProps);
}

// ---- Void: purple night and stars ----
void BuildVoid(Scene& scene, GameObject& root) {
    const Palette c{
        .skyTop = Color::FromHex(0x0d0724),
        .skyBottom = Color::FromHex(0x4a2377),
        .farRidge = Color::FromHex(0x301a52),
        .farRidgeBottom = Color::FromHex(0x26143f),
        .nearRidge = Color::FromHex(0x452768),
        .fieldFar = Color::FromHex(0x553281),
        .fieldNear = Color::FromHex(0x2b1848),
        .path = Color::FromHex(0x7a56b0),
        .pathEdge = Color::FromHex(0x52348a),
        .patchDark = {0.08f, 0.03f, 0.16f, 0.25f},
        .patchLight = {0.65f, 0.45f, 1, 0.12f},
    };
    // Short wavelengths with high amplitudes make a jagged skyline.
    BuildLayers(scene, root, c, {{0.8f, 7, 0.9f}, {0.25f, 2.6f, 0.1f}},
                {{0.4f, 6, 1.9f}, {0.15f, 2.2f, 0.6f}});

    Glow(scene, root, "MoonHalo", {-3.4f, 36.4f, 0}, {4.5f, 4.5f}, {0.75f, 0.65f, 1, 0.5f}, kSkyLight);
    Prop(scene, root, "bg-moon", {-3.4f, 36.4f, 0}, 1.7f, kCelestial, Color::White(), false);
    GameObject& planet =
        Prop(scene, root, "bg-planet", {3.9f, 35.9f, 0}, 1.3f, kCelestial, Color{0.9f, 0.8f, 1, 1}, false)
            .gameObject();
    Drift(planet, 0.35f, 7);
    // Stars all over the sky, twinkling out of step.
    for (int i = 0; i < 26; ++i) {
        // The stars advance 0.68 at a time from -8.5 to 8.5. The shift of at most 0.3 either way
        // is under half a step, so they keep their order and cover the whole width.
        const float x = -8.5f + 0.68f * static_cast<float>(i) + 0.3f * Jitter(i, 1);
        // i % 3 sorts the stars into three rows 1.1 apart, and the spread of 1.6 makes the rows
        // overlap, so no lines show. Heights run from 2.0 to 5.8 above the horizon.
        const float y = L::kHorizonY + 2.0f + 1.6f * Jitter01(i, 2) + static_cast<float>(i % 3) * 1.1f;
        const bool big = i % 4 == 0;
        engine::SpriteRenderer& star = Prop(scene, root, big ? "bg-glowing-star" : "bg-star", {x, y, 0},
                                            big ? 0.6f : 0.38f, kSkyProps, Color::White(), false);
        // Every fourth star is a large one, and only these get the glow value.
        if (big) star.SetFloat(engine::kGlowProperty, 1.2f);
        Twinkle(star, 0.2f, 0.9f + 0.4f * Jitter01(i, 3), 0.7f * Jitter01(i, 4));
    }
    GameObject& comet =
        Prop(scene, root, "bg-comet", {1.5f, 37.0f, 0}, 1.1f, kSkyProps, Color::White(), false).gameObject();
    // The negative distance sends the comet left first, while the planet moves right.
    Drift(comet, -1.0f, 6);
    // Glowing crystals along the ridge and at the field's edges.
    const Vec3 crystals[] = {{-4.6f, 33.9f, 0}, {-1.9f, 34.2f, 0}, {2.6f, 34.0f, 0},  {4.8f, 33.8f, 0},
                             {-4.6f, 28.8f, 0}, {4.7f, 27.6f, 0},  {-4.2f, 20.2f, 0}, {4.4f, 19.6f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(crystals)); ++i) {
        Glow(scene, root, "CrystalGlow", crystals[i] + Vec3{0, 0.4f, 0}, {2.0f, 2.0f}, {0.6f, 0.4f, 1, 0.4f},
             kGroundProps - 1);
        // The first four entries stand on the ridge and the rest in the field, which is why i < 4
        // picks the layer. A new ridge crystal has to go in front of the field ones, and the 4 has
        // to grow with it.
        engine::SpriteRenderer& gem = Prop(scene, root, "bg-gem", crystals[i], 0.7f + 0.15f * Jitter(i, 5),
                                           i < 4 ? kNearProps : kGroundProps, Color{0.85f, 0.7f, 1, 1});
        Pulse(gem.gameObject(), 1.08f, 1.4f + 0.3f * Jitter(i, 6));
    }
    Prop(scene, root, "bg-brown-mushroom", {-4.9f, 24.6f, 0}, 0.75f, kGroundProps, Color{0.85f, 0.7f, 1, 1});
    Prop(scene, root, "bg-brown-mushroom", {4.8f, 23.8f, 0}, 0.65f, kGroundProps, Color{0.85f, 0.7f, 1, 1});
    Prop(scene, root, "bg-rock", {-5.2f, 16.8f, 0}, 2.4f, kFrontProps, Color{0.62f, 0.5f, 0.85f, 1});
    Prop(scene, root, "bg-rock", {5.2f, 16.4f, 0}, 2.0f, kFrontProps, Color{0.62f, 0.5f, 0.85f, 1});
}

// ---- Volcano: red rock and lava glow ----
void BuildVolcano(Scene& scene, GameObject& root) {
    // pathEdge is brighter than path here, the reverse of the other three levels, so the shared
    // lip turns into a glowing orange rim under dark rock.
    const Palette c{
        .skyTop = Color::FromHex(0x2a0d0b),
        .skyBottom = Color::FromHex(0xc2481c),
        .farRidge = Color::FromHex(0x4a1a14),
        .farRidgeBottom = Color::FromHex(0x3a120e),
        .nearRidge = Color::FromHex(0x642a1b),
        .fieldFar = Color::FromHex(0x6e2f1e),
        .fieldNear = Color::FromHex(0x3b1710),
        .path = Color::FromHex(0x2a1410),
        .pathEdge = Color::FromHex(0xff7a22),
        .patchDark = {0.1f, 0.03f, 0.02f, 0.3f},
        .patchLight = {1, 0.45f, 0.2f, 0.08f},
    };
    BuildLayers(scene, root, c, {{0.7f, 8, 0.4f}, {0.3f, 2.6f, 1.2f}}, {{0.45f, 6, 2.6f}, {0.15f, 2, 0.9f}});

    // The volcano on the horizon, its crater glowing and breathing.
    GlowSpot& crater = Glow(scene, root, "CraterGlow", {-2.4f, L::kHorizonY + 3.1f, 0}, {5, 3.5f},
                            {1, 0.45f, 0.1f, 0.7f}, kSkyLight);
    // The glow is centred 3.1 above the horizon. The volcano's sprite reaches about 0.95 * 3.8 -
    // 0.2 = 3.4, so the light sits near its summit and, being at kSkyLight, behind it.
    Pulse(crater.gameObject(), 1.15f, 1.8f);
    // The foot lies 0.2 below the horizon, where the near ridge, drawn later, hides it.
    Prop(scene, root, "bg-volcano", {-2.4f, L::kHorizonY - 0.2f, 0}, 3.8f, kFarProps);
    Glow(scene, root, "DistantFire", {3.6f, L::kHorizonY + 0.9f, 0}, {4, 1.4f}, {1, 0.35f, 0.08f, 0.35f},
         kFarProps);
    // Embers rising from the field.
    GameObject& embers = Child(scene, root, "Embers", {0, 18, 0});
    engine::AddParticles(embers, "Effects/Scene", "FieldEmbers");
    // Lava glowing through cracks, pulsing slowly.
    const Vec3 pools[] = {
        {-4.4f, 19.4f, 0}, {4.2f, 20.1f, 0}, {-4.6f, 29.6f, 0}, {4.5f, 30.4f, 0}, {0.8f, 18.0f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(pools)); ++i) {
        GlowSpot& lava =
            Glow(scene, root, "LavaGlow", pools[i], {2.6f, 1.1f}, {1, 0.4f, 0.08f, 0.75f}, kFieldDetail + 2);
        // Only the wide glow pulses; the core stays steady. Both use offsets above kFieldDetail,
        // which puts them over the ground patches but under the path.
        Pulse(lava.gameObject(), 1.2f, 1.1f + 0.3f * Jitter(i, 1), 0.4f * Jitter01(i, 2));
        Glow(scene, root, "LavaCore", pools[i], {1.2f, 0.4f}, {1, 0.8f, 0.3f, 0.9f}, kFieldDetail + 3,
             engine::BlendMode::Alpha);
    }
    const Vec3 fires[] = {{-4.7f, 26.0f, 0}, {4.6f, 25.2f, 0}};
    for (const Vec3& at : fires) {
        Glow(scene, root, "FireGlow", at + Vec3{0, 0.4f, 0}, {2.2f, 2.2f}, {1, 0.5f, 0.1f, 0.6f},
             kGroundProps - 1);
        GameObject& fire = Prop(scene, root, "bg-fire", at, 0.9f, kGroundProps).gameObject();
        // A leg of 0.35 seconds is short enough to read as flicker.
        Pulse(fire, 1.12f, 0.35f);
    }
    const Vec3 stones[] = {{-3.8f, 24.7f, 0}, {3.6f, 21.0f, 0}, {-2.5f, 18.4f, 0}, {2.2f, 32.0f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(stones)); ++i)
        Prop(scene, root, "bg-rock", stones[i], 0.8f + 0.2f * Jitter(i, 3), kGroundProps,
             Color{0.6f, 0.4f, 0.35f, 1});
    Prop(scene, root, "bg-rock", {-5.2f, 16.6f, 0}, 2.6f, kFrontProps, Color{0.45f, 0.25f, 0.2f, 1});
    Prop(scene, root, "bg-rock", {5.3f, 16.3f, 0}, 2.2f, kFrontProps, Color{0.45f, 0.25f, 0.2f, 1});
}

}  // namespace

// The switch has no default, so a compiler can warn when a new kind lacks a case. The last return
// serves a value outside the enum.
const char* BackgroundName(BackgroundEnum kind) {
    switch (kind) {
        case BackgroundEnum::Forest:
            return "Forest";
        case BackgroundEnum::Desset:
            return "Desset";
        case BackgroundEnum::Void:
            return "Void";
        case BackgroundEnum::Volcano:
            return "Volcano";
    }
    return "Background";
}

// A kind that matches no case still yields a root, empty and named "Background". A new level needs
// a case here, one in BackgroundName and an entry in the list of BuildLevelBackgrounds.
GameObject& BuildLevelBackground(Scene& scene, BackgroundEnum kind, GameObject* parent) {
    GameObject& root = scene.CreateObject(BackgroundName(kind), parent);
    switch (kind) {
        case BackgroundEnum::Forest:
            BuildForest(scene, root);
            break;
        case BackgroundEnum::Desset:
            BuildDesset(scene, root);
            break;
        case BackgroundEnum::Void:
            BuildVoid(scene, root);
            break;
        case BackgroundEnum::Volcano:
            BuildVolcano(scene, root);
            break;
    }
    // Comes last, once the whole tree exists, so that activating this one root later shows
    // everything below it. Left active, the backgrounds would draw over one another and compete
    // for the clear colour.
    root.SetActive(false);
    return root;
}

// The pointers refer to objects created in the scene; the vector does not own them, so it must not
// be used after those objects are destroyed.
std::vector<GameObject*> BuildLevelBackgrounds(Scene& scene, GameObject* parent) {
    std::vector<GameObject*> all;
    for (BackgroundEnum kind :
         {BackgroundEnum::Forest, BackgroundEnum::Desset, BackgroundEnum::Void, BackgroundEnum::Volcano})
        all.push_back(&BuildLevelBackground(scene, kind, parent));
    return all;
}

}  // namespace game
