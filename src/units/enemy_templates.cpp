/*
 * Keeps a table of enemy looks and builds an enemy from a row of it: the Enemy component with its
 * settings and stats, a ground shadow, an animated sprite rig, hit and shoot points, a trigger
 * collider, a health bar and an animator. The catalog's enemy builders point into that table,
 * which is made on first use and then stays put. The combat effects are separate small builders,
 * some with helper components that animate the spawned object and destroy it. RegisterEnemyContent
 * puts both sets into the catalog and adds a main scene part that hands effect names to the
 * GameManager.
 */
#include "units/enemy_templates.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/particle_preset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/glow_spot.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "units/health_bar.h"
#include "units/unit_collision.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Drawing orders on the sorting layer "Game": units sort themselves by height between about
// -19000 and -8000 (500 - 500 y); shadows and pools lie under all of them, bursts over them.
constexpr int kShadowOrder = draw_order::kGroundShadows;
constexpr int kPoolOrder = draw_order::kGroundPools;
constexpr int kTrailOrder = draw_order::kGroundTrails;
constexpr int kBurstOrder = draw_order::kUnitBursts;

// ---- effect components ----

// A sprite that pops up, drifts and fades out, then removes its object.
class FxPop : public engine::Component {
public:
    // Seconds for the whole pop: the first 45% grows the object, the last 55% fades it. At 0.24
    // that is 0.108 s of growth and 0.132 s of fading.
    float duration = 0.3f;
    float peakScale = 1;
    Vec3 drift;
    float spin = 0;  // degrees over the whole pop

    // The builders set the fields after AddComponent returns and add the child sprites later
    // still, so the tweens are made here and not in Awake.
    void Start() override {
        engine::TweenManager& tw = engine::Runtime::Current().tweens();
        GameObject& self = gameObject();
        // Growth starts at a quarter of full size; OutBack then overshoots peakScale slightly
        // before settling on it, which gives the pop its snap.
        self.transform().localScale = {0.25f, 0.25f, 1};
        tw.Scale(self, peakScale, duration * 0.45f).SetEase(engine::Ease::OutBack);
        if (drift.SqrLength() > 0)
            tw.Move(self, self.transform().position() + drift, duration).SetEase(engine::Ease::OutQuad);
        if (spin != 0)
            tw.RotateLocal(self, self.transform().localRotation + spin, duration)
                .SetEase(engine::Ease::OutQuad);
        // The delay and the fade add up to exactly `duration`, so the sprites reach alpha 0 just
        // as the object is destroyed below. Changing one share means changing the other.
        for (auto* r : self.GetComponentsInChildren<engine::SpriteRenderer>(true))
            tw.Fade(*r, 0, duration * 0.55f).SetDelay(duration * 0.45f).SetEase(engine::Ease::InQuad);
        scene().Destroy(self, duration);
    }
};

// A pool that spreads, lies a while and fades, then removes its object.
class FxPool : public engine::Component {
public:
    // The full extent once spread; the pool starts at 30% of it, here 0.33 x 0.135.
    Vec2 size{1.1f, 0.45f};
    float spread = 0.25f, stay = 1.6f, fade = 1.0f;  // seconds
    float alpha = 0.55f;

    // The GlowSpot has to be on the object before this component is added, as BuildBloodPool does;
    // without one Update returns early and the pool never ages.
    void Awake() override { glow_ = GetComponent<GlowSpot>(); }
    void Update() override {
        GlowSpot* g = glow_.Get();
        if (!g) return;
        time_ += scene().time().deltaTime();
        const float grow = engine::Clamp01(time_ / spread);
        // Quadratic ease-out: fast at first, then slowing. Halfway through the spread, grow is 0.5
        // and eased 0.75, so the size is 0.3 + 0.7 x 0.75 = 0.825 of the full one.
        const float eased = 1 - (1 - grow) * (1 - grow);
        g->size = size * (0.3f + 0.7f * eased);
        // Negative, and so clamped to 0, until spread and stay have passed. With the defaults the
        // fade begins at 1.85 s, is half done at 2.35 s (alpha 0.275) and ends at 2.85 s, when the
        // object is destroyed.
        const float fading = engine::Clamp01((time_ - spread - stay) / fade);
        g->color.a = alpha * (1 - fading);
        if (fading >= 1) scene().Destroy(gameObject());
    }

private:
    engine::Handle<GlowSpot> glow_;
    float time_ = 0;
};

// Plays a sound when the effect appears.
class FxSound : public engine::Component {
public:
    std::string sound;
    // Waits for Start because the builder assigns `sound` only after the component exists; an
    // empty name plays nothing.
    void Start() override {
        if (!sound.empty()) SoundManager::PlaySound(sound);
    }
};

// The particle numbers of every enemy effect are presets in this file.
constexpr std::string_view kEffects = "Effects/Enemies";

// The sprite goes on a child of the root, so FxPop's scaling and turning of the root carry it
// along and its search through the children finds it to fade.
engine::SpriteRenderer& FxSprite(GameObject& root, const char* name, const char* sprite, Vec2 size,
                                 int order) {
    GameObject& o = root.scene().CreateObject(name, &root);
    auto& r = o.AddComponent<engine::SpriteRenderer>(sprite, size);
    r.sortingLayer = engine::SortingLayer::Game;
    r.sortingOrder = order;
    return r;
}

// FxPop decides how long the root lives, 0.24 s here, and fades only the sprite renderers; the
// sparks follow their own preset.
void BuildHit(GameObject& root) {
    auto& pop = root.AddComponent<FxPop>();
    pop.duration = 0.24f;
    pop.peakScale = 1;
    pop.spin = 25;
    FxSprite(root, "Star", "fx_hit", {0.95f, 0.95f}, kBurstOrder + 2);
    engine::AddChildParticles(root, "Sparks", kEffects, "HitSparks");
}

void BuildBlood(GameObject& root) {
    engine::AddParticles(root, kEffects, "Blood");
}

// The size set here lasts only until FxPool's first Update, which drives size and alpha from then
// on. The alpha of 0.55 equals FxPool's own, so the pool doesn't jump in strength when that takes
// over.
void BuildBloodPool(GameObject& root) {
    auto& glow = root.AddComponent<GlowSpot>();
    glow.size = {0.3f, 0.12f};
    glow.color = {0.45f, 0.02f, 0.05f, 0.55f};
    glow.blend = engine::BlendMode::Alpha;
    glow.sortingLayer = engine::SortingLayer::Game;
    glow.sortingOrder = kPoolOrder;
    root.AddComponent<FxPool>();
}

void BuildDeath(GameObject& root) {
    engine::AddChildParticles(root, "Smoke", kEffects, "DeathSmoke");
    engine::AddChildParticles(root, "Stars", kEffects, "DeathStars");
}

void BuildSpawn(GameObject& root) {
    engine::AddParticles(root, kEffects, "Spawn");
}

// The negative spin turns the arc the opposite way to the hit star. At its peak the 0.9 sprite
// measures 0.9 x 1.2 = 1.08 units.
void BuildSlash(GameObject& root) {
    auto& pop = root.AddComponent<FxPop>();
    pop.duration = 0.2f;
    pop.peakScale = 1.2f;
    pop.spin = -70;
    auto& r = FxSprite(root, "Arc", "fx_dizzy", {0.9f, 0.9f}, kBurstOrder + 2);
    r.SetColor({1, 1, 1, 0.9f});
}

void BuildTrail(GameObject& root) {
    auto& trail = root.AddComponent<engine::TrailRenderer>();
    trail.time = 0.35f;
    trail.startWidth = 0.35f;
    trail.endWidth = 0;
    trail.minVertexDistance = 0.08f;
    trail.colorGradient = engine::Gradient::FromTo({0.75f, 1, 0.6f, 0.45f}, {0.75f, 1, 0.6f, 0});
    trail.sortingLayer = engine::SortingLayer::Game;
    trail.sortingOrder = kTrailOrder;
}

// The blast settles at 1.2 x 2.4 = 2.88 units across. Its order, kBurstOrder + 5, puts it over the
// hit star and the slash, which use + 2.
void BuildExplosion(GameObject& root) {
    auto& pop = root.AddComponent<FxPop>();
    pop.duration = 0.45f;
    pop.peakScale = 2.4f;
    FxSprite(root, "Blast", "fx_hit", {1.2f, 1.2f}, kBurstOrder + 5);
    root.AddComponent<FxSound>().sound = SoundNames::MeteoriteExplosion;
    engine::AddChildParticles(root, "Fire", kEffects, "ExplosionFire");
    engine::AddChildParticles(root, "Smoke", kEffects, "ExplosionSmoke");
}

// ---- enemies ----

// World-unit look numbers. Body art is authored one unit tall with its feet at the rig's origin,
// and the "Sprites" child scales it to the kind's size, so every animation works at every size.
std::vector<EnemyLook> MakeLooks() {
    // The rows are filled by position, so the values must follow the field order of EnemyLook
    // exactly. Many neighbours share a type (maxHP and damage, or the run of floats after them),
    // and swapping two of those still compiles. A field added to the struct needs a value at the
    // same place in each row.
    const Color plain = Color::White();
    return {
        {"Orc",
         EnemyKind::Orc,
         AttackTypeEnum::Melee,
         false,
         90,
         10,
         2.9f,
         1,
         1.3f,
         0,
         5,
         0.6f,
         6,
         "enemy_orc",
         nullptr,
         {0.38f, 0.42f},
         0.55f,
         20,
         nullptr,
         1.15f,
         plain,
         false,
         false,
         "Animations/EnemyBrute",
         1,
         nullptr,
         nullptr},
        {"Ranged",
         EnemyKind::Ranged,
         AttackTypeEnum::Ranged,
         false,
         70,
         8,
         3.1f,
         1,
         4.5f,
         0,
         6,
         0.6f,
         6,
         "enemy_goblin",
         "enemy_bow",
         {0.5f, 0.36f},
         0.58f,
         -35,
         nullptr,
         1.05f,
         plain,
         false,
         false,
         "Animations/EnemyArcher",
         1,
         kEnemyArrowTemplate,
         nullptr},
        {"Miniboss",
         EnemyKind::Miniboss,
         AttackTypeEnum::Melee,
         false,
         240,
         16,
         2.6f,
         1,
         1.8f,
         0,
         25,
         0.9f,
         8,
         "enemy_ogre",
         "enemy_hammer",
         {0.62f, 0.4f},
         0.62f,
         25,
         nullptr,
         1.7f,
         plain,
         true,
         false,
         "Animations/EnemyBrute",
         0.8f,
         nullptr,
         nullptr},
        {"Boss",
         EnemyKind::Boss,
         AttackTypeEnum::Melee,
         false,
         600,
         24,
         2.4f,
         1,
         2,
         0,
         60,
         1.2f,
         10,
         "enemy_gorilla",
         "enemy_axe",
         {0.52f, 0.42f},
         0.62f,
         25,
         "enemy_crown",
         2.6f,
         {1, 0.86f, 0.86f, 1},
         true,
         true,
         "Animations/EnemyBrute",
         0.65f,
         nullptr,
         nullptr},
        {"Mage",
         EnemyKind::Mage,
         AttackTypeEnum::Mage,
         false,
         55,
         9,
         2.5f,
         1.6f,
         5.5f,
         0,
         8,
         0.6f,
         6,
         "enemy_mage",
         "enemy_orb",
         {0.42f, 0.55f},
         0.4f,
         0,
         nullptr,
         1.15f,
         {0.72f, 0.5f, 0.92f, 1},
         false,
         false,
         "Animations/EnemyCaster",
         1,
         kEnemyOrbTemplate,
         nullptr},
        {"Ghost",
         EnemyKind::Ghost,
         AttackTypeEnum::Melee,
         false,
         45,
         7,
         2.8f,
         1,
         1.3f,
         60,
         7,
         0.6f,
         6,
         "enemy_ghost",
         nullptr,
         {0, 0},
         0,
         0,
         nullptr,
         1.1f,
         {0.85f, 0.95f, 1, 0.78f},
         false,
         false,
         "Animations/EnemyGhost",
         1,
         nullptr,
         nullptr},
        {"Kamikaze",
         EnemyKind::Kamikaze,
         AttackTypeEnum::Kamikaze,
         false,
         30,
         12,
         3.6f,
         1,
         1.0f,
         0,
         6,
         0.6f,
         6,
         "enemy_bomb",
         "fx_fire",
         {0.3f, 0.98f},
         0.32f,
         0,
         nullptr,
         1.0f,
         plain,
         false,
         false,
         "Animations/EnemyBomber",
         1,
         nullptr,
         kFxExplosion},
        {"Minion",
         EnemyKind::Minion,
         AttackTypeEnum::Melee,
         false,
         18,
         4,
         3.3f,
         0.8f,
         1.1f,
         0,
         2,
         0.45f,
         6,
         "enemy_skull",
         "enemy_bone",
         {0.34f, 0.32f},
         0.45f,
         40,
         nullptr,
         0.78f,
         plain,
         false,
         false,
         "Animations/EnemySkeleton",
         1,
         nullptr,
         nullptr},
        {"Bat",
         EnemyKind::Ghost,
         AttackTypeEnum::Melee,
         true,
         25,
         5,
         3.2f,
         1,
         1.5f,
         0,
         3,
         0.6f,
         6,
         "enemy_bat",
         nullptr,
         {0, 0},
         0,
         0,
         nullptr,
         1.0f,
         {0.85f, 0.75f, 1, 1},
         false,
         false,
         "Animations/EnemyBat",
         1,
         nullptr,
         nullptr},
    };
}

// Positions and sizes are in body units with the feet at y = 0; the "Sprites" parent scales them.
// Unlike FxSprite it sets no sortingOrder, since units are ordered by their height and not by a
// fixed constant.
engine::SpriteRenderer& RigSprite(GameObject& rig, const char* name, const char* sprite, Vec3 at, Vec2 size) {
    GameObject& o = rig.scene().CreateObject(name, &rig);
    o.transform().localPosition = at;
    auto& r = o.AddComponent<engine::SpriteRenderer>(sprite, size);
    r.sortingLayer = engine::SortingLayer::Game;
    return r;
}

// The authored controller asset: one parse per resource, shared by every enemy of the kind.
struct EnemyControllerAsset {
    std::shared_ptr<const engine::AnimatorController> controller;
};

// The JSON library finds this hook by argument-dependent lookup, so it must keep its name and stay
// in the same namespace as EnemyControllerAsset.
void from_json(const nlohmann::json& j, EnemyControllerAsset& out) {
    out.controller = engine::AnimatorController::FromJson(j, "enemy animation");
}

}  // namespace

// Built on the first call and kept until the program ends. The vector is const, so pointers to its
// rows stay valid; FindEnemyLook and the registered builders rely on that.
const std::vector<EnemyLook>& EnemyLooks() {
    static const std::vector<EnemyLook> looks = MakeLooks();
    return looks;
}

// Matches the exact, case-sensitive template name. The kind wouldn't do as a key, because "Ghost"
// and "Bat" both carry EnemyKind::Ghost.
const EnemyLook* FindEnemyLook(std::string_view templateName) {
    for (const EnemyLook& l : EnemyLooks())
        if (templateName == l.templateName) return &l;
    return nullptr;
}

// An asset that is missing, or that holds no controller, yields the empty controller, so callers
// need no null check of their own.
std::shared_ptr<const engine::AnimatorController> LoadEnemyController(engine::Resources& resources,
                                                                      std::string_view name) {
    const std::shared_ptr<const EnemyControllerAsset> asset = resources.LoadAsset<EnemyControllerAsset>(name);
    if (!asset || !asset->controller) return engine::AnimatorController::Empty();
    return asset->controller;
}

// Expects a fresh root: components and children are added without looking for existing ones, so a
// second call would double them. The child names are part of the result, because animated paths
// refer to objects by name.
void BuildEnemy(GameObject& root, const EnemyLook& look) {
    engine::Scene& scene = root.scene();
    const float s = look.scale;

    Enemy& e = root.AddComponent<Enemy>();
    EnemySettings settings;
    settings.myType = look.kind;
    settings.attackType = look.attack;
    settings.isFlying = look.flying;
    settings.baseXP = look.baseXP;
    settings.AttackOffset = look.attackOffset;
    settings.AttackSlots = look.attackSlots;
    // A null pointer must not be assigned to a std::string, so "none" in the table becomes an
    // empty string by skipping the assignment.
    if (look.projectile) settings.projectilePrefab = look.projectile;
    if (look.onDieEffect) settings.OnDieEffect = look.onDieEffect;
    // The settings are moved away here and must not be read afterwards; the code below goes back
    // to `look`.
    e.Configure(std::move(settings));
    EnemyStats& stats = e.GetEnemyStats();
    // Both values are set together so that the enemy starts at full health.
    stats.maxHP = stats.currentHP = look.maxHP;
    stats.damage = look.damage;
    stats.moveSpeed = look.moveSpeed;
    stats.attackCooldown = look.attackCooldown;
    stats.attackDistance = look.attackDistance;
    stats.Evasion = look.evasion;

    // The shadow on the ground (a flier's lies lighter, further below).
    GameObject& shadow = scene.CreateObject("Shadow", &root);
    // The feet are at -0.5 s, so a walker's shadow sits just above that line: for the Orc (s =
    // 1.15) at -0.54 against feet at -0.575. A flier's lies at -0.95 s, well below the body, and
    // the gap reads as height.
    shadow.transform().localPosition = {0, look.flying ? -0.95f * s : -0.47f * s, 0};
    auto& glow = shadow.AddComponent<GlowSpot>();
    glow.size = look.flying ? Vec2{0.6f * s, 0.2f * s} : Vec2{0.95f * s, 0.3f * s};
    glow.color = {0, 0, 0, look.flying ? 0.18f : 0.32f};
    glow.blend = engine::BlendMode::Alpha;
    glow.sortingLayer = engine::SortingLayer::Game;
    glow.sortingOrder = kShadowOrder;

    // The sprites: "Sprites" (facing and hit shake) > "Rig" (animated, feet at its origin) > art.
    GameObject& sprites = scene.CreateObject("Sprites", &root);
    // Only this child is scaled, not the root. That is why the shadow, points, collider and bar,
    // which hang on the root, multiply by s themselves.
    sprites.transform().localScale = {s, s, 1};
    GameObject& rig = scene.CreateObject("Rig", &sprites);
    // Lowering the rig by half a unit cancels the body's 0.5 offset inside it, which centres the
    // body on the root while the rig still pivots at the feet.
    rig.transform().localPosition = {0, -0.5f, 0};
    // The outline is the body's own sprite, darkened and 12% larger, so it shows 0.06 body units
    // on each side. It needs the same flip as the body, or the silhouette would be mirrored
    // against it.
    if (look.outline) {
        auto& o = RigSprite(rig, "Outline", look.body, {0, 0.5f, 0}, {1.12f, 1.12f});
        o.SetColor({0.13f, 0.04f, 0.16f, 0.95f});
        o.flipX = look.flipBody;
    }
    auto& body = RigSprite(rig, "Body", look.body, {0, 0.5f, 0}, {1, 1});
    body.SetColor(look.tint);
    body.flipX = look.flipBody;
    if (look.trim) RigSprite(rig, "Trim", look.trim, {0.2f, 0.98f, 0}, {0.36f, 0.36f});
    // The weapon hand; kept without art too, so every animated path exists.
    if (look.weapon) {
        auto& w = RigSprite(rig, "Weapon", look.weapon, {look.weaponPosition.x, look.weaponPosition.y, 0},
                            {look.weaponSize, look.weaponSize});
        w.transform().localRotation = look.weaponRotation;
    } else {
        GameObject& hand = scene.CreateObject("Weapon", &rig);
        hand.transform().localPosition = {look.weaponPosition.x, look.weaponPosition.y, 0};
    }

    // Where hits show and shots start (root-local).
    scene.CreateObject("HitPoint", &root).transform().localPosition = {0, 0.05f * s, 0};
    // Converts the weapon position from the rig to the root: subtract the rig's half-unit drop,
    // then scale. The Ranged row gives x = 0.5 x 1.05 = 0.525 and y = (0.36 - 0.5) x 1.05 =
    // -0.147. The point hangs on the root, so it keeps the rest position while the weapon is
    // animated.
    scene.CreateObject("ShootPoint", &root).transform().localPosition = {
        look.weaponPosition.x * s, (look.weaponPosition.y - 0.5f) * s, 0};

    // What projectiles and area blows find.
    auto& box = root.AddComponent<engine::BoxCollider2D>();
    // Slightly smaller than the one-unit body, so blows at its empty edges miss. As a trigger the
    // box reports overlaps but pushes nothing.
    box.SetSize({0.75f * s, 0.9f * s});
    box.SetTrigger(true);
    box.SetFilter(unit_collision::kEnemyFilter);

    // The health bar over the head.
    HealthBar::Options bar;
    // The top of the body is at 0.5 s. The fixed 0.12 keeps a visible gap for small kinds too: the
    // Minion (s = 0.78) has its top at 0.39 and its bar at about 0.60.
    bar.localPosition = {0, 0.62f * s + 0.12f, 0};
    // The width follows the body within limits: the Minion's 0.624 is raised to 0.7, while the
    // Boss's 2.08 still fits under 2.2.
    bar.size = {std::clamp(0.8f * s, 0.7f, 2.2f), look.kind == EnemyKind::Boss ? 0.2f : 0.14f};
    HealthBar::Build(root, bar);

    // The animations.
    auto& animator = root.AddComponent<engine::Animator>();
    // Resources are reached through the running Runtime; without one the enemy is still built, but
    // no controller is loaded.
    if (engine::Runtime::Exists())
        animator.SetController(LoadEnemyController(engine::Runtime::Current().resources(), look.controller));
    // Lets heavy kinds share clips with light ones: the Boss plays the Orc's
    // "Animations/EnemyBrute" at 0.65, so one second of clip takes about 1.54 s.
    animator.speed = look.animationSpeed;
    animator.keepStateOnDisable = true;
}

void RegisterEnemyTemplates(engine::Catalog& catalog) {
    for (const EnemyLook& look : EnemyLooks()) {
        // The builder runs long after this loop, so it keeps a pointer to the row in the static
        // table and not a copy.
        const EnemyLook* l = &look;
        catalog.RegisterTemplate(look.templateName, [l](GameObject& root) { BuildEnemy(root, *l); });
    }
    // The lookup runs at each build and its result is dereferenced directly, so the table must
    // keep a row named "Orc".
    catalog.RegisterTemplate(kEnemyDefaultTemplate,
                             [](GameObject& root) { BuildEnemy(root, *FindEnemyLook("Orc")); });
}

void RegisterCombatEffectTemplates(engine::Catalog& catalog) {
    catalog.RegisterTemplate(kFxHit, BuildHit);
    catalog.RegisterTemplate(kFxBlood, BuildBlood);
    catalog.RegisterTemplate(kFxBloodPool, BuildBloodPool);
    catalog.RegisterTemplate(kFxDeath, BuildDeath);
    catalog.RegisterTemplate(kFxSpawn, BuildSpawn);
    catalog.RegisterTemplate(kFxSlash, BuildSlash);
    catalog.RegisterTemplate(kFxTrail, BuildTrail);
    // Not among the names given to the GameManager below; it is reached through the Kamikaze row's
    // onDieEffect.
    catalog.RegisterTemplate(kFxExplosion, BuildExplosion);
}

void RegisterEnemyContent(engine::Catalog& catalog) {
    RegisterEnemyTemplates(catalog);
    RegisterCombatEffectTemplates(catalog);
    // The lambda runs when the main scene's parts are applied, not during registration, because
    // only then is there a GameManager to fill.
    AddMainScenePart("EnemyContent", [](MainSceneRefs& refs) {
        GameManager& gm = refs.gameManager;
        // Writes only into empty fields, so an effect name that was already set wins over the
        // shared default.
        auto fill = [](std::string& field, const char* name) {
            if (field.empty()) field = name;
        };
        fill(gm.DeathEffect, kFxDeath);
        fill(gm.OnHitEffect, kFxHit);
        fill(gm.BloodAreaEffect, kFxBloodPool);
        fill(gm.BloodEffect, kFxBlood);
        fill(gm.SlashEffect, kFxSlash);
        fill(gm.SpawnEffect, kFxSpawn);
        fill(gm.TrailPrefab, kFxTrail);
    });
}

}  // namespace game
