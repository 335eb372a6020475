#pragma once
// The authored data of one room type: its art on the tower, its energy price, its template and the
// looks of its cards. Rooms are data assets under the named resources "Rooms/<file>" (see
// game/unit_content.h); when several share a type, the first one is used.
//
// Sprites are icon names (assets/icons.txt); the card backgrounds name card styles that the card
// code draws; the template is a Catalog name. An empty name means none.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "vocab/shared_types.h"

namespace game {

struct RoomData {
    RoomType roomType = RoomType::Magic;
    std::string Name;                   // display name
    std::string roomSprite;             // the room's art on the tower
    int energyCost = 0;                 // energy spent to place the room
    std::string roomPrefab;             // template placed on the grid
    std::string CardBackground;         // card background of this room type
    std::string CardBackgroundUpgrade;  // the same for upgrade cards
    std::string cardTypeIcon;           // the room type's icon
    std::string damageTypeIcon;         // the kind of damage the room's heroes deal
};

using RoomDataPtr = std::shared_ptr<const RoomData>;

// Every field optional; a field of the wrong type, an unknown room type or a negative energy cost
// throws asset_fields::AssetFieldError naming the field, so the asset is reported and skipped.
void from_json(const nlohmann::json& j, RoomData& out);

}  // namespace game
