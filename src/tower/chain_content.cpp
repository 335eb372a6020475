/*
 * Defines what the chain abilities look like and ties it into the game. RegisterChainContent gives
 * the catalog one builder per template name and adds a main-scene part; that part creates the
 * ChainManager, hands it the bolt and shield names and the ability assets, and lays the ground on
 * which falling actors burst. Spawning a template by name then uses its builder, which puts the
 * behaviour and pictures on the root it is given. Names and index order must agree on both sides,
 * since a name that is not registered yields no actor.
 */
#include "tower/chain_content.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_preset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "feedback/glow_spot.h"
#include "run/main_scene_parts.h"
#include "tower/chain_ability.h"
#include "tower/chain_actors.h"
#include "tower/chain_manager.h"
#include "tower/chain_skill_ui.h"
#include "tower/lightning_connector.h"
#include "tower/room_templates.h"
#include "units/projectile_templates.h"
#include "vocab/battlefield_layout.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

constexpr std::string_view kEffects = "Effects/Chains";
constexpr std::string_view kProjectileEffects = "Effects/Projectiles";

// Drawing orders on the Game layer: above the units, among the projectiles.
constexpr int kActorOrder = 2993;
// The numbers between these constants are in use: the plane's glow takes 2992, the poison's skull
// 2994, and the bolt's spark and the shield's glow share 2996. Moving one constant can make these
// layers collide.
constexpr int kBoltOrder = 2995;
constexpr int kShieldOrder = 2997;

// The room type of each template index (ChainManager::RoomTypeIndex); 0 is the generic look.
constexpr RoomType kTypeOfIndex[6] = {RoomType::Generic,  RoomType::Magic, RoomType::Arena,
                                      RoomType::TechCore, RoomType::Blood, RoomType::Bunker};

// The battlefield's floor for falling actors: its top sits a little below the ground line, so
// enemies coming from below the tower are still reached.
constexpr float kDestroyGroundTop = layout::kGroundY - 2;
constexpr Vec2 kDestroyGroundSize{80, 1};

SpriteRenderer& Sprite(GameObject& parent, const char* name, const char* sprite, Vec2 size, Color color,
                       int order, Vec3 at = {}, float rotation = 0) {
    GameObject& o = parent.scene().CreateObject(name, &parent);
    o.transform().localPosition = at;
    o.transform().localRotation = rotation;
    auto& r = o.AddComponent<SpriteRenderer>(sprite, size);
    r.SetColor(color);
    r.sortingLayer = engine::SortingLayer::Game;
    r.sortingOrder = order;
    return r;
}

// A body moved by its transform with a trigger circle: what lets an actor meet the enemies.
void TriggerBody(GameObject& root, float radius) {
    // Gravity is off and rotation frozen because the actor's own Update sets its path; otherwise
    // physics could pull or spin it away from that path.
    auto& body = root.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0);
    body.SetFreezeRotation(true);
    auto& circle = root.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(radius);
    circle.SetTrigger(true);
}

// Moves each channel by the share t toward 1 and keeps alpha: 0.2 at t = 0.55 becomes 0.64. A t of
// 0 gives the colour itself, 1 gives white.
Color Lighter(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

void BuildBolt(GameObject& root, RoomType type) {
    auto& connector = root.AddComponent<LightningConnector>();
    const Color tint = RoomTypeColor(type);
    // The beam: a thin bar stretched between the heroes, glowing in the room's colour.
    SpriteRenderer& beam = Sprite(root, "Beam", "tower_block", {1, 0.09f}, Lighter(tint, 0.55f), kBoltOrder);
    beam.material().blend = engine::BlendMode::Additive;
    auto& flicker = beam.gameObject().AddComponent<LightningFlicker>();
    flicker.mat = &beam;
    connector.lightningRenderer = &beam;
    Sprite(root, "Spark", "chain_zap", {0.42f, 0.42f}, Color::White(), kBoltOrder + 1);
    engine::AddChildParticles(root, "Sparks", kEffects, "ChainSpark");
}

void BuildShield(GameObject& root, RoomType type) {
    root.AddComponent<HeroMarker>();
    GameObject& look = root.scene().CreateObject("Look", &root);
    auto& glow = look.AddComponent<GlowSpot>();
    glow.size = {0.75f, 0.75f};
    glow.color = RoomTypeColor(type).WithAlpha(0.7f);
    glow.sortingLayer = engine::SortingLayer::Game;
    glow.sortingOrder = kShieldOrder - 1;
    Sprite(look, "Shield", "chain_shield", {0.36f, 0.36f}, Color::White(), kShieldOrder);
}

void BuildChariot(GameObject& root) {
    auto& chariot = root.AddComponent<HorseChariot>();
    chariot.explosionPS = kFxFireballHit;
    TriggerBody(root, 0.6f);
    Sprite(root, "Horse", "chain_chariot", {1.4f, 1.4f}, Color::White(), kActorOrder, {0, 0.15f, 0});
    GameObject& dust = engine::AddChildParticles(root, "Dust", kEffects, "ChariotDust").gameObject();
    // This lies behind a chariot driving right. For one driving left, Init makes the root's x
    // scale negative, which mirrors the offset to the other side, so the dust still trails.
    dust.transform().localPosition = {-0.4f, -0.45f, 0};
}

void BuildPlane(GameObject& root) {
    // With the default 5 s of flight, 1.25 s between bombs and a start 10 units left of the
    // tower's foot, speed 5 drops them at about -10, -3.75, 2.5 and 8.75 from it. At the default
    // speed of 10 they would fall at -10, 2.5, 15 and 27.5.
    auto& plane = root.AddComponent<ArmyPlane>();
    // Slower than it could fly, so its four bombs fall on both flanks of the tower.
    plane.speed = 5;
    plane.bombPrefab = kPlaneBombTemplate;
    // The picture's nose points up and right; turned, it points along the flight.
    Sprite(root, "Plane", "chain_plane", {1.8f, 1.8f}, Color::White(), kActorOrder, {}, -45);
    GameObject& exhaust = engine::AddChildParticles(root, "Exhaust", kEffects, "PlaneExhaust").gameObject();
    exhaust.transform().localPosition = {-0.8f, 0, 0};
    auto& shadow = root.scene().CreateObject("Glow", &root).AddComponent<GlowSpot>();
    shadow.size = {2.4f, 1.2f};
    shadow.color = {1, 1, 1, 0.18f};
    shadow.sortingLayer = engine::SortingLayer::Game;
    shadow.sortingOrder = kActorOrder - 1;
}

void BuildBomb(GameObject& root) {
    auto& bomb = root.AddComponent<FallingMeteorite>();
    // Even the slowest bomb covers 40 units in its default 5 s of life. Lowering speed or duration
    // too far would remove bombs in mid-air, without a burst.
    bomb.fallSpeedMin = 8;
    bomb.fallSpeedMax = 12;
    bomb.damage = 30;
    bomb.explosionPS = kFxFireballExplosion;
    TriggerBody(root, 0.35f);
    Sprite(root, "Bomb", "chain_bomb", {0.75f, 0.75f}, Color::White(), kActorOrder, {}, 30);
}

void BuildPoison(GameObject& root) {
    auto& poison = root.AddComponent<BloodPoison>();
    poison.damage = 50;
    TriggerBody(root, 0.7f);
    // The first particle system's loop is the cloud's life.
    auto& cloud = engine::AddParticles(root, kEffects, "PoisonCloud");
    // Must come after the cloud: if BloodPoison's search met this system first, the bubbles'
    // duration would decide when the object goes.
    engine::AddChildParticles(root, "Bubbles", kEffects, "PoisonBubbles");
    SpriteRenderer& puff =
        Sprite(root, "Puff", "chain_poison", {1.5f, 1.1f}, {0.55f, 0.95f, 0.35f, 0.85f}, kActorOrder);
    Sprite(puff.gameObject(), "Skull", "chain_skull", {0.34f, 0.34f}, {1, 1, 1, 0.9f}, kActorOrder + 1,
           {0, -0.05f, 0});
    // The tweens are only for show; without a runtime the puff keeps the size and colour set
    // above.
    if (!engine::Runtime::Exists()) return;
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    puff.gameObject().transform().localScale = {0.3f, 0.3f, 1};
    tweens.Scale(puff.gameObject(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    // The fade fills the last 30 percent of the life: a 2 s cloud starts to fade at 1.4 s and is
    // clear at 2 s, when the object is due to go. The trigger stays active meanwhile, so a fading
    // cloud still hurts.
    const float fadeAt = cloud.duration * 0.7f;
    tweens.Fade(puff, 0, cloud.duration - fadeAt).SetDelay(fadeAt);
    for (SpriteRenderer* skull : puff.gameObject().GetComponentsInChildren<SpriteRenderer>())
        if (skull != &puff) tweens.Fade(*skull, 0, cloud.duration - fadeAt).SetDelay(fadeAt);
}

// The root's tilt of 20 degrees makes its down axis about (0.34, -0.94): at speed 15 the meteor
// moves about 5 units right and 14 down each second.
void BuildRainMeteor(GameObject& root) {
    auto& meteor = root.AddComponent<FallingMeteorite>();
    meteor.explosionPS = kFxMeteorExplosion;
    // Slanted: it falls along its own down axis, down and to the right.
    root.transform().localRotation = 20;
    TriggerBody(root, 0.4f);
    engine::AddChildParticles(root, "Trail", kProjectileEffects, "MeteorTrail");
    engine::AddChildParticles(root, "Smoke", kProjectileEffects, "MeteorSmoke");
    // The picture's head points down and left; turned, it leads the fall.
    Sprite(root, "Comet", "chain_meteor", {1.1f, 1.1f}, Color::White(), kActorOrder, {}, 45);
}

void BuildSkillButton(GameObject& root) {
    namespace ui = engine::ui;
    auto& rect = root.AddComponent<ui::RectTransform>();
    rect.SetSizeDelta({150, 150});
    auto& button = root.AddComponent<ChainSkillUI>();
    ui::Box(root, "Rim", {0, 0}, {150, 150}, Color::FromHex(0x0b1120), 36);
    ui::Box(root, "Face", {0, 0}, {136, 136}, Color::FromHex(0x3f5a92), 30);
    ui::Image& icon = ui::Icon(root, "Icon", "", {0, 0}, 104);
    icon.SetColor(Color::FromHex(0xfff1c9));
    ui::Image& mask = ui::Box(root, "Cooldown", {0, 0}, {136, 136}, Color::Black().WithAlpha(0.6f), 30);
    mask.type = ui::Image::Type::Filled;
    mask.fillMethod = ui::FillMethod::Vertical;
    mask.fillOrigin = ui::FillOrigin::Top;
    // Starts fully covered. The fill is anchored at the top, so lowering the amount uncovers the
    // face from the bottom upward.
    mask.fillAmount = 1;
    ui::Image& lock = ui::Icon(root, "Locked", "chain_lock", {0, 0}, 70);
    lock.SetColor(Color::FromHex(0x8b8aa3));
    button.iconImage = &icon;
    button.cooldownMask = &mask;
    button.lockedSprite = &lock;
}

// The chains in the main scene: the manager at the tower's foot (bolts are spawned there before
// they find their heroes) and the ground the falling actors burst on.
void AddChainsToScene(MainSceneRefs& refs) {
    engine::Scene& scene = refs.scene;
    GameObject& holder = scene.CreateObject("ChainManager");
    holder.transform().localPosition = layout::kTowerTarget;
    auto& chains = holder.AddComponent<ChainManager>();
    for (int i = 0; i < 6; ++i) {
        // Index i must mean the same room type here as in RegisterChainContent, which gives prefix
        // + i the look of kTypeOfIndex[i]; index 3, for example, is the TechCore bolt.
        chains.ChainPrefab[static_cast<std::size_t>(i)] = kChainBoltPrefix + std::to_string(i);
        chains.ShieldPrefab[static_cast<std::size_t>(i)] = kChainShieldPrefix + std::to_string(i);
    }
    chains.abilities = ChainAbilityAssets();
    BuildDestroyGround(scene.CreateObject("DestroyGround"));
}

}  // namespace

// Creates new assets on each call. Fields not set here keep their class defaults, such as the 10 s
// cooldown. Generic and TechCore have no entry in the list.
std::vector<std::shared_ptr<const ChainAbility>> ChainAbilityAssets() {
    auto rain = std::make_shared<FireballRainAbility>();
    rain->abilityName = "Fireball Rain";
    rain->icon = "chainicon_magic";
    rain->roomType = RoomType::Magic;
    rain->fireballPrefab = kChainMeteorTemplate;

    auto charge = std::make_shared<ArenaSpecialAbility>();
    charge->abilityName = "Chariot Charge";
    charge->icon = "chainicon_arena";
    charge->roomType = RoomType::Arena;
    charge->chariotPrefab = kChariotTemplate;

    auto poison = std::make_shared<BloodSpecialAbility>();
    poison->abilityName = "Poison Row";
    poison->icon = "chainicon_blood";
    poison->roomType = RoomType::Blood;
    poison->poisonPrefab = kPoisonTemplate;

    auto raid = std::make_shared<BunkerSpecialAbility>();
    raid->abilityName = "Air Raid";
    raid->icon = "chainicon_bunker";
    raid->roomType = RoomType::Bunker;
    raid->planePrefab = kPlaneTemplate;

    // The list holds copies of the pointers, but they share the same four assets, so the write
    // reaches what is returned. It replaces the default roomBase; each class's own spawnAreaOffset
    // is still added by SpawnPoint.
    for (const auto& ability :
         std::initializer_list<std::shared_ptr<ChainAbility>>{rain, charge, poison, raid})
        ability->roomBase = layout::kTowerTarget;
    return {rain, charge, poison, raid};
}

void BuildDestroyGround(GameObject& root) {
    // FallingMeteorite knows the ground by this tag alone; without it a meteorite would sound here
    // but not burst.
    root.tag = kDestroyGroundTag;
    // The position is the box's centre, so half the height is taken off to put the top edge at
    // kDestroyGroundTop: with height 1 the centre lies 2.5 below kGroundY.
    root.transform().localPosition = {0, kDestroyGroundTop - kDestroyGroundSize.y / 2, 0};
    auto& box = root.AddComponent<engine::BoxCollider2D>();
    box.SetSize(kDestroyGroundSize);
    box.SetTrigger(true);
}

void RegisterChainContent(engine::Catalog& catalog) {
    for (int i = 0; i < 6; ++i) {
        // Captured by value below, because the builders are called after this loop step has ended.
        const RoomType type = kTypeOfIndex[i];
        catalog.RegisterTemplate(kChainBoltPrefix + std::to_string(i),
                                 [type](GameObject& root) { BuildBolt(root, type); });
        catalog.RegisterTemplate(kChainShieldPrefix + std::to_string(i),
                                 [type](GameObject& root) { BuildShield(root, type); });
    }
    catalog.RegisterTemplate(kChariotTemplate, BuildChariot);
    catalog.RegisterTemplate(kPlaneTemplate, BuildPlane);
    catalog.RegisterTemplate(kPlaneBombTemplate, BuildBomb);
    catalog.RegisterTemplate(kPoisonTemplate, BuildPoison);
    catalog.RegisterTemplate(kChainMeteorTemplate, BuildRainMeteor);
    catalog.RegisterTemplate(kChainSkillButtonTemplate, BuildSkillButton);
    AddMainScenePart("Chains", AddChainsToScene);
}

}  // namespace game
