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
//     looked for (ChainManager::CheckChain).
//   A hero that a card effect brings into play (spawned, duplicated, revived, re-rolled, merged)
//     moves into a free room of its home type when the tower has one (SeatInHomeRoom), and the
//     chains are looked for; otherwise it stays on the ground until a room of its home type is
//     is free: a room built or left free takes the first such hero in play that has no room
//     (Room::TakeWaitingHero).
//
// Positions: the cards live on the screen canvas; the point under the finger is turned into the
// world through the main camera, and the cell whose square holds it is the target (occupied
// cells included, for hero cards). Game thread only.
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "tower/grid_cell.h"
#include "vocab/shared_types.h"

namespace game {

class Card;
class Character;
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
// Builds the room on the cell (a waiting hero of its type moves in); null when refused.
Room* PlaceRoom(const RoomData& data, GridPos cell);
// Spawns the hero into the free room and links them; false (nothing changes) when the room
// already has a hero or the hero cannot be spawned.
bool PlaceHero(const CharacterData& data, Room& room);
// The first free room of the type in placement order, or null.
Room* FreeHomeRoom(RoomType home);
// Where a hero living in the room stands: its content point.
engine::Vec3 RoomAnchor(const Room& room);
// Moves a hero in play into a free room of its home type and looks for chains; false when there
// is none (it stays where it is). A hero still linked to its room keeps it.
bool SeatInHomeRoom(Character& hero);
// Runs the chain detection through the hero's room.
void LookForChains(const Character& hero);
// The auto-player's cell for a room, as a player who wants chains picks it: next to a room of the
// same type when it can, else among more rooms of that type; the first in grid order on ties.
std::optional<GridPos> BestCellFor(const RoomData& data);
// How much the auto-player wants to build this room now: a hero waiting for it first, then its
// BestCellFor score; -1 when it cannot be built anywhere.
int RoomWant(const RoomData& data);
// The auto-player's placement: a room on BestCellFor; a hero only into a free room of its home
// type, which a player who wants chains keeps for such heroes. True when placed.
bool AutoPlace(const Card& card);

}  // namespace card_placement
}  // namespace game
