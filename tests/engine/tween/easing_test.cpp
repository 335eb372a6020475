/*
 * Checks the easing functions and the keyed AnimationCurve by general properties and by worked
 * values. Properties shared by all eases run once for each enumerator, the mirror relations once
 * for each In/Out/InOut family, and the rest as single tests. Evaluate clamps the progress to 0..1
 * and returns a value that starts at 0 and ends at 1, though Back and Elastic leave that range on
 * the way. An AnimationCurve interpolates between keys on a time axis of its own and holds the end
 * values outside it.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using namespace engine;

namespace engine {
// Test failures name the ease instead of printing its bytes.
void PrintTo(Ease e, std::ostream* os) {
    *os << EaseName(e);
}
}  // namespace engine

namespace {

// The result becomes part of the test's name. googletest requires such names to be unique and made
// of letters, digits and underscores, so the ease names must meet that too.
std::string NameOf(const ::testing::TestParamInfo<Ease>& info) {
    return std::string(EaseName(info.param));
}

// Relies on the enumerators running from 0 to kEaseCount - 1 without gaps. An ease added within
// that range is then tested without a change here.
std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = 0; i < kEaseCount; ++i) all.push_back(static_cast<Ease>(i));
    return all;
}

class EasingEveryEase : public ::testing::TestWithParam<Ease> {};

TEST_P(EasingEveryEase, StartsAtZeroEndsAtOneAndIsContinuousThere) {
    const Ease e = GetParam();
    // Compared exactly, with no tolerance, so even a small rounding error left by a sine or a
    // power at the ends counts as a failure.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    // The exact ends must not hide a formula that jumps next to them.
    EXPECT_NEAR(Evaluate(e, 1e-5f), 0.0f, 0.01f);
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-5f), 1.0f, 0.01f);
    // Outside [0, 1] the progress is clamped; NaN reads as the start.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 3.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_P(EasingEveryEase, NameRoundTrips) {
    const Ease e = GetParam();
    // Ends the test if the name is not found, before the next line dereferences the optional.
    ASSERT_TRUE(EaseFromName(EaseName(e)).has_value());
    EXPECT_EQ(*EaseFromName(EaseName(e)), e);
}

INSTANTIATE_TEST_SUITE_P(All, EasingEveryEase, ::testing::ValuesIn(AllEases()), NameOf);

// Each In/Out/InOut family: Out mirrors In, and InOut passes through the middle.
struct EaseFamily {
    Ease in, out, inOut;
    bool inOutHalvesAreIn = true;  // Back's InOut uses a larger overshoot than its In
};

class EasingFamily : public ::testing::TestWithParam<EaseFamily> {};

TEST_P(EasingFamily, OutMirrorsInAndInOutIsSymmetric) {
    const auto f = GetParam();
    for (int i = 1; i < 20; ++i) {
        float t = i / 20.0f;
        // Out at t is one minus In at the mirrored time. For Quad at t = 0.25: 1 - 0.75 * 0.75 =
        // 0.4375.
        EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 2e-5f) << "t=" << t;
        // InOut is its own mirror image about the point (0.5, 0.5), which also forces the value
        // 0.5 in the middle.
        EXPECT_NEAR(Evaluate(f.inOut, t), 1.0f - Evaluate(f.inOut, 1.0f - t), 2e-5f) << "t=" << t;
        // The first half of InOut is In squeezed into half the time and half the height.
        if (f.inOutHalvesAreIn && t < 0.5f) {
            // For Quad at t = 0.25, In at 0.5 is 0.25 and half of that is 0.125. As t is below
            // 0.5, 2 * t stays inside the range of In.
            EXPECT_NEAR(Evaluate(f.inOut, t), 0.5f * Evaluate(f.in, 2 * t), 2e-5f) << "t=" << t;
        }
    }
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Families, EasingFamily,
                         ::testing::Values(EaseFamily{Ease::InSine, Ease::OutSine, Ease::InOutSine},
                                           EaseFamily{Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
                                           EaseFamily{Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
                                           EaseFamily{Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
                                           EaseFamily{Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
                                           EaseFamily{Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
                                           EaseFamily{Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
                                           EaseFamily{Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
                                           EaseFamily{Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}));

TEST(Easing, KnownMiddleValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // In and Out of one family add up to 1 at t = 0.5, for example 0.25 and 0.75 for Quad, or
    // -0.0876975 and 1.0876975 for Back. A changed value on one side therefore needs its partner
    // changed as well.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.14644661f},  // (1 - cos(pi/4)) / 2
        {Ease::OutSine, 1.0f / 3.0f, 0.5f},     // sin(pi/6)
        {Ease::OutExpo, 0.5f, 0.96875f},        // 1 - 2^-5
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBack, 0.5f, 1.0876975f},  // already past the end at half time
        {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Easing, BackOvershootsByItsParameter) {
    float peakDefault = 0, peakLarge = 0, minIn = 1;
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        peakDefault = std::max(peakDefault, Evaluate(Ease::OutBack, t));
        // The third argument of Evaluate sets how far Back overshoots; the call above leaves it at
        // the default.
        peakLarge = std::max(peakLarge, Evaluate(Ease::OutBack, t, 3.0f));
        minIn = std::min(minIn, Evaluate(Ease::InBack, t));
    }
    EXPECT_NEAR(peakDefault, 1.1f, 0.005f);  // the default overshoots by about 10 %
    EXPECT_GT(peakLarge, peakDefault + 0.05f);
    // InBack mirrors OutBack, so it dips about as far below 0 as OutBack rises above 1. The
    // extremes come from 101 samples and may miss the true peak slightly, hence the loose bounds.
    EXPECT_LT(minIn, -0.09f);
    // No overshoot at all: a plain cubic.
    for (float t : {0.2f, 0.5f, 0.8f})
        EXPECT_NEAR(Evaluate(Ease::OutBack, t, 0.0f), Evaluate(Ease::OutCubic, t), 1e-6f);
}

TEST(Easing, PowerAndSineEasesRiseSteadilyInsideTheRange) {
    // Back, Elastic and Bounce are absent because they turn back on their way and would fail the
    // comparison with the last value.
    const Ease steady[] = {
        Ease::Linear,     Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,  Ease::OutQuad,
        Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,
        Ease::InOutQuart, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,  Ease::OutExpo,
        Ease::InOutExpo,  Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc};
    for (Ease e : steady) {
        float last = 0;
        for (int i = 1; i <= 200; ++i) {
            float v = Evaluate(e, i / 200.0f);
            // Equal neighbours are allowed, as a flat stretch may round to the same float; only a
            // step backwards fails.
            EXPECT_GE(v, last) << EaseName(e) << " at " << i / 200.0f;
            EXPECT_LE(v, 1.0f) << EaseName(e);
            last = v;
        }
    }
}

TEST(Easing, ElasticSwingsPastBothSidesOfTheEnd) {
    float above = 0, below = 2;
    // The first tenth is skipped: the climb from 0 lies below 1 anyway and would satisfy the check
    // on below without any swing back.
    for (int i = 10; i < 100; ++i) {
        float v = Evaluate(Ease::OutElastic, i / 100.0f);
        above = std::max(above, v);
        below = std::min(below, v);
    }
    EXPECT_GT(above, 1.1f);
    EXPECT_LT(below, 1.0f);
}

TEST(Easing, UnknownNamesAreRefused) {
    // Differs from a real name only in its case, so the lookup must be case-sensitive.
    EXPECT_FALSE(EaseFromName("outback").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
    // An empty optional never equals a plain value, so this also checks that the name was found.
    EXPECT_EQ(EaseFromName("InOutSine"), Ease::InOutSine);
}

// ---- AnimationCurve ----

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    // A key holds time, value, arriving slope and leaving slope. With a single key there is no
    // segment for the slopes of 5 to act on, so the value 7 holds at any time.
    AnimationCurve one({{0.3f, 7.0f, 5.0f, 5.0f}});
    EXPECT_EQ(one.Evaluate(-1.0f), 7.0f);
    EXPECT_EQ(one.Evaluate(0.3f), 7.0f);
    EXPECT_EQ(one.Evaluate(9.0f), 7.0f);
}

TEST(AnimationCurve, HermiteBetweenKeysAndClampedOutside) {
    // From (0, 0) leaving with slope 2, to (1, 1) arriving flat.
    AnimationCurve c({{0, 0, 0, 2}, {1, 1, 0, 0}});
    EXPECT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 1.0f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6f);     // 0.5 from the ends, 0.25 from the tangent
    // The slope contributes 2 * 0.0098 = 0.0196 and the value of the second key another 0.0003.
    EXPECT_NEAR(c.Evaluate(0.01f), 0.0199f, 5e-4f);  // leaves with slope 2
    EXPECT_EQ(c.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(4.0f), 1.0f);
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(AnimationCurve, ShapesAndKeyOrder) {
    // Runs from (0, 2) to (2, 6), a slope of 2, which gives 2 + 0.5 * 2 = 3 and 2 + 1.5 * 2 = 5.
    AnimationCurve line = AnimationCurve::Linear(0, 2, 2, 6);
    EXPECT_NEAR(line.Evaluate(0.5f), 3.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 5.0f, 1e-5f);

    AnimationCurve s = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(s.Evaluate(0.1f), 0.1f);  // flat start
    EXPECT_GT(s.Evaluate(0.9f), 0.9f);  // flat end

    // Keys given out of order are sorted; added keys go in their place.
    AnimationCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
    c.AddKey({0.5f, 20, 0, 0});
    // Stops the test here if a key is missing, since keys()[1] below would then read out of
    // bounds.
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[1].time, 0.5f);
    EXPECT_EQ(c.Evaluate(0.5f), 20.0f);
    // Flat slopes put the middle of a segment at the mean of its ends, here 15. The bound only has
    // to tell that from the last key's 10.
    EXPECT_GT(c.Evaluate(0.75f), 10.0f);  // between 20 and 10, flat tangents
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValueUntilTheNextKey) {
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite slopes in the Hermite formula would cancel to NaN in the middle of the segment, so
    // such a segment needs a case of its own. The value stays at 1 and jumps to 5 exactly at the
    // second key.
    AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

}  // namespace
