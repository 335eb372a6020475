#pragma once
// Text: a UI label drawn with SDL2_ttf, with rich-text markup (see rich_text.h), wrapping and
// alignment in its rect, an optional outline and drop shadow, and inline sprites.
//
// Each styled piece is rendered once to a texture (white, so colour and alpha changes cost
// nothing) and kept until the text, its style, its rect size or its raster scale changes (texts
// drawn larger, by a scale tween or on a world canvas, render at a few fixed larger scales to stay
// sharp). Without a renderer only the layout runs, so preferred sizes and line breaks are the same
// headless.
//
// Inline sprites come from TextSprites: a table from sheet index to TextureCache sprite name that
// the game may fill. By default 9 is "coin" and 13 is "spark".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class TextSprites {
public:
    // The sprite name of a sheet index; empty when the index has none.
    static std::string Name(int index);
    static void Set(int index, std::string spriteName);
    // Back to the default table (9 = "coin", 13 = "spark").
    static void Reset();
};

class Text : public Graphic, public ILayoutSource {
public:
    Text();
    explicit Text(std::string text, float fontSize = 48, Color color = Color::White());
    ~Text() override;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_.assign(text); }

    std::string font;     // a font file; empty: FontLibrary's default
    float fontSize = 48;  // pixels (canvas units)
    HorizontalAlign alignment = HorizontalAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    bool wrap = true;      // break lines at the rect's width
    bool richText = true;  // false: markup shows as typed
    float lineSpacing = 1;
    // Shrinks the font (down to minFontSize) until the text fits its rect.
    bool autoSize = false;
    float minFontSize = 16;
    // Outline around every glyph, in pixels (0: none). Bold outlined numbers read well on art.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    // Drop shadow offset in local units (y up; zero: none).
    Vec2 shadowOffset{0, 0};
    Color shadowColor{0, 0, 0, 0.5f};

    // The layout for the current text and rect (recomputed only when something changed).
    const TextLayout& layout();
    // The font size in use after autoSize.
    float usedFontSize();
    // The text's size unwrapped (width <= 0) or wrapped at `width`.
    Vec2 PreferredLayoutSize(float width) override;

    void Populate(const GraphicDraw& draw) override;

private:
    struct Key {
        std::string text, font;
        float size = 0, minSize = 0, spacing = 0;
        Vec2 box;
        bool wrap = false, rich = false, autoSize = false;
        HorizontalAlign h{};
        VerticalAlign v{};
        bool operator==(const Key&) const = default;
    };
    struct Rendered;
    Key CurrentKey(Vec2 box) const;
    const TextLayout& LayoutFor(Vec2 box);
    TextLayout Lay(const std::vector<TextRun>& runs, float size, Vec2 box, bool wrapLines) const;
    void RenderPieces(const GraphicDraw& draw, float rasterScale);

    std::string text_;
    Key key_;
    bool laidOut_ = false;
    float usedSize_ = 0;
    TextLayout layout_;
    std::vector<TextRun> runs_;
    // Textures of the laid-out pieces, index for index; rebuilt when the layout or renderer changes.
    std::vector<std::unique_ptr<Rendered>> rendered_;
    std::uint64_t renderedCacheId_ = 0;
    int renderedOutline_ = -1;
    float renderedScale_ = 0;
    bool renderedValid_ = false;
};

}  // namespace engine::ui
