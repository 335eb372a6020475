#pragma once
// RoomPlacer: builds a room on a cell of the tower grid (a scene singleton).
//
// TryPlaceRoom checks the building rule, spends the room's energy cost (GameManager::SpendEnergy),
// builds the room's template as a child of the cell, links cell and room, gives the top room of a
// stack its roof (taking it off the room below), lets the grid widen the
// view, plays the arrival (a squash, dust, a green flash, all in unscaled time) and clears the
// placement highlights. A refused build changes nothing. Game thread only.
#include <string>

#include "framework/singleton.h"
#include "tower/grid_cell.h"
#include "vocab/room_data.h"

namespace game {

class Room;

class RoomPlacer : public framework::Singleton<RoomPlacer> {
public:
    // Seconds of the arrival animation's steps.
    static constexpr float kGrowDuration = 0.22f;
    static constexpr float kSettleDuration = 0.18f;
    static constexpr float kFlashDelay = 0.05f;
    static constexpr float kFlashDuration = 0.15f;

    // Catalog template of the particles played where a room is built; empty: none.
    std::string placementParticlesPrefab;

    // Builds a room of `data` on the cell at gridPosition. Returns the room, or null when nothing
    // was built: not a valid target, not enough energy (both silent), or a room template that is
    // missing or carries no Room (an error line; the energy is kept).
    Room* TryPlaceRoom(const RoomData& data, GridPos gridPosition);
};

}  // namespace game
