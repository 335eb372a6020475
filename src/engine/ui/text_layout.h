#pragma once
// Pure text layout: styled runs -> lines of positioned pieces, wrapped and aligned in a box.
// Measuring is delegated, so the rules are tested with a fake measurer and used with real fonts.
//
// Box coordinates: x from the box's left edge, y DOWN from its top edge, in pixels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/rich_text.h"

namespace engine::ui {

enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width of a UTF-8 string at a pixel size and style.
    virtual float Width(std::string_view utf8, float size, bool bold, bool italic) const = 0;
    // Distance between two baselines at a pixel size.
    virtual float LineHeight(float size) const = 0;
    // Height above the baseline at a pixel size.
    virtual float Ascent(float size) const = 0;
    // Advance of an inline sprite drawn at a pixel size (square by default).
    virtual float SpriteAdvance(int /*index*/, std::string_view /*name*/, float size) const {
        return size * 1.1f;
    }
};

struct TextLayoutSettings {
    float baseSize = 36;    // pixels
    Vec2 box{0, 0};         // width and height to align in; width also bounds wrapping
    bool wrap = true;       // break lines at spaces (and inside words longer than a line)
    float lineSpacing = 1;  // multiplier on each line's height
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
};

struct LaidOutPiece {
    bool isSprite = false;
    std::string text;  // text pieces: UTF-8 (never ends a wrapped line with spaces)
    int sprite = -1;   // sprite pieces: sheet index, or -1 with `text` holding the name
    RunStyle style;
    float size = 0;  // resolved pixel size
    float x = 0;     // left edge, aligned
    float width = 0;
    int line = 0;
};

struct LaidOutLine {
    float top = 0;  // y of the line's top, aligned
    float height = 0;
    float baseline = 0;  // y of the baseline
    float width = 0;     // without trailing spaces
};

struct TextLayout {
    std::vector<LaidOutPiece> pieces;
    std::vector<LaidOutLine> lines;
    Vec2 size;  // widest line and total height: the text's preferred size
};

// The pixel size a run's style resolves to.
float ResolveSize(const RunStyle& style, float baseSize);

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                      const TextMeasurer& m);

}  // namespace engine::ui
