#pragma once
// The order and price in which the armory's draw brings in new heroes.
//
// Authored as the named resource "HeroUnlockProgression":
//   {"unlocks": [{"hero": "Kuro", "cost": 500}, ...]}
// where "hero" is a hero's exact Name. The draw unlocks the entry at the persisted
// "currentUnlockIndex" for its cost, in list order; an index at or past the end means every hero
// has been drawn. Entries are meant to name heroes that are not starting heroes.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocab/character_data.h"

namespace game {

struct HeroUnlockEntry {
    std::string heroName;   // as authored
    CharacterDataPtr hero;  // the hero of that name, set by Resolve; null until then
    int cost = 0;           // coins
};

struct HeroUnlockProgression {
    std::vector<HeroUnlockEntry> unlocks;

    // Links every entry to the first hero of `allCharacters` with its name. An entry that names no
    // hero is dropped with an error line, so that the draw never stalls on it.
    void Resolve(const std::vector<CharacterDataPtr>& allCharacters);

    // The entry at `index`, or nullptr when the index is negative or every hero has been drawn.
    const HeroUnlockEntry* EntryAt(int index) const;
};

// "unlocks" optional (none: an empty list). An entry without a hero name, with a negative cost or
// with a field of the wrong type throws asset_fields::AssetFieldError naming it.
void from_json(const nlohmann::json& j, HeroUnlockProgression& out);

}  // namespace game
