// The three-card offer drawn offscreen, with a room card held over the tower and the valid cells
// lit. Set GARRIVON_SCENE_OUT to a folder to keep the pictures ("card_select_deal.png" with the
// cards face down, "card_select_drag.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "card_select_support.h"
#include "engine/prefs/preferences.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "support/game_scene_render_test.h"
#include "tower/grid_manager.h"
#include "tower/room_placer.h"

using namespace game;
using namespace card_select_testing;

namespace {

using CardSelectRenderTest = render_testing::GameSceneRenderTest;

TEST_F(CardSelectRenderTest, RoomCardHeldOverTheLitCells) {
    GameManager& gm = *GameManager::Existing();
    GridManager& grid = *GridManager::Existing();
    gm.Init("level1_waves.json");
    Step(5);
    const GameData& data = *GameData::Existing();
    ASSERT_NE(RoomPlacer::Existing()->TryPlaceRoom(*data.GetRoomData(RoomType::Magic), {2, 4}), nullptr);
    ASSERT_NE(RoomPlacer::Existing()->TryPlaceRoom(*data.GetRoomData(RoomType::Bunker), {2, 3}), nullptr);
    OpenOffer(CardType::Room);
    // Mid-deal the cards show their backs.
    StepSeconds(0.7);
    engine::SurfacePtr deal = Frame();
    ASSERT_NE(deal, nullptr);
    Keep("card_select_deal.png");
    for (Card* dealt : Cards()) EXPECT_TRUE(dealt->showingBack());
    StepSeconds(kDealSeconds - 0.7);
    Card* card = FirstCard(true);
    ASSERT_NE(card, nullptr);
    auto step = [this](int n) { Step(n); };
    Drag(rt(), step, ScreenOf(*card),
         ScreenOfWorld(grid.GetCellAt({2, 2})->transform().position() + engine::Vec3{0, 0.6f, 0}), false);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("card_select_drag.png");
    ASSERT_TRUE(card->dragging());
    for (GridPos lit : {GridPos{2, 2}, GridPos{1, 3}, GridPos{3, 3}})
        EXPECT_TRUE(grid.GetCellAt(lit)->highlighted());
    // The lit cells beside the held card are drawn green where they stand, nothing over them.
    for (GridPos lit : {GridPos{1, 3}, GridPos{3, 3}}) {
        const engine::Vec3 at =
            grid.GetCellAt(lit)->transform().position() + engine::Vec3{0, -grid.cellSize().y * 0.3f, 0};
        const render_testing::Rgba seen = Pixel(frame.get(), ScreenOfWorld(at));
        EXPECT_GT(seen.g, seen.r + 30) << "(" << lit.x << ", " << lit.y << ") " << seen;
        EXPECT_GT(seen.g, seen.b + 30) << "(" << lit.x << ", " << lit.y << ") " << seen;
    }
    // The two cards left wait in their slots, face up.
    for (Card* other : Cards()) EXPECT_FALSE(other->showingBack());
}

}  // namespace
