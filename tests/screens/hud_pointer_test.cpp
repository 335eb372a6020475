// The run's screens under a real finger: the HUD's pause button and the pause menu's resume button
// pressed with injected pointer events, through the scene's EventSystem.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/run_fixture.h"
#include "screens/ingame_ui.h"
#include "screens/pause_popup.h"
#include "ui/canvas_controller.h"

using namespace game;

namespace {

class HudPointerTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        PlayWithoutOffers();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        SetLaunchLevel("level1_waves.json");
        LoadMainScene();
        StepSeconds(1);
    }

    // Presses and releases on the named object's centre.
    void Tap(const char* objectName) {
        engine::GameObject* object = scene().Find(objectName);
        ASSERT_NE(object, nullptr) << objectName;
        const engine::Vec2 canvas =
            object->GetComponent<engine::ui::RectTransform>()->GetWorldRect().center();
        const engine::Vec2 pointer{canvas.x, engine::ui::Canvas::kReferenceSize.y - canvas.y};
        rt().input().InjectPointer(engine::PointerAction::Down, pointer);
        Step();
        rt().input().InjectPointer(engine::PointerAction::Up, pointer);
        Step();
    }
};

TEST_F(HudPointerTest, PauseAndResumeByTouchStopAndRestartTheBattle) {
    ASSERT_NE(CanvasController::GetPanel<IngameUI>(), nullptr);
    ASSERT_TRUE(CanvasController::GetPanel<IngameUI>()->gameObject().activeSelf());
    EXPECT_EQ(time().timeScale(), 1);

    Tap("PauseButton");
    PausePopup* pause = CanvasController::GetPopup<PausePopup>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->gameObject().activeSelf());
    EXPECT_EQ(time().timeScale(), 0);

    StepSeconds(1);  // the menu's open animation, in real time
    Tap("ResumeButton");
    StepSeconds(1);
    EXPECT_FALSE(pause->gameObject().activeSelf());
    EXPECT_EQ(time().timeScale(), 1);
}

// One tap is one press: a button that toggles must change once, not twice and back.
TEST_F(HudPointerTest, EachTapOnTheSpeedButtonTogglesTheSpeedAndItsLabelOnce) {
    IngameUI& hud = *CanvasController::GetPanel<IngameUI>();
    for (const auto& [scale, label] : {std::pair{2.0f, "x2"}, std::pair{1.0f, "x1"}, std::pair{2.0f, "x2"}}) {
        Tap("SpeedButton");
        EXPECT_FLOAT_EQ(time().timeScale(), scale);
        EXPECT_EQ(hud.speedText->text(), label);
    }
}

TEST_F(HudPointerTest, EachTapOnThePauseMenusSoundButtonMutesOrUnmutesAndShowsWhich) {
    Tap("PauseButton");
    StepSeconds(1);
    PausePopup& pause = *CanvasController::GetPopup<PausePopup>();
    for (const bool muted : {true, false, true}) {
        Tap("SoundButton");
        EXPECT_EQ(pause.isMuted, muted);
        EXPECT_FLOAT_EQ(rt().audio().soundVolume(), muted ? 0 : 1);
        EXPECT_FLOAT_EQ(rt().audio().musicVolume(), muted ? 0 : 1);
        EXPECT_EQ(pause.soundIcon->sprite(), muted ? "popup_sound_off" : "popup_sound_on");
    }
}

}  // namespace
