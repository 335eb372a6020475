/*
 * Checks how rich text markup is split into styled runs, using a table of markup strings paired
 * with the runs they should give. Each parse result is flattened into one compact string, so a row
 * compares text, order and style in a single equality check. Malformed, unknown or unmatched tags
 * are expected to survive as literal text. Two smaller tests cover stripping markup down to
 * readable text and parsing a colour value by itself.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::ui;

// Runs in a compact form: "text"#RRGGBBAA,b,i,s=N for text; <9> or <name> for sprites; / for breaks.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        if (!out.empty()) out += ' ';
        if (r.kind == TextRun::Kind::LineBreak) {
            out += '/';
            continue;
        }
        if (r.kind == TextRun::Kind::Sprite) {
            // A negative index marks a sprite given by name, which is then read from the run's
            // text: <sprite=9> prints as <9> and <sprite name="coin"> as <coin>.
            out += '<' + (r.sprite >= 0 ? std::to_string(r.sprite) : r.text) + '>';
            continue;
        }
        out += '"' + r.text + '"';
        if (r.style.color) {
            // Room for eight hex digits and the terminator, which is enough while each channel
            // stays within 0 to 1.
            char hex[10];
            // Rounding matters because a byte stored as a fraction may come back slightly low;
            // truncating could then print 80 as 7F.
            auto b = [](float v) { return static_cast<unsigned>(std::lround(v * 255)); };
            std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", b(r.style.color->r), b(r.style.color->g),
                          b(r.style.color->b), b(r.style.color->a));
            out += std::string("#") + hex;
        }
        if (r.style.bold) out += ",b";
        if (r.style.italic) out += ",i";
        // A size of zero or less prints nothing, so runs without a size tag stay short. Scales
        // print as percentages: 0.5 gives s=50%, while an absolute 24 gives s=24.
        if (r.style.size > 0) {
            if (r.style.sizeIsScale)
                out += ",s=" + std::to_string(std::lround(r.style.size * 100)) + "%";
            else
                out += ",s=" + std::to_string(std::lround(r.style.size));
        }
    }
    return out;
}

// The name also becomes the test's suffix, and runs is written in the form Describe produces.
struct Case {
    const char* name;
    const char* markup;
    const char* runs;
};

const Case kCases[] = {
    {"plain text is one run", "plain", R"("plain")"},
    {"colour on and off", "<color=#FF0000>red</color> after", R"("red"#FF0000FF " after")"},
    {"colour with alpha", "<color=#00FF0080>x</color>", R"("x"#00FF0080)"},
    {"nested colours stack", "<color=#FF0000>a<color=#00FF00>b</color>c</color>d",
     R"("a"#FF0000FF "b"#00FF00FF "c"#FF0000FF "d")"},
    {"tag names and hex digits ignore case", "<COLOR=#ff8000>x</Color>", R"("x"#FF8000FF)"},
    {"named colour", "<color=red>x", R"("x"#FF0000FF)"},
    {"quoted colour value", "<color=\"#0000FF\">x</color>", R"("x"#0000FFFF)"},
    {"a colour left open runs to the end", "<color=#FF0000>unclosed", R"("unclosed"#FF0000FF)"},
    {"coin glyph before a number", "<sprite=9>100", R"(<9> "100")"},
    {"sprite by name", "x<sprite name=\"coin\">", R"("x" <coin>)"},
    {"sprite inside a colour keeps the colour run apart", "<color=#FFFFFF>a<sprite=13>b</color>",
     R"("a"#FFFFFFFF <13> "b"#FFFFFFFF)"},
    {"the game's price label", "<sprite=9><color=#FF0000>120</color>\n NEW Card",
     R"(<9> "120"#FF0000FF / " NEW Card")"},
    {"line breaks: br, newline and CRLF", "a<br>b\nc\r\nd<BR/>e", R"("a" / "b" / "c" / "d" / "e")"},
    {"bold, italic and sizes", "<b>B</b><i>I</i><size=50%>s</size><size=24>t</size><size=30px>u</size>",
     R"("B",b "I",i "s",s=50% "t",s=24 "u",s=30)"},
    {"bad hex is literal", "<color=#GG0000>x</color>", R"("<color=#GG0000>x</color>")"},
    {"short hex is literal", "<color=#F00>x", R"("<color=#F00>x")"},
    {"unknown tag is literal", "<blink>hi</blink>", R"("<blink>hi</blink>")"},
    {"a lone less-than is literal", "a < b > c", R"("a < b > c")"},
    {"an unclosed tag is literal", "x<color=#FF0000", R"("x<color=#FF0000")"},
    {"a non-number sprite is literal", "<sprite=abc>", R"("<sprite=abc>")"},
    {"a negative size is literal", "<size=-4>x", R"("<size=-4>x")"},
    {"a closing tag with nothing open is literal", "</color>x</b>", R"("</color>x</b>")"},
    {"a doubled less-than keeps the first", "<<b>x</b>", R"("<" "x",b)"},
    {"empty input has no runs", "", ""},
};

class RichTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextTest, ParsesIntoRuns) {
    const Case& c = GetParam();
    EXPECT_EQ(Describe(ParseRichText(c.markup)), c.runs) << c.markup;
}

INSTANTIATE_TEST_SUITE_P(Markup, RichTextTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores here and needs unique names, so two
    // rows must differ in more than punctuation.
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(RichTextStripTest, LeavesTheReadableText) {
    // The sprite vanishes without a placeholder, and the newline and the space after it are kept.
    EXPECT_EQ(StripRichText("<sprite=9><color=#FFFFFF>35</color>\n DRAW"), "35\n DRAW");
    EXPECT_EQ(StripRichText("<b>x</b> <unknown>"), "x <unknown>");
}

TEST(ColorValueTest, AcceptsOnlyWellFormedValues) {
    // Six digits imply full alpha, so this equals opaque white.
    EXPECT_EQ(ParseColorValue("#FFFFFF"), Color::White());
    EXPECT_EQ(ParseColorValue("#00000000"), Color::Clear());
    // Rejected in turn: five digits, a missing #, nine digits and an unknown name.
    EXPECT_FALSE(ParseColorValue("#FFFFF"));
    EXPECT_FALSE(ParseColorValue("FFFFFF"));
    EXPECT_FALSE(ParseColorValue("#FFFFFFFFF"));
    EXPECT_FALSE(ParseColorValue("chartreuse"));
}

}  // namespace
