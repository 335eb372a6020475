/*
 * Builds heroes and their effects in code and registers the builders in the catalog under fixed
 * names. Two constant tables hold the looks, one per authored hero and one per class, and
 * BuildHeroTemplate turns a class and a look into the object tree, wires its parts to the
 * Character and gives it the names of its effects. A hero built from a class template is dressed
 * later by DressHero, which swaps sprites and tints on the wired renderers instead of building
 * again. The effect names in the settings must match those registered at the end.
 */
#include "units/hero_templates.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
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
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "feedback/glow_spot.h"
#include "feedback/simple_flash.h"
#include "units/character.h"
#include "units/character_animator.h"
#include "units/health_bar.h"
#include "units/projectile_templates.h"
#include "units/unit_collision.h"
#include "vocab/character_data.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// ---- the looks ----

constexpr Color kSteel{0.84f, 0.88f, 0.95f, 1};
constexpr Color kWood{0.74f, 0.52f, 0.32f, 1};

// Leaves the body untinted, so a table row gives a colour only for its weapon.
constexpr HeroLook Look(std::string_view name, std::string_view file, ArenaClass cls, std::string_view body,
                        std::string_view weapon, Color weaponTint, float size) {
    return {name, file, cls, body, weapon, Color::White(), weaponTint, size};
}

// The count must equal the number of rows. A larger one would add blank looks, which FindHeroLook
// would return for an empty name and which would register under the bare name "Heroes/". The
// template builders keep references to these entries, so the table has to outlive the catalog's
// use of them.
const std::array<HeroLook, 12> kLooks{{
    Look("Sir Bramble", "SirBramble", ArenaClass::Tank, "hero_bramble", "heroweapon_broadsword", kSteel,
         1.6f),
    Look("Rivet", "Rivet", ArenaClass::Tank, "hero_rivet", "heroweapon_wrench", Color::White(), 1.6f),
    Look("Kuro", "Kuro", ArenaClass::Melee, "hero_kuro", "heroweapon_katana", kSteel, 1.5f),
    Look("Fleur", "Fleur", ArenaClass::Melee, "hero_fleur", "heroweapon_broad_dagger", {1, 0.84f, 0.4f, 1},
         1.5f),
    Look("Wren", "Wren", ArenaClass::Ranged, "hero_wren", "heroweapon_bow", Color::White(), 1.45f),
    Look("Starling", "Starling", ArenaClass::Ranged, "hero_starling", "heroweapon_crossbow",
         {0.75f, 0.85f, 1, 1}, 1.45f),
    Look("Wizard", "Wizard", ArenaClass::Mage, "hero_wizard", "heroweapon_wizard_staff", kWood, 1.5f),
    Look("Ember", "Ember", ArenaClass::Mage, "hero_ember", "heroweapon_orb_wand", {1, 0.52f, 0.2f, 1}, 1.5f),
    Look("Pip", "Pip", ArenaClass::Healer, "hero_pip", "heroweapon_fairy_wand", {1, 0.62f, 0.86f, 1}, 1.4f),
    Look("Doc Mallow", "DocMallow", ArenaClass::Healer, "hero_mallow", "heroweapon_test_tube", Color::White(),
         1.45f),
    Look("Countess Nox", "CountessNox", ArenaClass::Summoner, "hero_nox", "heroweapon_scythe",
         {0.62f, 0.45f, 0.85f, 1}, 1.5f),
    Look("Zephyr", "Zephyr", ArenaClass::Summoner, "hero_zephyr", "heroweapon_crystal_wand",
         {0.55f, 0.92f, 1, 1}, 1.5f),
}};

// Looks of a class for heroes without an authored look (the body comes from their data).
const std::array<HeroLook, 6> kClassLooks{{
    Look("", "", ArenaClass::Tank, "mage", "heroweapon_broadsword", kSteel, 1.6f),
    Look("", "", ArenaClass::Melee, "mage", "heroweapon_katana", kSteel, 1.5f),
    Look("", "", ArenaClass::Ranged, "mage", "heroweapon_bow", Color::White(), 1.45f),
    Look("", "", ArenaClass::Mage, "mage", "heroweapon_wizard_staff", kWood, 1.5f),
    Look("", "", ArenaClass::Healer, "mage", "heroweapon_fairy_wand", {1, 0.62f, 0.86f, 1}, 1.45f),
    Look("", "", ArenaClass::Summoner, "mage", "heroweapon_crystal_wand", {0.55f, 0.92f, 1, 1}, 1.5f),
}};

// Indexed by the numeric value of ArenaClass, as kClassLooks is, so both must follow the order of
// the enum. The names become part of template and animation asset names; changing one here means
// renaming the asset too.
constexpr const char* kClassNames[] = {"Tank", "Melee", "Ranged", "Mage", "Healer", "Summoner"};

// A value outside 0 to 5 gives "Tank", the same fallback that ClassLook uses, so name and look
// still agree.
const char* ClassName(ArenaClass cls) {
    const int i = static_cast<int>(cls);
    return i >= 0 && i < 6 ? kClassNames[i] : kClassNames[0];
}

// ---- the animation controllers ----

// The controller of a class as a named data asset, so that Resources parses it once per runtime.
struct HeroAnimationAsset {
    std::shared_ptr<const engine::AnimatorController> controller;
};

// nlohmann::json finds this overload through the type of its second argument, so it has to stay in
// the namespace of HeroAnimationAsset.
void from_json(const nlohmann::json& j, HeroAnimationAsset& out) {
    out.controller = engine::AnimatorController::FromJson(j, "hero animation");
}

// ArenaClass::Mage loads "Animations/HeroMage". Without a runtime, or when the asset or its
// controller is absent, the hero gets the Empty() controller, so a template can still be built
// without the engine's resources.
std::shared_ptr<const engine::AnimatorController> HeroController(ArenaClass cls) {
    if (!engine::Runtime::Exists()) return engine::AnimatorController::Empty();
    const std::string name = std::string("Animations/Hero") + ClassName(cls);
    auto asset = engine::Runtime::Current().resources().LoadAsset<HeroAnimationAsset>(name);
    if (!asset || !asset->controller) return engine::AnimatorController::Empty();
    return asset->controller;
}

// ---- sizes and places (local units of the hero; its feet are at the origin) ----

constexpr float kBodyY = 0.75f;              // centre of the body sprite
constexpr Vec3 kWeaponPos{0.55f, 0.65f, 0};  // the hand
constexpr Vec3 kBadgePos{0.32f, 0.42f, 0};   // stage-1 accessory, in front of the body
constexpr Vec3 kCrestPos{-0.42f, 1.35f, 0};  // stage-2 accessory, over the shoulder
constexpr Vec3 kShootPos{0.8f, 0.8f, 0};
constexpr Vec3 kSwipePos{0.95f, 0.62f, 0};
constexpr Vec3 kBarPos{0, 1.95f, 0};
// The label is laid out in units of a hundredth of a hero unit, which lets the font size and
// outline be ordinary numbers. Its 220 by 44 box, scaled by 1/100, covers 2.2 by 0.44 hero units.
constexpr float kLabelUnitsPerWorld = 100;

// Adds a child with a square sprite in the Game layer. The sorting order is left alone here,
// because HeroPresentation::DepthSort sets it from the hero's height.
engine::SpriteRenderer& AddSprite(engine::GameObject& parent, const char* name, std::string sprite,
                                  float size, Vec3 localPosition) {
    engine::GameObject& o = parent.scene().CreateObject(name, &parent);
    o.transform().localPosition = localPosition;
    auto& sr = o.AddComponent<engine::SpriteRenderer>(std::move(sprite), Vec2{size, size});
    sr.sortingLayer = engine::SortingLayer::Game;
    return sr;
}

engine::ui::Text& BuildLevelLabel(engine::GameObject& root) {
    using namespace engine::ui;
    engine::GameObject& label = CreateUiObject(root.scene(), "LevelLabel", &root);
    label.transform().localScale = {1 / kLabelUnitsPerWorld, 1 / kLabelUnitsPerWorld, 1};
    Canvas& canvas = label.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    canvas.sortingLayer = engine::SortingLayer::Game;
    // The label is for display only, so neither the canvas nor the text takes part in pointer
    // raycasts.
    canvas.raycastEnabled = false;
    RectTransform& rect = *label.GetComponent<RectTransform>();
    rect.SetSizeDelta({220, 44});
    rect.SetAnchoredPosition({0, -0.28f});  // in the hero's own units, like the health bar
    Text& text = label.AddComponent<Text>("", 30, Color{1, 0.95f, 0.55f, 1});
    text.outlineWidth = 4;
    text.outlineColor = {0.15f, 0.08f, 0.02f, 1};
    text.wrap = false;
    text.raycastTarget = false;
    return text;
}

// ---- effect templates ----

// The numbers of every hero effect are presets in this file; the builders below only say which
// systems an effect has.
constexpr std::string_view kEffects = "Effects/Heroes";

// A system on the effect's root, and optionally one on a child.
void BuildEffect(engine::GameObject& root, std::string_view preset, const char* child = nullptr,
                 std::string_view childPreset = {}) {
    // Without a child name the effect has just the root system, and childPreset is ignored.
    engine::AddParticles(root, kEffects, preset);
    if (child) engine::AddChildParticles(root, child, kEffects, childPreset);
}

}  // namespace

// The match is exact, including case and spaces: "Sir Bramble" is found, "SirBramble" is not. The
// pointer leads into the constant table, so the caller must not free it.
const HeroLook* FindHeroLook(std::string_view heroName) {
    for (const HeroLook& look : kLooks)
        if (look.heroName == heroName) return &look;
    return nullptr;
}

const HeroLook& ClassLook(ArenaClass cls) {
    const int i = static_cast<int>(cls);
    return kClassLooks[static_cast<std::size_t>(i >= 0 && i < 6 ? i : 0)];
}

std::string HeroTemplateName(ArenaClass cls) {
    return std::string("Heroes/") + ClassName(cls);
}

// Works on whatever Wire has connected, so it has to run after the template is built. Only the
// body takes the look's size here; the weapon keeps the size it was built with.
void DressHero(Character& hero, const CharacterData& data) {
    const HeroLook* own = FindHeroLook(data.Name);
    const HeroLook& look = own ? *own : ClassLook(data.myCharacterClass);
    const HeroRig& rig = hero.presentation().rig();
    if (engine::SpriteRenderer* body = rig.image.Get()) {
        // An authored hero uses its look's body even when the data names a sprite. Any other hero
        // uses the data's sprite, and if that is empty, the class body: a Tank without either
        // shows "mage" with a broadsword.
        std::string sprite = own ? std::string(look.body) : data.characterSprite;
        if (sprite.empty()) sprite = std::string(look.body);
        body->SetSprite(sprite);
        body->size = {look.size, look.size};
        body->SetColor(look.tint);
    }
    if (engine::SpriteRenderer* weapon = rig.weaponSprite.Get()) {
        weapon->SetSprite(look.weapon);
        weapon->SetColor(look.weaponTint);
    }
}

// Fills `wiring` while the tree grows and hands it over once the parts exist. Parts that a class
// lacks stay as empty handles, which turns their feature off.
void BuildHeroTemplate(engine::GameObject& root, ArenaClass cls, const HeroLook& look) {
    engine::Scene& scene = root.scene();
    Character& hero = root.AddComponent<Character>();
    HeroRig wiring;
    auto& animator = root.AddComponent<engine::Animator>(HeroController(cls));
    auto& squash = root.AddComponent<CharacterAnimator>();
    auto& flash = root.AddComponent<SimpleFlash>();
    (void)flash;
    // A dynamic, gravity-free body moved by the transform: Box2D reports overlaps only when one
    // side is dynamic, and enemy shots may be kinematic.
    auto& body2d = root.AddComponent<engine::Rigidbody2D>();
    body2d.SetGravityScale(0);
    // Keeps physics from tipping the hero over.
    body2d.SetFreezeRotation(true);
    auto& collider = root.AddComponent<engine::BoxCollider2D>();
    // With the offset below, the box reaches from the feet at y 0 up to 1.5, and 0.45 to either
    // side. It is the same for every class, whatever the look's size.
    collider.SetSize({0.9f, 1.5f});
    collider.SetOffset({0, 0.75f});
    // A trigger reports overlaps without pushing, so units can pass through each other while shots
    // still find the hero.
    collider.SetTrigger(true);
    collider.SetFilter(unit_collision::kAllyFilter);

    engine::GameObject& sprites = scene.CreateObject("Sprites", &root);
    // Hangs beside Visual, not under it, so neither the facing flip nor the squash changes the
    // shadow.
    engine::GameObject& shadowObj = scene.CreateObject("Shadow", &sprites);
    shadowObj.transform().localPosition = {0, 0.05f, 0};
    auto& shadow = shadowObj.AddComponent<GlowSpot>();
    // A flat ellipse that grows with the body: size 1.6 gives about 1.52 by 0.51.
    shadow.size = {look.size * 0.95f, look.size * 0.32f};
    shadow.color = {0.04f, 0.05f, 0.16f, 0.5f};
    // The colour is dark, so it has to be alpha blended; additive blending would brighten the
    // ground instead.
    shadow.blend = engine::BlendMode::Alpha;
    shadow.sortingLayer = engine::SortingLayer::Game;

    // Visual and Rig are separate because both get scaled: FaceTowards writes the x scale of
    // Visual, while the squash works on Rig. On a single object the two would overwrite each
    // other.
    engine::GameObject& visual = scene.CreateObject("Visual", &sprites);
    engine::GameObject& rig = scene.CreateObject("Rig", &visual);
    auto& body = AddSprite(rig, "Body", std::string(look.body), look.size, {0, kBodyY, 0});
    body.SetColor(look.tint);
    // Badge and Crest start without a sprite and wait for the art of the special look. Accessories
    // and weapon are sized as shares of the body: at size 1.5 the badge is 0.63, the crest 0.57
    // and the weapon 0.93.
    AddSprite(rig, "Badge", "", look.size * 0.42f, kBadgePos);
    AddSprite(rig, "Crest", "", look.size * 0.38f, kCrestPos);
    auto& weapon = AddSprite(rig, "Weapon", std::string(look.weapon), look.size * 0.62f, kWeaponPos);
    weapon.SetColor(look.weaponTint);
    // The weapon turns about its grip, low on the sprite.
    weapon.pivot = {0.3f, 0.2f};

    // Both points are children of Visual, so they change sides with the facing: x 0.8 becomes -0.8
    // when the hero turns left. Being outside Rig, they are not moved by the squash.
    engine::GameObject& shoot = scene.CreateObject("ShootPoint", &visual);
    shoot.transform().localPosition = kShootPos;
    engine::GameObject& swipe = scene.CreateObject("SwipePoint", &visual);
    swipe.transform().localPosition = kSwipePos;

    if (cls == ArenaClass::Tank) {
        auto& shield = AddSprite(rig, "TankShield", "herovfx_shield", look.size * 0.55f, {0.38f, 0.7f, 0});
        shield.SetColor({1, 1, 1, 0.92f});
        // Built hidden, and wired so that the tank special can show it. For the other classes the
        // TankShield handle stays empty.
        shield.gameObject().SetActive(false);
        wiring.TankShield = &shield.gameObject();
    }

    HealthBar::Options bar;
    bar.localPosition = kBarPos;
    bar.size = {1.15f, 0.15f};
    // Bar and label hang on the root, outside Visual, so turning left does not mirror the label's
    // text.
    wiring.healthBar = &HealthBar::Build(root, bar);
    wiring.levelText = &BuildLevelLabel(root);

    wiring.spriteObj = &visual;
    wiring.spritesObj = &sprites;
    wiring.image = &body;
    wiring.weaponSprite = &weapon;
    wiring.shadow = &shadow;
    wiring.anim = &animator;
    wiring.characterAnimator = &squash;
    wiring.shootPoint = &shoot;
    wiring.shooterPos = &shoot;
    wiring.swipePoint = &swipe;
    // Has to come after the tree is complete, since the handles in `wiring` are set one by one
    // above.
    hero.Wire(wiring);
    squash.spriteTransform = &rig;

    HeroSettings settings;
    settings.LevelEffect = "FX_HeroLevelUp";
    settings.levelUpEffect = "FX_HeroSpecialUp";
    settings.healMiniVFX = "FX_HealMini";
    settings.healBigVFX = "FX_HealBig";
    // At most one of these three lines applies. Mages, healers and summoners get neither a melee
    // effect nor a projectile name, and those settings stay empty, which means none.
    if (cls == ArenaClass::Tank) settings.meleeParticleEffect = "FX_TankSwipe";
    if (cls == ArenaClass::Melee) settings.meleeParticleEffect = "FX_HeroSlash";
    if (cls == ArenaClass::Ranged) settings.projectilePrefab = kArrowTemplate;
    hero.Configure(settings);
}

// Registering stores only the builders; objects are made when a template is used.
void RegisterHeroTemplates(engine::Catalog& catalog) {
    for (int i = 0; i < 6; ++i) {
        const auto cls = static_cast<ArenaClass>(i);
        // Captures cls by value, since the loop variable is gone by the time the builder runs.
        catalog.RegisterTemplate(HeroTemplateName(cls), [cls](engine::GameObject& root) {
            BuildHeroTemplate(root, cls, ClassLook(cls));
        });
    }
    for (const HeroLook& look : kLooks) {
        // Capturing by reference works here because `look` names an entry of the constant table,
        // not a copy local to the loop.
        catalog.RegisterTemplate("Heroes/" + std::string(look.fileName), [&look](engine::GameObject& root) {
            BuildHeroTemplate(root, look.heroClass, look);
        });
    }

    catalog.RegisterTemplate("FX_HeroLevelUp", [](engine::GameObject& r) {
        BuildEffect(r, "LevelUpStars", "Ring", "LevelUpRing");
    });
    catalog.RegisterTemplate("FX_HeroSpecialUp", [](engine::GameObject& r) {
        BuildEffect(r, "SpecialUpStars", "Ring", "SpecialUpRing");
    });
    catalog.RegisterTemplate("FX_HealMini", [](engine::GameObject& r) {
        BuildEffect(r, "HealMiniHearts", "Glints", "HealMiniGlints");
    });
    catalog.RegisterTemplate("FX_HealBig", [](engine::GameObject& r) {
        BuildEffect(r, "HealBigHearts", "Glints", "HealBigGlints");
        // BuildEffect adds a single child at most, so this effect's third system is added by hand.
        engine::AddChildParticles(r, "Ring", kEffects, "HealBigRing");
    });
    catalog.RegisterTemplate(
        "FX_TankSwipe", [](engine::GameObject& r) { BuildEffect(r, "TankSwipe", "Dust", "TankSwipeDust"); });
    catalog.RegisterTemplate("FX_HeroSlash", [](engine::GameObject& r) {
        BuildEffect(r, "HeroSlash", "Blood", "HeroSlashBlood");
    });
    catalog.RegisterTemplate("FX_HeroBlood", [](engine::GameObject& r) { BuildEffect(r, "HeroBlood"); });
    catalog.RegisterTemplate("FX_HeroDeath", [](engine::GameObject& r) {
        BuildEffect(r, "HeroDeathPuff", "Skull", "HeroDeathSkull");
    });
    // The repeating buff's effects of the hero data; whoever registers them first keeps them.
    if (!catalog.FindTemplate("FX_FairyDust"))
        catalog.RegisterTemplate("FX_FairyDust", [](engine::GameObject& r) { BuildEffect(r, "FairyDust"); });
    // Checked apart from the one above, so either name may already be taken without affecting the
    // other.
    if (!catalog.FindTemplate("FX_HealSparkle"))
        catalog.RegisterTemplate("FX_HealSparkle",
                                 [](engine::GameObject& r) { BuildEffect(r, "HealSparkle"); });
}

}  // namespace game
