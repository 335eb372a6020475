// The menu drawn offscreen and read by its pixels: the completed island beside the current one is
// in colour and the locked one grey, the start button greys out away from the selected island, and
// a locked bottom-bar button shows its bubble. Set GARRIVON_SCENE_OUT to a folder to keep the
// pictures ("menu_map.png", "menu_locked_bubble.png").
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "menu/bottom_bar_ui.h"
#include "menu/main_ui.h"
#include "menu/snap_to_island.h"
#include "meta/player_data.h"
#include "support/game_scene_render_test.h"
#include "ui/canvas_controller.h"

using namespace game;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

class MenuRenderTest : public render_testing::GameSceneRenderTest {
protected:
    MenuRenderTest() { atMenu = true; }

    static bool Coloured(Rgba c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 50; }
    static bool Grey(Rgba c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 35; }
    static bool Near(Rgba c, engine::Color want, int tolerance) {
        return std::abs(c.r - static_cast<int>(want.r * 255)) <= tolerance &&
               std::abs(c.g - static_cast<int>(want.g * 255)) <= tolerance &&
               std::abs(c.b - static_cast<int>(want.b * 255)) <= tolerance;
    }
};

TEST_F(MenuRenderTest, IslandsShowTheirStateAndALockedButtonItsBubble) {
    PlayerData::Levels::SelectedLevelIdx.Set(3);
    CanvasController::Open(CanvasPanels::Main);
    for (int i = 0; i < 40; ++i) Step();  // the open fade

    engine::SurfacePtr map = Frame();
    ASSERT_NE(map, nullptr);
    Keep("menu_map.png");
    // The neighbours peek in at the edges: the completed island on the left in its colours, the
    // locked one on the right grey.
    const Rgba done = PixelAt(map.get(), 15, 960);
    const Rgba locked = PixelAt(map.get(), 1065, 960);
    EXPECT_TRUE(Coloured(done)) << done;
    EXPECT_GT(done.g, done.r + 30) << "grass: " << done;
    EXPECT_TRUE(Grey(locked)) << locked;
    // The start button of the selected island is green.
    const Rgba start = PixelAt(map.get(), 270, 1600);
    EXPECT_GT(start.g, start.r + 40) << start;

    // Away from the selected island it greys out.
    CanvasController::GetPanel<MainUI>()->snap->SnapTo(4);
    for (int i = 0; i < 10; ++i) Step();
    engine::SurfacePtr away = Frame();
    ASSERT_NE(away, nullptr);
    EXPECT_TRUE(Grey(PixelAt(away.get(), 270, 1600))) << PixelAt(away.get(), 270, 1600);
    // A completed island in focus is in its colours too.
    CanvasController::GetPanel<MainUI>()->snap->SnapTo(2);
    for (int i = 0; i < 10; ++i) Step();
    engine::SurfacePtr completed = Frame();
    ASSERT_NE(completed, nullptr);
    Keep("menu_completed_island.png");
    EXPECT_TRUE(Coloured(PixelAt(completed.get(), 700, 960))) << PixelAt(completed.get(), 700, 960);
    CanvasController::GetPanel<MainUI>()->snap->SnapTo(3);

    // A tap on the locked "Upgrades" button brings up its bubble above it.
    const BottomBarUI& bar = *CanvasController::GetOverlay<BottomBarUI>();
    const engine::Vec2 button = bar.Button(BottomBarButtons::Upgrades)
                                    ->GetComponent<engine::ui::RectTransform>()
                                    ->GetWorldRect()
                                    .center();
    const engine::Vec2 pointer{button.x, 1920 - button.y};
    const Rgba before = PixelAt(Frame().get(), static_cast<int>(pointer.x) + 175, 1625);
    rt().input().InjectPointer(engine::PointerAction::Down, pointer);
    Step();
    rt().input().InjectPointer(engine::PointerAction::Up, pointer);
    for (int i = 0; i < 20; ++i) Step();
    engine::SurfacePtr bubble = Frame();
    ASSERT_NE(bubble, nullptr);
    Keep("menu_locked_bubble.png");
    const Rgba face = PixelAt(bubble.get(), static_cast<int>(pointer.x) + 175, 1625);
    EXPECT_TRUE(Near(face, engine::Color::FromHex(0x2a3c66), 14)) << before << " -> " << face;
}

}  // namespace
