// The floating health bar: its colours by ratio, and the fade timings every unit relies on (fade
// in over 0.4 s of real time, hide after the given game time, fade out over 0.4 s of real time).
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/runtime_fixture.h"
#include "units/health_bar.h"

using game::HealthBar;

namespace {

class HealthBarTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        unit = &scene().CreateObject("Unit");
        bar = &HealthBar::Build(*unit);
        Step();
    }
    engine::GameObject* unit = nullptr;
    HealthBar* bar = nullptr;
};

TEST_F(HealthBarTest, BuildsAHiddenFullWorldSpaceBarOverTheUnit) {
    ASSERT_TRUE(bar->canvas);
    EXPECT_EQ(bar->canvas->renderMode, engine::ui::Canvas::RenderMode::WorldSpace);
    EXPECT_EQ(bar->gameObject().parent(), unit);
    EXPECT_GT(bar->transform().position().y, unit->transform().position().y);
    EXPECT_EQ(bar->alpha(), 0);
    EXPECT_EQ(bar->fillAmount(), 1);
    EXPECT_EQ(bar->fill->type, engine::ui::Image::Type::Filled);
}

TEST_F(HealthBarTest, FillIsClampedAndColouredByThreshold) {
    struct Case {
        float ratio, fill;
        engine::Color color;
    };
    const Case cases[] = {
        {1.5f, 1, HealthBar::kGreen},     {0.75f, 0.75f, HealthBar::kGreen}, {0.7499f, 0.7499f, HealthBar::kYellow},
        {0.4f, 0.4f, HealthBar::kYellow}, {0.3999f, 0.3999f, HealthBar::kRed}, {-2, 0, HealthBar::kRed},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(bar->SetFill(c.ratio), c.fill) << c.ratio;
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill) << c.ratio;
        EXPECT_EQ(bar->fill->color(), c.color) << c.ratio;
    }
}

TEST_F(HealthBarTest, ShowFadesInThenHidesAfterTheDelayAndFadesOut) {
    bar->Show(2.5f);
    StepSeconds(0.2);
    EXPECT_NEAR(bar->alpha(), 0.5f, 0.05f) << "linear fade-in over 0.4 s";
    StepSeconds(0.25);
    EXPECT_EQ(bar->alpha(), 1) << "ends exactly on 1";
    StepSeconds(1.95);  // 2.4 s since Show
    EXPECT_EQ(bar->alpha(), 1);
    StepSeconds(0.3);  // 0.2 s into the fade-out
    EXPECT_NEAR(bar->alpha(), 0.5f, 0.06f);
    StepSeconds(0.25);
    EXPECT_EQ(bar->alpha(), 0);
    EXPECT_FALSE(bar->fading());
    EXPECT_FALSE(bar->hideTimerRunning());
}

TEST_F(HealthBarTest, ShowingAgainRestartsFromTheCurrentAlphaAndTheTimerFromZero) {
    bar->Show(1);
    StepSeconds(1.2);  // 0.2 s into the fade-out
    const float mid = bar->alpha();
    ASSERT_GT(mid, 0.3f);
    ASSERT_LT(mid, 0.7f);
    bar->Show(1);
    StepSeconds(0.2);
    EXPECT_NEAR(bar->alpha(), mid + (1 - mid) * 0.5f, 0.06f) << "from where it was, towards 1";
    StepSeconds(0.7);  // 0.9 s after the second Show: the first timer would have fired long ago
    EXPECT_EQ(bar->alpha(), 1);
    StepSeconds(0.6);
    EXPECT_EQ(bar->alpha(), 0);
}

TEST_F(HealthBarTest, FadesRunInRealTimeAndTheHideTimerInGameTime) {
    time().SetTimeScale(0);
    bar->Show(0.5f);
    StepSeconds(0.5);
    EXPECT_EQ(bar->alpha(), 1) << "the fade-in runs while the game is frozen";
    StepSeconds(3);
    EXPECT_EQ(bar->alpha(), 1) << "no game time passes, so the bar stays";
    time().SetTimeScale(2);
    StepSeconds(0.25 + 0.45);  // 0.5 s of game time, then a 0.4 s real fade
    EXPECT_EQ(bar->alpha(), 0);
}

TEST_F(HealthBarTest, AnInactiveBarIsSetAtOnceAndHideStopsEverything) {
    unit->SetActive(false);
    bar->Show(2);
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_FALSE(bar->fading());
    unit->SetActive(true);
    bar->Show(2);
    Step();
    bar->Hide();
    EXPECT_EQ(bar->alpha(), 0);
    StepSeconds(0.5);
    EXPECT_EQ(bar->alpha(), 0) << "no fade comes back after Hide";
}

}  // namespace
