// The controller: zoom presets and the run's pause flag, the battle size growing with the tower,
// drag-to-pan with momentum, the spring at the pan limits, the return to the start, and drags that
// belong to the UI.
#include "camera/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera_fixture.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace game;
using engine::Vec2;

namespace {

// Drives the camera controller frame by frame on a bare two-camera rig and compares its state with
// values worked out by hand. Zooms are checked through the orthographic size of both cameras, pans
// through two positions: targetPos, which drags, momentum, spring and return change, and the main
// camera's own position, which eases after it. Pointer helpers inject an event and then run one
// frame, so a press, move or release already includes that frame's easing. Frames are 1/60 s
// unless a test passes its own step, and most expected numbers depend on that.
class CameraControllerTest : public camera_testing::CameraRigTest {
protected:
    void SetUp() override {
        CameraRigTest::SetUp();
        // Added after the rig has built both cameras and the GameManager, because the first frame
        // makes the controller look them up.
        controller = &mainCamObject().AddComponent<CameraController>();
        Step();  // Start: the start position and the battle size are taken
    }
    // The position actually shown, which lags behind controller->targetPos.x while the camera
    // eases.
    float CamX() { return mainCam().transform().position().x; }
    // Seconds of frames at 1/60 s.
    void Frames(int n) { Step(n); }

    CameraController* controller = nullptr;
};

// ---- zoom ----

TEST_F(CameraControllerTest, StartTakesThePositionTheBattleSizeAndBothCameras) {
    EXPECT_FLOAT_EQ(controller->originalX, 0);
    // This is where the rig put the main camera, so the start position is read from the scene
    // rather than fixed in the controller.
    EXPECT_EQ(controller->targetPos, (engine::Vec3{0, 27.5f, -10}));
    EXPECT_FLOAT_EQ(controller->dynamicZoomSize, 6.5f);
    // An assertion that stops the test, since the next two lines index into the list. The order
    // matters too: main camera first, UI camera second.
    ASSERT_EQ(controller->cameras.size(), 2u);
    EXPECT_EQ(controller->cameras[0].Get(), &mainCam());
    EXPECT_EQ(controller->cameras[1].Get(), &uiCam());
}

TEST_F(CameraControllerTest, PlacementZoomEasesOutToSizeTwentyInRealTimeAndPausesTheRun) {
    time().SetTimeScale(0);  // an offer holds the game clock
    controller->ZoomInToPlacement();
    EXPECT_TRUE(controller->IsZoomedIn);
    EXPECT_TRUE(gm().isPaused);
    Frames(9);  // half of 0.3 s: ease-out-quad has covered three quarters
    EXPECT_NEAR(mainCam().orthographicSize, 10 + 10 * 0.75f, 0.05f);
    EXPECT_NEAR(uiCam().orthographicSize, 10 + 10 * 0.75f, 0.05f);
    // Brings the total to 21 frames or 0.35 s, past the 0.3 s zoom, so the size must be exactly 20
    // and not just close.
    Frames(12);
    EXPECT_FLOAT_EQ(mainCam().orthographicSize, 20);
    EXPECT_FLOAT_EQ(uiCam().orthographicSize, 20);

    // The time scale is still 0 here, so the way back has to run on real time as well.
    controller->ZoomOutToBattle();
    EXPECT_FALSE(controller->IsZoomedIn);
    EXPECT_FALSE(gm().isPaused);
    Frames(20);
    EXPECT_FLOAT_EQ(mainCam().orthographicSize, 6.5f);
    EXPECT_FLOAT_EQ(uiCam().orthographicSize, 6.5f);
}

TEST_F(CameraControllerTest, EachWideningAddsOnePointTwoToTheBattleSize) {
    controller->IncreaseZoomOut();
    // Twenty frames are 0.33 s, just longer than one zoom, so 6.5 + 1.2 = 7.7 is fully reached
    // before the next widening.
    Frames(20);
    EXPECT_NEAR(mainCam().orthographicSize, 7.7f, 1e-4f);
    controller->IncreaseZoomOut();
    Frames(20);
    EXPECT_NEAR(controller->dynamicZoomSize, 8.9f, 1e-4f);
    EXPECT_NEAR(mainCam().orthographicSize, 8.9f, 1e-4f);
    EXPECT_NEAR(uiCam().orthographicSize, 8.9f, 1e-4f);
}

TEST_F(CameraControllerTest, AWideningDuringThePlacementZoomWaitsForTheZoomBackToBattle) {
    controller->ZoomInToPlacement();
    Frames(20);
    // The new battle size is only remembered: the view stays at 20, and the 7.7 shows up once
    // ZoomOutToBattle uses it.
    controller->IncreaseZoomOut();
    Frames(20);
    EXPECT_FLOAT_EQ(mainCam().orthographicSize, 20) << "the placement view holds";
    controller->ZoomOutToBattle();
    Frames(20);
    EXPECT_NEAR(mainCam().orthographicSize, 7.7f, 1e-4f);
}

struct FramingCase {
    const char* name;
    engine::Vec2 boxMin, boxMax;
    // The part of the screen's height the box may use, as shares from the bottom: 0.4 to 0.8 is a
    // strip two fifths of the screen high.
    CameraController::ScreenBand band;
    float expectedSize;
};

TEST(CameraPlacementFraming, TheBoxFillsTheBandAndSitsInItsMiddle) {
    const float aspect = 0.5625f;
    // An orthographic size is half the visible height. The tall box needs half of 7 plus the 0.2
    // margin, 3.7, inside 0.4 of the screen: 3.7 / 0.4 = 9.25, more than the 3.7 / 0.5625 = 6.58
    // its width asks for. For the wide box the width wins, 8.2 / 0.5625 = 14.58 against 1.2 / 0.4
    // = 3.
    const FramingCase cases[] = {
        {"a tall box fills the band's height", {-3.5f, 24}, {3.5f, 31}, {0.4f, 0.8f}, (3.5f + 0.2f) / 0.4f},
        {"a wide box fills the screen's width", {-8, 24}, {8, 26}, {0.4f, 0.8f}, 8.2f / aspect},
        {"the whole screen", {-2, 10}, {2, 20}, {0, 1}, 5.2f},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = CameraController::FramePlacement(c.boxMin, c.boxMax, 0, c.band, aspect, 0.2f);
        EXPECT_NEAR(view.size, c.expectedSize, 1e-4f);
        // Shares of the screen's height from the bottom where the box's edges land.
        auto share = [&](float y) { return 0.5f + (y - view.y) / (2 * view.size); };
        // The box's middle must land on the band's middle in each case, even where the width
        // decided the size and the band has room to spare.
        EXPECT_NEAR((share(c.boxMin.y) + share(c.boxMax.y)) / 2, (c.band.bottom + c.band.top) / 2, 1e-4f);
        // The margin is part of what must fit, so the edges are tested 0.2 further out. These are
        // bounds rather than equalities because only a box limited by its height touches the
        // band's edges.
        EXPECT_GE(share(c.boxMin.y - 0.2f), c.band.bottom - 1e-4f);
        EXPECT_LE(share(c.boxMax.y + 0.2f), c.band.top + 1e-4f);
    }
    // Measured from the camera's x: a box off to one side still fits whole.
    const auto side = CameraController::FramePlacement({1, 0}, {5, 1}, 0, {0, 1}, aspect, 0);
    // The camera's x is 0 and the far edge is at 5, so the half width needed is 5 although the box
    // is only 4 wide: 5 / 0.5625 = 8.89.
    EXPECT_NEAR(side.size, 5 / aspect, 1e-4f);
}

TEST_F(CameraControllerTest, ANewZoomReplacesOneStillRunningAndBadSizesAreRefused) {
    controller->ZoomTo(16);
    // Six frames are 0.1 s, so the zoom to 16 is still under way when the next one is asked for.
    Frames(6);
    controller->ZoomTo(12);
    Frames(30);
    EXPECT_FLOAT_EQ(mainCam().orthographicSize, 12);

    engine::LogCapture log;
    // Covers zero, negative, not-a-number and infinite sizes. Each must leave the finished size of
    // 12 alone and log exactly one warning; the capture starts after the valid zooms, so the count
    // covers only these.
    for (float bad : {0.0f, -3.0f, std::nanf(""), INFINITY}) controller->ZoomTo(bad);
    Frames(30);
    EXPECT_FLOAT_EQ(mainCam().orthographicSize, 12);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(log.Contains("refused to zoom", engine::LogLevel::Warning));
}

TEST_F(CameraControllerTest, ZoomsWithoutCamerasOrGameManagerDoNothingHarmful) {
    // The fixture keeps a plain pointer to the GameManager, so gm() must not be used after this
    // line.
    scene().Destroy(gm().gameObject());
    controller->cameras.clear();
    Frames(1);
    controller->ZoomInToPlacement();
    controller->ZoomOutToBattle();
    Frames(30);
    // The size the rig gave the camera. Start only recorded 6.5 as the battle size, and with the
    // camera list empty no zoom reaches this camera.
    EXPECT_FLOAT_EQ(mainCam().orthographicSize, 10);
}

// ---- pan ----

TEST_F(CameraControllerTest, DraggingPansAgainstThePointerAndReturnsToTheStartAfterTheDelay) {
    Press({540, 1000});
    MoveTo({340, 1000});  // 200 px to the left: the view moves 1 unit to the right
    // A canvas pixel is worth 0.005 units here, so 200 px make 1 unit. The target moves by all of
    // it at once, while the camera covers only 8/60 of the distance in that frame.
    EXPECT_NEAR(controller->targetPos.x, 1, 1e-5f);
    EXPECT_NEAR(CamX(), 1 * (8.0f / 60), 1e-4f) << "the camera eases by the frame's share of smoothing";
    Frames(60);  // held still: no return while the finger is down
    EXPECT_NEAR(CamX(), 1, 1e-3f);
    // Holding still wipes out the drag speed, so the release below starts no momentum and the
    // target can be expected to stay at 1 during the delay.
    EXPECT_FLOAT_EQ(controller->velocity, 0);

    Release({340, 1000});
    EXPECT_TRUE(controller->isReturning);
    Frames(15);  // 0.25 s: still waiting
    EXPECT_NEAR(controller->targetPos.x, 1, 1e-5f);
    StepSeconds(5);
    // Easing alone would only come ever closer to the start; the exact value and the cleared flag
    // need the final snap.
    EXPECT_FLOAT_EQ(controller->targetPos.x, 0) << "snapped onto the start";
    EXPECT_FALSE(controller->isReturning);
    EXPECT_NEAR(CamX(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(mainCam().transform().position().y, 27.5f);
}

TEST_F(CameraControllerTest, AFlickCarriesOnAsMomentum) {
    Press({540, 1000});
    MoveTo({440, 1000});  // 0.5 units in one frame: 30 units per second
    EXPECT_NEAR(controller->velocity, 30, 1e-2f);
    Release({440, 1000});
    // The release frame already carried it once and faded the speed by the smoothing share.
    EXPECT_NEAR(controller->releaseVelocity, 30 * (1 - 8.0f / 60), 1e-2f);
    // Momentum moves the target by half the release speed: 0.5 from the drag plus 30 * 0.5 / 60 =
    // 0.25 gives 0.75 after the release frame.
    EXPECT_NEAR(controller->targetPos.x, 0.5f + 30 * 0.5f / 60, 1e-4f);
    float farthest = 0;
    for (int i = 0; i < 18; ++i) {  // until the return starts
        farthest = std::max(farthest, controller->targetPos.x);
        Frames(1);
    }
    // The carry starts at 0.25 units a frame and shrinks by 8/60 each time, so it can add at most
    // 0.25 / (8/60) = 1.875 to the dragged 0.5. About 2.23 is reached before the return, which is
    // why the bound is 2.
    EXPECT_GT(farthest, 2) << "half the release speed, fading at the smoothing rate";
    EXPECT_LT(std::fabs(controller->releaseVelocity), 3.0f) << "and the speed has mostly faded";
    StepSeconds(5);
    EXPECT_NEAR(CamX(), 0, 1e-3f);
}

struct LimitCase {
    const char* name;
    float fromX, step;  // pointer start and per-frame move, canvas pixels
    float limit;        // the limit passed
};

TEST_F(CameraControllerTest, DraggedPastALimitItSpringsBackInsideAndThenReturns) {
    // Five fast strokes from one edge of the screen to the other: 5.4 units plus the fling.
    const LimitCase cases[] = {{"past maxX", 1075, -215, 5}, {"past minX", 5, 215, -5}};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Mirrors the left-hand case, so that both sides can be tested with the same "greater
        // than" comparisons.
        const float side = c.limit > 0 ? 1.0f : -1.0f;
        Press({c.fromX, 1000});
        float x = c.fromX;
        // The pointer position is carried from stroke to stroke. Each move of 215 px is 1.075
        // units, so five reach 5.375, just past the limit of 5, with a speed of 64.5 units per
        // second left for the fling.
        for (int i = 0; i < 5; ++i) MoveTo({x += c.step, 1000});
        Release({x, 1000});
        float farthestCam = 0, peakTarget = 0, targetAtReturn = 0;
        bool returnStarted = false;
        for (int i = 0; i < 40; ++i) {  // 0.67 s
            farthestCam = std::max(farthestCam, side * CamX());
            peakTarget = std::max(peakTarget, side * controller->targetPos.x);
            // Takes one sample, in the first frame after the delay has run out. Whatever the
            // target has lost by then is the work of the spring, not of the return to the start.
            if (!returnStarted && controller->timeSinceRelease > controller->returnDelay) {
                returnStarted = true;
                targetAtReturn = side * controller->targetPos.x;
            }
            Frames(1);
        }
        EXPECT_GT(peakTarget, 5) << "the fling took it past the limit";
        EXPECT_GT(farthestCam, 5) << "and the camera with it";
        EXPECT_LT(targetAtReturn, peakTarget - 0.5f) << "the spring pulls it back before the return starts";
        EXPECT_LT(side * controller->targetPos.x, 5) << "back inside";
        // Also brings the camera and target back to the start, so the second case does not begin
        // from the first one's leftovers.
        StepSeconds(5);
        EXPECT_NEAR(CamX(), 0, 1e-3f);
        EXPECT_FALSE(controller->isReturning);
    }
}

TEST_F(CameraControllerTest, TheSpringFollowsItsRuleOnEitherSide) {
    const float dt = 1.0f / 60;
    for (float start : {7.0f, -8.0f}) {
        SCOPED_TRACE(start);
        // Written directly, without a press or release, so neither momentum nor a return mixes
        // with the spring in the single frame that follows.
        controller->targetPos.x = start;
        Step(1, dt);
        // Read after the step, so it is the same clock value that frame used for its wobble.
        const float s = std::sin(static_cast<float>(time().time()) * 6);
        const float spring = dt * 6;
        float expected = 0;
        // The target covers dt * 6 = 0.1 of its overshoot, plus a small sine wobble. From 7 the
        // overshoot is 2, giving 6.8 - 0.02 * s; from -8 it is 3, giving -7.7 + 0.03 * s.
        if (start > 5) {
            const float o = start - 5;
            expected = start + (5 - start) * spring - o * s * 0.01f;
        } else {
            const float o = -5 - start;
            expected = start + o * spring + o * s * 0.01f;
        }
        EXPECT_NEAR(controller->targetPos.x, expected, 1e-4f);
    }
}

TEST_F(CameraControllerTest, ThePlacementZoomIgnoresDragsAndReturnsAtTwiceTheSpeedAtOnce) {
    controller->ZoomInToPlacement();
    controller->targetPos.x = 2;
    const float dt = 1.0f / 60;
    Step(1, dt);
    // No release and no delay come first: the very next frame takes 4/60 off the distance, from 2
    // to about 1.867.
    EXPECT_NEAR(controller->targetPos.x, 2 * (1 - dt * 4), 1e-5f);
    const float before = controller->targetPos.x;
    Press({540, 1000});
    // As a battle drag this would push the target 2 units further right, so a target that keeps
    // shrinking proves the drag was ignored.
    MoveTo({140, 1000});
    EXPECT_FALSE(controller->isDragging);
    EXPECT_LT(controller->targetPos.x, before) << "still returning, never dragged";
}

TEST_F(CameraControllerTest, SetStartPositionPutsTheCameraBackAtOnce) {
    Press({540, 1000});
    MoveTo({300, 1000});
    Frames(30);
    ASSERT_GT(CamX(), 1);
    // The pointer is still down at this point. The reset has to end the drag itself, or the
    // following frames could pull the camera away again.
    controller->SetStartPosition();
    EXPECT_EQ(mainCam().transform().position(), (engine::Vec3{0, 27.5f, -10}));
    EXPECT_FALSE(controller->isDragging);
    Frames(10);
    EXPECT_FLOAT_EQ(CamX(), 0);
}

TEST_F(CameraControllerTest, ANaNTargetIsReportedOnceAndTheCameraStays) {
    Press({540, 1000});
    MoveTo({400, 1000});
    Release({400, 1000});
    const float x = CamX();
    engine::LogCapture log;
    controller->targetPos.x = std::nanf("");
    // With the leftover fling removed, the bad target is the only thing the next frame has to deal
    // with.
    controller->releaseVelocity = 0;
    Frames(1);
    EXPECT_TRUE(log.Contains("targetPos.x is NaN. Skipping camera move.", engine::LogLevel::Warning));
    EXPECT_FLOAT_EQ(CamX(), x);
    Frames(30);
    // The target stays NaN during all these frames, so a warning per frame would show up here as
    // 31 lines.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(std::isfinite(CamX()));
}

// ---- drags that belong to the UI ----

class CameraDragOverUiTest : public CameraControllerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CameraControllerTest::SetUp();
        // The parameter decides whether the scene has an event system. The panel has to hold back
        // the drag in both setups.
        if (GetParam()) engine::ui::EventSystem::EnsureExists(scene());
        // A panel over the left half of the screen that catches the pointer.
        engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene(), "HudCanvas", 3);
        engine::GameObject& panel = engine::ui::CreateUiObject(scene(), "Panel", &canvas.gameObject());
        auto* rect = panel.GetComponent<engine::ui::RectTransform>();
        // Anchors stretch the panel over the left half at full height, and the zero size delta
        // adds nothing to that. A press at x 200 is on it and one at x 900 is beside it.
        rect->SetAnchors({0, 0}, {0.5f, 1});
        rect->SetSizeDelta({0, 0});
        panel.AddComponent<engine::ui::Image>();
        Step();
    }
};

TEST_P(CameraDragOverUiTest, ADragThatStartsOnTheUiLeavesTheCameraAlone) {
    Press({200, 1000});
    MoveTo({500, 1000});
    // The pointer has left the panel by now and the camera must still not move: the place of the
    // press decides for the whole drag.
    MoveTo({900, 1000});
    Release({900, 1000});
    Frames(30);
    EXPECT_FLOAT_EQ(controller->targetPos.x, 0);
    EXPECT_FLOAT_EQ(CamX(), 0);
    EXPECT_FALSE(controller->isReturning);

    // Starting on the battlefield, the same drag pans, even when it crosses the panel.
    Press({900, 1000});
    MoveTo({300, 1000});
    // 600 px to the left at 0.005 units each are 3 units, with nothing lost while the pointer is
    // over the panel.
    EXPECT_NEAR(controller->targetPos.x, 3, 1e-4f);
    Release({300, 1000});
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutEventSystem, CameraDragOverUiTest, ::testing::Bool());

}  // namespace
