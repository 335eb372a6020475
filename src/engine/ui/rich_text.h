#pragma once
// Rich-text markup of UI texts, parsed into styled runs.
//
// Understood tags (names are case-insensitive, values may be quoted):
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=name>  ...  </color>   nested colours stack
//   <b> ... </b>    <i> ... </i>                                     bold, italic
//   <size=N> <size=N%> ... </size>                                  size in pixels or % of the base
//   <sprite=N>   <sprite name="coin">                               an inline glyph of the text sheet
//   <br>  and the characters '\n' and "\r\n"                        a line break
// Anything else between '<' and '>' (unknown names, bad values, a closing tag with nothing open,
// a '<' with no '>') is kept as literal text, so a typo shows on screen instead of vanishing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

struct RunStyle {
    std::optional<Color> color;  // none: the text's own colour
    bool bold = false;
    bool italic = false;
    float size = 0;            // pixels; 0: the text's base size
    bool sizeIsScale = false;  // size holds a factor of the base size (from a % value)
    bool operator==(const RunStyle&) const = default;
};

struct TextRun {
    enum class Kind : std::uint8_t { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::string text;  // Text: UTF-8; Sprite: the name given by name="..." (else empty)
    int sprite = -1;   // Sprite: the sheet index (-1 when given by name)
    RunStyle style;
    bool operator==(const TextRun&) const = default;
};

// Splits markup into runs. Consecutive text of the same style is merged into one run; nothing is
// dropped except the tags understood above.
std::vector<TextRun> ParseRichText(std::string_view markup);
// The text with every understood tag removed and line breaks as '\n'.
std::string StripRichText(std::string_view markup);

// "#RRGGBB", "#RRGGBBAA" or a colour name (white, black, red, green, blue, yellow, orange, purple,
// grey/gray). Nothing for anything else.
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace engine::ui
