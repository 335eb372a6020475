// A computed amount as the player reads it.
#include "vocab/amount_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(AmountTextTest, RoundsToHundredthsAndDropsTrailingZeros) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.4f * 9, "3.6"},  // 3.6000001 in floats
        {250, "250"},
        {247.5f, "247.5"},
        {0.25f, "0.25"},
        {0.4f, "0.4"},
        {1.005f, "1"},     // just under 1.005 in floats
        {0.125f, "0.12"},  // a half goes to the even neighbour
        {-3.2f, "-3.2"},
        {-0.001f, "0"},
        {1e7f, "10000000"},
        {std::numeric_limits<float>::infinity(), "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::AmountText(c.value), c.text) << c.value;
}

}  // namespace
