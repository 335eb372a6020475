#pragma once
// The projectile templates (prefabs) and their impact effects.
//
// Projectiles, each a root with a Projectile, a Rigidbody2D (gravity scale 0 until an arc launch)
// and a CircleCollider2D trigger; the picture is on the child "Sprite", drawn pointing along the
// root's +x axis, with the flight effects on the children "Trail" and "Sparks":
//   "Projectile_Arrow"       a hero's arrow: a wooden broadhead with a white streak; sticks in the
//                            enemy it hits (StuckOnHero) and splinters on impact
//   "Projectile_Fireball"    a mage's fireball: a glowing flame with an ember trail; bursts into
//                            "FX_FireballExplosion" when it hits with an area
//   "Projectile_Meteor"      the meteor of the mage special: a large flaming rock, a heavier trail,
//                            "FX_MeteorExplosion" and the meteorite boom on impact
//   "Projectile_EnemyArrow"  a goblin archer's arrow (lobbed)
//   "Projectile_EnemyOrb"    an enemy mage's dark orb (straight, hurts an area)
// Impact effects (each removes itself once played):
//   "FX_ArrowHit", "FX_FireballHit", "FX_FireballExplosion", "FX_MeteorExplosion", "FX_DarkBurst".
//
// Projectiles draw on the sorting layer "Game" above the units (order kProjectileOrder), effects
// above them. Game thread only.
#include "engine/core/math.h"
#include "vocab/draw_order.h"

namespace engine {
class Catalog;
class GameObject;
}  // namespace engine

namespace game {

inline constexpr const char* kArrowTemplate = "Projectile_Arrow";
inline constexpr const char* kFireballTemplate = "Projectile_Fireball";
inline constexpr const char* kMeteorTemplate = "Projectile_Meteor";
inline constexpr const char* kEnemyArrowProjectile = "Projectile_EnemyArrow";
inline constexpr const char* kEnemyOrbProjectile = "Projectile_EnemyOrb";

inline constexpr const char* kFxArrowHit = "FX_ArrowHit";
inline constexpr const char* kFxFireballHit = "FX_FireballHit";
inline constexpr const char* kFxFireballExplosion = "FX_FireballExplosion";
inline constexpr const char* kFxMeteorExplosion = "FX_MeteorExplosion";
inline constexpr const char* kFxDarkBurst = "FX_DarkBurst";

// Drawing order of flying projectiles on the "Game" layer (units sort below about 1000 on the
// battlefield heights), and of impact effects.
inline constexpr int kProjectileOrder = draw_order::kProjectiles;
inline constexpr int kImpactOrder = draw_order::kImpacts;

// Builders of each template into a fresh root (what the registered templates run).
void BuildArrow(engine::GameObject& root);
void BuildFireball(engine::GameObject& root);
void BuildMeteor(engine::GameObject& root);
void BuildEnemyArrow(engine::GameObject& root);
void BuildEnemyOrb(engine::GameObject& root);

// Registers every template listed above.
void RegisterProjectileTemplates(engine::Catalog& catalog);

}  // namespace game
