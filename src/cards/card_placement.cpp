/*
 * Puts room and hero cards into the tower, either where the player drops them or at a spot chosen
 * by score. A drop goes from a screen point to a world point and then to a grid cell; PlaceAt
 * passes that cell to PlaceRoom, or the room in it to PlaceHero. AutoPlace ends in the same two
 * methods after choosing the cell or home room itself. The shared state lives in the scene's
 * singletons, and the methods check for a missing one before using it.
 */
#include "cards/card_placement.h"

#include <cmath>

#include "cards/card.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "run/character_manager.h"
#include "run/game_manager.h"
#include "tower/chain_manager.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "tower/room_placer.h"
#include "units/character.h"

namespace game::card_placement {

namespace {

// The free rooms of the run, in placement order.
std::vector<Room*> FreeRooms() {
    std::vector<Room*> out;
    const GameManager* gm = GameManager::Existing();
    if (!gm) return out;
    for (const engine::Handle<RoomBase>& handle : gm->CreatedRooms)
        if (auto* room = dynamic_cast<Room*>(handle.Get())) {
            // isOccupied can still be set for a hero that has fallen, so the room may vacate
            // before the test. Asking for free rooms can therefore change rooms, also by way of
            // CanPlace and MissReason.
            room->VacateIfHeroFell();
            if (!room->isOccupied) out.push_back(room);
        }
    return out;
}

// The first valid build target in grid order (x, then y); none when there is none.
std::optional<GridPos> FirstValidCell(const RoomData& data) {
    const GridManager* grid = GridManager::Existing();
    if (!grid) return std::nullopt;
    for (int x = 0; x < grid->width; ++x)
        for (int y = 0; y < grid->height; ++y)
            if (grid->IsValidPlacement({x, y}, data.roomType)) return GridPos{x, y};
    return std::nullopt;
}

}  // namespace

std::optional<engine::Vec3> WorldUnderPointer(engine::Vec2 screen) {
    const engine::Camera* cam = engine::Camera::Main();
    if (!cam) return std::nullopt;
    return cam->ScreenToWorld(screen);
}

GridCell* CellAtWorld(engine::Vec2 world) {
    const GridManager* grid = GridManager::Existing();
    if (!grid) return nullptr;
    for (const auto& column : grid->grid) {
        for (const engine::Handle<GridCell>& handle : column) {
            GridCell* cell = handle.Get();
            if (!cell || !cell->gameObject().activeInHierarchy()) continue;
            const engine::Vec3 centre = cell->transform().position();
            const engine::Vec3 scale = cell->transform().lossyScale();
            // A cell size of 2 and an x scale of 0.5 give a half width of 0.5, so a centre at x =
            // 3 covers 2.5 to 3.5. The absolute value keeps a mirrored cell from getting a
            // negative half size, which no point could match.
            const engine::Vec2 half{grid->cellSize().x * std::fabs(scale.x) / 2,
                                    grid->cellSize().y * std::fabs(scale.y) / 2};
            // The edges count as inside, so a point on a border shared by two cells goes to the
            // one that comes first in column order.
            if (std::fabs(world.x - centre.x) <= half.x && std::fabs(world.y - centre.y) <= half.y)
                return cell;
        }
    }
    return nullptr;
}

void ShowPreviews(const Card& card) {
    GridManager* grid = GridManager::Existing();
    if (!grid) return;
    if (card.IsRoom()) {
        grid->ShowValidPlacementCells(true);
    } else if (card.IsCharacter()) {
        grid->ShowValidPlacementCharacters({card.characterData.get()}, true);
    }
}

void ClearPreviews() {
    GridManager* grid = GridManager::Existing();
    if (!grid) return;
    grid->ClearAllHighlights();
    // The home-room glow is not part of the cell highlights.
    for (Room* room : FreeRooms())
        if (room->CharRoomHighlight) room->CharRoomHighlight->Hide();
}

// For a hero, one free room of any type is enough here, while AutoPlace needs a free home room, so
// true does not promise that AutoPlace will succeed.
bool CanPlace(const Card& card) {
    if (card.IsRoom() && card.roomData) {
        const GameManager* gm = GameManager::Existing();
        return gm && gm->CurrentEnergy >= card.roomData->energyCost &&
               FirstValidCell(*card.roomData).has_value();
    }
    if (card.IsCharacter() && card.characterData) return !FreeRooms().empty();
    return false;
}

std::string MissReason(const Card& card, std::optional<engine::Vec2> world) {
    GridCell* cell = world ? CellAtWorld(*world) : nullptr;
    if (card.IsRoom() && card.roomData) {
        const GameManager* gm = GameManager::Existing();
        // Energy is tested before the cell, so with 2 energy and a cost of 3 the answer is "Not
        // enough energy (2 of 3)" wherever the card was dropped. An empty string means that no
        // objection was found.
        if (gm && gm->CurrentEnergy < card.roomData->energyCost)
            return "Not enough energy (" + std::to_string(gm->CurrentEnergy) + " of " +
                   std::to_string(card.roomData->energyCost) + ")";
        const GridManager* grid = GridManager::Existing();
        if (!cell || !grid || !grid->IsValidPlacement(cell->position, card.roomData->roomType))
            return "Drop the room on a lit cell";
        return {};
    }
    if (card.IsCharacter() && card.characterData) {
        // The call to FreeRooms also lets rooms with a fallen hero vacate, so it has to come
        // before isOccupied is read below.
        if (FreeRooms().empty()) return "Every room already has a hero";
        const Room* room = cell ? cell->roomInCell.Get() : nullptr;
        if (!room) return "Drop the hero on a room";
        if (room->isOccupied) return "That room already has a hero";
        return {};
    }
    return "This card cannot be placed";
}

bool PlaceAt(const Card& card, engine::Vec2 world) {
    GridCell* cell = CellAtWorld(world);
    if (!cell) return false;
    if (card.IsRoom() && card.roomData) return PlaceRoom(*card.roomData, cell->position) != nullptr;
    if (card.IsCharacter() && card.characterData) {
        Room* room = cell->roomInCell.Get();
        return room && PlaceHero(*card.characterData, *room);
    }
    return false;
}

Room* PlaceRoom(const RoomData& data, GridPos cell) {
    RoomPlacer* placer = RoomPlacer::Existing();
    if (!placer) {
        engine::Log::Warning("No RoomPlacer in the scene; the room \"{}\" is not built", data.Name);
        return nullptr;
    }
    Room* room = placer->TryPlaceRoom(data, cell);
    // Only a room that was really built may take a waiting hero; null from the placer is passed on
    // to the caller as a failed placement.
    if (room) room->TakeWaitingHero();
    return room;
}

bool PlaceHero(const CharacterData& data, Room& room) {
    // Tested before the spawn, so that no hero is created for a room that cannot take it.
    if (room.isOccupied) return false;
    CharacterManager* heroes = CharacterManager::Existing();
    if (!heroes) {
        engine::Log::Warning("No CharacterManager in the scene; the hero \"{}\" is not placed", data.Name);
        return false;
    }
    auto* hero = dynamic_cast<Character*>(heroes->SpawnCharacter(data, RoomAnchor(room)));
    if (!hero) return false;
    // The hero takes the room before the chain check, so CheckChain runs on a hero that is already
    // seated.
    room.TakeHero(*hero);
    ClearPreviews();
    LookForChains(*hero);
    return true;
}

Room* FreeHomeRoom(RoomType home) {
    for (Room* room : FreeRooms())
        if (room->roomType == home) return room;
    return nullptr;
}

engine::Vec3 RoomAnchor(const Room& room) {
    const engine::GameObject* anchor = room.contentPoint ? room.contentPoint.Get() : &room.gameObject();
    return anchor->transform().position();
}

bool SeatInHomeRoom(Character& hero) {
    if (hero.IsDead || !hero.stats().myData) return false;
    // Still linked to its room (a revive before the room saw the fall): it keeps it.
    if (auto* own = dynamic_cast<Room*>(hero.currentRoom()); own && own->myCharacter.Get() == &hero) {
        LookForChains(hero);
        return true;
    }
    // The old link is cut before the search. When no home room is free, the hero is left without a
    // current room and the result is false.
    hero.SetCurrentRoom(nullptr);
    Room* room = FreeHomeRoom(hero.stats().myData->myRoom);
    if (!room) return false;
    room->TakeHero(hero);
    LookForChains(hero);
    return true;
}

void LookForChains(const Character& hero) {
    if (ChainManager* chains = ChainManager::Existing()) chains->CheckChain(hero);
}

namespace {

// How much a chain-minded player wants a room of `type` on `cell`: a neighbour of the same type
// first (a chain in the making), then the more rooms of that type the tower has, the better.
int RoomScore(const GridManager& grid, RoomType type, GridPos cell) {
    // Two neighbours of the type in a tower with five such rooms give 2 * 100 + 5 = 205, as the
    // neighbours count among the five. The room count is the same for each cell, so it matters
    // when room types are compared, not when cells are.
    int score = 0;
    for (const GridPos d : ChainManager::directions)
        if (const Room* next = grid.GetRoomAt({cell.x + d.x, cell.y + d.y}); next && next->roomType == type)
            score += 100;
    if (const GameManager* gm = GameManager::Existing())
        for (const engine::Handle<RoomBase>& handle : gm->CreatedRooms)
            if (const auto* room = dynamic_cast<const Room*>(handle.Get()); room && room->roomType == type)
                ++score;
    return score;
}

}  // namespace

// Gives -1 when no cell is valid, which ranks below the lowest real score of 0. One matching
// neighbour, three rooms of the type and a waiting hero give 100 + 3 + 1000 = 1103. Energy is not
// considered.
int RoomWant(const RoomData& data) {
    const GridManager* grid = GridManager::Existing();
    const std::optional<GridPos> cell = BestCellFor(data);
    if (!grid || !cell) return -1;
    return RoomScore(*grid, data.roomType, *cell) + (Room::WaitingHeroOf(data.roomType) ? 1000 : 0);
}

std::optional<GridPos> BestCellFor(const RoomData& data) {
    const GridManager* grid = GridManager::Existing();
    if (!grid) return std::nullopt;
    std::optional<GridPos> best;
    // Starting at -1 lets a cell with score 0 be chosen. The strict comparison below keeps the
    // first of equal cells, going by x and then y.
    int bestScore = -1;
    for (int x = 0; x < grid->width; ++x)
        for (int y = 0; y < grid->height; ++y)
            if (grid->IsValidPlacement({x, y}, data.roomType)) {
                const int score = RoomScore(*grid, data.roomType, {x, y});
                if (score > bestScore) {
                    best = GridPos{x, y};
                    bestScore = score;
                }
            }
    return best;
}

bool AutoPlace(const Card& card) {
    if (card.IsRoom() && card.roomData) {
        const std::optional<GridPos> cell = BestCellFor(*card.roomData);
        return cell && PlaceRoom(*card.roomData, *cell) != nullptr;
    }
    if (card.IsCharacter() && card.characterData) {
        // Only the hero's own room type is tried, so the result is false when the free rooms are
        // all of other types.
        Room* home = FreeHomeRoom(card.characterData->myRoom);
        return home && PlaceHero(*card.characterData, *home);
    }
    return false;
}

}  // namespace game::card_placement
