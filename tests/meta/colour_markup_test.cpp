/*
 * Checks how a colour becomes a "#RRGGBB" code and how text is wrapped in colour tags, both as
 * free functions and through CurrencyIcons.
 */
#include "meta/colour_markup.h"

#include <gtest/gtest.h>

#include <limits>

#include "meta/currency_icons.h"

namespace {

using engine::Color;

TEST(ColourMarkup, ColourCodesAreSixUpperCaseDigitsWithoutAlpha) {
    const struct {
        Color colour;
        const char* code;
    } cases[] = {
        {{1, 0, 0, 1}, "#FF0000"},
        {{0, 1, 0, 1}, "#00FF00"},
        {{0, 0, 1, 0.5f}, "#0000FF"},
        {{0.2f, 0.4f, 0.6f, 1}, "#336699"},
        {{0.0392157f, 0.6862745f, 0.9411765f, 1}, "#0AAFF0"},  // lower digits still upper case
        {{0.5f, 0.5f, 0.5f, 1}, "#808080"},                    // 127.5 goes to the even 128
        {{2, -1, 1.0001f, 1}, "#FF00FF"},                      // out of range: clamped
        {{std::numeric_limits<float>::quiet_NaN(), 1, 1, 1}, "#00FFFF"},
        {Color::FromHex(0xFFD54A), "#FFD54A"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::ColorToColorCode(c.colour), c.code) << c.code;
}

TEST(ColourMarkup, AnOpaqueAndATransparentColourShareTheirCode) {
    const Color opaque{0.8f, 0.1f, 0.3f, 1};
    // WithAlpha changes only the alpha, so equal codes show that it plays no part.
    EXPECT_EQ(game::ColorToColorCode(opaque), game::ColorToColorCode(opaque.WithAlpha(0)));
}

// The tag takes a code or a name such as "red" as given; markup inside the text is kept, and empty
// text still gets both tags.
TEST(ColourMarkup, AddColorWrapsTheTextInColourTags) {
    EXPECT_EQ(game::AddColor("#FF0000", "300"), "<color=#FF0000>300</color>");
    EXPECT_EQ(game::AddColor(Color{0, 1, 0, 0}, "<sprite=9>450"), "<color=#00FF00><sprite=9>450</color>");
    EXPECT_EQ(game::AddColor("red", ""), "<color=red></color>");
    // The asset's class-level helpers are the same functions.
    EXPECT_EQ(game::CurrencyIcons::AddColor(Color{1, 1, 1, 1}, "x"), "<color=#FFFFFF>x</color>");
    EXPECT_EQ(game::CurrencyIcons::ColorToColorCode(Color{0, 0, 0, 1}), "#000000");
}

}  // namespace
