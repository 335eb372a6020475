/*
 * Finds upgrade icons in a table and sorts special unlocks by class and stage. A row with Unlock
 * set to None stands for a class, a row with another value for that unlock, and the two finders
 * rely on this split. Class and stage come from fixed switches, not from the table, whose rows
 * from_json reads.
 */
#include "cards/upgrade_icons.h"

#include "vocab/asset_fields.h"

namespace game {

const UnlockIconsAndText* FindClassIcon(const std::vector<UnlockIconsAndText>& table, ArenaClass cls) {
    // The first match wins. The result points into the table, so it is valid until the vector
    // changes; null means no such row.
    for (const UnlockIconsAndText& e : table)
        if (e.Unlock == SpecialUnlock::None && e.myArenaClass == cls) return &e;
    return nullptr;
}

const UnlockIconsAndText* FindUnlockIcon(const std::vector<UnlockIconsAndText>& table, SpecialUnlock unlock) {
    // Class rows carry None too, so without this check None would return the first of them.
    if (unlock == SpecialUnlock::None) return nullptr;
    for (const UnlockIconsAndText& e : table)
        if (e.Unlock == unlock) return &e;
    return nullptr;
}

ArenaClass ClassOfSpecial(SpecialUnlock unlock) {
    switch (unlock) {
        case SpecialUnlock::Tank_MaxHPPercent:
        case SpecialUnlock::Tank_DodgeChance:
        case SpecialUnlock::Tank_Special:
            return ArenaClass::Tank;
        case SpecialUnlock::Melee_DodgeChance:
        case SpecialUnlock::Melee_AttackSpeed:
        case SpecialUnlock::Melee_Special:
            return ArenaClass::Melee;
        case SpecialUnlock::Ranger_Dmg:
        case SpecialUnlock::Ranger_AttackSpeed:
        case SpecialUnlock::Ranger_Special:
            return ArenaClass::Ranged;
        case SpecialUnlock::Summoner_MaxSpawns:
        case SpecialUnlock::Summoner_DmgSummons:
        case SpecialUnlock::Summoner_Special:
            return ArenaClass::Summoner;
        case SpecialUnlock::Healer_HealBoost:
        case SpecialUnlock::Healer_HealSpeed:
        case SpecialUnlock::Healer_Special:
            return ArenaClass::Healer;
        case SpecialUnlock::Mage_AOEBoost:
        case SpecialUnlock::Mage_Damage:
        case SpecialUnlock::Mage_Special:
            return ArenaClass::Mage;
        case SpecialUnlock::None:
            break;
    }
    // None ends here, as does a value without a case: neither belongs to one class.
    return ArenaClass::Any;
}

int StageOfSpecial(SpecialUnlock unlock) {
    switch (unlock) {
        case SpecialUnlock::None:
            return 0;
        case SpecialUnlock::Tank_Special:
        case SpecialUnlock::Melee_Special:
        case SpecialUnlock::Ranger_Special:
        case SpecialUnlock::Summoner_Special:
        case SpecialUnlock::Healer_Special:
        case SpecialUnlock::Mage_Special:
            return 2;
        // Values not named above count as stage 1, Tank_DodgeChance for example. A new stage 2
        // unlock must be listed above or it lands here.
        default:
            return 1;
    }
}

void from_json(const nlohmann::json& j, UnlockIconsAndText& out) {
    namespace af = asset_fields;
    // Comes first, since the reads below look up keys in j.
    af::RequireObject(j, "an upgrade icon");
    af::Read(j, "Label", out.Label);
    af::ReadEnum(j, "Unlock", out.Unlock, &ParseSpecialUnlock, 19);
    af::Read(j, "theSprite", out.theSprite);
    af::ReadEnum(j, "myArenaClass", out.myArenaClass, &ParseArenaClass, 7);
}

}  // namespace game
