// The tower drawn offscreen: rooms on the castle as stone blocks with their pictures, the valid
// build targets glowing green and a room marked for a hero in gold. Set GARRIVON_SCENE_OUT to a
// folder to keep the picture ("tower_rooms.png").
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"
#include "support/game_scene_render_test.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "tower/room_placer.h"
#include "vocab/character_data.h"

using namespace game;
using render_testing::Rgba;

namespace {

class TowerRenderTest : public render_testing::GameSceneRenderTest {
protected:
    Rgba PixelOf(SDL_Surface* s, engine::Vec3 world) {
        const engine::Vec2 p = engine::Camera::Main()->WorldToScreen(world);
        return render_testing::PixelAt(s, engine::RoundToInt(p.x), engine::RoundToInt(p.y));
    }
};

RoomData DataOf(RoomType type, const char* sprite) {
    RoomData d;
    d.roomType = type;
    d.roomSprite = sprite;
    d.energyCost = 10;
    d.roomPrefab = "Rooms/" + std::string(ToString(type));
    return d;
}

TEST_F(TowerRenderTest, RoomsStandOnTheCastleAndValidCellsGlowGreen) {
    GameManager& gm = *GameManager::Existing();
    GridManager& grid = *GridManager::Existing();
    RoomPlacer& placer = *RoomPlacer::Existing();
    gm.CurrentEnergy = 100000;
    grid.GenerateGrid();
    Step(30);
    ASSERT_NE(placer.TryPlaceRoom(DataOf(RoomType::Magic, "room_magic"), {2, 4}), nullptr);
    ASSERT_NE(placer.TryPlaceRoom(DataOf(RoomType::Arena, "room_arena"), {2, 3}), nullptr);
    ASSERT_NE(placer.TryPlaceRoom(DataOf(RoomType::TechCore, "room_techcore"), {1, 3}), nullptr);
    ASSERT_NE(placer.TryPlaceRoom(DataOf(RoomType::Blood, "room_blood"), {3, 3}), nullptr);
    ASSERT_NE(placer.TryPlaceRoom(DataOf(RoomType::Bunker, "room_bunker"), {2, 2}), nullptr);
    Step(40);
    const engine::Vec3 target =
        grid.GetCellAt({2, 1})->transform().position() + engine::Vec3{-0.35f, -0.2f, 0};
    engine::SurfacePtr before = Frame();
    ASSERT_NE(before, nullptr);
    const Rgba unlit = PixelOf(before.get(), target);

    grid.ShowValidPlacementCells(false);
    CharacterData hero;
    hero.myRoom = RoomType::Magic;
    grid.ShowValidPlacementCharacters({&hero}, true);
    Step(40);

    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_SCENE_OUT"))
        renderer().SavePng(std::string(out) + "/tower_rooms.png");

    // The valid target above the top room turns green once highlighted.
    const Rgba lit = PixelOf(frame.get(), target);
    EXPECT_GT(lit.g, lit.r + 30) << lit;
    EXPECT_GT(lit.g - lit.r, unlit.g - unlit.r + 20) << unlit << " -> " << lit;
    // A built room's wall, between its window and its edge, is stone grey (no colour dominates).
    const Rgba stone = PixelOf(frame.get(), grid.GetCellAt({3, 3})->transform().position() +
                                                engine::Vec3{grid.cellSize().x * 0.4f, 0, 0});
    EXPECT_LT(std::abs(stone.r - stone.b), 90) << stone;
}

// A built room is a storey of the tower: stone walls over the whole cell and, on the top room of a
// stack, a red roof; nothing like the green of a lit cell. Set GARRIVON_SCENE_OUT to keep
// "tower_built.png".
TEST_F(TowerRenderTest, ABuiltRoomLooksBuiltAndTheTopRoomOfAStackWearsTheRoof) {
    GameManager& gm = *GameManager::Existing();
    GridManager& grid = *GridManager::Existing();
    RoomPlacer& placer = *RoomPlacer::Existing();
    gm.CurrentEnergy = 100000;
    grid.GenerateGrid();
    Step(30);
    Room* foundation = placer.TryPlaceRoom(DataOf(RoomType::Magic, "room_magic"), {2, 4});
    ASSERT_NE(foundation, nullptr);
    EXPECT_TRUE(foundation->roofShown()) << "alone, it is the top of its stack";
    Room* upper = placer.TryPlaceRoom(DataOf(RoomType::Bunker, "room_bunker"), {2, 3});
    Room* side = placer.TryPlaceRoom(DataOf(RoomType::Arena, "room_arena"), {1, 3});
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(foundation->roofShown()) << "a room built on top takes its roof";
    EXPECT_TRUE(upper->roofShown());
    EXPECT_TRUE(side->roofShown());
    grid.ShowValidPlacementCells(false);
    Step(40);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("tower_built.png");

    const float cell = grid.cellSize().y;
    auto cellAt = [&](GridPos p) { return grid.GetCellAt(p)->transform().position(); };
    for (GridPos top : {GridPos{2, 3}, GridPos{1, 3}}) {
        SCOPED_TRACE(testing::Message() << "roof over (" << top.x << ", " << top.y << ")");
        const Rgba roof = PixelOf(frame.get(), cellAt(top) + engine::Vec3{0, cell * 0.45f, 0});
        EXPECT_GT(roof.r, roof.g + 60) << roof;
        EXPECT_GT(roof.r, roof.b + 60) << roof;
    }
    // Where the foundation's roof would be, the room on top shows its stone walls.
    const Rgba covered = PixelOf(frame.get(), cellAt({2, 4}) + engine::Vec3{-cell * 0.4f, cell * 0.62f, 0});
    EXPECT_LT(covered.r, covered.g + 60) << covered;
    // A room's wall corner is stone; a lit cell is green.
    const Rgba wall = PixelOf(frame.get(), cellAt({1, 3}) + engine::Vec3{-cell * 0.45f, -cell * 0.45f, 0});
    const Rgba lit = PixelOf(frame.get(), cellAt({1, 2}) + engine::Vec3{cell * 0.3f, cell * 0.3f, 0});
    EXPECT_GT(lit.g, lit.r + 30) << lit;
    EXPECT_LT(std::abs(wall.g - wall.r), 40) << wall;
    EXPECT_LT(std::abs(wall.g - wall.b), 40) << wall;
}

}  // namespace
