/*
 * Builds the scene objects for shots and their impact bursts in code and registers each builder
 * under a catalog name. A shot's root carries the Projectile, its body and its trigger circle,
 * while sprites, streaks and particles sit on children, so turning or pulsing the art leaves the
 * collider alone. The shot stores the names of its bursts, and Projectile spawns them by name at
 * the end of a flight or on a hit. Damage, target and area radius are not set here but come from
 * Init or InitWithArc after the template is instantiated. Burst objects remove themselves after a
 * fixed time.
 */
#include "units/projectile_templates.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/material.h"
#include "engine/render/particle_preset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "units/projectile.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Colours of the art.
constexpr Color kWood{0.86f, 0.62f, 0.36f, 1};
// Despite the name, red is the strongest channel, so the tint is a dark brown.
constexpr Color kGoblinGreen{0.3f, 0.22f, 0.18f, 1};  // a dark, crude shaft

// The icons point to their upper right or lower right; these turns make them point along +x.
constexpr float kArrowIconTurn = 45;   // broadhead and barbed arrows point to the lower right
constexpr float kFlameIconTurn = 90;   // the flame's tip trails behind
// Lower left is 225 degrees, and 225 + 135 = 360, which is +x again.
constexpr float kCometIconTurn = 135;  // the comet's head is at its lower left

// Null when no runtime exists. Callers must check, and the objects are then built without
// animation.
engine::TweenManager* Tweens() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current().tweens() : nullptr;
}

engine::SpriteRenderer& AddSprite(GameObject& parent, const char* name, const char* sprite, Vec2 size,
                                  float turn, int order) {
    GameObject& o = parent.scene().CreateObject(name, &parent);
    // The turn goes on the child because Init overwrites the root's rotation to face the target;
    // the two add up, so the icon's correction survives.
    o.transform().localRotation = turn;
    auto& r = o.AddComponent<engine::SpriteRenderer>(sprite, size);
    r.sortingLayer = engine::SortingLayer::Game;
    r.sortingOrder = order;
    return r;
}

// The particle numbers of every projectile and impact are presets in this file.
constexpr std::string_view kEffects = "Effects/Projectiles";

// The physics side of every projectile: a dynamic body that does not fall (until an arc launch)
// and a small trigger circle.
Projectile& AddProjectileCore(GameObject& root, float radius) {
    auto& projectile = root.AddComponent<Projectile>();
    auto& body = root.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0);
    body.SetFreezeRotation(true);
    auto& circle = root.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(radius);
    // Hits arrive through Projectile::OnTriggerEnter2D, which needs a trigger; the flight itself
    // never relies on being stopped by a collision.
    circle.SetTrigger(true);
    // With the handle set, Body() needs no search and does not add a second body; Awake looks for
    // one only while the handle is empty.
    projectile.rb = &body;
    return projectile;
}

// A thin white streak behind an arrow.
void AddStreak(GameObject& root, Color color, float width) {
    // StickTo finds the streak by the name "Trail" directly under the root and switches it off, so
    // renaming or nesting it would leave it running on a stuck arrow.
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

// A flame that flickers: a quick scale pulse, forever (it ends with the object).
void Flicker(GameObject& o, float amount, float period) {
    // Widens x while flattening y by half as much: an amount of 0.12 pulses towards 1.12 by 0.94.
    // Pass the sprite's object, not the root, or the trigger circle's object would be scaled too.
    if (engine::TweenManager* tw = Tweens())
        tw->Scale(o, Vec3{1 + amount, 1 - amount * 0.5f, 1}, period)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
}

// An empty hit name leaves hitEffect empty, and SpawnHitEffect then falls back to
// GameManager::OnHitEffect.
void BuildArrowLike(GameObject& root, const char* sprite, Color tint, bool sticks, const char* hit) {
    Projectile& p = AddProjectileCore(root, 0.2f);
    p.speed = 12;
    p.StuckOnHero = sticks;
    p.hitEffect = hit;
    auto& r = AddSprite(root, "Sprite", sprite, {0.85f, 0.85f}, kArrowIconTurn, kProjectileOrder);
    r.SetColor(tint);
    // StickTo swaps, re-sorts and fades the sprite held here.
    p._spriteRenderer = &r;
    AddStreak(root, {1, 1, 1, 0.55f}, 0.09f);
}

// ---- impact effects ----

GameObject& EffectRoot(GameObject& root, float lifetime) {
    // DestroyAfterTime schedules the removal only once, so changing lifetime after that has no
    // effect. It must outlast the slowest part of the burst, or that part is cut off.
    root.AddComponent<DestroyAfterTime>().lifetime = lifetime;
    return root;
}

// A cartoon "boom" that pops up and fades.
void Pop(GameObject& root, const char* sprite, float size, float turn, Color tint, float hold) {
    auto& r = AddSprite(root, "Pop", sprite, {size, size}, turn, kImpactOrder + 2);
    r.SetColor(tint);
    GameObject& o = r.gameObject();
    // Starts small for the scale tween to overshoot to full size. Without a tween manager it stays
    // at this scale, unfaded, until the root is destroyed.
    o.transform().localScale = {0.35f, 0.35f, 1};
    if (engine::TweenManager* tw = Tweens()) {
        tw->Scale(o, 1.0f, 0.14f).SetEase(engine::Ease::OutBack);
        // The pop is gone at hold + 0.22 seconds: for the fireball 0.12 + 0.22 = 0.34, well within
        // its root's 1.2.
        tw->Fade(r, 0, 0.22f).SetDelay(hold).SetEase(engine::Ease::InQuad);
    }
}

void BuildArrowHit(GameObject& root) {
    EffectRoot(root, 0.7f);
    engine::AddChildParticles(root, "Splinters", kEffects, "ArrowHitSplinters");
    engine::AddChildParticles(root, "Sparks", kEffects, "ArrowHitSparks");
}

void BuildFireballHit(GameObject& root) {
    EffectRoot(root, 0.8f);
    engine::AddChildParticles(root, "Flash", kEffects, "FireballHitFlash");
    engine::AddChildParticles(root, "Embers", kEffects, "FireballHitEmbers");
}

void BuildFireballExplosion(GameObject& root) {
    EffectRoot(root, 1.2f);
    engine::AddChildParticles(root, "Flash", kEffects, "FireballExplosionFlash");
    Pop(root, "proj_boom", 1.7f, 0, Color::White(), 0.12f);
    engine::AddChildParticles(root, "Fire", kEffects, "FireballExplosionFire");
    engine::AddChildParticles(root, "Smoke", kEffects, "FireballExplosionSmoke");
}

void BuildMeteorExplosion(GameObject& root) {
    EffectRoot(root, 1.6f);
    engine::AddChildParticles(root, "Flash", kEffects, "MeteorExplosionFlash");
    Pop(root, "proj_boom", 2.8f, 15, Color::White(), 0.18f);
    engine::AddChildParticles(root, "Fire", kEffects, "MeteorExplosionFire");
    engine::AddChildParticles(root, "Rocks", kEffects, "MeteorExplosionRocks");
    engine::AddChildParticles(root, "Smoke", kEffects, "MeteorExplosionSmoke");
}

void BuildDarkBurst(GameObject& root) {
    EffectRoot(root, 0.9f);
    engine::AddChildParticles(root, "Flash", kEffects, "DarkBurstFlash");
    Pop(root, "proj_spark_glyph", 1.1f, 0, {0.8f, 0.55f, 1, 1}, 0.1f);
    engine::AddChildParticles(root, "Wisps", kEffects, "DarkBurstWisps");
}

}  // namespace

void BuildArrow(GameObject& root) {
    BuildArrowLike(root, "proj_arrow", kWood, true, kFxArrowHit);
}

// Only the look and the handling are set here; firedByEnemy stays false until the shooter sets it,
// and until then the shot would count as a hero's.
void BuildEnemyArrow(GameObject& root) {
    BuildArrowLike(root, "proj_goblin_arrow", kGoblinGreen, false, "");
}

void BuildFireball(GameObject& root) {
    Projectile& p = AddProjectileCore(root, 0.3f);
    // Together with kStraightLifetime this bounds a straight flight: 9 units per second for 4
    // seconds is at most about 36 units.
    p.speed = 9;
    p.hitEffect = kFxFireballHit;
    // Shown only when Init passes an area radius above 0. An enemy hit then spawns both this and
    // the hit burst.
    p.aoeEffect = kFxFireballExplosion;
    auto& r = AddSprite(root, "Sprite", "proj_fire", {0.9f, 0.9f}, kFlameIconTurn, kProjectileOrder);
    r.SetFloat(engine::kGlowProperty, 3);
    p._spriteRenderer = &r;
    Flicker(r.gameObject(), 0.12f, 0.09f);
    engine::AddChildParticles(root, "Trail", kEffects, "FireballTrail");
    engine::AddChildParticles(root, "Sparks", kEffects, "FireballSparks");
}

void BuildMeteor(GameObject& root) {
    Projectile& p = AddProjectileCore(root, 0.45f);
    p.speed = 11;
    p.hitEffect = kFxFireballHit;
    p.aoeEffect = kFxMeteorExplosion;
    // Played by HitEnemy, so a meteor that reaches its target point without touching an enemy
    // makes no such sound.
    p.attackThrowSFX = "MeteoriteExplosion";
    auto& r = AddSprite(root, "Sprite", "proj_comet", {1.5f, 1.5f}, kCometIconTurn, kProjectileOrder);
    r.SetFloat(engine::kGlowProperty, 1.5f);
    p._spriteRenderer = &r;
    Flicker(r.gameObject(), 0.06f, 0.12f);
    engine::AddChildParticles(root, "Trail", kEffects, "MeteorTrail");
    engine::AddChildParticles(root, "Sparks", kEffects, "MeteorSmoke");
}

void BuildEnemyOrb(GameObject& root) {
    Projectile& p = AddProjectileCore(root, 0.3f);
    p.speed = 7;
    // More than decoration: HitTarget runs the area damage of an enemy shot only when this name is
    // set and the radius is above 0. hitEffect can stay empty because HitTarget spawns
    // GameManager::OnHitEffect directly.
    p.aoeEffect = kFxDarkBurst;
    // A deep violet ball with a glow, and a white spark turning inside it.
    auto& r = AddSprite(root, "Sprite", "proj_dark_orb", {0.62f, 0.62f}, 0, kProjectileOrder);
    r.SetColor({0.55f, 0.3f, 0.85f, 1});
    r.SetFloat(engine::kGlowProperty, 2);
    p._spriteRenderer = &r;
    Flicker(r.gameObject(), 0.1f, 0.15f);
    // One order above the ball, or the ball could cover it. It has its own object, so its spin
    // does not disturb the ball's flicker.
    auto& spark = AddSprite(root, "Core", "proj_spark_glyph", {0.42f, 0.42f}, 0, kProjectileOrder + 1);
    spark.SetColor({1, 0.85f, 1, 0.9f});
    if (engine::TweenManager* tw = Tweens())
        tw->RotateLocal(spark.gameObject(), -360, 0.8f)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    engine::AddChildParticles(root, "Trail", kEffects, "EnemyOrbTrail");
}

// The effect names stored in the shots above are looked up in the catalog, so a new burst needs
// both its builder and an entry here.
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
