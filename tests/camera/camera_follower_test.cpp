// The follower: the size that frames the heroes, where the camera settles, how it eases there, and
// when it leaves the camera alone.
#include "camera/camera_follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/camera_controller.h"
#include "camera_fixture.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"

using namespace game;
using engine::Vec3;

namespace {

// ---- the needed size, as a pure rule ----

struct SizeCase {
    const char* name;
    std::vector<Vec3> positions;
    // Width divided by height; the box's half width is divided by it to turn it into a vertical
    // size.
    float aspect;
    float expected;
};

// The size is the margin of 2 plus the larger of half the height and half the width over the
// aspect, held between 5 and 12. For 6 wide and 1 tall on 0.5 that is 2 + max(0.5, 3 / 0.5) = 8;
// for 8 tall and 1 wide it is 2 + max(4, 1) = 6. With no positions the lower bound is returned.
TEST(CameraFollowerSize, FramesTheHeroesBoxPlusMarginWithinTheBounds) {
    const SizeCase cases[] = {
        {"nobody", {}, 0.5f, 5},
        {"one hero: a point box needs the margin, raised to minSize", {{3, 24, 0}}, 0.5f, 5},
        {"20 wide on aspect 0.5: 2 + 20/2/0.5 = 22, clamped", {{-10, 24, 0}, {10, 24, 0}}, 0.5f, 12},
        {"6 wide on aspect 0.5: width decides", {{-3, 24, 0}, {3, 25, 0}}, 0.5f, 8},
        {"8 tall, 1 wide: height decides", {{0, 20, 0}, {1, 28, 0}}, 0.5f, 6},
        {"only the extremes count", {{-2, 24, 0}, {0, 26, 0}, {2, 28, 0}, {1, 25, 0}}, 1, 5},
        {"width over a wide aspect", {{-4, 24, 0}, {4, 24, 0}}, 2, 5},
        {"a broken aspect counts as 1", {{-4, 24, 0}, {4, 24, 0}}, 0, 6},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(CameraFollower::NeededSize(c.positions, 2, c.aspect, 5, 12), c.expected);
    }
}

// ---- on the camera ----

class CameraFollowerTest : public camera_testing::CameraRigTest {
protected:
    void SetUp() override {
        CameraRigTest::SetUp();
        // No CameraController is on the camera by default, so the follower alone moves it; the
        // test of the placement zoom adds one.
        follower = &mainCamObject().AddComponent<CameraFollower>();
    }
    CameraFollower* follower = nullptr;
};

TEST_F(CameraFollowerTest, SettlesOnTheHeroesAverageWithTheOffsetAndASizeThatFitsThem) {
    Hero({-3, 24, 0});
    Hero({3, 26, 0});
    Hero({0, 30, 0});
    // The remaining distance shrinks by 5/60 per frame, so after 4 s nothing measurable is left
    // and settled values can be compared.
    StepSeconds(4);
    const Vec3 at = mainCam().transform().position();
    EXPECT_NEAR(at.x, 0, 1e-3f);
    // The plain average of the three heights, 80 / 3 = 26.67, plus the vertical offset of 1.5. The
    // middle of their box would be 27 instead.
    EXPECT_NEAR(at.y, 80.0f / 3 + 1.5f, 1e-3f);
    EXPECT_NEAR(at.z, -10, 1e-3f);
    // 6 wide at the canvas aspect 9:16 (5.33) beats 6 tall (3): 2 + 5.33.
    const float expected = 2 + 6.0f / 2 / engine::Camera::aspect();
    EXPECT_NEAR(mainCam().orthographicSize, expected, 1e-3f);
    EXPECT_NEAR(uiCam().orthographicSize, expected, 1e-3f);
}

TEST_F(CameraFollowerTest, SizeStaysWithinTheBoundsForASpreadTeamAndALoneHero) {
    Hero({-12, 24, 0});
    CharacterBase& far = Hero({12, 24, 0});
    StepSeconds(4);
    // 24 wide would need 2 + 12 / 0.5625 = 23.3, so the upper bound of 12 applies.
    EXPECT_NEAR(mainCam().orthographicSize, 12, 1e-3f);
    EXPECT_NEAR(uiCam().orthographicSize, 12, 1e-3f);
    // The run's hero list still has an entry for this hero, but its handle now reads as none. The
    // follower has to pass over it and frame the one at -12 alone, at the lower bound. The
    // reference must not be used from here on.
    scene().Destroy(far.gameObject());
    StepSeconds(4);
    EXPECT_NEAR(mainCam().orthographicSize, 5, 1e-3f);
    EXPECT_NEAR(mainCam().transform().position().x, -12, 1e-3f);
}

TEST_F(CameraFollowerTest, EasesByTheFrameShareOfItsRatesInRealTime) {
    Hero({6, 30, 0});
    // The game clock stands still: the framing still moves, on real time.
    time().SetTimeScale(0);
    const Vec3 before = mainCam().transform().position();  // (0, 27.5, -10), size 10
    const float dt = 1.0f / 60;
    Step(1, dt);
    // 5/60, about 0.083. One frame therefore moves x from 0 to 0.5, y from 27.5 to 27.83 and the
    // size from 10 to 9.58.
    const float share = dt * 5;
    const Vec3 at = mainCam().transform().position();
    EXPECT_NEAR(at.x, before.x + (6 - before.x) * share, 1e-4f);
    EXPECT_NEAR(at.y, before.y + (31.5f - before.y) * share, 1e-4f);
    EXPECT_NEAR(at.z, -10, 1e-5f);
    const float size = 10 + (5 - 10) * share;
    EXPECT_NEAR(mainCam().orthographicSize, size, 1e-4f);
    // The second camera starts from the main camera's new size.
    EXPECT_NEAR(uiCam().orthographicSize, size + (5 - size) * share, 1e-4f);

    // A frame longer than 1/5 s moves the whole way (the share is clamped to 1).
    Step(1, 0.3);
    EXPECT_NEAR(mainCam().transform().position().x, 6, 1e-4f);
    EXPECT_NEAR(mainCam().orthographicSize, 5, 1e-4f);
}

TEST_F(CameraFollowerTest, LeavesTheCameraAloneWithNoHeroInPlayAndSkipsTheDead) {
    const Vec3 start = mainCam().transform().position();
    StepSeconds(1);
    // Exact equality, since with nobody to frame the camera must not take even a small easing
    // step.
    EXPECT_EQ(mainCam().transform().position(), start);
    EXPECT_FLOAT_EQ(mainCam().orthographicSize, 10);

    CharacterBase& dead = Hero({-8, 24, 0});
    dead.IsDead = true;
    StepSeconds(1);
    EXPECT_EQ(mainCam().transform().position(), start) << "only a dead hero: nobody to frame";

    Hero({2, 24, 0});
    StepSeconds(4);
    EXPECT_NEAR(mainCam().transform().position().x, 2, 1e-3f);
    EXPECT_NEAR(mainCam().orthographicSize, 5, 1e-3f);

    // Both heroes count now: the average of -8 and 2 is -3, and the box 10 wide needs 2 + 5 /
    // 0.5625 = 10.89, still below the upper bound.
    follower->includeDead = true;
    StepSeconds(4);
    EXPECT_NEAR(mainCam().transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(mainCam().orthographicSize, 2 + 5 / engine::Camera::aspect(), 1e-3f);
}

// While a card offer is up the team is framed in the band below the card: its box centred at the
// band's height on screen and tall enough to fit; back to the battle framing after.
TEST_F(CameraFollowerTest, TheCardFramingPutsTheTeamInTheBandBelowTheCardUntilZoomNormal) {
    // The x and z values differ from the normal framing, so the checks below can tell which offset
    // is in use.
    follower->centerOffsetCard = {1, 4, -12};
    Hero({0, 24, 0});
    StepSeconds(3);
    EXPECT_NEAR(mainCam().transform().position().y, 25.5f, 1e-3f);
    follower->ZoomInToPlacement();
    StepSeconds(3);
    EXPECT_NEAR(mainCam().transform().position().x, 1, 1e-3f);
    EXPECT_NEAR(mainCam().transform().position().z, -12, 1e-3f);
    // Converts a world height to its place on screen in half screen heights: 0 is the middle, -1
    // the bottom edge and 1 the top edge.
    auto screenY = [this](float worldY) {
        return (worldY - mainCam().transform().position().y) / mainCam().orthographicSize;
    };
    // A single hero leaves the lower bound in charge, so the card framing moves the camera here
    // without changing the size.
    EXPECT_NEAR(mainCam().orthographicSize, 5, 1e-3f);
    EXPECT_NEAR(screenY(24), follower->cardBandCentre, 1e-3f);

    Hero({2, 30, 0});  // a tall team opens the view so that it still fits the band
    StepSeconds(3);
    // The two heroes stand at 24 and 30, so 27 is the middle of their box, and that point has to
    // land on the band's centre.
    EXPECT_NEAR(screenY(27), follower->cardBandCentre, 1e-3f);
    // Half the box is 3 and the margin around it here is 1, and these 4 units must fill the band's
    // half height. The two checks below confirm that the outermost heroes stay inside with that
    // margin.
    EXPECT_NEAR(mainCam().orthographicSize, (3 + 1) / follower->cardBandHalfHeight, 1e-2f);
    EXPECT_GE(screenY(24) - 1 / mainCam().orthographicSize,
              follower->cardBandCentre - follower->cardBandHalfHeight - 1e-3f);
    EXPECT_LE(screenY(30) + 1 / mainCam().orthographicSize,
              follower->cardBandCentre + follower->cardBandHalfHeight + 1e-3f);

    follower->ZoomNormal();
    StepSeconds(3);
    EXPECT_EQ(follower->centerOffset, follower->centerOffsetNormal);
    // Back to the average of 24 and 30 plus the normal offset of 1.5, at the original depth.
    EXPECT_NEAR(mainCam().transform().position().y, 27 + 1.5f, 1e-3f);
    EXPECT_NEAR(mainCam().transform().position().z, -10, 1e-3f);
}

TEST_F(CameraFollowerTest, StandsAsideWhileThePlacementZoomIsOn) {
    auto& controller = mainCamObject().AddComponent<CameraController>();
    Hero({0, 24, 0});
    // Without giving way, the follower would pull the size towards 5 for this lone hero and the
    // placement size would not hold.
    controller.ZoomInToPlacement();
    StepSeconds(1);
    EXPECT_NEAR(mainCam().orthographicSize, CameraController::placementZoomSize, 1e-3f);
    EXPECT_NEAR(uiCam().orthographicSize, CameraController::placementZoomSize, 1e-3f);
    controller.ZoomOutToBattle();
    StepSeconds(4);
    // The controller's zoom back aims at its own battle size, so ending at 5 shows that the
    // follower took over afterwards.
    EXPECT_NEAR(mainCam().orthographicSize, 5, 1e-3f) << "the follower has the last word again";
}

TEST_F(CameraFollowerTest, RaisedBoundsKeepALoneHeroFurtherOut) {
    Hero({0, 24, 0});
    // Moves both bounds by 1.2: the lower from 5 to 6.2, which a lone hero settles on, and the
    // upper from 12 to 13.2.
    follower->RaiseSizeBounds(CameraController::zoomIncrement);
    // A NaN added to the bounds would spoil every later size, so both must keep the values of the
    // first call.
    follower->RaiseSizeBounds(std::nanf(""));  // refused
    StepSeconds(4);
    EXPECT_NEAR(mainCam().orthographicSize, 6.2f, 1e-3f);
    EXPECT_FLOAT_EQ(follower->maxSize, 13.2f);
}

}  // namespace
