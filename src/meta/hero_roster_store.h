#pragma once
// HeroRosterStore: the stored form of the hero roster (GameData::myHeroStates), the raw store key
// "HeroStates" (no "PlayerData:" prefix, no cache):
//   {"heroStates":[{"characterName":"Wizard","status":2,"level":1}, ...]}
// status is a HeroStatus number; level is 1 or more.
//
// Load never writes the roster back: a state naming a hero that no longer exists is dropped from
// the loaded list only, and leaves the store with the next Save. A damaged entry is reported and
// kept, never lost:
//   - text that is not a roster at all: an error naming the key, the text kept under
//     "HeroStates.damaged" (PlayerDataUtil::KeepDamaged), and an empty roster (the first-start
//     seeding then gives the player every hero afresh);
//   - a state without a readable name: that state is dropped; a state with an unreadable status
//     or level keeps its hero, as Locked or at level 1. Either way an error names the key and the
//     position, and the whole text is kept under the backup key.
// Game thread only.
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "run/game_data.h"

namespace game {

struct HeroStatesWrapper {
    std::vector<PlayerCharacterState> heroStates;
};

// Strict readers (a field of the wrong type or a status out of range throws), as PlayerDataUtil
// and FileManager use them.
void to_json(nlohmann::ordered_json& j, const PlayerCharacterState& s);
void from_json(const nlohmann::json& j, PlayerCharacterState& s);
void to_json(nlohmann::ordered_json& j, const HeroStatesWrapper& w);
void from_json(const nlohmann::json& j, HeroStatesWrapper& w);

class HeroRosterStore {
public:
    static constexpr std::string_view kKey = "HeroStates";

    // Whether a hero of that exact Name exists in the game.
    using HeroExists = std::function<bool(std::string_view characterName)>;

    // Writes the roster under "HeroStates", then flushes the store to disk at once.
    static void Save(const std::vector<PlayerCharacterState>& states);
    // The stored roster in stored order, without the states `heroExists` rejects (all are kept
    // when it is empty). Empty when there is no entry, no list, or the entry is damaged (above).
    static std::vector<PlayerCharacterState> Load(const HeroExists& heroExists);

    // GameData's roster: Save writes data.myHeroStates; Load replaces it with the stored roster of
    // the heroes in data.allCharacters.
    static void Save(const GameData& data);
    static void Load(GameData& data);

    // Connects GameData::Load and GameData::Save to this store (GameManager::seams.roster).
    static void Install();
};

}  // namespace game
