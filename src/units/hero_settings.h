#pragma once
// What a hero template authors about its hero, besides the objects it wires (HeroRig).
#include <string>

namespace game {

struct HeroSettings {
    bool canMove = true;  // false: the hero never walks
    // With an upgradedAbbility in the data, the ability loop uses that one.
    bool hasSpecialAbilityUnlocked = false;
    // Effect templates (Catalog names; empty: none).
    std::string LevelEffect;          // the level-up burst
    std::string levelUpEffect;        // despite its name, the special upgrade's burst (CreateVFX(0))
    std::string healMiniVFX;          // a heal on this hero
    std::string healBigVFX;           // an area heal centred on this hero
    std::string meleeParticleEffect;  // the swipe or slash of a swing (SpawnBlood)
    std::string projectilePrefab;     // the arrow; empty: shooters fire nothing
};

}  // namespace game
