#pragma once
// Attack abilities: the data assets a hero's CharacterData names (attackAbility, upgradedAbbility).
// BaseAttackAbility holds the cooldown; SingleFireball and TripleFireball launch fireballs (or the
// meteor, once the mage special is unlocked) at a predicted interception point.
//
// Assets are authored as JSON under the named resources "Abilities/<name>" (data/resources/Abilities):
//   {"type": "SingleFireball" | "TripleFireball", "abilityName": "...", "icon": "...",
//    "cooldown": 2, "ManualTrigger": false, ...the kind's own fields by their names below...}
// One shared, read-only prototype per name is kept by engine::Resources; every hero works on its
// own copy (LoadAttackAbility / Clone), so cooldowns are per hero.
//
// Cooldown: a fresh ability is ready at once (cooldownTimer 0). The hero's ability loop calls
// TickCooldown with its scaled frame delta x its attack speed multiplier, fires when CanExecute()
// and then ResetCooldown(); the mage's hit event calls Execute directly.
//
// Execute instantiates projectiles under GameManager::Container (template names from the asset; a
// missing template logs an error from the scene and fires nothing). The effect passed to Execute
// is carried by the fired projectiles to the enemies they damage (none: plain hits). Game thread
// only; units are world units and seconds.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "run/game_data.h"
#include "units/projectile.h"

namespace engine {
class GameObject;
class Resources;
}  // namespace engine

namespace game {

class Character;
class Enemy;

class BaseAttackAbility {
public:
    std::string abilityName;
    std::string icon;            // icon name (assets/icons.txt)
    float cooldown = 2;          // seconds
    bool ManualTrigger = false;  // the hero's ability loop does not fire it
    float cooldownTimer = 0;     // seconds until ready; run time

    virtual ~BaseAttackAbility() = default;

    // A copy with the same settings and cooldown state.
    virtual std::unique_ptr<BaseAttackAbility> Clone() const = 0;
    // The asset kind, as written in "type".
    virtual std::string_view TypeName() const = 0;

    bool CanExecute() const { return cooldownTimer <= 0; }
    // Lowers cooldownTimer by deltaTime while it is above 0.
    void TickCooldown(float deltaTime);
    // cooldownTimer = cooldown.
    void ResetCooldown() { cooldownTimer = cooldown; }

    // Fires at `target` (null: see each kind). Does not touch the cooldown.
    virtual void Execute(Character& character, Enemy* target,
                         std::optional<GameData::ProjectileEffects> aEffect = std::nullopt) = 0;

protected:
    BaseAttackAbility() = default;
    BaseAttackAbility(const BaseAttackAbility&) = default;
    BaseAttackAbility& operator=(const BaseAttackAbility&) = default;
};

// One fireball (or, with the mage special, one meteor) at the target's interception point, straight
// or lobbed.
class SingleFireball : public BaseAttackAbility {
public:
    static constexpr std::string_view kTypeName = "SingleFireball";
    // A target slower than this (world units per second) is aimed at where it stands.
    static constexpr float kStillSpeed = 0.1f;

    std::string projectilePrefab;  // template with a Projectile
    std::string MeteoriePrefab;    // used instead once the run has unlocked Mage_Special
    bool useArcTrajectory = false;
    float arcHeightModfier = 0.25f;  // arc height = horizontal distance x this, for the prediction
    float aoeRadius = 0;
    bool RandomTarget = false;  // aim at a uniformly chosen enemy instead
    std::string summonObject;   // given to the projectile (spawned where it lands)
    Projectile::ProjectileBehaviourEnum myProjectileBehaviourEnum =
        Projectile::ProjectileBehaviourEnum::Normal;

    std::unique_ptr<BaseAttackAbility> Clone() const override;
    std::string_view TypeName() const override { return kTypeName; }
    // Nothing without a target (unless RandomTarget finds one).
    void Execute(Character& character, Enemy* target,
                 std::optional<GameData::ProjectileEffects> aEffect = std::nullopt) override;

    // The projectile of the latest Execute, while it flies.
    Projectile* LastFired() const { return lastFired_.Get(); }

private:
    engine::Handle<Projectile> lastFired_;
};

// Three parallel fireballs: the middle one forwardOffset ahead, the outer ones sideOffset to either
// side, each aimed 10 units along its line. They carry no owner.
class TripleFireball : public BaseAttackAbility {
public:
    static constexpr std::string_view kTypeName = "TripleFireball";
    // How far along its line each fireball aims.
    static constexpr float kAimDistance = 10;

    std::string projectilePrefab;
    float sideOffset = 0.3f;
    float forwardOffset = 0.5f;
    float aoeRadius = 0;
    Projectile::ProjectileBehaviourEnum myProjectileBehaviourEnum =
        Projectile::ProjectileBehaviourEnum::Normal;

    std::unique_ptr<BaseAttackAbility> Clone() const override;
    std::string_view TypeName() const override { return kTypeName; }
    // Nothing without a target.
    void Execute(Character& character, Enemy* target,
                 std::optional<GameData::ProjectileEffects> aEffect = std::nullopt) override;

    // The projectiles of the latest Execute, left to right as i = -1, 0, 1 (null once gone).
    Projectile* LastFired(int index) const;

private:
    engine::Handle<Projectile> lastFired_[3];
};

// Where an ability's projectiles start: the hero's shooterPos, else its shootPoint, else the hero.
engine::Vec3 AbilityLaunchPoint(const Character& character);

// ---- assets ----
inline constexpr std::string_view kAbilityResourceFolder = "Abilities/";

// A parsed ability asset: the shared prototype that heroes copy.
struct AttackAbilityAsset {
    std::shared_ptr<const BaseAttackAbility> prototype;
};
// Reads {"type": ...} and the kind's fields; an unknown type or a bad field throws
// asset_fields::AssetFieldError naming it, so the asset is reported and skipped.
void from_json(const nlohmann::json& j, AttackAbilityAsset& out);
// Parses one ability from JSON; null with an error line naming `what` when it does not fit.
std::unique_ptr<BaseAttackAbility> ParseAttackAbility(const nlohmann::json& j, std::string_view what);

// A fresh copy of the ability asset "Abilities/<name>", or null: quietly for an empty name, with an
// error line for a missing or malformed asset.
std::unique_ptr<BaseAttackAbility> LoadAttackAbility(engine::Resources& resources, std::string_view name);
// The same through the current Runtime's resources (null with an error when no Runtime exists).
std::unique_ptr<BaseAttackAbility> LoadAttackAbility(std::string_view name);

}  // namespace game
