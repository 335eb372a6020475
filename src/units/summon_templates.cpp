#include "units/summon_templates.h"

#include <map>
#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "feedback/glow_spot.h"
#include "feedback/simple_flash.h"
#include "units/health_bar.h"
#include "units/summoned_unit.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec3;

constexpr const char* kControllerResource = "Animations/Summon";
constexpr const char* kPoofTemplate = "FX_SummonPoof";
constexpr const char* kDeathTemplate = "FX_SummonDeath";
constexpr const char* kBlastTemplate = "FX_SummonBlast";

// Every summon is authored here; the numbers are tuned against the enemy archetypes (an orc hits
// for 10 every second, so a summon lives through a few blows at most and earns its keep by damage
// and by soaking attention).
const SummonLook kLooks[] = {
    {.templateName = "Summons/BatSwarm",
     .body = "summon_bat",
     .tint = Color::White(),
     .halo = {1, 0.55f, 0.85f, 0.6f},
     .size = 1.1f,
     .HP = 14,
     .damage = 3,
     .attackCooldown = 0.6f,
     .attackRange = 1.2f,
     .moveSpeed = 4.2f,
     .LifeTime = 10,
     .hovers = true},
    {.templateName = "Summons/WindSprite",
     .body = "summon_windsprite",
     .tint = {0.85f, 1, 1, 1},
     .halo = {0.5f, 0.95f, 1, 0.6f},
     .size = 1.15f,
     .HP = 24,
     .damage = 4,
     .attackCooldown = 0.9f,
     .attackRange = 1.6f,
     .moveSpeed = 3.4f,
     .LifeTime = 12,
     .hovers = true},
    {.templateName = "Summons/Owl",
     .body = "summon_owl",
     .tint = Color::White(),
     .halo = {1, 0.95f, 0.55f, 0.55f},
     .size = 1.1f,
     .HP = 18,
     .damage = 3,
     .attackCooldown = 0.8f,
     .attackRange = 1.4f,
     .moveSpeed = 3.6f,
     .LifeTime = 12,
     .hovers = true},
};
constexpr int kLookCount = static_cast<int>(std::size(kLooks));

// The controller shared by every summon, read once per data folder.
std::shared_ptr<const engine::AnimatorController> SummonController() {
    if (!engine::Runtime::Exists()) return engine::AnimatorController::Empty();
    engine::Resources& resources = engine::Runtime::Current().resources();
    static std::map<std::string, std::shared_ptr<const engine::AnimatorController>> cache;
    auto it = cache.find(resources.dataDir());
    if (it != cache.end()) return it->second;
    std::shared_ptr<const engine::AnimatorController> controller = engine::AnimatorController::Empty();
    if (auto json = resources.LoadJson(kControllerResource))
        controller = engine::AnimatorController::FromJson(*json, kControllerResource);
    else
        engine::Log::Error("Summoned units have no animation controller \"{}\": they play no animations",
                           kControllerResource);
    cache.emplace(resources.dataDir(), controller);
    return controller;
}

GlowSpot& Glow(GameObject& parent, const char* name, Vec3 at, engine::Vec2 size, Color color,
               engine::BlendMode blend) {
    GameObject& o = parent.scene().CreateObject(name, &parent);
    o.transform().localPosition = at;
    auto& g = o.AddComponent<GlowSpot>();
    g.size = size;
    g.color = color;
    g.blend = blend;
    g.sortingLayer = engine::SortingLayer::Game;
    return g;
}

// A one-shot burst that removes its object when done.
ParticleSystem& Burst(GameObject& o, int count, float seconds) {
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.SetBurst(count);
    ps.duration = seconds;
    ps.sortingLayer = engine::SortingLayer::Game;
    ps.sortingOrder = 1400;
    ps.stopAction = engine::StopAction::Destroy;
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = engine::Gradient::FromTo(Color::White(), Color::White().WithAlpha(0));
    ps.sizeOverLifetimeEnabled = true;
    return ps;
}

ParticleSystem& ChildBurst(GameObject& root, const char* name, int count, float seconds) {
    GameObject& o = root.scene().CreateObject(name, &root);
    ParticleSystem& ps = Burst(o, count, seconds);
    ps.stopAction = engine::StopAction::None;  // the root's system removes the whole effect
    return ps;
}

// The arrival: a ring of soft puffs and a few sparkles rising.
void BuildPoof(GameObject& root) {
    ParticleSystem& puff = Burst(root, 14, 0.7f);
    puff.startLifetime = {0.35f, 0.6f};
    puff.startSpeed = {1.2f, 2.4f};
    puff.startSize = {0.35f, 0.6f};
    puff.startColor = {0.85f, 0.9f, 1, 0.85f};
    puff.drag = 0.7f;
    puff.sizeOverLifetimeStart = 0.6f;
    puff.sizeOverLifetimeEnd = 1.3f;
    ParticleSystem& sparkles = ChildBurst(root, "Sparkles", 6, 0.7f);
    sparkles.sprite = "summon_sparkles";
    sparkles.startLifetime = {0.4f, 0.7f};
    sparkles.startSpeed = {1, 2};
    sparkles.direction = 90;
    sparkles.spread = 90;
    sparkles.startSize = {0.2f, 0.35f};
    sparkles.sizeOverLifetimeStart = 1;
    sparkles.sizeOverLifetimeEnd = 0.3f;
    sparkles.blend = engine::BlendMode::Additive;
}

// The death: a lilac puff sinking and two little hearts floating off.
void BuildDeath(GameObject& root) {
    ParticleSystem& puff = Burst(root, 12, 0.8f);
    puff.startLifetime = {0.4f, 0.7f};
    puff.startSpeed = {0.8f, 1.8f};
    puff.startSize = {0.3f, 0.5f};
    puff.startColor = {0.78f, 0.7f, 0.95f, 0.8f};
    puff.drag = 0.8f;
    puff.sizeOverLifetimeStart = 1;
    puff.sizeOverLifetimeEnd = 0.2f;
    ParticleSystem& hearts = ChildBurst(root, "Hearts", 2, 0.8f);
    hearts.sprite = "summon_heart";
    hearts.startLifetime = {0.6f, 0.8f};
    hearts.startSpeed = {0.8f, 1.4f};
    hearts.direction = 90;
    hearts.spread = 60;
    hearts.startSize = {0.25f, 0.32f};
    hearts.sizeOverLifetimeStart = 1;
    hearts.sizeOverLifetimeEnd = 0.6f;
}

// The special's explosion: a bang that grows and fades, and a spray of hot sparks (radius 2).
void BuildBlast(GameObject& root) {
    ParticleSystem& bang = Burst(root, 1, 0.6f);
    bang.sprite = "summon_blast";
    bang.startLifetime = 0.4f;
    bang.startSpeed = 0;
    bang.startSize = 2.2f;
    bang.startRotation = {-20, 20};
    bang.sizeOverLifetimeStart = 0.5f;
    bang.sizeOverLifetimeEnd = 1.6f;
    bang.sortingOrder = 1450;
    ParticleSystem& sparks = ChildBurst(root, "Sparks", 26, 0.6f);
    sparks.startLifetime = {0.25f, 0.5f};
    sparks.startSpeed = {4, 7};
    sparks.startSize = {0.12f, 0.26f};
    sparks.startColor = {1, 0.7f, 0.25f, 1};
    sparks.drag = 0.5f;
    sparks.sizeOverLifetimeStart = 1;
    sparks.sizeOverLifetimeEnd = 0.1f;
    sparks.blend = engine::BlendMode::Additive;
}

// A buff received: a rising column of glyphs in the buff's colour, with a glow burst.
void BuildBuffBurst(GameObject& root, const char* glyph, Color color) {
    ParticleSystem& glow = Burst(root, 10, 0.9f);
    glow.startLifetime = {0.35f, 0.6f};
    glow.startSpeed = {0.8f, 1.6f};
    glow.startSize = {0.25f, 0.45f};
    glow.startColor = color.WithAlpha(0.8f);
    glow.blend = engine::BlendMode::Additive;
    glow.drag = 0.6f;
    glow.sizeOverLifetimeStart = 1;
    glow.sizeOverLifetimeEnd = 0.2f;
    ParticleSystem& glyphs = ChildBurst(root, "Glyphs", 4, 0.9f);
    glyphs.sprite = glyph;
    glyphs.startColor = color;
    glyphs.startLifetime = {0.6f, 0.85f};
    glyphs.startSpeed = {1.2f, 1.8f};
    glyphs.direction = 90;
    glyphs.spread = 30;
    glyphs.radius = 0.4f;
    glyphs.startSize = {0.3f, 0.42f};
    glyphs.sizeOverLifetimeStart = 1;
    glyphs.sizeOverLifetimeEnd = 0.7f;
    ParticleSystem& arrows = ChildBurst(root, "Arrows", 2, 0.9f);
    arrows.sprite = "buff_arrow_up";
    arrows.startColor = color;
    arrows.startLifetime = 0.7f;
    arrows.startSpeed = {1.6f, 2};
    arrows.direction = 90;
    arrows.spread = 0;
    arrows.radius = 0.5f;
    arrows.startSize = 0.3f;
    arrows.sizeOverLifetimeStart = 1;
    arrows.sizeOverLifetimeEnd = 0.8f;
}

// The healer's repeating buff on itself: fairy dust swirling up.
void BuildFairyDust(GameObject& root) {
    ParticleSystem& dust = Burst(root, 18, 1.1f);
    dust.sprite = "summon_sparkles";
    dust.startLifetime = {0.6f, 1};
    dust.startSpeed = {0.6f, 1.6f};
    dust.direction = 90;
    dust.spread = 160;
    dust.radius = 0.5f;
    dust.startSize = {0.15f, 0.3f};
    dust.startColor = {1, 0.85f, 1, 1};
    dust.startRotation = {0, 360};
    dust.angularVelocity = {-180, 180};
    dust.drag = 0.4f;
    dust.blend = engine::BlendMode::Additive;
    dust.sizeOverLifetimeStart = 1;
    dust.sizeOverLifetimeEnd = 0.2f;
}

// ... and on every receiver: a green cross and sparkles.
void BuildHealSparkle(GameObject& root) {
    ParticleSystem& sparkle = Burst(root, 10, 0.9f);
    sparkle.startLifetime = {0.4f, 0.7f};
    sparkle.startSpeed = {0.6f, 1.4f};
    sparkle.startSize = {0.2f, 0.35f};
    sparkle.startColor = {0.5f, 1, 0.55f, 0.9f};
    sparkle.blend = engine::BlendMode::Additive;
    sparkle.drag = 0.5f;
    sparkle.sizeOverLifetimeStart = 1;
    sparkle.sizeOverLifetimeEnd = 0.2f;
    ParticleSystem& cross = ChildBurst(root, "Cross", 1, 0.9f);
    cross.sprite = "buff_heal_cross";
    cross.startColor = {0.35f, 0.95f, 0.45f, 1};
    cross.startLifetime = 0.8f;
    cross.startSpeed = 1.2f;
    cross.direction = 90;
    cross.spread = 0;
    cross.startSize = 0.5f;
    cross.sizeOverLifetimeStart = 0.7f;
    cross.sizeOverLifetimeEnd = 1.1f;
}

void RegisterIfAbsent(engine::Catalog& catalog, const char* name, engine::Catalog::TemplateBuilder builder) {
    if (!catalog.FindTemplate(name)) catalog.RegisterTemplate(name, std::move(builder));
}

}  // namespace

const SummonLook* SummonLooks(int& count) {
    count = kLookCount;
    return kLooks;
}

const SummonLook* FindSummonLook(std::string_view templateName) {
    for (const SummonLook& look : kLooks)
        if (look.templateName == templateName) return &look;
    return nullptr;
}

void BuildSummonTemplate(GameObject& root, const SummonLook& look) {
    engine::Scene& scene = root.scene();
    const float s = look.size;

    // Sprites: the facing transform. Shadow on the ground, the Lift raises hovering units, and the
    // Rig under it is what the animator bobs, lunges and squashes.
    GameObject& sprites = scene.CreateObject("Sprites", &root);
    Glow(sprites, "Shadow", {0, 0.05f, 0}, {s * 0.8f, s * 0.28f}, {0, 0, 0, 0.35f}, engine::BlendMode::Alpha);
    GameObject& lift = scene.CreateObject("Lift", &sprites);
    lift.transform().localPosition = {0, look.hovers ? 0.35f : 0, 0};
    GameObject& rig = scene.CreateObject("Rig", &lift);
    Glow(rig, "Halo", {0, s * 0.5f, 0}, {s * 1.45f, s * 1.45f}, look.halo, engine::BlendMode::Additive);
    GameObject& body = scene.CreateObject("Body", &rig);
    body.transform().localPosition = {0, s * 0.5f, 0};
    auto& bodySprite = body.AddComponent<engine::SpriteRenderer>(std::string(look.body), engine::Vec2{s, s});
    bodySprite.SetColor(look.tint);
    bodySprite.SetSortingLayerName("Game");
    // The little heart that tells a friend from the enemies at a glance (drawn over the body: same
    // order, registered after it).
    GameObject& badge = scene.CreateObject("Badge", &rig);
    badge.transform().localPosition = {s * 0.36f, s * 0.88f, 0};
    auto& badgeSprite =
        badge.AddComponent<engine::SpriteRenderer>("summon_heart", engine::Vec2{s * 0.34f, s * 0.34f});
    badgeSprite.SetSortingLayerName("Game");

    // A faint trail of sparkles marks every summon as a friend.
    GameObject& trail = scene.CreateObject("Sparkles", &rig);
    trail.transform().localPosition = {0, s * 0.5f, 0};
    auto& sparkles = trail.AddComponent<ParticleSystem>();
    sparkles.looping = true;
    sparkles.rateOverTime = 3;
    sparkles.sprite = "summon_sparkles";
    sparkles.startLifetime = {0.5f, 0.8f};
    sparkles.startSpeed = {0.2f, 0.5f};
    sparkles.direction = 90;
    sparkles.spread = 120;
    sparkles.radius = s * 0.4f;
    sparkles.startSize = {0.1f, 0.18f};
    sparkles.startColor = look.halo.WithAlpha(1);
    sparkles.blend = engine::BlendMode::Additive;
    sparkles.sortingLayer = engine::SortingLayer::Game;
    sparkles.sortingOrder = 1300;
    sparkles.colorOverLifetimeEnabled = true;
    sparkles.colorOverLifetime = engine::Gradient::FromTo(Color::White(), Color::White().WithAlpha(0));

    HealthBar::Options bar;
    bar.localPosition = {0, s + (look.hovers ? 0.7f : 0.35f), 0};
    bar.size = {s * 0.85f, 0.12f};
    HealthBar::Build(root, bar);

    // What enemy shots and area blows find: a trigger on a gravity-free dynamic body (units moved by
    // their transform need one for their triggers to be reported).
    auto& body2d = root.AddComponent<engine::Rigidbody2D>();
    body2d.SetGravityScale(0);
    body2d.SetFreezeRotation(true);
    auto& collider = root.AddComponent<engine::CircleCollider2D>();
    collider.SetRadius(s * 0.45f);
    collider.SetOffset({0, s * 0.5f + (look.hovers ? 0.35f : 0)});
    collider.SetTrigger(true);

    root.AddComponent<SimpleFlash>();
    root.AddComponent<engine::Animator>(SummonController());

    auto& unit = root.AddComponent<SummonedUnit>();
    unit.HP = look.HP;
    unit.maxHP = look.HP;
    unit.damage = look.damage;
    unit.attackCooldown = look.attackCooldown;
    unit.attackRange = look.attackRange;
    unit.moveSpeed = look.moveSpeed;
    unit.LifeTime = look.LifeTime;
    unit.deathPS = kDeathTemplate;
    unit.OnDieEffect = kBlastTemplate;
    unit.spawnPS = kPoofTemplate;
    unit.spritesObj = &sprites;
    unit.sprite = &bodySprite;
}

void RegisterSummonTemplates(engine::Catalog& catalog) {
    for (const SummonLook& look : kLooks)
        catalog.RegisterTemplate(std::string(look.templateName),
                                 [&look](GameObject& root) { BuildSummonTemplate(root, look); });
    catalog.RegisterTemplate(kPoofTemplate, BuildPoof);
    catalog.RegisterTemplate(kDeathTemplate, BuildDeath);
    catalog.RegisterTemplate(kBlastTemplate, BuildBlast);
    catalog.RegisterTemplate("FX_BuffDamage", [](GameObject& root) {
        BuildBuffBurst(root, "buff_swords", {1, 0.55f, 0.2f, 1});
    });
    catalog.RegisterTemplate("FX_BuffSpeed", [](GameObject& root) {
        BuildBuffBurst(root, "buff_shoe", {0.35f, 0.85f, 1, 1});
    });
    // The hero content may bring its own look of these two; the first registered stands.
    RegisterIfAbsent(catalog, "FX_FairyDust", BuildFairyDust);
    RegisterIfAbsent(catalog, "FX_HealSparkle", BuildHealSparkle);
}

}  // namespace game
