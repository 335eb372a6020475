#pragma once
// Loads the authored unit data: every hero, every room type and the hero unlock order.
//
// Named resources read (engine::Resources, under data/resources):
//   "Characters/AllCharacters"  {"characters": ["Wizard", "SirBramble", ...]}: the hero assets, each
//                               the resource "Characters/<entry>", in roster order
//   "Rooms/AllRooms"            {"rooms": ["Magic", ...]}: the room assets "Rooms/<entry>"
//   "HeroUnlockProgression"     see vocab/hero_unlock_progression.h
//
// A malformed or missing asset is reported with one error line naming it and skipped; the rest
// load. A hero whose Name repeats an earlier hero's is skipped with an error (heroes are found by
// name). Rooms of a repeated type are kept (the first of a type is the one used) with a warning.
// The assets are shared, read-only instances owned by the Resources they came from. Game thread only.
#include <string_view>
#include <vector>

#include "vocab/character_data.h"
#include "vocab/hero_unlock_progression.h"
#include "vocab/room_data.h"
#include "vocab/shared_types.h"

namespace engine {
class Resources;
}

namespace game {

inline constexpr std::string_view kCharacterListResource = "Characters/AllCharacters";
inline constexpr std::string_view kRoomListResource = "Rooms/AllRooms";
inline constexpr std::string_view kHeroUnlockResource = "HeroUnlockProgression";

struct UnitContent {
    std::vector<CharacterDataPtr> allCharacters;  // roster order
    std::vector<RoomDataPtr> allRooms;
    HeroUnlockProgression unlockProgression;  // resolved against allCharacters

    // The first hero whose Name equals `name` exactly, or null.
    CharacterDataPtr GetCharacterData(std::string_view name) const;
    // The first room of the type, or null.
    RoomDataPtr GetRoomData(RoomType type) const;
};

UnitContent LoadUnitContent(engine::Resources& resources);

}  // namespace game
