#include "units/projectile_templates.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "units/projectile.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec2;
using engine::Vec3;

// Colours of the art.
constexpr Color kWood{0.86f, 0.62f, 0.36f, 1};
constexpr Color kGoblinGreen{0.3f, 0.22f, 0.18f, 1};  // a dark, crude shaft
constexpr Color kEmber{1, 0.55f, 0.12f, 1};
constexpr Color kFlameYellow{1, 0.9f, 0.35f, 1};
constexpr Color kFlameRed{0.9f, 0.2f, 0.05f, 1};
constexpr Color kVoid{0.62f, 0.3f, 0.95f, 1};
constexpr Color kSmoke{0.35f, 0.3f, 0.3f, 0.55f};

// The icons point to their upper right or lower right; these turns make them point along +x.
constexpr float kArrowIconTurn = 45;   // broadhead and barbed arrows point to the lower right
constexpr float kFlameIconTurn = 90;   // the flame's tip trails behind
constexpr float kCometIconTurn = 135;  // the comet's head is at its lower left

engine::TweenManager* Tweens() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current().tweens() : nullptr;
}

engine::SpriteRenderer& AddSprite(GameObject& parent, const char* name, const char* sprite, Vec2 size,
                                  float turn, int order) {
    GameObject& o = parent.scene().CreateObject(name, &parent);
    o.transform().localRotation = turn;
    auto& r = o.AddComponent<engine::SpriteRenderer>(sprite, size);
    r.sortingLayer = engine::SortingLayer::Game;
    r.sortingOrder = order;
    return r;
}

// A fading particle colour: `from` at birth to `to` (with its alpha) at death.
void FadeOverLife(ParticleSystem& ps, Color from, Color to) {
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = engine::Gradient::FromTo(from, to);
}

void ShrinkOverLife(ParticleSystem& ps, float end) {
    ps.sizeOverLifetimeEnabled = true;
    ps.sizeOverLifetimeStart = 1;
    ps.sizeOverLifetimeEnd = end;
}

// The physics side of every projectile: a dynamic body that does not fall (until an arc launch)
// and a small trigger circle.
Projectile& AddProjectileCore(GameObject& root, float radius) {
    auto& projectile = root.AddComponent<Projectile>();
    auto& body = root.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0);
    body.SetFreezeRotation(true);
    auto& circle = root.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(radius);
    circle.SetTrigger(true);
    projectile.rb = &body;
    return projectile;
}

// A thin white streak behind an arrow.
void AddStreak(GameObject& root, Color color, float width) {
    GameObject& trailObject = root.scene().CreateObject("Trail", &root);
    auto& trail = trailObject.AddComponent<engine::TrailRenderer>();
    trail.time = 0.18f;
    trail.startWidth = width;
    trail.endWidth = 0;
    trail.minVertexDistance = 0.05f;
    trail.colorGradient = engine::Gradient::FromTo(color, color.WithAlpha(0));
    trail.sortingLayer = engine::SortingLayer::Game;
    trail.sortingOrder = kProjectileOrder - 1;
}

// A stream of embers behind a flame: bright at birth, red and gone at death.
ParticleSystem& AddEmberTrail(GameObject& root, const char* name, float rate, Vec2 size, float lifetime,
                              Color from, Color to) {
    GameObject& o = root.scene().CreateObject(name, &root);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.duration = 1;
    ps.rateOverTime = rate;
    ps.startLifetime = {lifetime * 0.6f, lifetime};
    ps.startSpeed = {0.2f, 0.9f};
    ps.startSize = {size.x, size.y};
    ps.startColor = Color::White();
    ps.radius = 0.1f;
    ps.drag = 0.5f;
    FadeOverLife(ps, from, to);
    ShrinkOverLife(ps, 0.15f);
    ps.blend = engine::BlendMode::Additive;
    ps.sortingLayer = engine::SortingLayer::Game;
    ps.sortingOrder = kProjectileOrder - 2;
    ps.simulationSpace = engine::SimulationSpace::World;
    return ps;
}

// A flame that flickers: a quick scale pulse, forever (it ends with the object).
void Flicker(GameObject& o, float amount, float period) {
    if (engine::TweenManager* tw = Tweens())
        tw->Scale(o, Vec3{1 + amount, 1 - amount * 0.5f, 1}, period)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
}

void BuildArrowLike(GameObject& root, const char* sprite, Color tint, bool sticks, const char* hit) {
    Projectile& p = AddProjectileCore(root, 0.2f);
    p.speed = 12;
    p.StuckOnHero = sticks;
    p.hitEffect = hit;
    auto& r = AddSprite(root, "Sprite", sprite, {0.85f, 0.85f}, kArrowIconTurn, kProjectileOrder);
    r.SetColor(tint);
    p._spriteRenderer = &r;
    AddStreak(root, {1, 1, 1, 0.55f}, 0.09f);
}

// ---- impact effects ----

GameObject& EffectRoot(GameObject& root, float lifetime) {
    root.AddComponent<DestroyAfterTime>().lifetime = lifetime;
    return root;
}

ParticleSystem& Burst(GameObject& root, const char* name, int count, Color from, Color to,
                      engine::FloatRange speed, engine::FloatRange size, engine::FloatRange lifetime,
                      engine::BlendMode blend, int order) {
    GameObject& o = root.scene().CreateObject(name, &root);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.SetBurst(count);
    ps.duration = lifetime.max;
    ps.startSpeed = speed;
    ps.startSize = size;
    ps.startLifetime = lifetime;
    ps.startColor = Color::White();
    FadeOverLife(ps, from, to);
    ShrinkOverLife(ps, 0.2f);
    ps.drag = 0.35f;
    ps.blend = blend;
    ps.sortingLayer = engine::SortingLayer::Game;
    ps.sortingOrder = order;
    return ps;
}

// A cartoon "boom" that pops up and fades.
void Pop(GameObject& root, const char* sprite, float size, float turn, Color tint, float hold) {
    auto& r = AddSprite(root, "Pop", sprite, {size, size}, turn, kImpactOrder + 2);
    r.SetColor(tint);
    GameObject& o = r.gameObject();
    o.transform().localScale = {0.35f, 0.35f, 1};
    if (engine::TweenManager* tw = Tweens()) {
        tw->Scale(o, 1.0f, 0.14f).SetEase(engine::Ease::OutBack);
        tw->Fade(r, 0, 0.22f).SetDelay(hold).SetEase(engine::Ease::InQuad);
    }
}

// A soft flash of light under an explosion.
void Flash(GameObject& root, Color color, float size, float lifetime) {
    ParticleSystem& ps = Burst(root, "Flash", 1, color, color.WithAlpha(0), 0, size, lifetime,
                               engine::BlendMode::Additive, kImpactOrder);
    ps.sizeOverLifetimeStart = 0.6f;
    ps.sizeOverLifetimeEnd = 1.2f;
}

void BuildArrowHit(GameObject& root) {
    EffectRoot(root, 0.7f);
    ParticleSystem& splinters = Burst(root, "Splinters", 7, kWood, kWood.WithAlpha(0), {2, 4.5f},
                                      {0.12f, 0.22f}, {0.25f, 0.45f}, engine::BlendMode::Alpha, kImpactOrder);
    splinters.sprite = "proj_splinter";
    splinters.gravity = 9;
    splinters.startRotation = {0, 360};
    splinters.angularVelocity = {-540, 540};
    Burst(root, "Sparks", 6, Color::White(), {1, 0.9f, 0.6f, 0}, {3, 6}, {0.08f, 0.14f}, {0.12f, 0.22f},
          engine::BlendMode::Additive, kImpactOrder + 1);
}

void BuildFireballHit(GameObject& root) {
    EffectRoot(root, 0.8f);
    Flash(root, kEmber.WithAlpha(0.7f), 1.1f, 0.2f);
    Burst(root, "Embers", 14, kFlameYellow, kFlameRed.WithAlpha(0), {2, 5}, {0.2f, 0.45f}, {0.25f, 0.5f},
          engine::BlendMode::Additive, kImpactOrder + 1);
}

void BuildFireballExplosion(GameObject& root) {
    EffectRoot(root, 1.2f);
    Flash(root, kEmber.WithAlpha(0.85f), 3.2f, 0.3f);
    Pop(root, "proj_boom", 1.7f, 0, Color::White(), 0.12f);
    ParticleSystem& fire = Burst(root, "Fire", 26, kFlameYellow, kFlameRed.WithAlpha(0), {3, 7},
                                 {0.35f, 0.7f}, {0.3f, 0.6f}, engine::BlendMode::Additive, kImpactOrder + 1);
    fire.drag = 0.8f;
    ParticleSystem& smoke = Burst(root, "Smoke", 8, kSmoke, kSmoke.WithAlpha(0), {0.6f, 1.6f}, {0.5f, 0.9f},
                                  {0.6f, 0.9f}, engine::BlendMode::Alpha, kImpactOrder - 1);
    smoke.gravity = -1.5f;  // rises
    smoke.sizeOverLifetimeEnd = 1.6f;
}

void BuildMeteorExplosion(GameObject& root) {
    EffectRoot(root, 1.6f);
    Flash(root, kEmber.WithAlpha(0.9f), 5.5f, 0.4f);
    Pop(root, "proj_boom", 2.8f, 15, Color::White(), 0.18f);
    ParticleSystem& fire =
        Burst(root, "Fire", 44, kFlameYellow, kFlameRed.WithAlpha(0), {4, 10}, {0.45f, 0.9f}, {0.35f, 0.75f},
              engine::BlendMode::Additive, kImpactOrder + 1);
    fire.drag = 0.9f;
    ParticleSystem& rocks = Burst(root, "Rocks", 10, {0.45f, 0.35f, 0.3f, 1}, {0.3f, 0.25f, 0.2f, 0}, {4, 8},
                                  {0.15f, 0.3f}, {0.5f, 0.8f}, engine::BlendMode::Alpha, kImpactOrder);
    rocks.gravity = 14;
    rocks.direction = 90;
    rocks.spread = 150;
    ParticleSystem& smoke = Burst(root, "Smoke", 14, kSmoke, kSmoke.WithAlpha(0), {0.8f, 2.2f}, {0.7f, 1.3f},
                                  {0.8f, 1.2f}, engine::BlendMode::Alpha, kImpactOrder - 1);
    smoke.gravity = -1.8f;
    smoke.sizeOverLifetimeEnd = 1.8f;
}

void BuildDarkBurst(GameObject& root) {
    EffectRoot(root, 0.9f);
    Flash(root, kVoid.WithAlpha(0.6f), 2.6f, 0.3f);
    Pop(root, "proj_spark_glyph", 1.1f, 0, {0.8f, 0.55f, 1, 1}, 0.1f);
    Burst(root, "Wisps", 16, {0.55f, 0.25f, 0.9f, 0.9f}, {0.2f, 0.05f, 0.35f, 0}, {2, 5}, {0.2f, 0.4f},
          {0.3f, 0.55f}, engine::BlendMode::Alpha, kImpactOrder + 1);
}

}  // namespace

void BuildArrow(GameObject& root) {
    BuildArrowLike(root, "proj_arrow", kWood, true, kFxArrowHit);
}

void BuildEnemyArrow(GameObject& root) {
    BuildArrowLike(root, "proj_goblin_arrow", kGoblinGreen, false, "");
}

void BuildFireball(GameObject& root) {
    Projectile& p = AddProjectileCore(root, 0.3f);
    p.speed = 9;
    p.hitEffect = kFxFireballHit;
    p.aoeEffect = kFxFireballExplosion;
    auto& r = AddSprite(root, "Sprite", "proj_fire", {0.9f, 0.9f}, kFlameIconTurn, kProjectileOrder);
    r.SetFloat(engine::kGlowProperty, 3);
    p._spriteRenderer = &r;
    Flicker(r.gameObject(), 0.12f, 0.09f);
    AddEmberTrail(root, "Trail", 45, {0.25f, 0.5f}, 0.4f, kFlameYellow, kFlameRed.WithAlpha(0));
    ParticleSystem& sparks =
        AddEmberTrail(root, "Sparks", 14, {0.06f, 0.12f}, 0.35f, Color::White(), kEmber.WithAlpha(0));
    sparks.startSpeed = {1, 2.5f};
}

void BuildMeteor(GameObject& root) {
    Projectile& p = AddProjectileCore(root, 0.45f);
    p.speed = 11;
    p.hitEffect = kFxFireballHit;
    p.aoeEffect = kFxMeteorExplosion;
    p.attackThrowSFX = "MeteoriteExplosion";
    auto& r = AddSprite(root, "Sprite", "proj_comet", {1.5f, 1.5f}, kCometIconTurn, kProjectileOrder);
    r.SetFloat(engine::kGlowProperty, 1.5f);
    p._spriteRenderer = &r;
    Flicker(r.gameObject(), 0.06f, 0.12f);
    AddEmberTrail(root, "Trail", 70, {0.35f, 0.75f}, 0.55f, kFlameYellow, kFlameRed.WithAlpha(0));
    ParticleSystem& smoke =
        AddEmberTrail(root, "Sparks", 18, {0.3f, 0.55f}, 0.7f, kSmoke, kSmoke.WithAlpha(0));
    smoke.blend = engine::BlendMode::Alpha;
    smoke.sizeOverLifetimeEnd = 1.5f;
}

void BuildEnemyOrb(GameObject& root) {
    Projectile& p = AddProjectileCore(root, 0.3f);
    p.speed = 7;
    p.aoeEffect = kFxDarkBurst;
    // A deep violet ball with a glow, and a white spark turning inside it.
    auto& r = AddSprite(root, "Sprite", "proj_dark_orb", {0.62f, 0.62f}, 0, kProjectileOrder);
    r.SetColor({0.55f, 0.3f, 0.85f, 1});
    r.SetFloat(engine::kGlowProperty, 2);
    p._spriteRenderer = &r;
    Flicker(r.gameObject(), 0.1f, 0.15f);
    auto& spark = AddSprite(root, "Core", "proj_spark_glyph", {0.42f, 0.42f}, 0, kProjectileOrder + 1);
    spark.SetColor({1, 0.85f, 1, 0.9f});
    if (engine::TweenManager* tw = Tweens())
        tw->RotateLocal(spark.gameObject(), -360, 0.8f)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    AddEmberTrail(root, "Trail", 35, {0.2f, 0.4f}, 0.4f, {0.7f, 0.4f, 1, 1}, {0.25f, 0.05f, 0.45f, 0});
}

void RegisterProjectileTemplates(engine::Catalog& catalog) {
    catalog.RegisterTemplate(kArrowTemplate, BuildArrow);
    catalog.RegisterTemplate(kFireballTemplate, BuildFireball);
    catalog.RegisterTemplate(kMeteorTemplate, BuildMeteor);
    catalog.RegisterTemplate(kEnemyArrowProjectile, BuildEnemyArrow);
    catalog.RegisterTemplate(kEnemyOrbProjectile, BuildEnemyOrb);
    catalog.RegisterTemplate(kFxArrowHit, BuildArrowHit);
    catalog.RegisterTemplate(kFxFireballHit, BuildFireballHit);
    catalog.RegisterTemplate(kFxFireballExplosion, BuildFireballExplosion);
    catalog.RegisterTemplate(kFxMeteorExplosion, BuildMeteorExplosion);
    catalog.RegisterTemplate(kFxDarkBurst, BuildDarkBurst);
}

}  // namespace game
