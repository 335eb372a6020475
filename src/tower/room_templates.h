#pragma once
// The tower's authored content: the grid cell template, one room template per room type (a stone
// block with the room's picture, its highlight and upgrade markers and its highlight particles),
// the placement dust, and the scene part that puts the GridManager and RoomPlacer into the main
// scene on the castle.
#include <string_view>

#include "engine/core/math.h"
#include "vocab/shared_types.h"

namespace engine {
class Catalog;
class GameObject;
}  // namespace engine

namespace game {

inline constexpr const char* kGridCellTemplate = "GridCell";
inline constexpr const char* kRoomPlacementTemplate = "RoomPlacementDust";
// The room template of a type is "Rooms/" + the type's name (as the room data name it).
inline constexpr std::string_view kRoomTemplatePrefix = "Rooms/";

// Side of a cell, world units: the cell sprite's size and so the grid pitch.
inline constexpr float kCellSize = 1.4f;

// The highlight colour of each room type (CharacterRoomHighlight::roomColors).
engine::Color RoomTypeColor(RoomType type);

// Builders, registered by RegisterTowerContent; exposed for tests that build them directly.
void BuildGridCell(engine::GameObject& root);
void BuildRoom(engine::GameObject& root, RoomType type);
void BuildRoomPlacementDust(engine::GameObject& root);

// Registers the templates, adds the tower to every later build of the main scene, and puts the
// scene's grid and chain ability bar in GameManager::seams.tower (where nothing else has).
void RegisterTowerContent(engine::Catalog& catalog);

}  // namespace game
