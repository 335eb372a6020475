#pragma once
// What the player's talent cards give every hero of a run, applied once when the hero enters play.
// The meta layer gives it through RunProgress::TalentBonus; without it heroes get the neutral bonus.
namespace game {

struct HeroTalentBonus {
    float healthMultiplier = 1;       // on the hero's max health
    float damageMultiplier = 1;       // on its damage per hit
    float attackSpeedMultiplier = 1;  // swings per second; the swing wait is divided by it
    float critChance = 0;             // chance in [0, 1] that a hit deals double damage
    float moveSpeedMultiplier = 1;    // on its walking speed
    float regenPerSecond = 0;         // health points healed per second of game time
};

}  // namespace game
