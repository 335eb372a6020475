// The sample screen drawn offscreen and checked by its pixels. Set GARRIVON_SAMPLE_SCREEN_OUT to a
// file path to keep a copy of the picture for a look.
#include "game/sample_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/frame_renderer.h"
#include "engine/ui/ui.h"
#include "support/runtime_fixture.h"
#include "ui/canvas_controller.h"

namespace {

using namespace engine;

struct Rgba {
    int r, g, b, a;
};

Rgba PixelAt(const SDL_Surface* s, Vec2 target) {
    const int x = RoundToInt(target.x), y = RoundToInt(target.y);
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;  // RGBA32
    return {p[0], p[1], p[2], p[3]};
}

bool Near(Rgba p, Color c, int tolerance) {
    return std::abs(p.r - RoundToInt(c.r * 255)) <= tolerance &&
           std::abs(p.g - RoundToInt(c.g * 255)) <= tolerance &&
           std::abs(p.b - RoundToInt(c.b * 255)) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

class SampleScreenTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        auto r = OffscreenRenderer::Create();
        if (!r) GTEST_SKIP() << "video cannot start here";
        renderer_ = r.get();
        rt().SetRenderer(std::move(r));
    }
    void TearDown() override {
        if (renderer_) rt().SetRenderer(nullptr);
    }
    // An object's rect in target pixels.
    ui::Rect TargetRect(const char* objectName) {
        GameObject* o = scene().Find(objectName);
        EXPECT_NE(o, nullptr) << objectName;
        if (!o) return {};
        ui::Rect r = o->GetComponent<ui::RectTransform>()->GetWorldRect();
        Vec2 a = ui::CanvasToTarget(r.min, ui::Canvas::kReferenceSize.y);
        Vec2 b = ui::CanvasToTarget(r.max, ui::Canvas::kReferenceSize.y);
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }

    OffscreenRenderer* renderer_ = nullptr;
};

TEST_F(SampleScreenTest, DrawsTheBattleUnderItsHud) {
    rt().catalog().RegisterScene("SampleUnderTest", game::BuildSampleScreen);
    scene().Load("SampleUnderTest");
    Step(30);  // what the screenshot takes: the HUD has faded in, the coins are in the air
    SurfacePtr frame = renderer_->ReadTarget();
    ASSERT_NE(frame, nullptr);
    if (const char* keep = std::getenv("GARRIVON_SAMPLE_SCREEN_OUT")) renderer_->SavePng(keep);

    // The HUD opened through the screen controller and is no longer animating.
    EXPECT_EQ(game::CanvasController::AnimationCount(), 0);
    ASSERT_NE(game::CanvasController::GetPanel<game::UI_Panel>(), nullptr);
    EXPECT_TRUE(game::CanvasController::GetPanel<game::UI_Panel>()->gameObject().activeSelf());

    // The big button, left of its label and below its shine, shows its own colour.
    ui::Rect button = TargetRect("FightButton");
    Vec2 onButton{button.min.x + button.width() * 0.1f, button.center().y + button.height() * 0.2f};
    EXPECT_TRUE(Near(PixelAt(frame.get(), onButton), game::kSampleButtonColor, 4))
        << PixelAt(frame.get(), onButton);
    // Its drop shadow shows just below it, darker.
    Rgba belowButton = PixelAt(frame.get(), {button.center().x, button.max.y + 8});
    EXPECT_LT(belowButton.r + belowButton.g + belowButton.b, 200 + 163 + 26) << belowButton;

    // Sky under the top bar, between the sun and the clouds.
    ui::Rect topBar = TargetRect("TopBar");
    EXPECT_TRUE(Near(PixelAt(frame.get(), {540, topBar.max.y + 60}), game::kSampleSkyColor, 6));
    // The top bar is dark over the sky.
    Rgba onBar = PixelAt(frame.get(), {topBar.center().x, topBar.min.y + 8});
    EXPECT_LT(onBar.r + onBar.g + onBar.b, 220) << onBar;

    // The coin counter: the coin glyph and the number in the counter's colour.
    ui::Rect pill = TargetRect("CoinPill");
    int coinColoured = 0;
    for (float y = pill.min.y; y < pill.max.y; y += 2)
        for (float x = pill.min.x; x < pill.max.x; x += 2)
            if (Near(PixelAt(frame.get(), {x, y}), game::kSampleCoinTextColor, 24)) ++coinColoured;
    if (ui::FontLibrary::Get("", 32)) {
        EXPECT_GT(coinColoured, 150);
    }

    // The castle stands in the middle of the field: not the field's green there.
    Rgba castle = PixelAt(frame.get(), {540, 960 + 0.95f * 120});
    EXPECT_FALSE(castle.g > castle.r + 40 && castle.g > castle.b + 40) << castle;
}

}  // namespace
