#pragma once
// GridManager: the tower grid and its building rule (a scene singleton).
//
// The grid is width x height cells, indexed [x][y]; row 0 is the top row and rows grow
// downwards. Cell (x, y) sits at local position (x * cell width, (height - 1 - y) * cell height)
// under gridParent, the cell size being the world size of the sprite on the cell template. Column 2
// is the centre column; (2, 4) is the foundation cell and rows 0 to 3 are the building rows.
//
// Building rule: a free cell is a valid build target when it is the foundation cell, or when it
// lies in rows 0 to 3 and exactly one of its four orthogonal neighbours holds a room. The tower so
// grows as a tree of rooms from the foundation, whatever the room type.
//
// Widening: the first time a room is built in a side column level with, or one row from, a room of
// the centre column, the view widens once (at most twice per side): rangeObj grows by 10 % and the
// camera is asked to zoom out one step through increaseZoomOut.
//
// Pointer clicks: each frame with a card being placed (GameManager::CurrentPlacingCard), a tap that
// did not start on the UI is turned into a world point through the main camera; the cell whose
// click collider holds it receives GridCell::OnPointerClick.
//
// The grid lives for one run (one scene). Game thread only.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "framework/singleton.h"
#include "tower/grid_cell.h"
#include "vocab/shared_types.h"

namespace game {

struct CharacterData;
class Room;

class GridManager : public framework::Singleton<GridManager> {
public:
    static constexpr int centerX = 2;
    static constexpr int maxSideExpansionsPerSide = 2;
    // The foundation cell, and the lowest building row.
    static constexpr GridPos kFoundation{2, 4};
    static constexpr int kLastBuildingRow = 3;

    // Asks the camera to zoom out one step when the tower widens. Empty: only an info line.
    inline static std::function<void()> increaseZoomOut;

    // ---- authored ----
    int width = 5;
    // Must be at least 5, so that the foundation row exists (GenerateGrid warns otherwise).
    int height = 5;
    std::string cellPrefab = "GridCell";  // Catalog template with a SpriteRenderer and a GridCell
    engine::Handle<engine::GameObject> gridParent;
    engine::Handle<engine::GameObject> rangeObj;  // optional; enlarged at each widening

    // ---- state ----
    std::vector<std::vector<engine::Handle<GridCell>>> grid;  // [x][y], made by GenerateGrid
    std::set<int> expandedLeftCols;
    std::set<int> expandedRightCols;

    // Creates the cells (destroying those of an earlier call). A missing template logs an error
    // and leaves the grid empty; a template without a sprite gives a 1 x 1 pitch with a warning.
    void GenerateGrid();
    // The pitch measured by the last GenerateGrid (world units at the grid parent's scale 1).
    engine::Vec2 cellSize() const { return cellSize_; }

    // The world box the cells' squares cover; none before GenerateGrid.
    struct WorldBox {
        engine::Vec2 min, max;
    };
    std::optional<WorldBox> CellsWorldBox() const;

    // Null outside the grid.
    GridCell* GetCellAt(GridPos pos) const;
    // The room on the cell; null for a free cell or outside the grid.
    Room* GetRoomAt(GridPos pos) const;
    // The cell exists and is the foundation cell or lies in the building rows.
    bool IsInsideGrid(GridPos pos) const;
    // The building rule (see above); the room type does not enter it.
    bool IsValidPlacement(GridPos pos, RoomType type) const;

    // Highlights every valid build target and clears every other cell, column by column.
    void ShowValidPlacementCells(bool animate);
    // Shows the CharacterHighlight of every run room without a hero; while dragging, lights such
    // a room once per hero card (its hero data) whose home room is the room's type. Null entries
    // (cards without hero data) are skipped.
    void ShowValidPlacementCharacters(const std::vector<const CharacterData*>& someCards, bool isDragging);
    void ClearAllHighlights();

    // Called after a room was built: widens the view when the tower first grows into a side column.
    void OnRoomPlaced(GridPos pos);
    void ExpandRange();

    // The cell whose room stands highest in the world; the first in scan order (x, then y,
    // ascending) on ties; null while no room is built.
    GridCell* GetHighestRoom() const;
    // True when a room of the run (GameManager::CreatedRooms) has no hero yet.
    bool CheckforEmptyRooms() const;

    void Update() override;

private:
    void DestroyCells();
    void HandlePointer();

    engine::Vec2 cellSize_{1, 1};
    engine::Vec3 rangeTarget_{1, 1, 1};  // the scale the range is growing to
    bool rangeGrowing_ = false;
};

}  // namespace game
