/*
 * Reads one room asset into RoomData, field by field, and then checks its price. Absent fields
 * keep their defaults, so an empty object yields a free Magic room.
 */
#include "vocab/room_data.h"

#include "vocab/asset_fields.h"

namespace game {

void from_json(const nlohmann::json& j, RoomData& out) {
    using namespace asset_fields;
    RequireObject(j, "a room");
    // The 6 must match the number of room names in shared_types.cpp.
    ReadEnum(j, "roomType", out.roomType, &ParseRoomType, 6);
    Read(j, "Name", out.Name);
    Read(j, "roomSprite", out.roomSprite);
    Read(j, "energyCost", out.energyCost);
    Read(j, "roomPrefab", out.roomPrefab);
    Read(j, "CardBackground", out.CardBackground);
    Read(j, "CardBackgroundUpgrade", out.CardBackgroundUpgrade);
    Read(j, "cardTypeIcon", out.cardTypeIcon);
    Read(j, "damageTypeIcon", out.damageTypeIcon);
    if (out.energyCost < 0) throw AssetFieldError("energyCost must be 0 or more");
}

}  // namespace game
