#pragma once
// The summoned-unit templates (prefabs) and the buff effect templates.
//
// Templates registered in the Catalog:
//   "Summons/BatSwarm"    a friendly bat (Countess Nox): quick and frail, short-lived
//   "Summons/WindSprite"  a little wind spirit (Zephyr): the sturdiest, slower hits
//   "Summons/Owl"         a wise little owl (a spare look for any summoner)
//   "FX_SummonPoof", "FX_SummonDeath", "FX_SummonBlast"
//                         a summon's arrival puff, its death particles and the special's explosion
//   "FX_BuffDamage", "FX_BuffSpeed"
//                         the burst over a hero that receives an attack damage / speed buff
//   "FX_FairyDust", "FX_HealSparkle"
//                         the healer's repeating buff on the giver and on the receivers (registered
//                         here only when no one registered them before)
//
// A summoned-unit template is, from the root down:
//   root        SummonedUnit, engine Animator (controller "Animations/Summon"), a trigger
//               CircleCollider2D with a dynamic, gravity-free Rigidbody2D (what enemy shots and
//               area blows find)
//     Sprites       spritesObj: its x scale sign is the facing
//       Shadow      a dark ellipse under the feet
//       Lift        raises hovering units above their shadow
//         Rig       what the animator bobs, lunges, squashes and topples
//           Halo    a soft friendly glow behind the body
//           Body    the unit's icon (SummonedUnit::sprite)
//           Badge   a small heart: every summon wears one, so friends read apart from enemies
//           Sparkles  a faint trail of sparkles
//     HealthBar     the shared world-space bar
//   plus a SimpleFlash (hit flash)
//
// Effect templates are one-shot particle bursts that remove themselves when done. Game thread only.
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Catalog;
class GameObject;
}  // namespace engine

namespace game {

// The authored numbers and look of one kind of summoned unit.
struct SummonLook {
    std::string_view templateName;  // "Summons/BatSwarm", ...
    std::string_view body;          // icon name (assets/icons.txt)
    engine::Color tint = engine::Color::White();
    engine::Color halo{0.55f, 0.95f, 1, 0.55f};  // the friendly glow behind the body
    float size = 1.1f;                           // body size, world units
    float HP = 3;
    int damage = 1;
    float attackCooldown = 1;
    float attackRange = 1.5f;
    float moveSpeed = 3;
    float LifeTime = 12;
    bool hovers = false;  // floats above its shadow (bats, spirits)
};

// The looks of every template above, in registration order.
const SummonLook* SummonLooks(int& count);
// The look of a template name, or null.
const SummonLook* FindSummonLook(std::string_view templateName);

// Builds a summoned-unit template into `root` for a look.
void BuildSummonTemplate(engine::GameObject& root, const SummonLook& look);

// Registers every template listed above.
void RegisterSummonTemplates(engine::Catalog& catalog);

}  // namespace game
