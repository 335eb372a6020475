/*
 * Draws a text as textured quads, one per laid-out piece in each pass that needs it. Populate gets
 * the layout from LayoutFor, which parses and measures again only when its Key differs from the
 * last one, then has RenderPieces fill rendered_ with white textures, index for index with the
 * layout's pieces. A new layout clears renderedValid_, which is what forces the textures to
 * follow. Colours are applied when drawing and are not part of the Key, so changing them keeps
 * both caches. The sprite name table is shared by all texts.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

std::map<int, std::string>& SpriteTable() {
    static std::map<int, std::string> table{{9, "coin"}, {13, "spark"}};
    return table;
}

// Markup off: the text as typed, with its line breaks.
std::vector<TextRun> PlainRuns(const std::string& s) {
    std::vector<TextRun> out;
    std::size_t start = 0;
    // The bound includes s.size() so that text ending in a line break gets one last, empty turn.
    // "a\n\nb" gives a, break, break, b: an empty line adds no text run.
    while (start <= s.size()) {
        std::size_t nl = s.find('\n', start);
        std::size_t end = nl == std::string::npos ? s.size() : nl;
        if (end > start) {
            TextRun r;
            r.text = s.substr(start, end - start);
            // Drops the carriage return of a CRLF line end, which would otherwise be measured and
            // drawn.
            if (!r.text.empty() && r.text.back() == '\r') r.text.pop_back();
            out.push_back(std::move(r));
        }
        if (nl == std::string::npos) break;
        TextRun br;
        br.kind = TextRun::Kind::LineBreak;
        out.push_back(std::move(br));
        start = nl + 1;
    }
    return out;
}

bool Fits(const TextLayout& l, Vec2 box) {
    // Half a unit of slack: 100.4 still fits a box of 100.
    return l.size.x <= box.x + 0.5f && l.size.y <= box.y + 0.5f;
}

// The pixel size a piece is rendered at.
int PixelSize(float size) {
    // Text outside this range is drawn from a texture of the nearest allowed size, stretched or
    // shrunk by the quad.
    return std::clamp(RoundToInt(size), 1, 512);
}

// Texts render at a few fixed scales of their size, so a text drawn larger (a scale tween, a world
// canvas) stays sharp without re-rendering on every frame of an animation.
float RasterScale(float pixelScale) {
    // Takes the first step that covers the scale, so textures are mostly shrunk, not enlarged: 1.2
    // gives 1.5. The small margin keeps 1.005 at 1, and above 3.01 the result is 4.
    for (float s : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f})
        if (pixelScale <= s + 0.01f) return s;
    return 4.0f;
}

}  // namespace

std::string TextSprites::Name(int index) {
    auto it = SpriteTable().find(index);
    return it == SpriteTable().end() ? std::string{} : it->second;
}

void TextSprites::Set(int index, std::string spriteName) {
    SpriteTable()[index] = std::move(spriteName);
}

void TextSprites::Reset() {
    SpriteTable() = {{9, "coin"}, {13, "spark"}};
}

// What one piece needs for drawing. main and outline are owned; sprite is borrowed from the
// texture cache and is looked up again when the cache id or size bucket differs from the stored
// ones.
struct Text::Rendered {
    std::unique_ptr<Texture> main, outline;
    int outlinePx = 0;
    float ascentPx = 0;  // the font's ascent at the rendered pixel size
    int px = 1;
    const Texture* sprite = nullptr;
    std::uint64_t spriteCache = 0;
    int spriteBucket = 0;
};

Text::Text() = default;
Text::Text(std::string text, float size, Color c) : fontSize(size), text_(std::move(text)) {
    SetColor(c);
}
// Defined here because destroying rendered_ needs the complete Rendered type, which the header
// only declares.
Text::~Text() = default;

// Everything the layout depends on. A new setting that affects line breaks, sizes or positions
// must be added to Key too, or LayoutFor keeps returning the old layout.
Text::Key Text::CurrentKey(Vec2 box) const {
    Key k;
    k.text = text_;
    k.font = font;
    k.size = fontSize;
    k.minSize = minFontSize;
    k.spacing = lineSpacing;
    k.box = box;
    k.wrap = wrap;
    k.rich = richText;
    k.autoSize = autoSize;
    k.h = alignment;
    k.v = verticalAlignment;
    return k;
}

// Leaves the cached layout untouched, so LayoutFor can try sizes with it and PreferredLayoutSize
// can measure.
TextLayout Text::Lay(const std::vector<TextRun>& runs, float size, Vec2 box, bool wrapLines) const {
    TextLayoutSettings s;
    s.baseSize = size;
    s.box = box;
    s.wrap = wrapLines;
    s.lineSpacing = lineSpacing;
    s.horizontal = alignment;
    s.vertical = verticalAlignment;
    return LayoutText(runs, s, FontMeasurer(font));
}

const TextLayout& Text::layout() {
    return LayoutFor(rectTransform().rect().size());
}

const TextLayout& Text::LayoutFor(Vec2 box) {
    Key k = CurrentKey(box);
    if (laidOut_ && k == key_) return layout_;
    key_ = std::move(k);
    laidOut_ = true;
    renderedValid_ = false;
    runs_ = richText ? ParseRichText(text_) : PlainRuns(text_);
    float size = std::max(1.0f, fontSize);
    layout_ = Lay(runs_, size, box, wrap);
    if (autoSize && box.x > 0 && box.y > 0 && !Fits(layout_, box)) {
        // The largest whole size that fits, by halving the range; the minimum when none does.
        int lo = std::max(1, static_cast<int>(std::ceil(minFontSize))),
            hi = static_cast<int>(std::floor(size)) - 1;
        // Full size has already failed, so the search starts one below it. For size 48 and minimum
        // 16 it tries 31 first, then 39 if that fits or 23 if not.
        float best = static_cast<float>(lo);
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (Fits(Lay(runs_, static_cast<float>(mid), box, wrap), box)) {
                best = static_cast<float>(mid);
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // Keeps a minimum above the font size from enlarging the text: size 12 with minimum 16
        // stays at 12.
        size = std::min(size, best);
        layout_ = Lay(runs_, size, box, wrap);
    }
    usedSize_ = size;
    return layout_;
}

float Text::usedFontSize() {
    // Must come first, as the layout is what sets usedSize_.
    layout();
    return usedSize_;
}

Vec2 Text::PreferredLayoutSize(float width) {
    std::vector<TextRun> runs = richText ? ParseRichText(text_) : PlainRuns(text_);
    // Measures at the full font size, ignoring autoSize, and without touching the cache. A width
    // of 0 or less also turns wrapping off.
    return Lay(runs, std::max(1.0f, fontSize), {std::max(0.0f, width), 0}, wrap && width > 0).size;
}

// Needs layout_ to be current and draw.textures to be set; Populate sees to both.
void Text::RenderPieces(const GraphicDraw& draw, float rasterScale) {
    rendered_.clear();
    // Set before any rendering, so a font or surface that fails leaves an empty slot and is not
    // tried again on every draw.
    renderedValid_ = true;
    renderedCacheId_ = draw.textures->id();
    renderedScale_ = rasterScale;
    for (const LaidOutPiece& p : layout_.pieces) {
        auto r = std::make_unique<Rendered>();
        if (!p.isSprite && !p.text.empty()) {
            r->px = PixelSize(p.size * rasterScale);
            TTF_Font* f = FontLibrary::Get(font, r->px);
            if (f) {
                r->ascentPx = static_cast<float>(TTF_FontAscent(f));
                const SDL_Color white{255, 255, 255, 255};
                FontMeasurer::ApplyStyle(f, p.style.bold, p.style.italic, 0);
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.text.c_str(), white)) {
                    r->main = draw.textures->CreateTexture(s);
                    SDL_FreeSurface(s);
                }
                // Units per rendered pixel. A piece of size 24 at raster scale 2 renders at 48 px,
                // so k is 0.5 and an outline of 3 units becomes 6 px.
                float k = p.size / static_cast<float>(r->px);
                r->outlinePx = outlineWidth > 0 ? std::max(1, RoundToInt(outlineWidth / k)) : 0;
                if (r->outlinePx > 0) {
                    FontMeasurer::ApplyStyle(f, p.style.bold, p.style.italic, r->outlinePx);
                    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.text.c_str(), white)) {
                        r->outline = draw.textures->CreateTexture(s);
                        SDL_FreeSurface(s);
                    }
                    // The style is kept on the font handle, so the outline is taken off again
                    // before the handle's next use.
                    FontMeasurer::ApplyStyle(f, p.style.bold, p.style.italic, 0);
                }
            }
        }
        // Sprites and failed pieces get a slot too, or the indices would no longer match the
        // layout's pieces.
        rendered_.push_back(std::move(r));
    }
    renderedOutline_ = RoundToInt(outlineWidth * 100);
}

void Text::Populate(const GraphicDraw& draw) {
    Color base = DisplayColor();
    if (base.a * draw.alpha <= 0 || !draw.textures) return;
    // Lay out against the rect the canvas pass just computed.
    const TextLayout& lay = LayoutFor(draw.rect.size());
    const float rasterScale = RasterScale(draw.PixelScale());
    // Textures belong to the cache that made them, so another cache id calls for new ones. The
    // outline width is compared in hundredths, as it is baked into the texture but is not in the
    // Key.
    if (!renderedValid_ || renderedCacheId_ != draw.textures->id() || renderedScale_ != rasterScale ||
        renderedOutline_ != RoundToInt(outlineWidth * 100) || rendered_.size() != lay.pieces.size())
        RenderPieces(draw, rasterScale);

    const Rect& rect = draw.rect;
    const UvRect uv;
    // A piece's colour: its <color> tag or the text's colour, under the same state look as DisplayColor.
    auto styled = [&](const LaidOutPiece& p) {
        // A tag's alpha multiplies the text's own: 0.5 within 0.5 draws at 0.25, so fading the
        // text fades tagged pieces too.
        Color c = p.style.color ? p.style.color->WithAlpha(p.style.color->a * color().a) : color();
        if (stateDesaturate > 0) {
            float g = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
            c = Color::Lerp(c, Color{g, g, g, c.a}, Clamp01(stateDesaturate));
        }
        c = c * stateTint;
        c.a *= draw.alpha;
        return c;
    };
    // Local rect of a rendered texture whose top-left sits at (x, yTop).
    auto placed = [](float x, float yTop, float w, float h) { return Rect{{x, yTop - h}, {x + w, yTop}}; };

    // Each pass covers the whole text before the next starts, so one piece's shadow or outline
    // cannot cover its neighbour's letters.
    for (int pass = 0; pass < 3; ++pass) {  // shadows, then outlines, then the text itself
        if (pass == 0 && shadowOffset == Vec2{0, 0}) continue;
        for (std::size_t i = 0; i < lay.pieces.size(); ++i) {
            const LaidOutPiece& p = lay.pieces[i];
            const LaidOutLine& line = lay.lines[static_cast<std::size_t>(p.line)];
            Rendered& r = *rendered_[i];
            if (p.isSprite) {
                if (pass != 2) continue;
                std::string name = p.sprite >= 0 ? TextSprites::Name(p.sprite) : p.text;
                if (name.empty()) {
                    // Shared by all texts, so a missing index is logged once and not on every
                    // draw.
                    static std::set<int> warned;
                    if (warned.insert(p.sprite).second)
                        Log::Warning("Text sprite {} has no sprite in the text sheet", p.sprite);
                    continue;
                }
                int bucket =
                    TextureCache::SizeBucket(static_cast<int>(std::ceil(p.size * draw.PixelScale())));
                if (!r.sprite || r.spriteCache != draw.textures->id() || r.spriteBucket != bucket) {
                    r.sprite = &draw.textures->Sprite(name, bucket);
                    r.spriteCache = draw.textures->id();
                    r.spriteBucket = bucket;
                }
                float x = rect.min.x + p.x + (p.width - p.size) * 0.5f;
                // The baseline is measured down from the rect's top while local y goes up, hence
                // the subtraction. A sprite of size 40 reaches 34 above the baseline and 6 below.
                float yTop = rect.max.y - (line.baseline - p.size * 0.85f);
                // Sprites keep their own colours and follow only the text's alpha.
                Color c{1, 1, 1, color().a * stateTint.a * draw.alpha};
                draw.Quad(r.sprite, SimpleQuad(placed(x, yTop, p.size, p.size), uv), c);
                continue;
            }
            if (!r.main) continue;
            float k = p.size / static_cast<float>(r.px);
            float x = rect.min.x + p.x;
            float yTop = rect.max.y - (line.baseline - r.ascentPx * k);
            const Texture* t = r.main.get();
            float off = 0;
            // The outlined texture is larger by outlinePx at the left and top, so it is shifted by
            // that much to keep the letters aligned. The shadow uses it as well, to match the
            // outlined shape.
            if ((pass == 0 || pass == 1) && r.outline) {
                t = r.outline.get();
                off = static_cast<float>(r.outlinePx) * k;
            } else if (pass == 1) {
                continue;  // no outline to draw
            }
            Rect q = placed(x - off, yTop + off, t->width() * k, t->height() * k);
            Color c = styled(p);
            if (pass == 0) {
                q.min += shadowOffset;
                q.max += shadowOffset;
                c = shadowColor;
                c.a *= base.a * draw.alpha;
            } else if (pass == 1) {
                c = outlineColor;
                c.a *= base.a * draw.alpha;
            }
            draw.Quad(t, SimpleQuad(q, uv), c);
        }
    }
}

}  // namespace engine::ui
