#pragma once
// The upgrade icon table: an icon and a label per hero class and per class special, drawn by the
// upgrade path strips of the card offers. Part of the card library (CardLibrary::myUpgradeIcons).
//
// An entry with Unlock = None describes a class (found by myArenaClass); any other entry describes
// that special (found by Unlock). Authored, read-only at run time.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocab/shared_types.h"

namespace game {

struct UnlockIconsAndText {
    std::string Label;
    SpecialUnlock Unlock = SpecialUnlock::None;
    std::string theSprite;  // icon name; empty: none
    ArenaClass myArenaClass = ArenaClass::Any;
};

// The first class entry (Unlock None) of that class, or null.
const UnlockIconsAndText* FindClassIcon(const std::vector<UnlockIconsAndText>& table, ArenaClass cls);
// The first entry of that special, or null (also for None).
const UnlockIconsAndText* FindUnlockIcon(const std::vector<UnlockIconsAndText>& table, SpecialUnlock unlock);

// The class a special belongs to (Tank_DodgeChance -> Tank, Ranger_Dmg -> Ranged); Any for None.
ArenaClass ClassOfSpecial(SpecialUnlock unlock);
// The stage of a special's look: 1 for the two stage-1 specials of a class, 2 for its class
// special, 0 for None.
int StageOfSpecial(SpecialUnlock unlock);

// Strict reader; throws asset_fields::AssetFieldError naming the field.
void from_json(const nlohmann::json& j, UnlockIconsAndText& out);

}  // namespace game
