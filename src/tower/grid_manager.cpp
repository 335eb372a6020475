/*
 * Builds the tower's cells, answers questions about them, and turns a tap into a click on the cell
 * under it. GenerateGrid must run first: it fills `grid`, indexed by column and then row, and
 * GetCellAt is the checked way in that the position queries share. Placement rules read each
 * cell's isOccupied, while room lookups follow its roomInCell. OnRoomPlaced watches for the tower
 * spreading sideways and calls ExpandRange, which enlarges the range object and zooms the camera
 * out.
 */
#include "tower/grid_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/event_system.h"
#include "run/game_manager.h"
#include "tower/room.h"
#include "vocab/character_data.h"

namespace game {

namespace {

// Canvas pixels a press may travel and still count as a tap on a cell.
constexpr float kTapSlop = 10;
constexpr float kRangeGrowth = 1.1f;
constexpr float kRangeGrowDuration = 0.25f;

// The world size of the sprite on a freshly built cell template, as it stands on its own: the
// sprite's size through the scales from its object up to the template's root.
engine::Vec2 TemplateSpriteSize(const engine::GameObject& root, bool& found) {
    const engine::SpriteRenderer* sprite = root.GetComponent<engine::SpriteRenderer>();
    if (!sprite) sprite = root.GetComponentInChildren<engine::SpriteRenderer>(true);
    found = sprite != nullptr;
    if (!sprite) return {1, 1};
    engine::Vec2 size{std::fabs(sprite->size.x), std::fabs(sprite->size.y)};
    // Multiplies scales up to and including the root, leaving out whatever the root is parented
    // to. A 2 x 2 sprite on a child scaled 0.5 under a root scaled 1 measures 1 x 1.
    for (const engine::GameObject* o = &sprite->gameObject(); o; o = o->parent()) {
        size.x *= std::fabs(o->transform().localScale.x);
        size.y *= std::fabs(o->transform().localScale.y);
        if (o == &root) break;
    }
    return size;
}

}  // namespace

void GridManager::DestroyCells() {
    for (auto& column : grid)
        for (auto& cell : column)
            if (GridCell* c = cell.Get()) c->scene().Destroy(c->gameObject());
    grid.clear();
}

void GridManager::GenerateGrid() {
    if (!grid.empty()) {
        engine::Log::Warning("GenerateGrid called again: the earlier cells are destroyed");
        DestroyCells();
    }
    engine::Scene& s = scene();
    // The earlier cells are already gone at this point, so a failed check leaves an empty grid and
    // GetCellAt answers null for each position.
    if (!s.catalog().FindTemplate(cellPrefab)) {
        engine::Log::Error("GridManager: no cell template \"{}\"; the tower has no grid", cellPrefab);
        return;
    }
    if (width <= 0 || height <= 0) {
        engine::Log::Error("GridManager: a grid of {} x {} cells cannot be built", width, height);
        return;
    }
    // Only a warning, and the cells are still built. The first room has to go on the foundation,
    // since other cells need an occupied neighbour.
    if (height <= kFoundation.y || width <= kFoundation.x)
        engine::Log::Warning(
            "GridManager: a grid of {} x {} cells has no foundation cell (2, 4); nothing "
            "can be built on it",
            width, height);
    engine::GameObject* parent = gridParent.Get();
    if (!parent) parent = &gameObject();

    grid.assign(static_cast<std::size_t>(width),
                std::vector<engine::Handle<GridCell>>(static_cast<std::size_t>(height)));
    bool measured = false;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            engine::GameObject* object = s.Instantiate(cellPrefab, parent);
            if (!object) return;
            // Measured once, on the first cell, and before Init: AnimateIn sets the root's scale
            // to 0, which would make the measured size 0.
            if (!measured) {
                bool found = false;
                cellSize_ = TemplateSpriteSize(*object, found);
                if (!found)
                    engine::Log::Warning(
                        "GridManager: the cell template \"{}\" has no sprite; cells are 1 x 1", cellPrefab);
                measured = true;
            }
            object->name = "Cell_" + std::to_string(x) + "_" + std::to_string(y);
            // Rows are flipped because y counts downward from the top: with a height of 5, row 0
            // sits 4 cell heights up and row 4 sits at 0.
            object->transform().localPosition = {cellSize_.x * static_cast<float>(x),
                                                 cellSize_.y * static_cast<float>(height - 1 - y), 0};
            GridCell* cell = object->GetComponent<GridCell>();
            if (!cell) {
                engine::Log::Error("GridManager: the cell template \"{}\" has no GridCell; one is added",
                                   cellPrefab);
                cell = &object->AddComponent<GridCell>();
            }
            cell->Init({x, y});
            grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = cell;
        }
    }
    // The new cells' colliders take clicks at their places at once.
    engine::Runtime::Current().physics().SyncTransforms();
}

std::optional<GridManager::WorldBox> GridManager::CellsWorldBox() const {
    std::optional<WorldBox> box;
    // Taken from the measured size, not the current scale, so the box has its full extent even
    // while cells are still growing in.
    const engine::Vec2 half = cellSize_ * 0.5f;
    for (const auto& column : grid)
        for (const auto& handle : column) {
            const GridCell* cell = handle.Get();
            if (!cell) continue;
            const engine::Vec3 at = cell->transform().position();
            const engine::Vec2 low{at.x - half.x, at.y - half.y}, high{at.x + half.x, at.y + half.y};
            // The first live cell starts the box, so no made-up starting corner can stretch it;
            // without live cells the result stays empty.
            if (!box) {
                box = WorldBox{low, high};
                continue;
            }
            box->min = {std::min(box->min.x, low.x), std::min(box->min.y, low.y)};
            box->max = {std::max(box->max.x, high.x), std::max(box->max.y, high.y)};
        }
    return box;
}

GridCell* GridManager::GetCellAt(GridPos pos) const {
    if (pos.x < 0 || pos.y < 0 || pos.x >= width || pos.y >= height) return nullptr;
    const auto x = static_cast<std::size_t>(pos.x), y = static_cast<std::size_t>(pos.y);
    // Checks the built vectors as well, because width and height are separate fields and say
    // nothing about whether GenerateGrid has filled the grid.
    if (x >= grid.size() || y >= grid[x].size()) return nullptr;
    return grid[x][y].Get();
}

Room* GridManager::GetRoomAt(GridPos pos) const {
    const GridCell* cell = GetCellAt(pos);
    return cell ? cell->roomInCell.Get() : nullptr;
}

bool GridManager::IsInsideGrid(GridPos pos) const {
    // The foundation is let in by name, since it may lie below the last building row; other cells
    // need a row number no greater than that limit.
    return GetCellAt(pos) && (pos == kFoundation || pos.y <= kLastBuildingRow);
}

bool GridManager::IsValidPlacement(GridPos pos, RoomType /*type*/) const {
    const GridCell* cell = GetCellAt(pos);
    if (!cell || cell->isOccupied) return false;
    // Accepted before the row limit and the neighbour rule, which the first room could not meet
    // with no other room standing.
    if (pos == kFoundation) return true;
    if (pos.y > kLastBuildingRow) return false;
    const GridPos neighbours[] = {
        {pos.x, pos.y + 1}, {pos.x + 1, pos.y}, {pos.x, pos.y - 1}, {pos.x - 1, pos.y}};
    int free = 0;
    bool touchesRoom = false;
    for (GridPos n : neighbours) {
        const GridCell* other = GetCellAt(n);
        // A neighbour outside the grid counts as free, so cells on the edge can qualify too.
        if (!other || !other->isOccupied)
            ++free;
        else
            touchesRoom = true;
    }
    // Of four neighbours exactly one may be occupied. A room below alone gives 3 free and passes;
    // rooms below and to the left give 2 and fail; none gives 4 but touches nothing and fails.
    return free >= 3 && touchesRoom;
}

void GridManager::ShowValidPlacementCells(bool animate) {
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            GridCell* cell = GetCellAt({x, y});
            if (!cell) continue;
            // Each cell is either highlighted or cleared, so marks from an earlier call do not
            // linger on cells that no longer qualify.
            if (cell->isOccupied)
                cell->ClearHighlight();
            else if (cell->position == kFoundation || IsValidPlacement({x, y}, RoomType::Generic))
                cell->Highlight(true, animate);
            else
                cell->ClearHighlight();
        }
    }
}

void GridManager::ShowValidPlacementCharacters(const std::vector<const CharacterData*>& someCards,
                                               bool isDragging) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    for (const auto& handle : gm->CreatedRooms) {
        Room* room = dynamic_cast<Room*>(handle.Get());
        if (!room || room->isOccupied) continue;
        // Each empty room gets this marker; the second one, below, needs a drag and a card whose
        // hero has this room's type as home.
        room->SetCharacterHighlightVisible(true);
        if (!isDragging) continue;
        for (const CharacterData* hero : someCards)
            if (hero && hero->myRoom == room->roomType) room->ShowCharacterHighlight();
    }
}

void GridManager::ClearAllHighlights() {
    for (auto& column : grid)
        for (auto& cell : column)
            if (GridCell* c = cell.Get()) c->ClearHighlight();
}

void GridManager::OnRoomPlaced(GridPos pos) {
    if (pos.x == centerX) return;
    bool besideCentre = false;
    // Looks at the centre column in the room's own row and the rows next to it: with centerX 2, a
    // room at (1,3) counts if (2,4), (2,2) or (2,3) is occupied. How many columns away the room
    // stands is not tested.
    for (int y : {pos.y + 1, pos.y - 1, pos.y}) {
        const GridCell* c = GetCellAt({centerX, y});
        if (c && c->isOccupied) {
            besideCentre = true;
            break;
        }
    }
    if (!besideCentre) return;
    std::set<int>& side = pos.x < centerX ? expandedLeftCols : expandedRightCols;
    // A column widens the range once, so a second room in it changes nothing. The set's size is
    // therefore the number of widenings on that side, which the next line limits.
    if (side.contains(pos.x)) return;
    if (static_cast<int>(side.size()) >= maxSideExpansionsPerSide) return;
    side.insert(pos.x);
    ExpandRange();
}

void GridManager::ExpandRange() {
    if (engine::GameObject* range = rangeObj.Get()) {
        // Grown from where the last widening was heading, so that two widenings close together
        // (even in one frame) both count.
        engine::TweenManager& tweens = engine::Runtime::Current().tweens();
        // From scale 1 the first call aims at 1.1. A second call during that tween aims at 1.21,
        // where growing the half-finished scale would fall short. With no widening under way, the
        // object's actual scale is the base.
        if (!rangeGrowing_ || !tweens.IsTweening(range)) rangeTarget_ = range->transform().localScale;
        rangeTarget_ = rangeTarget_ * kRangeGrowth;
        rangeGrowing_ = true;
        tweens.KillTweensOf(range);
        tweens.Scale(*range, rangeTarget_, kRangeGrowDuration).SetEase(engine::Ease::OutBack).SetUpdate(true);
    }
    // Runs even without a range object, so the camera follows the tower's width on its own.
    if (increaseZoomOut)
        increaseZoomOut();
    else
        engine::Log::Info("The tower widened; no camera controller to zoom out");
}

GridCell* GridManager::GetHighestRoom() const {
    GridCell* best = nullptr;
    // Starting at minus infinity lets rooms at negative heights win.
    float bestY = -std::numeric_limits<float>::infinity();
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            GridCell* cell = GetCellAt({x, y});
            const Room* room = cell ? cell->roomInCell.Get() : nullptr;
            if (!room) continue;
            const float h = room->transform().position().y;
            // Compares world height, not row number. The strict test keeps the first room met on a
            // tie, which is the one in the lowest column.
            if (h > bestY) {
                bestY = h;
                best = cell;
            }
        }
    }
    return best;
}

bool GridManager::CheckforEmptyRooms() const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    for (const auto& handle : gm->CreatedRooms) {
        const Room* room = dynamic_cast<const Room*>(handle.Get());
        // One empty room settles the answer; entries of CreatedRooms that are not a Room are
        // passed over.
        if (room && !room->isOccupied) return true;
    }
    return false;
}

void GridManager::Update() {
    HandlePointer();
}

void GridManager::HandlePointer() {
    const GameManager* gm = GameManager::Existing();
    if (!gm || !gm->CurrentPlacingCard) return;
    const engine::Input& input = engine::Runtime::Current().input();
    if (!input.pointerReleasedThisFrame()) return;
    const engine::Vec2 travel = input.pointerPosition() - input.pointerPressPosition();
    // Each axis is tested by itself: a travel of (9, 9) is still a tap, while (11, 0) is a drag.
    if (std::fabs(travel.x) > kTapSlop || std::fabs(travel.y) > kTapSlop) return;
    // Judged by where the press began, so a press on a button that is released over the tower does
    // not build.
    if (const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
        events && events->pressStartedOnUI())
        return;
    const engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    const engine::Vec3 world = cam->ScreenToWorld(input.pointerPosition());
    for (auto& column : grid) {
        for (auto& handle : column) {
            GridCell* cell = handle.Get();
            // Cells and colliders that are switched off are passed over, which keeps a tap from
            // reaching a cell whose collider was disabled.
            if (!cell || !cell->isActiveAndEnabled()) continue;
            const engine::BoxCollider2D* collider = cell->clickCollider();
            if (!collider || !collider->isActiveAndEnabled()) continue;
            if (!collider->OverlapPoint({world.x, world.y})) continue;
            cell->OnPointerClick();
            // One release clicks at most one cell, even where colliders overlap; the click has
            // also used up the card.
            return;
        }
    }
}

}  // namespace game
