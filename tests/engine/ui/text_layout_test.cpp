/*
 * Checks text layout (wrapping, line metrics, piece positions and alignment) with a fake measurer
 * whose widths are simple multiples of the font size, so expected pixels can be worked out by
 * hand. Markup goes through the real rich text parser and then into the layout. The tests read the
 * resulting lines and pieces directly, or join the pieces into one string per line.
 */
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::ui;

// Every character is half the size wide; lines are 1.5 sizes apart; sprites are one size wide.
class MonoMeasurer : public TextMeasurer {
public:
    // Bold and italic are ignored, so styling alone never changes a width.
    float Width(std::string_view s, float size, bool, bool) const override {
        int n = 0;
        // UTF-8 continuation bytes have 10 as their top two bits and are skipped, so the two bytes
        // C3 A9 count as one character.
        for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n * size * 0.5f;
    }
    float LineHeight(float size) const override { return size * 1.5f; }
    float Ascent(float size) const override { return size; }
    float SpriteAdvance(int, std::string_view, float size) const override { return size; }
};

// The default height of 0 suits top alignment; tests of other vertical alignments pass a real
// height.
TextLayout Lay(const std::string& markup, float width, bool wrap = true,
               HorizontalAlign h = HorizontalAlign::Left, VerticalAlign v = VerticalAlign::Top,
               float height = 0) {
    TextLayoutSettings s;
    s.baseSize = 20;  // 10 px per character, 30 px per line
    s.box = {width, height};
    s.wrap = wrap;
    s.horizontal = h;
    s.vertical = v;
    return LayoutText(ParseRichText(markup), s, MonoMeasurer());
}

// Each line's text, pieces joined, sprites as [N].
std::vector<std::string> Lines(const TextLayout& l) {
    // Sized from the lines rather than the pieces, so a line without pieces still shows up as an
    // empty string.
    std::vector<std::string> out(l.lines.size());
    for (const LaidOutPiece& p : l.pieces)
        out[static_cast<std::size_t>(p.line)] += p.isSprite ? "[" + std::to_string(p.sprite) + "]" : p.text;
    return out;
}

using V = std::vector<std::string>;

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksWordsLongerThanALine) {
    // Seven characters take 70 px and fit in 75; adding " ccc" would need 110.
    EXPECT_EQ(Lines(Lay("aaa bbb ccc", 75)), (V{"aaa bbb", "ccc"}));
    EXPECT_EQ(Lines(Lay("aaa bbb ccc", 70)), (V{"aaa bbb", "ccc"})) << "exactly full still fits";
    EXPECT_EQ(Lines(Lay("aaa bbb ccc", 69)), (V{"aaa", "bbb", "ccc"}));
    // Four 10 px characters fit in 45 px and a fifth would not, so the word is cut every four.
    EXPECT_EQ(Lines(Lay("abcdefghij", 45)), (V{"abcd", "efgh", "ij"}));
    EXPECT_EQ(Lines(Lay("aaa bbb ccc", 40, false)), (V{"aaa bbb ccc"})) << "no wrapping: one long line";
    // Multi-byte characters are never split.
    EXPECT_EQ(Lines(Lay("\xC3\xA9\xC3\xA9\xC3\xA9", 20)), (V{"\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
}

TEST(TextLayoutTest, SpritesStayWithTheWordTheyTouch) {
    // "[9]100" is one unbreakable 50 px group; "coins" wraps alone.
    TextLayout l = Lay("<sprite=9>100 coins", 60);
    // The sprite takes 20 px and "100" takes 30; a space and "coins" would bring the line to 110
    // px, past the limit of 60.
    EXPECT_EQ(Lines(l), (V{"[9]100", "coins"}));
    ASSERT_GE(l.pieces.size(), 2u);
    EXPECT_TRUE(l.pieces[0].isSprite);
    EXPECT_FLOAT_EQ(l.pieces[1].x, 20);  // after the 20 px sprite
}

TEST(TextLayoutTest, LineBreaksKeepEmptyLinesAndSizeTagsSetLineHeight) {
    TextLayout l = Lay("a\n\nb", 100);
    EXPECT_EQ(Lines(l), (V{"a", "", "b"}));
    // Three lines of 30 px: the empty one takes the base size's height.
    EXPECT_FLOAT_EQ(l.size.y, 90);
    l = Lay("<size=40>Big</size>\nsmall", 200);
    ASSERT_EQ(l.lines.size(), 2u);
    // Size 40 gives a height of 40 * 1.5 = 60 and a baseline one ascent, 40 px, below the line's
    // top. The next line starts at 60 and returns to the base 30.
    EXPECT_FLOAT_EQ(l.lines[0].height, 60);
    EXPECT_FLOAT_EQ(l.lines[0].baseline, 40);
    EXPECT_FLOAT_EQ(l.lines[1].top, 60);
    EXPECT_FLOAT_EQ(l.lines[1].height, 30);
    EXPECT_FLOAT_EQ(l.size.x, 60) << "widest line: 3 characters of 20 px";
}

TEST(TextLayoutTest, StyledRunsOnALineArePlacedEndToEnd) {
    TextLayout l = Lay("ab<color=#FF0000>cd</color> ef", 500);
    // The colour change splits the text into three pieces, and the space stays at the front of the
    // last one.
    ASSERT_EQ(l.pieces.size(), 3u);
    EXPECT_EQ(l.pieces[0].text, "ab");
    EXPECT_EQ(l.pieces[1].text, "cd");
    EXPECT_TRUE(l.pieces[1].style.color.has_value());
    EXPECT_EQ(l.pieces[2].text, " ef");
    EXPECT_FLOAT_EQ(l.pieces[1].x, 20);
    EXPECT_FLOAT_EQ(l.pieces[2].x, 40);
    EXPECT_FLOAT_EQ(l.lines[0].width, 70);
}

struct AlignCase {
    HorizontalAlign h;
    VerticalAlign v;
    float x, top;  // first piece's x and first line's top
};

TEST(TextLayoutTest, AlignsEachLineAndTheBlockInTheBox) {
    // "ab" (20 px) plus trailing spaces, which do not count, in a 100 x 90 box; one 30 px line.
    const AlignCase cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
        {HorizontalAlign::Center, VerticalAlign::Middle, 40, 30},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 80, 60},
    };
    for (const AlignCase& c : cases) {
        // Centred, the line starts at (100 - 20) / 2 = 40 and its top is at (90 - 30) / 2 = 30.
        // Counting the three trailing spaces would make the width 50 and move x to 25.
        TextLayout l = Lay("ab   ", 100, true, c.h, c.v, 90);
        ASSERT_EQ(l.pieces.size(), 1u);
        EXPECT_FLOAT_EQ(l.pieces[0].x, c.x);
        EXPECT_FLOAT_EQ(l.lines[0].top, c.top);
        EXPECT_FLOAT_EQ(l.lines[0].width, 20);
    }
    // Lines are aligned one by one.
    TextLayout l = Lay("aaaa\nb", 100, true, HorizontalAlign::Center);
    // 40 px of text leaves 60 spare, half on each side; the 10 px line leaves 90, so it starts at
    // 45.
    EXPECT_FLOAT_EQ(l.pieces[0].x, 30);
    EXPECT_FLOAT_EQ(l.pieces[1].x, 45);
}

}  // namespace
