#pragma once
// The placement rules of the room and hero cards of the three-card offer.
//
//   Room card: built on a valid cell of the tower grid (GridManager::IsValidPlacement) through
//     RoomPlacer::TryPlaceRoom, which also spends the room's energy. While the card is held the
//     valid cells are highlighted.
//   Hero card: its hero moves into a built room without a hero. Any free room takes it; rooms of
//     the hero's home room type are lit while the card is held and are preferred by the
//     auto-player. The hero is spawned at the room (CharacterManager::SpawnCharacter) and linked
//     both ways (Room::isOccupied, Room::myCharacter, Character::currentRoom), then the chains are
//     looked for (RunSeams::checkForChains).
//
// Positions: the cards live on the screen canvas; the point under the finger is turned into the
// world through the main camera, and the cell whose square holds it is the target (occupied
// cells included, for hero cards). Game thread only.
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "tower/grid_cell.h"

namespace game {

class Card;
class Room;
struct CharacterData;
struct RoomData;

namespace card_placement {

// The world point under a pointer position (canvas pixels, y down); none without a main camera.
std::optional<engine::Vec3> WorldUnderPointer(engine::Vec2 screen);
// The grid cell whose square holds the world point; null when none does.
GridCell* CellAtWorld(engine::Vec2 world);

// Highlights where the card can go (the valid cells, or the free rooms), and clears them again.
void ShowPreviews(const Card& card);
void ClearPreviews();

// Whether the card can go anywhere now: a room card needs a valid cell and its energy cost, a
// hero card a free room. A card of neither kind cannot.
bool CanPlace(const Card& card);

// Why the card cannot go at the world point (none: nothing under the finger), in the player's
// words: "Not enough energy", "Drop it on a lit cell", "That room already has a hero". Empty when
// it can.
std::string MissReason(const Card& card, std::optional<engine::Vec2> world);

// Places the card at the world point; true when it was placed (nothing changes otherwise).
bool PlaceAt(const Card& card, engine::Vec2 world);
// Builds the room on the cell; null when refused.
Room* PlaceRoom(const RoomData& data, GridPos cell);
// Spawns the hero into the free room and links them; false (nothing changes) when the room
// already has a hero or the hero cannot be spawned.
bool PlaceHero(const CharacterData& data, Room& room);
// The auto-player's choice: the first valid cell in grid order, or the first free room of the
// hero's home type, else the first free room. True when placed.
bool AutoPlace(const Card& card);

}  // namespace card_placement
}  // namespace game
