/*
 * Turns styled runs into lines and pieces placed in a box, with x to the right and y downwards
 * from its top left. Tokenize cuts the runs into measured words, spaces, sprites and breaks;
 * Builder fills lines with them, each taking as much as fits; LayoutText then sets heights and
 * baselines, joins tokens into pieces and aligns the result. Fonts are reached only through the
 * TextMeasurer. Alignment comes last because it needs the final line widths and the total height.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace engine::ui {

// A size of 0 or less means none was set. With a base of 40, a scale of 0.5 gives 20, while a
// plain 30 stays 30.
float ResolveSize(const RunStyle& style, float baseSize) {
    if (style.size <= 0) return baseSize;
    return style.sizeIsScale ? baseSize * style.size : style.size;
}

namespace {

enum class TokKind : std::uint8_t { Word, Space, Sprite, Break };

struct Token {
    TokKind kind;
    std::string text;
    int sprite = -1;
    RunStyle style;
    float size = 0;
    float width = 0;
};

struct Line {
    std::vector<Token> toks;
    float width = 0;
    float emptySize = 0;  // height source of a line with nothing on it
    // Spaces do not count, so a line holding only spaces is never ended just to wrap a word.
    bool HasContent() const {
        return std::any_of(toks.begin(), toks.end(), [](const Token& t) { return t.kind != TokKind::Space; });
    }
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Length of the UTF-8 sequence starting with this byte (1 for stray continuation bytes).
std::size_t Utf8Length(unsigned char lead) {
    // Judges by the lead byte alone: 0xE2 gives 3. The text may end sooner, so the caller limits
    // the length to what is left.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Fills cur_ and moves it to lines_ whenever a line ends. It keeps references to the settings and
// measurer, which must outlive it, and serves for one Build, as that moves the lines out.
class Builder {
public:
    Builder(const TextLayoutSettings& s, const TextMeasurer& m) : s_(s), m_(m) {
        cur_.emptySize = s.baseSize;
    }

    std::vector<Line> Build(const std::vector<Token>& toks) {
        for (std::size_t i = 0; i < toks.size();) {
            const Token& t = toks[i];
            if (t.kind == TokKind::Break) {
                Finish();
                // A blank line after the break takes its height from the break's style.
                cur_.emptySize = t.size;
                ++i;
                continue;
            }
            if (t.kind == TokKind::Space) {
                // Spaces are added even past the edge; LayoutText trims those left at a line's
                // end.
                Add(t);
                ++i;
                continue;
            }
            // An unbreakable group: words and sprites with no space between them.
            std::size_t end = i;
            // Markup inside a word splits it into several tokens, so their widths are summed to
            // keep the word on one line.
            float groupWidth = 0;
            while (end < toks.size() &&
                   (toks[end].kind == TokKind::Word || toks[end].kind == TokKind::Sprite))
                groupWidth += toks[end++].width;
            PlaceGroup(toks, i, end, groupWidth);
            i = end;
        }
        // The last line is added even when empty, so empty input still gives one line of the base
        // size's height.
        lines_.push_back(std::move(cur_));
        return std::move(lines_);
    }

private:
    bool Wrapping() const { return s_.wrap && s_.box.x > 0; }
    bool Overflows(float extra) const { return cur_.width + extra > s_.box.x + 0.01f; }

    void Add(const Token& t) {
        cur_.toks.push_back(t);
        cur_.width += t.width;
    }

    void Finish() {
        float size = cur_.emptySize;
        lines_.push_back(std::move(cur_));
        cur_ = Line{};
        cur_.emptySize = size;
    }

    void PlaceGroup(const std::vector<Token>& toks, std::size_t begin, std::size_t end, float width) {
        if (!Wrapping() || !Overflows(width)) {
            for (std::size_t k = begin; k < end; ++k) Add(toks[k]);
            return;
        }
        if (cur_.HasContent()) Finish();
        // On a fresh line this tests the group's width alone.
        if (!Overflows(width)) {
            for (std::size_t k = begin; k < end; ++k) Add(toks[k]);
            return;
        }
        // Longer than a whole line: break it between characters.
        for (std::size_t k = begin; k < end; ++k) {
            const Token& t = toks[k];
            if (t.kind == TokKind::Sprite) {
                // A sprite cannot be split, so one wider than the box still gets placed, on a line
                // without other content.
                if (cur_.HasContent() && Overflows(t.width)) Finish();
                Add(t);
                continue;
            }
            std::string chunk;
            for (std::size_t p = 0; p < t.text.size();) {
                std::size_t len =
                    std::min(Utf8Length(static_cast<unsigned char>(t.text[p])), t.text.size() - p);
                std::string next = chunk + t.text.substr(p, len);
                // Measures the whole chunk, as character widths need not add up to it. With a box
                // of 100 and letters 30 wide, the fourth makes 120, so three stay and the fourth
                // is retried on the next line.
                float w = m_.Width(next, t.size, t.style.bold, t.style.italic);
                // The second condition lets a character wider than the box stand on an empty line;
                // without it the retry would never end.
                if (Overflows(w) && (!chunk.empty() || cur_.HasContent())) {
                    if (!chunk.empty()) AddWord(t, std::move(chunk));
                    Finish();
                    chunk.clear();
                    continue;  // retry this character on the fresh line
                }
                chunk = std::move(next);
                p += len;
            }
            if (!chunk.empty()) AddWord(t, std::move(chunk));
        }
    }

    void AddWord(const Token& style, std::string text) {
        Token w = style;
        // The copied token still has the whole word's width, so the part is measured afresh.
        w.width = m_.Width(text, w.size, w.style.bold, w.style.italic);
        w.text = std::move(text);
        Add(w);
    }

    const TextLayoutSettings& s_;
    const TextMeasurer& m_;
    Line cur_;
    std::vector<Line> lines_;
};

std::vector<Token> Tokenize(const std::vector<TextRun>& runs, const TextLayoutSettings& s,
                            const TextMeasurer& m) {
    std::vector<Token> out;
    for (const TextRun& r : runs) {
        float size = ResolveSize(r.style, s.baseSize);
        if (r.kind == TextRun::Kind::LineBreak) {
            out.push_back({TokKind::Break, {}, -1, r.style, size, 0});
            continue;
        }
        if (r.kind == TextRun::Kind::Sprite) {
            out.push_back(
                {TokKind::Sprite, r.text, r.sprite, r.style, size, m.SpriteAdvance(r.sprite, r.text, size)});
            continue;
        }
        const std::string& t = r.text;
        for (std::size_t i = 0; i < t.size();) {
            // Cuts the run into stretches of blanks and non-blanks. Bytes of multi-byte UTF-8
            // characters never equal a space or tab, so no character is split.
            bool space = IsSpace(t[i]);
            std::size_t j = i;
            while (j < t.size() && IsSpace(t[j]) == space) ++j;
            Token tok{space ? TokKind::Space : TokKind::Word, t.substr(i, j - i), -1, r.style, size, 0};
            tok.width = m.Width(tok.text, size, r.style.bold, r.style.italic);
            out.push_back(std::move(tok));
            i = j;
        }
    }
    return out;
}

// Share of the free space that goes before the content.
float AlignFactor(HorizontalAlign a) {
    return a == HorizontalAlign::Left ? 0 : a == HorizontalAlign::Center ? 0.5f : 1;
}
float AlignFactor(VerticalAlign a) {
    return a == VerticalAlign::Top ? 0 : a == VerticalAlign::Middle ? 0.5f : 1;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& s, const TextMeasurer& m) {
    std::vector<Line> lines = Builder(s, m).Build(Tokenize(runs, s, m));
    TextLayout out;
    float y = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // Trailing spaces go before anything is measured, or they would push centred and
        // right-aligned lines to the left. A line of spaces alone becomes empty and uses
        // emptySize.
        Line& line = lines[li];
        while (!line.toks.empty() && line.toks.back().kind == TokKind::Space) line.toks.pop_back();
        LaidOutLine lo;
        float natural = 0, ascent = 0;
        for (const Token& t : line.toks) {
            // The tallest token sets the line's height, and the largest ascent its baseline, so
            // mixed sizes share one baseline.
            natural = std::max(natural, m.LineHeight(t.size));
            ascent = std::max(ascent, m.Ascent(t.size));
        }
        if (line.toks.empty()) {
            natural = m.LineHeight(line.emptySize);
            ascent = m.Ascent(line.emptySize);
        }
        lo.height = natural * s.lineSpacing;
        lo.top = y;
        // Half of the extra spacing goes above the text: a natural height of 40 at spacing 1.5
        // gives a line of 60 with the baseline 10 lower.
        lo.baseline = y + ascent + (lo.height - natural) * 0.5f;
        y += lo.height;
        // Merge neighbours of one style (spaces join the words around them) into single pieces.
        const std::size_t first = out.pieces.size();
        for (const Token& t : line.toks) {
            if (t.kind == TokKind::Sprite) {
                LaidOutPiece p;
                p.isSprite = true;
                p.sprite = t.sprite;
                p.text = t.text;
                p.style = t.style;
                p.size = t.size;
                p.width = t.width;
                p.line = static_cast<int>(li);
                out.pieces.push_back(std::move(p));
                continue;
            }
            // The first index keeps pieces of different lines apart. Size needs no check, since
            // equal styles resolve to equal sizes under one base size.
            if (out.pieces.size() > first && !out.pieces.back().isSprite &&
                out.pieces.back().style == t.style) {
                out.pieces.back().text += t.text;
                continue;
            }
            LaidOutPiece p;
            p.text = t.text;
            p.style = t.style;
            p.size = t.size;
            p.line = static_cast<int>(li);
            out.pieces.push_back(std::move(p));
        }
        float x = 0;
        for (std::size_t k = first; k < out.pieces.size(); ++k) {
            LaidOutPiece& p = out.pieces[k];
            // Joined text is measured again, since its width can differ from the sum of its
            // tokens.
            if (!p.isSprite) p.width = m.Width(p.text, p.size, p.style.bold, p.style.italic);
            p.x = x;
            x += p.width;
        }
        lo.width = x;
        out.lines.push_back(lo);
    }
    float widest = 0;
    for (const LaidOutLine& l : out.lines) widest = std::max(widest, l.width);
    // Taken before alignment, so it is the text's own size and not the box's.
    out.size = {widest, y};
    // Alignment inside the box.
    const float dy = (s.box.y - y) * AlignFactor(s.vertical);
    for (LaidOutLine& l : out.lines) {
        l.top += dy;
        l.baseline += dy;
    }
    // Each line is shifted by its own free width, so this needs the finished line widths.
    for (LaidOutPiece& p : out.pieces) p.x += (s.box.x - out.lines[p.line].width) * AlignFactor(s.horizontal);
    return out;
}

}  // namespace engine::ui
