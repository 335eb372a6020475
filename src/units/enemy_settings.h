#pragma once
// What an enemy template authors about the enemy, apart from the fighting values of its stats
// block: the kind, how it attacks, what it pays, whether it flies, its slot ring and the templates
// it spawns. Filled by the template (units/enemy_templates.h) or by code, and handed to
// Enemy::Configure before the enemy is set up.
#include <string>

#include "vocab/shared_types.h"

namespace game {

// How an enemy attacks.
enum class AttackTypeEnum { Melee = 0, Ranged = 1, Kamikaze = 2, Mage = 3 };

struct EnemySettings {
    EnemyKind myType = EnemyKind::Orc;
    AttackTypeEnum attackType = AttackTypeEnum::Melee;
    int baseXP = 5;  // run experience paid on death unless the wave overrides it
    bool isFlying = false;
    float AttackOffset = 0.6f;     // the slot ring's radius is 2.8 x AttackOffset
    int AttackSlots = 6;           // slots on the ring at set-up; the ring doubles when every slot is taken
    std::string projectilePrefab;  // Catalog name of the shot of Ranged and Mage enemies
    std::string OnDieEffect;       // Catalog name of an extra death effect; empty: none
};

}  // namespace game
