/*
 * Refills a hero's six base fighting values from the character data it carries, overwriting any
 * bonus added to them since.
 */
#include "run/unit_stats.h"

namespace game {

void TakeStatsFromData(HeroStats& stats) {
    if (!stats.myData) return;
    const CharacterData& d = *stats.myData;
    stats.Damage = d.attackPower;
    stats.attackSpeed = d.attackSpeed;
    stats.moveSpeed = d.moveSpeed;
    stats.attackCooldown = d.attackCooldown;
    stats.MaxHP = static_cast<float>(d.Health);
    stats.attackDistance = d.AttackDistance();
}

}  // namespace game
