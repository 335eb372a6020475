// VorrinHelper's aim predictions (straight and arcing shots), its list and hierarchy helpers, and the
// colour fades.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/vorrin_helper.h"
#include "support/runtime_fixture.h"

using namespace engine;
using framework::VorrinHelper;

namespace {

// Compares each axis with an absolute tolerance. The expectations are non-fatal, so one failure
// still reports the other two axes.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- straight interception ----

struct InterceptCase {
    // Also serves as the test name suffix, so it must be unique and limited to letters, digits and
    // underscores.
    const char* name;
    // The cases are brace-initialised by position, and all three have the same type; reordering
    // them would compile and silently swap the inputs.
    Vec3 shooter, enemy, velocity;
    float speed;
    Vec3 expected;
    friend void PrintTo(const InterceptCase& c, std::ostream* os) { *os << c.name; }
};

class InterceptTest : public ::testing::TestWithParam<InterceptCase> {};

TEST_P(InterceptTest, AimsWhereTheShotMeetsTheTarget) {
    const InterceptCase& c = GetParam();
    ExpectNear(VorrinHelper::PredictInterceptPosition(c.shooter, c.enemy, c.velocity, c.speed), c.expected);
}

// A meeting at time t needs the distance from shooter to enemy + velocity x t to equal speed x t,
// a quadratic in t. For the fast target coming in, |10 - 20t| = 5t has the roots 0.4 and 0.667,
// and the later one is expected: 10 - 20 x 0.667 = -3.33. The target out of reach gives 100 +
// 100t² = 25t², which has no solution, and at equal speeds the t² terms cancel, leaving a division
// by zero to avoid.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterceptTest,
    ::testing::Values(
        InterceptCase{"Standing", {1, 2, 0}, {7, 5, 0}, {0, 0, 0}, 10, {7, 5, 0}},
        // A shot faster than its target: the later root is never positive, so no lead.
        InterceptCase{"SlowTargetComingIn", {0, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 10, {10, 0, 0}},
        InterceptCase{"SlowTargetCrossing", {0, 0, 0}, {8, 3, 0}, {0, 2, 0}, 10, {8, 3, 0}},
        // A target faster than the shot, rushing in: met 0.667 s later, 3.33 from the shooter.
        InterceptCase{"FastTargetComingIn", {0, 0, 0}, {10, 0, 0}, {-20, 0, 0}, 5, {10 - 40.0f / 3, 0, 0}},
        // A fast target crossing the line can never be met: no real root.
        InterceptCase{"FastTargetOutOfReach", {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 5, {10, 0, 0}},
        // A fast target running away: both roots are negative.
        InterceptCase{"FastTargetRunningAway", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, 5, {10, 0, 0}},
        // As fast as the shot: the quadratic degenerates.
        InterceptCase{"EquallyFast", {0, 0, 0}, {10, 0, 0}, {0, 5, 0}, 5, {10, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the defining property instead of a precomputed point. With these numbers the quadratic is
// 94t² - 278t + 149 = 0, with roots near 0.70 and 2.25; at 2.25 s the shot has flown about 13.5,
// which is also the distance from s to the meeting point.
TEST(InterceptTest, TheLeadOfAFastTargetIsWhereBothArriveTogether) {
    const Vec3 s{2, 23, 0}, e{12, 30, 0}, v{-9, -7, 0};
    const float speed = 6;
    const Vec3 p = VorrinHelper::PredictInterceptPosition(s, e, v, speed);
    // Recovers the time from how far the target moved. A length has no sign, so the assertion
    // below excludes just the case of no lead, where p equals e.
    const float t = (p - e).Length() / v.Length();
    ASSERT_GT(t, 0);
    EXPECT_NEAR((p - s).Length(), speed * t, 1e-3f);
}

// ---- arc interception ----

class ArcInterceptTest : public testing_support::RuntimeTest {};

TEST_F(ArcInterceptTest, LeadsAMovingTargetByTheRiseAndFallTime) {
    // The flight time depends on the world's gravity, so the test sets it and does not rely on the
    // fixture's default.
    rt().physics().SetGravity({0, -9.81f});
    const Vec3 s{0, 23, 0}, e{6, 23, 0}, v{-1, 0, 0};
    // Apex 2 above the midpoint: rise and fall of sqrt(2 x 2 / 9.81) each.
    const float flight = 2 * std::sqrt(4 / 9.81f);
    // The flight lasts 2 x sqrt(4 / 9.81), about 1.277 s, so a target moving at -1 is led from x =
    // 6 to about 4.72.
    ExpectNear(VorrinHelper::PredictArcInterceptPosition(s, e, v, 2), e + v * flight);
    // A target above the shooter: the apex is its height (the arc is lower than that).
    const Vec3 high{5, 26, 0};
    // The midpoint lies at 24.5, so an arc of 0.5 would peak at 25, below the target at 26. The
    // apex is raised to 26, a rise of 3 with no fall after it: about 0.78 s.
    const float flightUp = std::sqrt(2 * 3 / 9.81f);
    ExpectNear(VorrinHelper::PredictArcInterceptPosition(s, high, v, 0.5f), high + v * flightUp);
}

TEST_F(ArcInterceptTest, AStrongerWorldGravityLeadsLess) {
    // The target moves upwards at speed 1, so the lead in y is the flight time itself.
    const Vec3 s{0, 23, 0}, e{6, 23, 0}, v{0, 1, 0};
    rt().physics().SetGravity({0, -9.81f});
    const Vec3 normal = VorrinHelper::PredictArcInterceptPosition(s, e, v, 2);
    // Four times 9.81, so the flight time must halve: from about 1.277 s to 0.639 s.
    rt().physics().SetGravity({0, -39.24f});
    const Vec3 strong = VorrinHelper::PredictArcInterceptPosition(s, e, v, 2);
    EXPECT_NEAR(strong.y - e.y, (normal.y - e.y) / 2, 1e-4f) << "flight time goes with 1 / sqrt(g)";
}

struct ArcFallback {
    const char* name;
    Vec3 enemy, velocity;
    Vec2 gravity;
    friend void PrintTo(const ArcFallback& c, std::ostream* os) { *os << c.name; }
};

// The runtime fixture is already a GoogleTest fixture, so only the parameter interface is mixed
// in; TestWithParam would bring in a second Test base.
class ArcFallbackTest : public testing_support::RuntimeTest,
                        public ::testing::WithParamInterface<ArcFallback> {};

// In each case the lead is dropped and the exact target position returned.
TEST_P(ArcFallbackTest, AimsAtTheTargetItself) {
    const ArcFallback& c = GetParam();
    rt().physics().SetGravity(c.gravity);
    ExpectNear(VorrinHelper::PredictArcInterceptPosition({0, 23, 0}, c.enemy, c.velocity, 1), c.enemy);
}

// The standing target still drifts at 0.005; with an arc of 1 the lead would be about 0.0045, well
// above the tolerance of 0.0001, so the check can tell a lead from none. The close target is about
// 0.78 away. Without gravity the flight time would divide by zero.
INSTANTIATE_TEST_SUITE_P(Cases, ArcFallbackTest,
                         ::testing::Values(ArcFallback{"Standing", {6, 23, 0}, {0.005f, 0, 0}, {0, -9.81f}},
                                           ArcFallback{"Close", {0.6f, 23.5f, 0}, {-3, 0, 0}, {0, -9.81f}},
                                           ArcFallback{"NoGravity", {6, 23, 0}, {-3, 0, 0}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- lists and hierarchy ----

class HelperTest : public testing_support::RuntimeTest {};

// The fixed seed makes the draws repeatable. With even odds, 40 draws would miss one of three
// values less than once in a million runs.
TEST_F(HelperTest, GetRandomDrawsEveryElementAndRefusesAnEmptyList) {
    Random::Seed(5);
    const std::vector<int> list{3, 5, 8};
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        // The result is a pointer into the list, which leaves null free to signal that there was
        // nothing to choose from.
        const int* pick = VorrinHelper::GetRandom(list);
        ASSERT_NE(pick, nullptr);
        seen.insert(*pick);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 5, 8}));
    LogCapture log;
    const std::vector<int> empty;
    EXPECT_EQ(VorrinHelper::GetRandom(empty), nullptr);
    // The element type is spelled out because it cannot be deduced from nullptr.
    EXPECT_EQ(VorrinHelper::GetRandom<int>(nullptr), nullptr);
    EXPECT_EQ(log.Count("Cannot get a random element from an empty or null list."), 2);
}

// The repeated 4 shows that order and duplicates are preserved.
TEST_F(HelperTest, ToListCopiesTheArray) {
    const int array[] = {4, 1, 4};
    EXPECT_EQ(VorrinHelper::ToList(std::span<const int>(array)), (std::vector<int>{4, 1, 4}));
}

TEST_F(HelperTest, DestroyAllChildrenLeavesTheParent) {
    GameObject& parent = scene().CreateObject("parent");
    for (int i = 0; i < 3; ++i) scene().CreateObject("child", &parent);
    Handle<GameObject> keep(&parent);
    VorrinHelper::DestroyAllChildren(parent);
    // Destroyed children leave the hierarchy when the frame is processed, so the list is checked
    // after a step. The handle first confirms that the parent is still there to be read.
    Step();
    ASSERT_TRUE(keep);
    EXPECT_TRUE(parent.children().empty());
}

// ---- colour fades ----

class FadeTest : public testing_support::RuntimeTest {
protected:
    static constexpr double kTenth = 0.1;
};

TEST_F(FadeTest, ASpriteFadesLinearlyFromItsColourAndThenReportsIt) {
    auto& sr = scene().CreateObject("s").AddComponent<SpriteRenderer>();
    sr.SetColor({1, 0, 0, 1});
    bool done = false;
    EXPECT_TRUE(VorrinHelper::FadeSpriteToColor(&sr, {0, 0, 1, 0}, 1, [&] { done = true; }).IsActive());
    Step(5, kTenth);  // half way (the first tick already runs a tenth)
    // The tolerance is a little over half a tick's change: 0.1 of progress per tick puts the
    // neighbouring ticks at 0.4 and 0.6, which both fail.
    EXPECT_NEAR(sr.color().r, 0.5f, 0.06f);
    EXPECT_NEAR(sr.color().b, 0.5f, 0.06f);
    EXPECT_NEAR(sr.color().a, 0.5f, 0.06f);
    EXPECT_FALSE(done);
    // Eleven ticks in total make 1.1 s for a fade of 1 s, so rounding in the sum of tenths cannot
    // leave it unfinished.
    Step(6, kTenth);
    EXPECT_EQ(sr.color(), (Color{0, 0, 1, 0}));
    EXPECT_TRUE(done);
}

TEST_F(FadeTest, AnImageFadesTheSameWay) {
    auto& img = scene().CreateObject("i").AddComponent<ui::Image>();
    img.SetColor(Color::White());
    VorrinHelper::FadeImageToColor(&img, Color::Black(), 0.5f);
    Step(10, kTenth);
    EXPECT_EQ(img.color(), Color::Black());
}

// A null target yields an inactive routine, while a target lost midway must not swallow the
// callback, because the caller may be waiting for it.
TEST_F(FadeTest, AMissingTargetDoesNothingAndAVanishedOneStillCompletes) {
    EXPECT_FALSE(VorrinHelper::FadeSpriteToColor(nullptr, Color::Black(), 1).IsActive());
    EXPECT_FALSE(VorrinHelper::FadeImageToColor(nullptr, Color::Black(), 1).IsActive());
    EXPECT_FALSE(
        VorrinHelper::AnimateZavColorTransition(nullptr, Color::White(), Color::Black(), 1, true).IsActive());

    GameObject& o = scene().CreateObject("s");
    auto& sr = o.AddComponent<SpriteRenderer>();
    bool done = false;
    VorrinHelper::FadeSpriteToColor(&sr, Color::Clear(), 1, [&] { done = true; });
    Step(3, kTenth);
    scene().Destroy(o);
    // With the three ticks before, this reaches 1.5 s, past the end of the fade. From here sr
    // refers to a destroyed component and is not read again.
    Step(12, kTenth);
    EXPECT_TRUE(done) << "frames without the target are skipped, the end still comes";
}

TEST_F(FadeTest, ALabelTransitionStartsFromItsColourAndMayDestroyTheLabel) {
    GameObject& kept = scene().CreateObject("kept");
    auto& keptLabel = kept.AddComponent<ui::Text>("hi");
    GameObject& gone = scene().CreateObject("gone");
    auto& goneLabel = gone.AddComponent<ui::Text>("bye");
    VorrinHelper::AnimateZavColorTransition(&keptLabel, {0, 1, 0, 1}, {1, 0, 0, 1}, 1, false);
    // The last argument asks for the label's object to be destroyed when the transition ends; the
    // two calls differ in nothing else but the label.
    VorrinHelper::AnimateZavColorTransition(&goneLabel, {0, 1, 0, 1}, {1, 0, 0, 1}, 1, true);
    EXPECT_EQ(keptLabel.color(), (Color{0, 1, 0, 1})) << "set to the start colour at once";
    Handle<GameObject> keptHandle(&kept), goneHandle(&gone);
    // Covers the one-second transition and leaves three ticks for the requested destruction to
    // take effect.
    Step(13, kTenth);
    ASSERT_TRUE(keptHandle);
    EXPECT_EQ(keptLabel.color(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(goneHandle);
}

}  // namespace
