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
    const engine::Vec3 target = grid.GetCellAt({2, 1})->transform().position() + engine::Vec3{0.2f, -0.2f, 0};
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
    // A built room's stone block edge is stone grey (no colour dominates strongly).
    const Rgba stone =
        PixelOf(frame.get(), grid.GetCellAt({3, 3})->transform().position() + engine::Vec3{0, 0.6f, 0});
    EXPECT_LT(std::abs(stone.r - stone.b), 90) << stone;
}

}  // namespace
