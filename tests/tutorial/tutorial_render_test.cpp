// The tutorial's hints drawn offscreen and read by their pixels: the screen is dimmed everywhere
// but in the cut-out around the control, in the run and in the menu. Set GARRIVON_SCENE_OUT to a
// folder to keep the pictures ("tutorial_place_room.png", "tutorial_place_buff.png",
// "tutorial_open_armory.png").
#include <gtest/gtest.h>

#include "cards/swipeable_card.h"
#include "meta/player_data.h"
#include "support/game_scene_render_test.h"
#include "tutorial/tutorial_highlight.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_ui.h"

using namespace game;
using render_testing::Rgba;

namespace {

int Brightness(Rgba c) {
    return c.r + c.g + c.b;
}

class TutorialRenderTest : public render_testing::GameSceneRenderTest {
protected:
    // Each frame is drawn, so waits go in coarse frames.
    void StepFor(double seconds) { Step(static_cast<int>(seconds * 10 + 0.5), 0.1); }
    static engine::Vec2 ToScreen(engine::Vec2 canvas) {
        return {canvas.x, engine::ui::Canvas::kReferenceSize.y - canvas.y};
    }
    // The highlight shown now; its cut-out must be on screen.
    const TutorialHighlight& ShownHint() {
        const TutorialHighlight* hint = scene().FindObjectOfType<TutorialHighlight>();
        EXPECT_TRUE(hint && hint->Cutout());
        return *hint;
    }
    // Compares a point in the cut-out and one well outside it, before and with the hint.
    void ExpectDimmedAroundTheCutout(const engine::SurfacePtr& before, const engine::SurfacePtr& with,
                                     engine::Vec2 inside, engine::Vec2 outside) {
        const Rgba in0 = Pixel(before.get(), ToScreen(inside)), in1 = Pixel(with.get(), ToScreen(inside));
        const Rgba out0 = Pixel(before.get(), ToScreen(outside)), out1 = Pixel(with.get(), ToScreen(outside));
        EXPECT_NEAR(Brightness(in1), Brightness(in0), 40) << in0 << " " << in1;
        EXPECT_LT(Brightness(out1), Brightness(out0) * 0.5 + 10) << out0 << " " << out1;
    }
};

class RunHintRenderTest : public TutorialRenderTest {
protected:
    RunHintRenderTest() { launchLevel = "Tutorial.json"; }
};

TEST_F(RunHintRenderTest, TheSwipeHintAndTheBarHintDimAllButTheirControl) {
    StepFor(1);  // the first offer is up
    engine::SurfacePtr before = Frame();
    TutorialManager::Existing()->RunStep(TutorialStepsEnum::PlaceRoom);
    StepFor(0.8);  // grown in
    engine::SurfacePtr with = Frame();
    ASSERT_NE(with, nullptr);
    Keep("tutorial_place_room.png");
    const engine::ui::Rect cut = *ShownHint().Cutout();
    ExpectDimmedAroundTheCutout(before, with, {cut.center().x, cut.min.y + 30}, {cut.center().x, 150});

    // The opening cards picked, the heroes fight; then the experience bar's hint.
    TutorialManager::Existing()->tutorialStep = TutorialStepsEnum::Done;  // no hint comes by itself
    for (int i = 0; i < 3; ++i) {
        if (auto* card = scene().FindObjectOfType<SwipeableCard>()) card->FlyOut(true);
        StepFor(1);
    }
    StepFor(2);
    before = Frame();
    TutorialManager::Existing()->RunStep(TutorialStepsEnum::PlaceBuff);
    StepFor(0.8);
    with = Frame();
    ASSERT_NE(with, nullptr);
    Keep("tutorial_place_buff.png");
    EXPECT_EQ(rt().time().timeScale(), 0);
    const engine::ui::Rect bar = *ShownHint().Cutout();
    ExpectDimmedAroundTheCutout(before, with, {bar.min.x + 40, bar.center().y}, {540, 700});
}

class MenuHintRenderTest : public TutorialRenderTest {
protected:
    MenuHintRenderTest() {
        atMenu = true;
        withMenuTutorial = true;
    }
};

TEST_F(MenuHintRenderTest, TheArmoryHintDimsTheMapAndLightsTheArmoryButton) {
    StepFor(1);
    ASSERT_EQ(TutorialUI::ShownStep(), TutorialStep::OpenArmory);
    engine::SurfacePtr with = Frame();
    ASSERT_NE(with, nullptr);
    Keep("tutorial_open_armory.png");
    const engine::ui::Rect cut = *ShownHint().Cutout();
    TutorialUI::HideAllTutorials(true);
    engine::SurfacePtr before = Frame();
    ExpectDimmedAroundTheCutout(before, with, {cut.center().x, cut.center().y + 40}, {540, 1100});
}

}  // namespace
