#pragma once
// The enemy templates and the shared combat effects they (and the other units) spawn.
//
// Enemy templates, registered under the names the wave files use as prefabKey:
//   "Orc"       green grunt with a club swing (melee)          EnemyKind Orc
//   "Ranged"    goblin archer, arcing arrows                   EnemyKind Ranged
//   "Miniboss"  ogre, larger, dark outline, hammer             EnemyKind Miniboss
//   "Boss"      huge crowned brute with an area blow           EnemyKind Boss
//   "Mage"      dark caster, straight magic shots              EnemyKind Mage
//   "Ghost"     translucent, dodges most hits but melee        EnemyKind Ghost
//   "Kamikaze"  walking bomb that blows up on its target       EnemyKind Kamikaze
//   "Minion"    small skeleton of the swarms                   EnemyKind Minion
//   "Bat"       flying; flies at the top room of the tower     EnemyKind Ghost, isFlying
// and "Enemy_Default" (the Orc), the template the wave runner spawns for a group without one.
// Each follows the template contract of units/enemy.h; the animations are the controllers
// "Animations/Enemy*" under data/resources.
//
// Shared effects (Catalog names; the main scene hands them to the GameManager's effect fields):
// the hit burst, the blood splash and pool, the death puff, the spawn puff, the slash, the trail and
// the kamikaze's blast. Every effect removes itself when it has played.
#include <memory>
#include <string_view>
#include <vector>

#include "units/enemy.h"
#include "vocab/shared_types.h"

namespace engine {
class AnimatorController;
class Catalog;
class GameObject;
class Resources;
}  // namespace engine

namespace game {

inline constexpr const char* kEnemyDefaultTemplate = "Enemy_Default";

inline constexpr const char* kFxHit = "Fx_Hit";
inline constexpr const char* kFxBlood = "Fx_Blood";
inline constexpr const char* kFxBloodPool = "Fx_BloodPool";
inline constexpr const char* kFxDeath = "Fx_Death";
inline constexpr const char* kFxSpawn = "Fx_Spawn";
inline constexpr const char* kFxSlash = "Fx_Slash";
inline constexpr const char* kFxTrail = "Fx_Trail";
inline constexpr const char* kFxExplosion = "Fx_Explosion";

// The projectile templates enemy shooters fire (units/projectile_templates.h registers them).
inline constexpr const char* kEnemyArrowTemplate = "Projectile_EnemyArrow";
inline constexpr const char* kEnemyOrbTemplate = "Projectile_EnemyOrb";

// How one enemy kind looks and fights; the table behind the templates.
struct EnemyLook {
    const char* templateName;
    EnemyKind kind;
    AttackTypeEnum attack;
    bool flying;
    // Template stats (a kind with a balance row has them replaced at set-up).
    int maxHP;
    int damage;
    float moveSpeed;
    float attackCooldown;
    float attackDistance;
    float evasion;
    int baseXP;
    float attackOffset;
    int attackSlots;
    // Art: sprites by icon name; scale of the "Sprites" child (1 = a body one unit tall).
    const char* body;
    const char* weapon;           // nullptr: none
    engine::Vec2 weaponPosition;  // in the rig, units of the body
    float weaponSize;
    float weaponRotation;  // degrees at rest
    const char* trim;      // a crown or the like on the head; nullptr: none
    float scale;
    engine::Color tint;
    bool outline;            // dark silhouette behind the body (minibosses and bosses)
    bool flipBody;           // the icon faces left by itself
    const char* controller;  // named resource of the animation controller
    float animationSpeed;
    const char* projectile;   // nullptr: none
    const char* onDieEffect;  // nullptr: none
};

// Every enemy kind above, in that order.
const std::vector<EnemyLook>& EnemyLooks();
// The look of a template name, or nullptr.
const EnemyLook* FindEnemyLook(std::string_view templateName);

// Builds an enemy of that look into a fresh root (what the registered builders do).
void BuildEnemy(engine::GameObject& root, const EnemyLook& look);

// The animation controller of a named resource, loaded once per Resources and shared; an empty
// controller (logged) when the resource is missing.
std::shared_ptr<const engine::AnimatorController> LoadEnemyController(engine::Resources& resources,
                                                                      std::string_view name);

// Registers every enemy template and "Enemy_Default".
void RegisterEnemyTemplates(engine::Catalog& catalog);
// Registers the shared effect templates.
void RegisterCombatEffectTemplates(engine::Catalog& catalog);
// Both, and a part of the main scene that gives the GameManager the shared effects' names (where
// it has none yet).
void RegisterEnemyContent(engine::Catalog& catalog);

}  // namespace game
