/*
 * Builds a self-contained sample scene: a painted landscape with units and effects, health bars
 * above them, and a HUD opened through the screen controller. BuildSampleScreen runs the stages in
 * order and passes the coin burst from BuildWorld on to BuildHud, whose big button emits more
 * coins. The kUnits table feeds the sprites, shadows and health bars, and ToCanvas converts its
 * world positions for the parts drawn on canvases. Layering rests on sorting orders, so the
 * numbers in the tables and builders have to be read together. The amounts shown are fixed values,
 * not the state of a run.
 */
#include "game/sample_screen.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui.h"
#include "ui/canvas_controller.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::SortingLayer;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

// The world camera shows 16 units top to bottom: 120 canvas pixels per unit.
constexpr float kOrthographicSize = 8;
// Half the height is the camera's size, so the full view is twice that: 1920 / 16 = 120. It
// follows the camera size, which keeps canvas shadows and bars aligned with the sprites.
constexpr float kPixelsPerUnit = ui::Canvas::kReferenceSize.y / (2 * kOrthographicSize);

// A world point (camera at the origin) in canvas space.
Vec2 ToCanvas(Vec2 world) {
    // The world origin falls in the middle of the canvas, and the result counts from the bottom
    // left corner with y upwards. World y = -3 gives 960 - 360 = 600. Moving the camera away from
    // the origin would break the match.
    return {ui::Canvas::kReferenceSize.x / 2 + world.x * kPixelsPerUnit,
            ui::Canvas::kReferenceSize.y / 2 + world.y * kPixelsPerUnit};
}

// Null when there is no runtime. Callers test for it and leave the motion out, so the scene can
// still be built as a still picture.
engine::TweenManager* Tweens() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current().tweens() : nullptr;
}

// ---- world --------------------------------------------------------------------------------------

engine::SpriteRenderer& Sprite(Scene& scene, const char* name, const char* sprite, Vec2 at, float size,
                               SortingLayer layer, int order, Color tint = Color::White()) {
    GameObject& o = scene.CreateObject(name);
    o.transform().localPosition = Vec3(at);
    auto& s = o.AddComponent<engine::SpriteRenderer>(sprite, Vec2{size, size});
    s.sortingLayer = layer;
    s.sortingOrder = order;
    s.SetColor(tint);
    return s;
}

// Units stand on the Game layer; lower ones (nearer the viewer) draw over higher ones.
int DepthOrder(float y) {
    // y = -3 gives 130 and y = -5.1 gives 151. The units here land between about 128 and 151,
    // which leaves them below the hit effects that start at 300.
    return engine::RoundToInt(-y * 10) + 100;
}

// One row places a unit's sprite, its shadow and its health bar, so moving `at` moves all three.
// The hits, sparks and hit numbers have positions of their own and must be moved by hand.
struct Unit {
    const char* name;
    const char* sprite;
    Vec2 at;
    float size;
    // Chooses the width and colour of the health bar. Which way the unit faces depends on its x
    // position instead.
    bool hero;
    float health;  // 0..1, for the bar over its head
};

constexpr Unit kUnits[] = {
    {"Knight", "sample_knight", {-1.75f, -3.0f}, 1.6f, true, 0.85f},
    {"Wizard", "sample_wizard", {1.75f, -2.85f}, 1.5f, true, 1.0f},
    {"Archer", "sample_archer", {0.05f, -3.85f}, 1.45f, true, 0.6f},
    {"Goblin", "sample_goblin", {-3.45f, -4.2f}, 1.25f, false, 0.35f},
    {"Goblin", "sample_goblin", {-2.8f, -5.1f}, 1.1f, false, 0.9f},
    {"Ogre", "sample_ogre", {3.25f, -4.45f}, 2.0f, false, 0.7f},
    {"Zombie", "sample_zombie", {1.45f, -5.0f}, 1.2f, false, 0.55f},
};

// The order places a piece between the other layers of the picture: the sky canvas is at -100, the
// ground canvas at -40 and the castle at -5. Sun, mountains and clouds at -90 to -70 are therefore
// covered by the hills, while trees at -30 to -28 stand on them.
struct Scenery {
    const char* sprite;
    Vec2 at;
    float size;
    int order;
    Color tint;
};

constexpr Color kHaze{0.82f, 0.9f, 1.0f, 1.0f};
constexpr Scenery kScenery[] = {
    {"sample_sun", {2.75f, 4.75f}, 2.1f, -90, Color::White()},
    {"sample_mountain", {-2.9f, 1.25f}, 3.8f, -80, kHaze},
    {"sample_mountain", {2.5f, 1.45f}, 4.6f, -80, kHaze},
    {"sample_cloud", {-2.4f, 4.3f}, 2.6f, -70, Color::White()},
    {"sample_cloud", {0.7f, 3.2f}, 1.7f, -70, Color::White().WithAlpha(0.92f)},
    {"sample_cloud", {3.7f, 2.55f}, 1.3f, -70, Color::White().WithAlpha(0.85f)},
    // On the back hill, behind the castle.
    {"sample_pine", {-3.75f, 0.75f}, 1.7f, -30, Color::White()},
    {"sample_pine", {-3.05f, 0.55f}, 1.35f, -29, Color::White()},
    {"sample_tree", {-2.05f, 0.5f}, 1.45f, -28, Color::White()},
    {"sample_tree", {2.15f, 0.5f}, 1.35f, -28, Color::White()},
    {"sample_pine", {3.25f, 0.7f}, 1.55f, -29, Color::White()},
    {"sample_pine", {3.95f, 0.35f}, 1.25f, -28, Color::White()},
    // The foreground.
    {"sample_rock", {-3.9f, -2.55f}, 0.8f, -10, Color::White()},
    {"sample_herb", {-0.95f, -2.6f}, 0.6f, -10, Color::White()},
    {"sample_tulip", {-3.95f, -6.1f}, 0.65f, -10, Color::White()},
    {"sample_tulip", {3.85f, -2.7f}, 0.6f, -10, Color::White()},
    {"sample_herb", {2.6f, -6.2f}, 0.7f, -10, Color::White()},
    {"sample_rock", {3.95f, -6.0f}, 0.7f, -10, Color::White()},
};

// Takes a rectangle in canvas pixels from the bottom left corner, the same space that ToCanvas
// returns. With anchors and pivot all at zero, the rectangle's min is the position and its size
// the size, with no further conversion.
ui::Image& CanvasBox(Scene& scene, const char* name, GameObject& parent, engine::ui::Rect rect, Color color,
                     float cornerRadius = 0) {
    GameObject& o = ui::CreateUiObject(scene, name, &parent);
    auto& rt = *o.GetComponent<ui::RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(rect.size());
    rt.SetAnchoredPosition(rect.min);
    auto& image = o.AddComponent<ui::Image>();
    image.SetColor(color);
    image.cornerRadius = cornerRadius;
    image.raycastTarget = false;
    return image;
}

// A canvas drawn in the world camera's pass, under or between the world's sprites.
ui::Canvas& BackdropCanvas(Scene& scene, const char* name, engine::Camera& camera, int order) {
    // The canvas shares the Default sorting layer with the scenery, so `order` can put it between
    // sprites. Raycasts are off because it is only a picture.
    ui::Canvas& canvas = ui::CreateCanvas(scene, name, order);
    canvas.worldCamera = &camera;
    canvas.sortingLayer = SortingLayer::Default;
    canvas.raycastEnabled = false;
    return canvas;
}

// Returns the coin burst, which the button throws again.
engine::ParticleSystem& BuildWorld(Scene& scene, engine::Camera& camera) {
    // Sky bands towards the horizon, then the hills and the path to the castle gate.
    ui::Canvas& sky = BackdropCanvas(scene, "Sky", camera, -100);
    // The bands run from -200 to 1280 so that their round ends fall mostly outside the picture.
    // Each radius is half the band's height: 760 gives 380 and 420 gives 210.
    GameObject& s = sky.gameObject();
    CanvasBox(scene, "Haze", s, {{-200, 560}, {1280, 1320}}, Color::FromHex(0x8fd3fb).WithAlpha(0.6f), 380);
    CanvasBox(scene, "Horizon", s, {{-200, 760}, {1280, 1180}}, Color::FromHex(0xc4ecff).WithAlpha(0.7f),
              210);

    ui::Canvas& ground = BackdropCanvas(scene, "Ground", camera, -40);
    // The boxes start below the bottom of the canvas, so just their rounded tops show, as hills
    // and as the end of the path. Later boxes cover earlier ones: PathEdge must come before Path,
    // which is 16 narrower on each side and leaves the edge visible as a border.
    GameObject& g = ground.gameObject();
    CanvasBox(scene, "BackHill", g, {{-420, -300}, {1500, 1010}}, Color::FromHex(0x93d66f), 560);
    CanvasBox(scene, "FrontField", g, {{-260, -300}, {1340, 700}}, Color::FromHex(0x6cbf47), 320);
    CanvasBox(scene, "FieldShade", g, {{-260, -300}, {1340, 300}}, Color::FromHex(0x5aae3c), 240);
    CanvasBox(scene, "PathEdge", g, {{416, -120}, {664, 640}}, Color::FromHex(0xd8b46c), 124);
    CanvasBox(scene, "Path", g, {{432, -120}, {648, 628}}, Color::FromHex(0xf0d79a), 108);
    // Soft shadows under the units.
    for (const Unit& u : kUnits) {
        // Feet are taken at 0.42 of the size below the unit's centre. For the knight, at y = -3
        // with size 1.6, that is -3.672 in the world and about 519 on the canvas; the shadow is
        // then about 138 wide and 38 high. It belongs to the ground canvas, so it stays put while
        // the unit hops.
        Vec2 feet = ToCanvas({u.at.x, u.at.y - u.size * 0.42f});
        float w = u.size * kPixelsPerUnit * 0.72f, h = u.size * kPixelsPerUnit * 0.2f;
        CanvasBox(scene, "Shadow", g, {{feet.x - w / 2, feet.y - h / 2}, {feet.x + w / 2, feet.y + h / 2}},
                  Color::Black().WithAlpha(0.18f), h / 2);
    }

    engine::TweenManager* tweens = Tweens();
    for (const Scenery& d : kScenery) {
        auto& sprite =
            Sprite(scene, "Scenery", d.sprite, d.at, d.size, SortingLayer::Default, d.order, d.tint);
        // The string_view compares the text; comparing two `const char*` values would compare
        // addresses. The clouds drift half a unit to the right in 4 s and back again, without end.
        if (tweens && std::string_view(d.sprite) == "sample_cloud")
            tweens->MoveLocal(sprite.gameObject(), Vec3(d.at.x + 0.5f, d.at.y, 0), 4.0f)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
    }
    Sprite(scene, "Castle", "sample_castle", {0, -0.95f}, 4.3f, SortingLayer::Default, -5);

    // Counts the units to spread out their hops. The length cycles through 0.32, 0.36 and 0.40 s
    // and the delay grows by 0.07 s per unit, so the seventh, with phase 6, hops at 0.32 s after a
    // delay of 0.42 s.
    int phase = 0;
    for (const Unit& u : kUnits) {
        // The depth comes from the table's y and is set once, so a hop never changes which unit is
        // drawn in front.
        auto& sprite = Sprite(scene, u.name, u.sprite, u.at, u.size, SortingLayer::Game, DepthOrder(u.at.y));
        // Heroes face the enemies at their side; enemies come in towards the tower.
        sprite.flipX = u.at.x > 0.5f;
        if (tweens) {
            // A small hop in place, each unit out of step with the others.
            GameObject& o = sprite.gameObject();
            tweens->MoveLocal(o, Vec3(u.at.x, u.at.y + 0.1f, 0), 0.32f + 0.04f * (phase % 3))
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetDelay(0.07f * phase);
        }
        ++phase;
    }

    // A hit between the knight and the first goblin, and one on the ogre.
    auto& hit = Sprite(scene, "Hit", "sample_hit", {-2.6f, -3.55f}, 1.0f, SortingLayer::Game, 300);
    hit.transform().localRotation = 15;
    auto& blast = Sprite(scene, "Blast", "sample_hit", {2.75f, -3.9f}, 0.8f, SortingLayer::Game, 300);
    blast.transform().localRotation = -20;
    blast.SetColor(Color::FromHex(0xffd2a0));

    // Sparks where the wizard's fire lands on the ogre.
    GameObject& sparksObject = scene.CreateObject("Sparks");
    sparksObject.transform().localPosition = {2.8f, -3.9f, 0};
    auto& sparks = sparksObject.AddComponent<engine::ParticleSystem>();
    sparks.SetBurst(34);
    sparks.startSpeed = {1.5f, 4.5f};
    sparks.startLifetime = {0.6f, 1.1f};
    sparks.startSize = {0.12f, 0.32f};
    sparks.startColor = Color::FromHex(0xffb338);
    sparks.gravity = 3;
    sparks.drag = 0.6f;
    sparks.colorOverLifetimeEnabled = true;
    sparks.colorOverLifetime = engine::Gradient::FromTo(Color::White(), Color{1, 0.4f, 0.1f, 0});
    sparks.sizeOverLifetimeEnabled = true;
    sparks.blend = engine::BlendMode::Additive;
    sparks.sortingLayer = SortingLayer::Game;
    // The effects on the Game layer are stacked by hand: hits at 300, the poof at 305, coins at
    // 310 and sparks on top at 320. All of them lie above the range that DepthOrder gives the
    // units.
    sparks.sortingOrder = 320;
    // Runs on unscaled time, so the burst plays even while the time scale is 0.
    sparks.useUnscaledTime = true;

    // Coins thrown up by an enemy that just fell.
    GameObject& coinsObject = scene.CreateObject("CoinBurst");
    coinsObject.transform().localPosition = {-0.85f, -5.0f, 0};
    auto& coins = coinsObject.AddComponent<engine::ParticleSystem>();
    coins.SetBurst(14);
    coins.sprite = "coin";
    coins.direction = 90;
    coins.spread = 140;
    coins.startSpeed = {4.5f, 7.5f};
    coins.startLifetime = {1.3f, 1.8f};
    coins.startSize = {0.36f, 0.52f};
    coins.startRotation = {-30, 30};
    coins.angularVelocity = {-200, 200};
    coins.gravity = 7;
    coins.sortingLayer = SortingLayer::Game;
    coins.sortingOrder = 310;
    coins.useUnscaledTime = true;
    Sprite(scene, "Poof", "sample_hit", {-0.85f, -5.05f}, 0.9f, SortingLayer::Game, 305,
           Color::White().WithAlpha(0.85f));
    return coins;
}

// ---- UI -----------------------------------------------------------------------------------------

ui::RectTransform& UiRect(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, Vec2 pivot,
                          Vec2 at, Vec2 size) {
    GameObject& o = ui::CreateUiObject(scene, name, &parent);
    // Using one anchor point for both corners gives the rectangle a fixed size, with `at` measured
    // from that point of the parent to the pivot. UiBox and UiIcon build on this, and Bar starts
    // from it before stretching its fill.
    auto& rt = *o.GetComponent<ui::RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return rt;
}

ui::Image& UiBox(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, Vec2 pivot, Vec2 at,
                 Vec2 size, Color color, float cornerRadius) {
    auto& image = UiRect(scene, name, parent, anchor, pivot, at, size).gameObject().AddComponent<ui::Image>();
    image.SetColor(color);
    image.cornerRadius = cornerRadius;
    // Off by default so that decoration never catches a press meant for what is under it. A box
    // that is to act as a button must turn it on again.
    image.raycastTarget = false;
    return image;
}

ui::Image& UiIcon(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, Vec2 at, float size,
                  const char* sprite) {
    auto& image = UiRect(scene, name, parent, anchor, {0.5f, 0.5f}, at, {size, size})
                      .gameObject()
                      .AddComponent<ui::Image>(sprite);
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

ui::Text& UiText(Scene& scene, const char* name, GameObject& parent, std::string markup, float fontSize,
                 float outline, Color outlineColor = Color::FromHex(0x141b2e)) {
    GameObject& o = ui::CreateUiObject(scene, name, &parent);
    // The text fills its parent, which suits labels inside a pill or a button. A caller that wants
    // its own place has to replace the anchors as well as the size, because with stretched anchors
    // the size is only a difference from the parent's.
    o.GetComponent<ui::RectTransform>()->Stretch();
    auto& text = o.AddComponent<ui::Text>(std::move(markup), fontSize);
    text.outlineWidth = outline;
    text.outlineColor = outlineColor;
    text.wrap = false;
    text.raycastTarget = false;
    return text;
}

// A bar: a dark rounded trough holding a filled image.
ui::Image& Bar(Scene& scene, const char* name, GameObject& parent, Vec2 at, Vec2 size, Color fill,
               float amount) {
    // `at` is the middle of the bar's left end, measured from the parent's top left corner. At
    // {598, -150} with size {412, 42} the bar covers 598 to 1010 across and 129 to 171 down.
    ui::Image& trough =
        UiBox(scene, name, parent, {0, 1}, {0, 0.5f}, at, size, Color::FromHex(0x0d1424), size.y / 2);
    GameObject& t = trough.gameObject();
    auto& rt = UiRect(scene, "Fill", t, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt.Stretch();
    // On a stretched rectangle a negative size is an inset: 6 on each side. A trough of 412 by 42
    // leaves a fill of 400 by 30, of which an amount of 0.8 shows 320.
    rt.SetSizeDelta({-12, -12});
    auto& image = rt.gameObject().AddComponent<ui::Image>();
    image.SetColor(fill);
    image.type = ui::Image::Type::Filled;
    image.fillMethod = ui::FillMethod::Horizontal;
    image.fillOrigin = ui::FillOrigin::Left;
    image.fillAmount = amount;
    image.raycastTarget = false;
    // A lighter strip along the top of the fill, for some depth.
    auto& shineRect = UiRect(scene, "Shine", rt.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Covers the band from 55% to 90% of the fill's height. It is a filled image with the same
    // amount, so both end at the same point; code that changes the returned fill's amount has to
    // change this one too.
    shineRect.SetAnchors({0, 0.55f}, {1, 0.9f});
    shineRect.SetSizeDelta({0, 0});
    auto& shine = shineRect.gameObject().AddComponent<ui::Image>();
    shine.SetColor(Color::White().WithAlpha(0.28f));
    shine.type = ui::Image::Type::Filled;
    shine.fillAmount = amount;
    shine.raycastTarget = false;
    return image;
}

// The in-run HUD of the sample: a screen element so that it opens through the screen controller.
class SampleHud : public UI_Panel {};

// Adds the HUD under the Ingame id but does not open it. Children are created from back to front,
// so shadows come before their boxes and icons after the bars they overlap.
void BuildHud(Scene& scene, CanvasController& screens, engine::Handle<engine::ParticleSystem> coins) {
    SampleHud& hud = AddScreenElement<SampleHud>(screens, CanvasController::Panels::Ingame);
    hud.animOpenName = std::string(screen_states::kFadeOpen);
    GameObject& root = hud.gameObject();

    // Top bar, with a soft shadow below it.
    UiBox(scene, "TopBarShadow", root, {0.5f, 1}, {0.5f, 1}, {0, -34}, {1032, 206},
          Color::Black().WithAlpha(0.22f), 44);
    // Sits 12 higher than the shadow made just before it, and that strip is what remains visible
    // below the bar.
    ui::Image& bar = UiBox(scene, "TopBar", root, {0.5f, 1}, {0.5f, 1}, {0, -22}, {1032, 206},
                           Color::FromHex(0x1f2b48).WithAlpha(0.94f), 44);
    GameObject& b = bar.gameObject();

    // Row 1: coins, the wave, pause.
    ui::Image& pill = UiBox(scene, "CoinPill", b, {0, 1}, {0, 0.5f}, {22, -54}, {330, 84},
                            Color::FromHex(0x0d1424).WithAlpha(0.85f), 42);
    UiText(scene, "CoinCounter", pill.gameObject(), "<sprite=9> <color=#FFD84A>1,250</color>", 58, 3);
    ui::Text& wave = UiText(scene, "WaveLabel", b, "WAVE <color=#FFD84A>3</color>/10", 50, 3);
    // UiText stretched the label over the whole bar, so it gets its own rectangle here. Centred at
    // 600 and 360 wide, it covers 420 to 780, clear of the pill, which ends at 352, and of the
    // pause button, which starts at 918.
    auto& waveRect = wave.rectTransform();
    waveRect.SetAnchors({0, 1}, {0, 1});
    waveRect.SetPivot({0.5f, 0.5f});
    waveRect.SetSizeDelta({360, 84});
    waveRect.SetAnchoredPosition({600, -54});
    ui::Image& pause =
        UiBox(scene, "PauseButton", b, {1, 1}, {1, 0.5f}, {-22, -54}, {92, 84}, Color::FromHex(0x3a4f7d), 24);
    pause.raycastTarget = true;
    pause.gameObject().AddComponent<ui::Button>();
    // Each stripe is 14 wide and centred 14 from the middle, so they cover -21 to -7 and 7 to 21
    // with a gap of one stripe between them.
    for (float x : {-14.0f, 14.0f})
        UiBox(scene, "PauseStripe", pause.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {14, 44},
              Color::White(), 5);

    // Row 2: the hero level with its experience bar, the tower's health.
    Bar(scene, "XpBar", b, {96, -150}, {390, 42}, Color::FromHex(0x4fc3ff), 0.62f);
    // Made after the bar so that it covers the bar's left end: the star reaches from 18 to 122,
    // the bar starts at 96.
    UiIcon(scene, "LevelStar", b, {0, 1}, {70, -150}, 104, "sample_star");
    auto& level = UiText(scene, "Level", b, "4", 46, 4, Color::FromHex(0x7a4a00));
    auto& levelRect = level.rectTransform();
    levelRect.SetAnchors({0, 1}, {0, 1});
    levelRect.SetSizeDelta({100, 100});
    levelRect.SetAnchoredPosition({70, -146});
    Bar(scene, "HealthBar", b, {598, -150}, {412, 42}, Color::FromHex(0xff5a5f), 0.8f);
    UiIcon(scene, "Heart", b, {0, 1}, {574, -150}, 86, "sample_heart");
    // The text repeats the health bar's position and size to stay centred on it, and 200/250
    // matches the bar's 0.8. Change the values in both places.
    ui::Text& hp = UiText(scene, "HealthText", b, "200/250", 32, 3);
    auto& hpRect = hp.rectTransform();
    hpRect.SetAnchors({0, 1}, {0, 1});
    hpRect.SetSizeDelta({412, 42});
    hpRect.SetPivot({0, 0.5f});
    hpRect.SetAnchoredPosition({598, -150});

    // The big button.
    UiBox(scene, "FightShadow", root, {0.5f, 0}, {0.5f, 0}, {0, 62}, {640, 176}, Color::FromHex(0xb85c00),
          62);
    // Stands 14 higher than the darker box of the same size made before it, which shows as a lip
    // along the lower edge.
    ui::Image& button =
        UiBox(scene, "FightButton", root, {0.5f, 0}, {0.5f, 0}, {0, 76}, {640, 176}, kSampleButtonColor, 62);
    // UiBox switched this off; the button needs its image to be hit by the press.
    button.raycastTarget = true;
    GameObject& f = button.gameObject();
    auto& shine = UiBox(scene, "Shine", f, {0.5f, 1}, {0.5f, 1}, {0, -14}, {580, 60},
                        Color::White().WithAlpha(0.24f), 32);
    shine.raycastTarget = false;
    UiText(scene, "Label", f, "FIGHT!", 96, 5, Color::FromHex(0x8a4200));
    auto& fight = f.AddComponent<ui::Button>();
    // The listener outlives this function and may outlive the pill or the coins. Handles can be
    // tested at the time of the press, where plain references could not.
    engine::Handle<GameObject> pillHandle(&pill.gameObject());
    fight.onClick.AddListener([coins, pillHandle] {
        if (coins) coins->Emit(12);
        if (engine::TweenManager* tweens = Tweens(); tweens && pillHandle) {
            // Going back to 1 first keeps quick presses from adding up. A press in the middle of a
            // pulse would otherwise start at, say, 1.08 and return to that value. The two yoyo
            // loops are one way out to 1.12 and one back, 0.2 s in all.
            pillHandle->transform().localScale = {1, 1, 1};
            tweens->Scale(*pillHandle, 1.12f, 0.1f).SetLoops(2, engine::LoopType::Yoyo).SetUpdate(true);
        }
    });
    if (engine::TweenManager* tweens = Tweens())
        tweens->Scale(f, 1.04f, 0.7f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true);
}

// Health bars over the units and the numbers of the last hits, on their own canvas under the HUD.
void BuildWorldLabels(Scene& scene) {
    // Order -1 keeps the labels below the screen canvas, which BuildSampleScreen creates with
    // order 10.
    ui::Canvas& canvas = ui::CreateCanvas(scene, "WorldLabels", -1);
    canvas.raycastEnabled = false;
    GameObject& c = canvas.gameObject();
    for (const Unit& u : kUnits) {
        // Puts the bar 0.58 of the size above the unit's centre. The knight's lands at y = -2.072,
        // about 711 on the canvas. The position is computed once, so the bar stays still while the
        // unit hops.
        Vec2 head = ToCanvas({u.at.x, u.at.y + u.size * 0.58f});
        float w = u.hero ? 120.0f : 104.0f;
        ui::Image& trough =
            CanvasBox(scene, "HealthBack", c, {{head.x - w / 2, head.y - 9}, {head.x + w / 2, head.y + 9}},
                      Color::FromHex(0x1b1f2e).WithAlpha(0.85f), 9);
        auto& fillRect =
            *ui::CreateUiObject(scene, "HealthFill", &trough.gameObject()).GetComponent<ui::RectTransform>();
        fillRect.Stretch();
        // An inset of 3 on each side: a hero's bar of 120 by 18 has 114 by 12 to fill, and the
        // knight's 0.85 shows about 97 of it.
        fillRect.SetSizeDelta({-6, -6});
        auto& fill = fillRect.gameObject().AddComponent<ui::Image>();
        fill.SetColor(u.hero ? Color::FromHex(0x62e25a) : Color::FromHex(0xff4d4d));
        fill.type = ui::Image::Type::Filled;
        fill.fillAmount = u.health;
        fill.raycastTarget = false;
    }
    // `at` is a world position, converted by ToCanvas below, so a number can be placed by eye
    // beside the sprites; `size` is the font size in canvas pixels.
    struct Pop {
        Vec2 at;
        const char* markup;
        float size;
    };
    const Pop pops[] = {
        {{-3.2f, -2.85f}, "<color=#FF6B5E>-24</color>", 64},
        {{3.05f, -2.9f}, "<color=#FFB04A>-57</color>", 76},
        {{-0.95f, -1.7f}, "<color=#7CF06A>+15</color>", 56},
    };
    for (const Pop& p : pops) {
        Vec2 at = ToCanvas(p.at);
        GameObject& o = ui::CreateUiObject(scene, "HitNumber", &c);
        auto& rt = *o.GetComponent<ui::RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetSizeDelta({260, 100});
        rt.SetAnchoredPosition(at);
        auto& text = o.AddComponent<ui::Text>(p.markup, p.size);
        text.outlineWidth = 4;
        text.outlineColor = Color::FromHex(0x2a1410);
        text.wrap = false;
        text.raycastTarget = false;
    }
}

}  // namespace

void BuildSampleScreen(Scene& scene) {
    // The camera comes first because BuildWorld ties its backdrop canvases to it. The tag marks it
    // as the scene's main camera.
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = kOrthographicSize;
    camera.backgroundColor = kSampleSkyColor;

    // Wrapped in a handle at once, because the button's listener keeps it for as long as the HUD
    // exists.
    engine::Handle<engine::ParticleSystem> coins(&BuildWorld(scene, camera));
    BuildWorldLabels(scene);

    // Delivers presses to the HUD; without it the button's listener would not be called.
    scene.CreateObject("EventSystem").AddComponent<ui::EventSystem>();
    CanvasController& screens = CreateScreenCanvas(scene, 10);
    BuildHud(scene, screens, coins);
    // The HUD has to be registered under this id, with its opening animation named, before it can
    // be opened, so this call comes last.
    CanvasController::Open(CanvasController::Panels::Ingame);
}

void RegisterSampleScreen(engine::Catalog& catalog) {
    catalog.RegisterScene(kSampleSceneName, BuildSampleScreen);
}

}  // namespace game
