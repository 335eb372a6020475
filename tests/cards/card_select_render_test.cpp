// The three-card offer drawn offscreen, with a room card held over the tower and the valid cells
// lit. Set GARRIVON_SCENE_OUT to a folder to keep the pictures ("card_select_deal.png" with the
// cards face down, "card_select_drag.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "card_select_support.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_fixture.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "tower/grid_manager.h"
#include "tower/room_placer.h"

using namespace game;
using namespace card_select_testing;

namespace {

class CardSelectRenderTest : public render_testing::RenderTest {
protected:
    void SetUp() override {
        saved_ = GameManager::seams;
        GameManager::seams = {};
        SetLaunchLevel({});
        RenderTest::SetUp();
        if (IsSkipped()) return;
        RegisterContent(rt());
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        scene().Load(kMainSceneName);
        Step();
    }
    void TearDown() override {
        RenderTest::TearDown();
        GameManager::seams = saved_;
    }

private:
    RunSeams saved_;
};

TEST_F(CardSelectRenderTest, RoomCardHeldOverTheLitCells) {
    GameManager& gm = *GameManager::Existing();
    GridManager& grid = *GridManager::Existing();
    gm.Init("level1_waves.json");
    Step(5);
    const GameData& data = *GameData::Existing();
    ASSERT_NE(RoomPlacer::Existing()->TryPlaceRoom(*data.GetRoomData(RoomType::Magic), {2, 4}), nullptr);
    ASSERT_NE(RoomPlacer::Existing()->TryPlaceRoom(*data.GetRoomData(RoomType::Bunker), {2, 3}), nullptr);
    OpenOffer(kCardTypeRoom);
    // Mid-deal the cards show their backs.
    StepSeconds(0.7);
    engine::SurfacePtr deal = Frame();
    ASSERT_NE(deal, nullptr);
    if (const char* out = std::getenv("GARRIVON_SCENE_OUT"))
        renderer().SavePng(std::string(out) + "/card_select_deal.png");
    for (Card* dealt : Cards()) EXPECT_TRUE(dealt->showingBack());
    StepSeconds(kDealSeconds - 0.7);
    Card* card = FirstCard(true);
    ASSERT_NE(card, nullptr);
    auto step = [this](int n) { Step(n); };
    Drag(rt(), step, ScreenOf(*card),
         ScreenOfWorld(grid.GetCellAt({2, 2})->transform().position() + engine::Vec3{0, 0.6f, 0}), false);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_SCENE_OUT"))
        renderer().SavePng(std::string(out) + "/card_select_drag.png");
    ASSERT_TRUE(card->dragging());
    for (GridPos lit : {GridPos{2, 2}, GridPos{1, 3}, GridPos{3, 3}})
        EXPECT_TRUE(grid.GetCellAt(lit)->highlighted());
    // The two cards left wait in their slots, face up.
    for (Card* other : Cards()) EXPECT_FALSE(other->showingBack());
}

}  // namespace
