/*
 * Builds attack abilities from JSON assets and fires their projectiles. from_json fills a
 * prototype of the kind the asset names, and the loaders hand out clones of it. On Execute an
 * ability takes the launch point from the hero's rig, has Launch spawn the template there,
 * predicts where the target will be and passes aim, damage and area to the projectile's Init.
 * Loading and launching report failure as null, which callers test before going on.
 */
#include "units/attack_ability.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "framework/vorrin_helper.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "units/character.h"
#include "units/enemy.h"
#include "vocab/asset_fields.h"

namespace game {

namespace {

using engine::Vec3;

// A name's position is the number ParseBehaviour casts to the enum, so the order here must follow
// the enum's values: "FaceDirection" gives 1.
constexpr std::array<std::string_view, 3> kBehaviours{"Normal", "FaceDirection", "Spinning"};

std::optional<Projectile::ProjectileBehaviourEnum> ParseBehaviour(std::string_view s) {
    for (std::size_t i = 0; i < kBehaviours.size(); ++i)
        if (kBehaviours[i] == s) return static_cast<Projectile::ProjectileBehaviourEnum>(i);
    // The match is exact and case-sensitive; a name outside the table gives no value instead of a
    // default.
    return std::nullopt;
}

// Instantiates a projectile template at `at` under the run's Container. Null when the template is
// unknown (the scene logs it) or carries no Projectile (logged here; the object is removed).
Projectile* Launch(const std::string& templateName, Vec3 at, std::string_view abilityName) {
    if (!engine::Runtime::Exists()) return nullptr;
    if (templateName.empty()) {
        engine::Log::Warning("Ability {}: no projectile template", abilityName);
        return nullptr;
    }
    engine::Scene& scene = engine::Runtime::Current().scene();
    GameManager* gm = GameManager::Existing();
    // Without a GameManager the parent is null and the projectile is still launched.
    engine::GameObject* go = scene.Instantiate(templateName, at, gm ? gm->Container.Get() : nullptr);
    if (!go) return nullptr;
    auto* projectile = go->GetComponent<Projectile>();
    if (!projectile) {
        engine::Log::Error("Ability {}: template \"{}\" has no Projectile", abilityName, templateName);
        // projectile is null on this path, so the return below reports the failure once the
        // useless object has been removed.
        scene.Destroy(*go);
    }
    return projectile;
}

// Drops the fraction: damage 10 with a buff multiplier of 1.25 is 12.5 and hits for 12.
int AbilityDamage(const Character& character) {
    return static_cast<int>(character.GetDamage());
}

void ReadBase(const nlohmann::json& j, BaseAttackAbility& out) {
    using namespace asset_fields;
    Read(j, "abilityName", out.abilityName);
    Read(j, "icon", out.icon);
    Read(j, "cooldown", out.cooldown);
    Read(j, "ManualTrigger", out.ManualTrigger);
}

void ReadBehaviour(const nlohmann::json& j, Projectile::ProjectileBehaviourEnum& out) {
    asset_fields::ReadEnum(j, "myProjectileBehaviourEnum", out, &ParseBehaviour,
                           static_cast<int>(kBehaviours.size()));
}

}  // namespace

// The timer may end a little below zero, as when 0.01 is lowered by 0.016; it then stays there,
// and ResetCooldown overwrites it, so the overshoot is not carried into the next round.
void BaseAttackAbility::TickCooldown(float deltaTime) {
    if (cooldownTimer > 0) cooldownTimer -= deltaTime;
}

Vec3 AbilityLaunchPoint(const Character& character) {
    if (const engine::GameObject* p = character.presentation().rig().shooterPos.Get())
        return p->transform().position();
    if (const engine::GameObject* p = character.presentation().rig().shootPoint.Get())
        return p->transform().position();
    return character.transform().position();
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<BaseAttackAbility> SingleFireball::Clone() const {
    return std::make_unique<SingleFireball>(*this);
}

// Settles the target first, then spawns, then aims by arc or in a straight line. The early returns
// come before lastFired_ is written, so a shot that could not be made leaves the previous handle
// in place.
void SingleFireball::Execute(Character& character, Enemy* target,
                             std::optional<GameData::ProjectileEffects> aEffect) {
    if (RandomTarget) {
        if (EnemyManager* enemies = EnemyManager::Existing(); enemies && !enemies->allEnemies.empty()) {
            const auto* pick = framework::VorrinHelper::GetRandom(enemies->allEnemies);
            // The caller's target stands when the draw gives nothing or something that is not an
            // Enemy.
            if (auto* chosen = pick ? dynamic_cast<Enemy*>(pick->Get()) : nullptr) target = chosen;
        }
    }
    if (!target) return;

    const Vec3 s = AbilityLaunchPoint(character);
    const Vec3 e = target->HitPosition();
    const Vec3 v = target->GetVelocity();

    const RunUnlocks* unlocks = RunUnlocks::Existing();
    // The unlock is looked up under the Mage class whatever the hero's own class is, and an asset
    // without a meteor template keeps firing its usual projectile.
    const bool meteor =
        unlocks && unlocks->Has(ArenaClass::Mage, SpecialUnlock::Mage_Special) && !MeteoriePrefab.empty();
    Projectile* projectile = Launch(meteor ? MeteoriePrefab : projectilePrefab, s, abilityName);
    if (!projectile) return;
    lastFired_ = projectile;
    // Read off the spawned instance, because the meteor and the plain projectile are separate
    // templates and may differ in speed.
    const float speed = projectile->speed;
    projectile->summonObject = summonObject;
    projectile->projectileEffect = aEffect;

    if (useArcTrajectory) {
        // The prediction needs an arc height, taken from the horizontal gap: 8 units apart at a
        // modifier of 0.25 gives a height of 2.
        Vec3 p = v.Length() < kStillSpeed ? e
                                          : framework::VorrinHelper::PredictArcInterceptPosition(
                                                s, e, v, std::fabs(e.x - s.x) * arcHeightModfier);
        // Close targets are lobbed out to the shooter's own height, further with a summon object.
        const float reach = p.x - s.x;
        // reach keeps the measured value through both tests, so the second overrides the first. A
        // target 1.5 to the right is lobbed at s.x + 3, or at s.x + 4.5 with a summon object; the
        // sign of reach keeps the side.
        if (std::fabs(reach) < 2) p = {s.x + 2 * reach, s.y, s.z};
        if (std::fabs(reach) < 5 && !summonObject.empty()) p = {s.x + 3 * reach, s.y, s.z};
        projectile->InitWithArc(&character, p, AbilityDamage(character), 0, myProjectileBehaviourEnum,
                                aoeRadius);
    } else {
        const Vec3 p = framework::VorrinHelper::PredictInterceptPosition(s, e, v, speed);
        // Scaled in a local copy, so the ability's own radius stays as authored and repeated shots
        // do not compound the boost. A boost of 100 doubles the area.
        float area = aoeRadius;
        if (unlocks && unlocks->Has(ArenaClass::Mage, SpecialUnlock::Mage_AOEBoost))
            area *= 1 + unlocks->Get(ArenaClass::Mage, SpecialUnlock::Mage_AOEBoost) / 100;
        projectile->Init(&character, p, AbilityDamage(character), myProjectileBehaviourEnum, area);
    }
    projectile->firedByEnemy = false;
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<BaseAttackAbility> TripleFireball::Clone() const {
    return std::make_unique<TripleFireball>(*this);
}

Projectile* TripleFireball::LastFired(int index) const {
    return index >= 0 && index < 3 ? lastFired_[index].Get() : nullptr;
}

// Works in two passes: all three are spawned at the launch point, then each is moved to its own
// start and aimed, since the prediction needs the speed of a spawned projectile.
void TripleFireball::Execute(Character& character, Enemy* target,
                             std::optional<GameData::ProjectileEffects> aEffect) {
    if (!target) return;
    const Vec3 s = AbilityLaunchPoint(character);
    const Vec3 e = target->transform().position();
    const Vec3 v = target->GetVelocity();

    // The template's speed is read off the first instance; all three are the same template.
    std::array<Projectile*, 3> shots{};
    for (Projectile*& shot : shots) {
        shot = Launch(projectilePrefab, s, abilityName);
        // The entries not reached stay null and are skipped below, so a partial volley still
        // flies.
        if (!shot) break;
    }
    // With no first shot there is no speed to predict with, and the loop above has stopped before
    // making the others.
    if (!shots[0]) return;
    const Vec3 p = framework::VorrinHelper::PredictInterceptPosition(s, e, v, shots[0]->speed);
    const Vec3 u = (p - s).Normalized();
    // A quarter turn from the aim: firing along (1, 0) gives (0, -1), so with sideOffset 0.3 shot
    // -1 starts 0.3 higher in y and shot 1 starts 0.3 lower.
    const Vec3 side = Vec3{u.y, -u.x, 0}.Normalized();
    const int dmg = AbilityDamage(character);
    for (int i = -1; i <= 1; ++i) {
        Projectile* shot = shots[static_cast<std::size_t>(i + 1)];
        // Stored before the null test, so a shot that failed clears its entry instead of leaving
        // one from an earlier volley.
        lastFired_[i + 1] = shot;
        if (!shot) continue;
        Vec3 start = s + side * (static_cast<float>(i) * sideOffset);
        // The outer shots keep this shared direction, which makes their paths parallel; aiming
        // them at p would make them converge.
        Vec3 w = u;
        if (i == 0) {
            w = (p - start).Normalized();
            start += w * forwardOffset;
        }
        shot->transform().SetPosition(start);
        shot->projectileEffect = aEffect;
        // The predicted point supplies the direction alone. The aim point lies kAimDistance from
        // this shot's own start, however near or far the target is.
        shot->Init(nullptr, start + w * kAimDistance, dmg, myProjectileBehaviourEnum, aoeRadius);
        shot->firedByEnemy = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Assets

void from_json(const nlohmann::json& j, AttackAbilityAsset& out) {
    using namespace asset_fields;
    RequireObject(j, "an ability");
    std::string type;
    Read(j, "type", type);
    if (type == SingleFireball::kTypeName) {
        // Filled through a mutable pointer and then moved into the pointer to const, after which
        // the settings can no longer be changed through the asset.
        auto a = std::make_shared<SingleFireball>();
        ReadBase(j, *a);
        Read(j, "projectilePrefab", a->projectilePrefab);
        Read(j, "MeteoriePrefab", a->MeteoriePrefab);
        Read(j, "useArcTrajectory", a->useArcTrajectory);
        Read(j, "arcHeightModfier", a->arcHeightModfier);
        Read(j, "aoeRadius", a->aoeRadius);
        Read(j, "RandomTarget", a->RandomTarget);
        Read(j, "summonObject", a->summonObject);
        ReadBehaviour(j, a->myProjectileBehaviourEnum);
        out.prototype = std::move(a);
    } else if (type == TripleFireball::kTypeName) {
        auto a = std::make_shared<TripleFireball>();
        ReadBase(j, *a);
        Read(j, "projectilePrefab", a->projectilePrefab);
        Read(j, "sideOffset", a->sideOffset);
        Read(j, "forwardOffset", a->forwardOffset);
        Read(j, "aoeRadius", a->aoeRadius);
        ReadBehaviour(j, a->myProjectileBehaviourEnum);
        out.prototype = std::move(a);
    } else {
        throw AssetFieldError("type: unknown ability kind \"" + type + "\"");
    }
    // Written as a negated >= so that NaN, which fails every comparison, is refused too. The
    // prototype is set here because an unknown kind has already thrown.
    if (!(out.prototype->cooldown >= 0)) throw AssetFieldError("cooldown must not be negative");
}

std::unique_ptr<BaseAttackAbility> ParseAttackAbility(const nlohmann::json& j, std::string_view what) {
    try {
        AttackAbilityAsset asset = j.get<AttackAbilityAsset>();
        // Returns a clone because the parsed asset, and its hold on the prototype, ends with this
        // scope.
        return asset.prototype->Clone();
    } catch (const std::exception& e) {
        engine::Log::Error("Ability {}: {}", what, e.what());
        return nullptr;
    }
}

std::unique_ptr<BaseAttackAbility> LoadAttackAbility(engine::Resources& resources, std::string_view name) {
    if (name.empty()) return nullptr;
    const std::string resource = std::string(kAbilityResourceFolder) + std::string(name);
    std::shared_ptr<const AttackAbilityAsset> asset = resources.LoadAsset<AttackAbilityAsset>(resource);
    if (!asset || !asset->prototype) {
        engine::Log::Error("No ability named \"{}\" (resource \"{}\")", name, resource);
        return nullptr;
    }
    return asset->prototype->Clone();
}

std::unique_ptr<BaseAttackAbility> LoadAttackAbility(std::string_view name) {
    // Tested here as well, so a hero without an ability does not cause the missing-runtime error
    // below.
    if (name.empty()) return nullptr;
    if (!engine::Runtime::Exists()) {
        engine::Log::Error("No runtime to load the ability \"{}\" from", name);
        return nullptr;
    }
    return LoadAttackAbility(engine::Runtime::Current().resources(), name);
}

}  // namespace game
