// The tower grid: its cells and pitch, the building rule, widening, the highest room, empty rooms
// and the placement previews.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "tower/room_templates.h"
#include "tower/tower_fixture.h"
#include "vocab/battlefield_layout.h"
#include "vocab/character_data.h"

using namespace game;
using tower_testing::Cells;

namespace {

// Checks the tower grid's rules against the loaded game scene, mostly by building rooms through
// the placer and comparing the resulting sets of cells. Cells are addressed as (column, row) with
// row 0 at the top, and the foundation is (2,4). Several tests generate the grid again or reload
// the scene to start from an empty tower, because rooms, widened columns and highlights otherwise
// build up from one step to the next. Tests that stop the time scale show that an animation runs
// on real time.
class GridTest : public tower_testing::TowerTest {};

std::string Describe(const Cells& cells) {
    std::string s;
    // The set is sorted by column and then row, so {2,4} and {1,3} read "(1,3) (2,4) " whatever
    // order they were added in.
    for (auto [x, y] : cells) s += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    return s;
}

TEST_F(GridTest, GenerateGridLaysOutTheCellsFromTheTopRowDownAtTheSpritePitch) {
    ASSERT_EQ(grid().grid.size(), 5u);
    EXPECT_FLOAT_EQ(grid().cellSize().x, kCellSize);
    EXPECT_FLOAT_EQ(grid().cellSize().y, kCellSize);
    for (int x = 0; x < 5; ++x) {
        ASSERT_EQ(grid().grid[x].size(), 5u);
        for (int y = 0; y < 5; ++y) {
            const GridCell* cell = grid().GetCellAt({x, y});
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->position, (GridPos{x, y}));
            EXPECT_FALSE(cell->isOccupied);
            EXPECT_FALSE(cell->highlighted());
            const engine::Vec3 local = cell->transform().localPosition;
            EXPECT_FLOAT_EQ(local.x, kCellSize * x);
            // Rows count downwards while the local y axis points up, hence 4 - y. Cell (3,1) lies
            // 3 pitches right and 3 pitches up from the grid's origin, and row 4 lies at height 0.
            EXPECT_FLOAT_EQ(local.y, kCellSize * (4 - y));
        }
    }
    // The centre column stands on the castle's axis, the foundation row at its foot.
    const engine::Vec3 foundation = grid().GetCellAt({2, 4})->transform().position();
    EXPECT_NEAR(foundation.x, 0, 1e-4);
    EXPECT_GT(foundation.y, layout::kTowerTarget.y);
    EXPECT_LT(foundation.y, layout::kTowerTarget.y + kCellSize);
}

TEST_F(GridTest, LookupsAnswerNoneOutsideTheGridAndForFreeCells) {
    const GridPos outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 5}, {7, 7}};
    for (GridPos p : outside) {
        EXPECT_EQ(grid().GetCellAt(p), nullptr);
        EXPECT_EQ(grid().GetRoomAt(p), nullptr);
        EXPECT_FALSE(grid().IsInsideGrid(p));
        EXPECT_FALSE(grid().IsValidPlacement(p, RoomType::Magic));
    }
    // The foundation is inside the grid but still free, so a null room alone does not tell a free
    // cell from a position outside.
    EXPECT_EQ(grid().GetRoomAt({2, 4}), nullptr);
    // The building area: rows 0 to 3 and the foundation cell only.
    EXPECT_TRUE(grid().IsInsideGrid({2, 4}));
    EXPECT_TRUE(grid().IsInsideGrid({0, 0}));
    EXPECT_TRUE(grid().IsInsideGrid({4, 3}));
    // Cells (1,4) and (3,4) do exist, as GetCellAt shows after generation, yet they are not part
    // of the building area. Finding a cell is therefore no proof that it may be built on.
    EXPECT_FALSE(grid().IsInsideGrid({1, 4}));
    EXPECT_FALSE(grid().IsInsideGrid({3, 4}));
}

TEST_F(GridTest, ThePitchComesFromTheTemplateSpriteThroughItsScales) {
    rt().catalog().RegisterTemplate("BigCell", [](engine::GameObject& root) {
        // A 0.5 by 0.5 sprite scaled by 2 and 3 gives a pitch of 1.0 by 1.5. Cell (3,0) then sits
        // at x = 3 * 1.0 = 3 and y = 4 * 1.5 = 6.
        root.transform().localScale = {2, 3, 1};
        root.AddComponent<engine::SpriteRenderer>("tower_outline", engine::Vec2{0.5f, 0.5f});
        root.AddComponent<GridCell>();
    });
    grid().cellPrefab = "BigCell";
    grid().GenerateGrid();
    Step();
    EXPECT_FLOAT_EQ(grid().cellSize().x, 1.0f);
    EXPECT_FLOAT_EQ(grid().cellSize().y, 1.5f);
    EXPECT_FLOAT_EQ(grid().GetCellAt({3, 0})->transform().localPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(grid().GetCellAt({3, 0})->transform().localPosition.y, 6.0f);
    // The earlier cells are gone: one set of cells only.
    EXPECT_EQ(scene().FindObjectsOfType<GridCell>(true).size(), 25u);
}

TEST_F(GridTest, AMissingCellTemplateIsReportedAndLeavesNoGrid) {
    engine::LogCapture log;
    grid().cellPrefab = "NoSuchCell";
    // Set-up has already generated a working grid, so the null lookups below also show that a
    // failed generation drops the old cells instead of keeping them in use.
    grid().GenerateGrid();
    EXPECT_TRUE(log.Contains("NoSuchCell", engine::LogLevel::Error));
    EXPECT_EQ(grid().GetCellAt({2, 4}), nullptr);
    EXPECT_FALSE(grid().IsValidPlacement({2, 4}, RoomType::Magic));
}

TEST_F(GridTest, TheRunStartGeneratesTheGridThroughTheRunSeam) {
    ASSERT_TRUE(GameManager::seams.tower);
    // The room is built first so that the free foundation cell afterwards proves a new grid was
    // made, not just that one was there.
    Build({{2, 4}});
    GameManager::seams.tower->GenerateGrid();
    Step();
    ASSERT_NE(grid().GetCellAt({2, 4}), nullptr);
    EXPECT_FALSE(grid().GetCellAt({2, 4})->isOccupied);
}

// ---- the building rule ----

struct RuleCase {
    const char* name;
    std::vector<std::pair<int, int>> built;  // in building order
    Cells valid;                             // every valid target afterwards
};

// A cell is valid when exactly one of its four side neighbours holds a room; the foundation of an
// empty tower is the exception. In the corner case (2,2) touches both (2,3) and (1,2), so it drops
// out, while (0,2) touches only (1,2) and stays.
TEST_F(GridTest, BuildingRuleAcceptsExactlyTheCellsTouchingOneRoom) {
    const RuleCase cases[] = {
        {"empty tower", {}, {{2, 4}}},
        {"foundation only", {{2, 4}}, {{2, 3}}},
        {"foundation and one above", {{2, 4}, {2, 3}}, {{2, 2}, {1, 3}, {3, 3}}},
        {"an arm to the left", {{2, 4}, {2, 3}, {1, 3}}, {{2, 2}, {1, 2}, {0, 3}, {3, 3}}},
        {"a corner closes (2,2)", {{2, 4}, {2, 3}, {1, 3}, {1, 2}}, {{0, 3}, {0, 2}, {1, 1}, {3, 3}}},
        {"a column to the top",
         {{2, 4}, {2, 3}, {2, 2}, {2, 1}, {2, 0}},
         {{1, 3}, {3, 3}, {1, 2}, {3, 2}, {1, 1}, {3, 1}, {1, 0}, {3, 0}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Generating again clears the rooms of the previous case, so each row starts from an empty
        // tower.
        grid().GenerateGrid();
        Step();
        // The listed rooms go through the same rule, so a case's building order must itself be
        // valid at every step.
        for (auto [x, y] : c.built)
            ASSERT_NE(placer().TryPlaceRoom(Data(), {x, y}), nullptr) << x << "," << y;
        const Cells valid = ValidCells();
        EXPECT_EQ(valid, c.valid) << Describe(valid);
        // Every room type follows the same rule.
        for (int t = 0; t < 6; ++t) EXPECT_EQ(ValidCells(static_cast<RoomType>(t)), c.valid) << t;
    }
}

TEST_F(GridTest, RowFourAdmitsOnlyTheFoundationEvenBesideARoom) {
    Build({{2, 4}});
    // This cell touches exactly one room, the foundation, and would pass the neighbour rule; it is
    // refused because of its row.
    EXPECT_FALSE(grid().IsValidPlacement({1, 4}, RoomType::Bunker));
    EXPECT_FALSE(grid().IsValidPlacement({3, 4}, RoomType::Bunker));
    EXPECT_EQ(placer().TryPlaceRoom(Data(), {1, 4}), nullptr);
    EXPECT_FALSE(grid().IsValidPlacement({2, 4}, RoomType::Magic)) << "occupied";
}

// ---- widening ----

struct WidenCase {
    const char* name;
    // Set before the grid is generated. The foundation stays in column 2 even at width 7, which
    // leaves columns 3 to 6 on the right and makes a third right column possible.
    int width;
    std::vector<std::pair<int, int>> built;
    // Column indices expected to have been counted as widened, not numbers of columns.
    std::set<int> left, right;
    int zooms;
};

// A column counts once, when a room in it stands near enough to a centre room. In the far case
// (3,3) counts column 3, but (4,1) is two rows above the highest centre room at (2,3), so column 4
// stays uncounted. At width 7, columns 3 and 4 use up the right side's two and column 5 adds
// nothing.
TEST_F(GridTest, SideRoomsNextToTheCentreColumnWidenTheViewOncePerColumnAtMostTwicePerSide) {
    const WidenCase cases[] = {
        {"centre column only", 5, {{2, 4}, {2, 3}, {2, 2}}, {}, {}, 0},
        {"one left column", 5, {{2, 4}, {2, 3}, {1, 3}}, {1}, {}, 1},
        {"both left columns", 5, {{2, 4}, {2, 3}, {1, 3}, {0, 3}}, {0, 1}, {}, 2},
        {"a room one row above the centre", 5, {{2, 4}, {2, 3}, {3, 3}, {3, 2}}, {}, {3}, 1},
        {"far from every centre room", 5, {{2, 4}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {4, 1}}, {}, {3}, 1},
        {"a third right column is not counted", 7, {{2, 4}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, {}, {3, 4}, 2},
    };
    int zooms = 0;
    GridManager::increaseZoomOut = [&] { ++zooms; };
    for (const WidenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is loaded anew so that no widened column carries over between cases. The
        // energy given in set-up went to the earlier scene's manager, so it is given again.
        LoadMainScene();
        gm().CurrentEnergy = 1000000;
        grid().width = c.width;
        grid().GenerateGrid();
        Step();
        // Reset after the grid is ready, so that the count covers the building steps alone.
        zooms = 0;
        for (auto [x, y] : c.built)
            ASSERT_NE(placer().TryPlaceRoom(Data(), {x, y}), nullptr) << x << "," << y;
        EXPECT_EQ(grid().expandedLeftCols, c.left);
        EXPECT_EQ(grid().expandedRightCols, c.right);
        EXPECT_EQ(zooms, c.zooms);
    }
    // The callback is static and refers to the local counter, so it is cleared before that counter
    // goes out of scope.
    GridManager::increaseZoomOut = {};
}

TEST_F(GridTest, EachWideningGrowsTheRangeByATenthEvenWhileTimeStandsStill) {
    engine::GameObject& range = *grid().rangeObj;
    const float start = range.transform().localScale.x;
    rt().time().SetTimeScale(0);
    // Columns 1 and 3 each widen the view once, so the range grows by 1.1 * 1.1 = 1.21 in all; a
    // start of 2 would end at 2.42.
    Build({{2, 4}, {2, 3}, {1, 3}, {3, 3}});
    StepSeconds(1);
    EXPECT_NEAR(range.transform().localScale.x, start * 1.1f * 1.1f, 1e-3);
    // The y scale is compared with the starting x scale, so the range has to begin evenly scaled.
    EXPECT_NEAR(range.transform().localScale.y, start * 1.1f * 1.1f, 1e-3);
}

// ---- highest room, empty rooms ----

TEST_F(GridTest, HighestRoomIsTheTopmostAndTheLowestColumnOnTies) {
    EXPECT_EQ(grid().GetHighestRoom(), nullptr);
    Build({{2, 4}});
    EXPECT_EQ(grid().GetHighestRoom(), grid().GetCellAt({2, 4}));
    // Column 1 is built last and still wins the tie below, so the answer depends on the column and
    // not on building order.
    Build({{2, 3}, {3, 3}, {1, 3}});
    // Three rooms in row 3 at one height: the lowest column index wins.
    EXPECT_EQ(grid().GetHighestRoom(), grid().GetCellAt({1, 3}));
    Build({{3, 2}});
    EXPECT_EQ(grid().GetHighestRoom(), grid().GetCellAt({3, 2}));
}

TEST_F(GridTest, EmptyRoomsAreRoomsOfTheRunWithoutAHero) {
    // With no rooms at all the answer is false: an empty tower has no room waiting for a hero.
    EXPECT_FALSE(grid().CheckforEmptyRooms());
    Build({{2, 4}, {2, 3}});
    EXPECT_TRUE(grid().CheckforEmptyRooms());
    // This flag belongs to the room and means a hero is in it. The cell has a flag of the same
    // name that means a room has been built there, so the two must not be swapped.
    grid().GetRoomAt({2, 4})->isOccupied = true;
    EXPECT_TRUE(grid().CheckforEmptyRooms());
    grid().GetRoomAt({2, 3})->isOccupied = true;
    EXPECT_FALSE(grid().CheckforEmptyRooms());
}

// ---- previews ----

Cells Highlighted(GridManager& g) {
    Cells out;
    for (int x = 0; x < g.width; ++x)
        for (int y = 0; y < g.height; ++y)
            if (g.GetCellAt({x, y})->highlighted()) out.insert({x, y});
    return out;
}

TEST_F(GridTest, ValidCellsAreHighlightedAndTheRestCleared) {
    grid().ShowValidPlacementCells(false);
    EXPECT_EQ(Highlighted(grid()), (Cells{{2, 4}}));
    Build({{2, 4}, {2, 3}});
    EXPECT_TRUE(Highlighted(grid()).empty()) << "building clears the previews";
    grid().ShowValidPlacementCells(true);
    EXPECT_EQ(Highlighted(grid()), (Cells{{2, 2}, {1, 3}, {3, 3}}));
    // Animated: the highlighted cells pop in from nothing, at full highlight alpha.
    GridCell& cell = *grid().GetCellAt({2, 2});
    // Read before a step has passed, so the starting scale of 0 is seen. Half a second later it is
    // 1 although the time scale is 0, so the animation ignores the game's pause.
    EXPECT_FLOAT_EQ(cell.transform().localScale.x, 0);
    EXPECT_FLOAT_EQ(cell.backgroundImage->color().a, 1);
    rt().time().SetTimeScale(0);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(cell.transform().localScale.x, 1);
    grid().ClearAllHighlights();
    EXPECT_TRUE(Highlighted(grid()).empty());
}

TEST_F(GridTest, HeroPreviewMarksEmptyRoomsAndLightsThoseOfTheDraggedHeroes) {
    Build({{2, 4}}, RoomType::Magic);
    Build({{2, 3}}, RoomType::Arena);
    Build({{1, 3}}, RoomType::Magic);
    Room& magic = *grid().GetRoomAt({2, 4});
    Room& arena = *grid().GetRoomAt({2, 3});
    Room& taken = *grid().GetRoomAt({1, 3});
    // The flag is set by hand, which spares spawning a hero. This room shares the wizard's type,
    // so being taken is the one reason it stays dark below.
    taken.isOccupied = true;
    CharacterData wizard;
    wizard.myRoom = RoomType::Magic;
    // The null entry stands for a card without a hero; the preview has to pass over it and still
    // handle the wizard.
    const std::vector<const CharacterData*> cards{&wizard, nullptr};

    // The second argument says whether a drag is under way. Without one, empty rooms of both types
    // get their marker but none lights up; with one, the room matching a card's type lights up
    // too.
    grid().ShowValidPlacementCharacters(cards, false);
    EXPECT_TRUE(magic.characterHighlightVisible());
    EXPECT_TRUE(arena.characterHighlightVisible());
    EXPECT_FALSE(taken.characterHighlightVisible());
    EXPECT_FALSE(magic.CharRoomHighlight->shown()) << "not dragging";

    grid().ShowValidPlacementCharacters(cards, true);
    EXPECT_TRUE(magic.CharRoomHighlight->shown());
    EXPECT_FALSE(arena.CharRoomHighlight->shown());
    EXPECT_FALSE(taken.CharRoomHighlight->shown());
    // Lit in the room type's colour, fading in and out over each mote's life.
    const engine::ParticleSystem& ps = *magic.CharRoomHighlight->highlightPS.front();
    EXPECT_TRUE(ps.colorOverLifetimeEnabled);
    // Sampled at a tenth of the mote's life, not halfway. By then it has the full type colour and
    // an alpha of 0.5, while both ends of the life are at alpha 0.
    const engine::Color mid = ps.colorOverLifetime.Evaluate(0.1f);
    const engine::Color purple = RoomTypeColor(RoomType::Magic);
    EXPECT_NEAR(mid.r, purple.r, 1e-4);
    EXPECT_NEAR(mid.b, purple.b, 1e-4);
    EXPECT_NEAR(mid.a, 0.5f, 1e-4);
    EXPECT_NEAR(ps.colorOverLifetime.Evaluate(0).a, 0, 1e-4);
    EXPECT_NEAR(ps.colorOverLifetime.Evaluate(1).a, 0, 1e-4);

    grid().ClearAllHighlights();
    EXPECT_FALSE(magic.characterHighlightVisible());
    EXPECT_FALSE(arena.characterHighlightVisible());
    EXPECT_FALSE(magic.CharRoomHighlight->shown());
}

}  // namespace
