// The tower while the three-card hand is open: framed above the hand's banner, below the HUD's top
// bar, with cells big enough to aim a card at, wherever the camera stood when the hand opened; and
// the battle view given back when the hand closes.
#include <gtest/gtest.h>

#include "camera/camera_controller.h"
#include "card_select_support.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

using namespace game;
using namespace card_select_testing;

namespace {

// A cell must be at least this many canvas pixels across: 70 px in the 540 x 960 window.
constexpr float kFingerSized = 140;

struct StartView {
    const char* name;
    float y, size;  // where the camera stood when the hand opened
};

class CardSelectFramingTest : public CardSelectTest {
protected:
    // The cell's square on screen, canvas pixels with y up.
    engine::ui::Rect CellOnScreen(int x, int y) {
        const engine::Vec3 at = grid().GetCellAt({x, y})->transform().position();
        const engine::Vec2 half = grid().cellSize() * 0.5f;
        const engine::Camera& cam = *engine::Camera::Main();
        const engine::Vec2 low = cam.WorldToScreen({at.x - half.x, at.y - half.y, 0});
        const engine::Vec2 high = cam.WorldToScreen({at.x + half.x, at.y + half.y, 0});
        const float h = engine::ui::Canvas::kReferenceSize.y;
        return {{low.x, h - low.y}, {high.x, h - high.y}};
    }
    float BannerTop() { return Popup()->bannerObj->GetWorldRect().max.y; }
};

TEST_F(CardSelectFramingTest, TheTowerFillsTheBandAboveTheBannerWithFingerSizedCells) {
    engine::Camera& cam = *engine::Camera::Main();
    CameraController& controller = *CameraController::Existing();
    const StartView starts[] = {
        {"as the battle leaves it", cam.transform().position().y, cam.orthographicSize},
        {"raised by a swipe offer's card framing", 31.8f, 12},
        {"zoomed out by two widenings", 26, 12.4f},
    };
    for (const StartView& start : starts) {
        SCOPED_TRACE(start.name);
        engine::Vec3 at = cam.transform().position();
        at.y = start.y;
        cam.transform().SetPosition(at);
        cam.orthographicSize = start.size;
        Deal(CardType::Room);
        ASSERT_TRUE(controller.IsZoomedIn);
        const float bandTop = controller.placementBand.top * engine::ui::Canvas::kReferenceSize.y;
        for (int x = 0; x < grid().width; ++x)
            for (int y = 0; y < grid().height; ++y) {
                SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ")");
                const engine::ui::Rect cell = CellOnScreen(x, y);
                EXPECT_GE(cell.width(), kFingerSized);
                EXPECT_GE(cell.height(), kFingerSized);
                EXPECT_GT(cell.min.y, BannerTop()) << "clear of the banner";
                EXPECT_LT(cell.max.y, bandTop) << "clear of the HUD's top bar";
                EXPECT_GT(cell.min.x, 0);
                EXPECT_LT(cell.max.x, engine::ui::Canvas::kReferenceSize.x);
            }

        Popup()->CompleteOffer();
        StepSeconds(1);
        EXPECT_FALSE(controller.IsZoomedIn);
        EXPECT_NEAR(cam.orthographicSize, controller.dynamicZoomSize, 1e-3f) << "the battle size is back";
        EXPECT_NEAR(cam.transform().position().y, start.y, 1e-3f) << "and the camera's height";
    }
}

}  // namespace
