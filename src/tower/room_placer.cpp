/*
 * Turns a build request into a finished room on the grid. TryPlaceRoom first runs the checks that
 * cost nothing, then spends the energy, creates the object and links it with its cell. Only then
 * do the roofs, the view and the arrival animation follow, so they always work on a complete room.
 * A failure after the energy is spent has to be undone by hand before returning null.
 */
#include "tower/room_placer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "run/game_manager.h"
#include "tower/grid_manager.h"
#include "tower/room.h"

namespace game {

namespace {

// The arrival of a room: squashed flat, it springs up past its size and settles, its picture
// flashing green; unscaled, so it plays while an offer holds the time scale at 0.
void AnimateArrival(Room& room, const std::string& particles) {
    engine::Runtime& rt = engine::Runtime::Current();
    engine::TweenManager& tweens = rt.tweens();
    engine::GameObject& object = room.gameObject();
    // The starting pose of the sequence below, which grows from here to 1.2 and then settles at 1,
    // in 0.22 + 0.18 = 0.40 seconds.
    object.transform().localScale = {1.6f, 0.6f, 1};

    if (!particles.empty()) {
        engine::GameObject* parent = nullptr;
        if (GameManager* gm = GameManager::Existing()) parent = gm->Container.Get();
        object.scene().Instantiate(particles, object.transform().position(), parent);
    }

    engine::TweenHandle seq = tweens.Sequence();
    seq.Append(tweens.Scale(object, engine::Vec3{1.2f, 1.2f, 1}, RoomPlacer::kGrowDuration)
                   .SetEase(engine::Ease::OutBack))
        .Append(tweens.Scale(object, engine::Vec3{1, 1, 1}, RoomPlacer::kSettleDuration)
                    .SetEase(engine::Ease::OutQuad))
        .SetTarget(&object)
        .SetUpdate(true);

    if (engine::SpriteRenderer* picture = room.image.Get()) {
        // Read before the green is set, because it is the colour the tint returns to. The flash
        // ends 0.05 + 0.15 = 0.20 seconds in, while the room is still growing.
        const engine::Color before = picture->color();
        picture->SetColor({0, 1, 0, 1});
        tweens.Tint(*picture, before, RoomPlacer::kFlashDuration)
            .SetDelay(RoomPlacer::kFlashDelay)
            .SetEase(engine::Ease::OutQuad)
            .SetUpdate(true);
    }
}

// Only the top room of a stack wears a roof: a new room takes its roof off the room below it.
void UpdateRoofs(const GridManager& grid, Room& room, GridPos at) {
    // Rows grow downwards, so y - 1 is the cell above: a room at (2, 3) checks (2, 2) for its own
    // roof and uncovers the one at (2, 4). In row 0 the cell above lies outside the grid and reads
    // as no room, so the roof stays on.
    room.SetRoofShown(grid.GetRoomAt({at.x, at.y - 1}) == nullptr);
    if (Room* below = grid.GetRoomAt({at.x, at.y + 1})) below->SetRoofShown(false);
}

}  // namespace

Room* RoomPlacer::TryPlaceRoom(const RoomData& data, GridPos gridPosition) {
    GridManager* grid = GridManager::Instance();
    if (!grid || !grid->IsValidPlacement(gridPosition, data.roomType)) return nullptr;
    // Not tested for null, since a valid placement implies that the cell exists.
    GridCell* cell = grid->GetCellAt(gridPosition);
    engine::Scene& s = scene();
    // Checked before any energy is spent, so a broken room costs nothing.
    if (!s.catalog().FindTemplate(data.roomPrefab)) {
        engine::Log::Error("RoomPlacer: no room template \"{}\" for the room \"{}\"", data.roomPrefab,
                           data.Name);
        return nullptr;
    }
    GameManager* gm = GameManager::Instance();
    // The last check that can refuse without cleaning up; each later exit has to return the energy
    // and switch the collider back on.
    if (!gm || !gm->SpendEnergy(data.energyCost)) return nullptr;

    engine::BoxCollider2D* collider = cell->clickCollider();
    // Taps are matched to cells through this collider, so a built cell stops receiving them.
    if (collider) collider->SetEnabled(false);

    engine::GameObject& cellObject = cell->gameObject();
    engine::GameObject* object =
        s.Instantiate(data.roomPrefab, cellObject.transform().position(), &cellObject);
    Room* room = object ? object->GetComponent<Room>() : nullptr;
    if (!room) {
        engine::Log::Error("RoomPlacer: the room template \"{}\" has no Room; nothing is built",
                           data.roomPrefab);
        if (object) s.Destroy(*object);
        gm->GainEnergy(data.energyCost);
        if (collider) collider->SetEnabled(true);
        return nullptr;
    }
    room->Init(data);
    room->gridPosition = {static_cast<float>(gridPosition.x), static_cast<float>(gridPosition.y)};
    object->transform().localRotation = 0;

    // Both fields are set together; from here on the cell counts as taken.
    cell->roomInCell = room;
    cell->isOccupied = true;

    UpdateRoofs(*grid, *room, gridPosition);
    grid->OnRoomPlaced(gridPosition);
    AnimateArrival(*room, placementParticlesPrefab);
    // The new room changes which cells are valid targets, so the highlights shown before it are
    // out of date.
    grid->ClearAllHighlights();
    return room;
}

}  // namespace game
