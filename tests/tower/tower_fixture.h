#pragma once
// The game scene in the menu (nothing starts by itself) with a freshly generated tower grid, and
// helpers to build rooms through the real placement path.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "engine/prefs/preferences.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "support/leave_menu.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "tower/room_placer.h"

namespace tower_testing {

using Cells = std::set<std::pair<int, int>>;

class TowerTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
        testing_support::LeaveMenu();
        gm().CurrentEnergy = 1000000;
        grid().GenerateGrid();
    }

    game::GameManager& gm() { return *game::GameManager::Existing(); }
    game::GridManager& grid() { return *game::GridManager::Existing(); }
    game::RoomPlacer& placer() { return *game::RoomPlacer::Existing(); }

    static game::RoomData Data(game::RoomType type = game::RoomType::Magic, int cost = 10) {
        game::RoomData d;
        d.roomType = type;
        d.Name = "Test room";
        d.roomSprite = "room_magic";
        d.energyCost = cost;
        d.roomPrefab = "Rooms/" + std::string(game::ToString(type));
        return d;
    }

    // Builds rooms in the given order; each must be accepted.
    void Build(std::initializer_list<std::pair<int, int>> cells,
               game::RoomType type = game::RoomType::Magic) {
        for (auto [x, y] : cells)
            ASSERT_NE(placer().TryPlaceRoom(Data(type), {x, y}), nullptr) << "(" << x << ", " << y << ")";
    }

    // Every cell of the grid for which IsValidPlacement holds.
    Cells ValidCells(game::RoomType type = game::RoomType::Magic) {
        Cells out;
        for (int x = 0; x < grid().width; ++x)
            for (int y = 0; y < grid().height; ++y)
                if (grid().IsValidPlacement({x, y}, type)) out.insert({x, y});
        return out;
    }
};

}  // namespace tower_testing
