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
#include "engine/render/particle_preset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "feedback/glow_spot.h"
#include "feedback/simple_flash.h"
#include "units/health_bar.h"
#include "units/summoned_unit.h"
#include "units/unit_collision.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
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

// The particle numbers of every summon effect are presets in this file.
constexpr std::string_view kEffects = "Effects/Summons";

// A system on the effect's root, then one per named child (the root's system removes them all).
void BuildEffect(GameObject& root, std::string_view preset,
                 std::initializer_list<std::pair<const char*, std::string_view>> children = {}) {
    engine::AddParticles(root, kEffects, preset);
    for (const auto& [child, childPreset] : children)
        engine::AddChildParticles(root, child, kEffects, childPreset);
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
    auto& sparkles = engine::AddParticles(trail, kEffects, "FriendTrail");
    sparkles.radius = s * 0.4f;
    sparkles.startColor = look.halo.WithAlpha(1);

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
    collider.SetFilter(unit_collision::kAllyFilter);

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
    // The arrival: a ring of soft puffs and a few sparkles rising.
    catalog.RegisterTemplate(kPoofTemplate, [](GameObject& root) {
        BuildEffect(root, "PoofPuff", {{"Sparkles", "PoofSparkles"}});
    });
    // The death: a lilac puff sinking and two little hearts floating off.
    catalog.RegisterTemplate(kDeathTemplate, [](GameObject& root) {
        BuildEffect(root, "DeathPuff", {{"Hearts", "DeathHearts"}});
    });
    // The special's explosion: a bang that grows and fades, and a spray of hot sparks (radius 2).
    catalog.RegisterTemplate(kBlastTemplate, [](GameObject& root) {
        BuildEffect(root, "BlastBang", {{"Sparks", "BlastSparks"}});
    });
    // A buff received: a rising column of glyphs in the buff's colour, with a glow burst.
    catalog.RegisterTemplate("FX_BuffDamage", [](GameObject& root) {
        BuildEffect(root, "BuffDamageGlow", {{"Glyphs", "BuffDamageGlyphs"}, {"Arrows", "BuffDamageArrows"}});
    });
    catalog.RegisterTemplate("FX_BuffSpeed", [](GameObject& root) {
        BuildEffect(root, "BuffSpeedGlow", {{"Glyphs", "BuffSpeedGlyphs"}, {"Arrows", "BuffSpeedArrows"}});
    });
    // The healer's repeating buff: fairy dust swirling up on itself, a green cross and sparkles on
    // every receiver.
    RegisterIfAbsent(catalog, "FX_FairyDust", [](GameObject& root) { BuildEffect(root, "FairyDust"); });
    RegisterIfAbsent(catalog, "FX_HealSparkle", [](GameObject& root) {
        BuildEffect(root, "HealSparkle", {{"Cross", "HealSparkleCross"}});
    });
}

}  // namespace game
