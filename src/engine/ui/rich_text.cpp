/*
 * Turns markup into a flat list of styled runs. Parser::Run scans once from left to right, handing
 * bracketed text to Tag and other characters to Append. Tag changes the open colours, sizes and
 * bold or italic counts, or adds a break or sprite run; Style turns that state into the style
 * stamped on a new run. A tag that Tag refuses leaves the state alone, and its characters go
 * through as text. A style left open lasts to the end of the markup.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>

namespace engine::ui {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char cast is needed because UTF-8 bytes can be negative as char, and
    // std::tolower is undefined for such values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // The length check stops a lone quote from counting as both the opening and the closing one.
    // One pair is removed, and spaces inside it stay.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseIndex(std::string_view s, int& out) {
    // Six digits at most means 999999 at most, which fits an int, so the from_chars result needs
    // no check. Signs are refused by the digit loop.
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return true;
}

// "24", "24px", "150%": pixels, or a factor when the value is a percentage.
bool ParseSize(std::string_view s, float& value, bool& isScale) {
    s = Unquote(s);
    isScale = false;
    if (!s.empty() && s.back() == '%') {
        isScale = true;
        s.remove_suffix(1);
    } else if (s.size() > 2 && Lower(s.substr(s.size() - 2)) == "px") {
        s.remove_suffix(2);
    }
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must fill the whole string, so "24abc" fails. Writing !(value > 0) refuses NaN as
    // well as zero and negatives. The limit is tested before the percent division: "150%" becomes
    // 1.5, while "20000%" is refused.
    if (ec != std::errc() || end != s.data() + s.size() || !(value > 0) || value > 10000) return false;
    if (isScale) value /= 100.0f;
    return true;
}

class Parser {
public:
    std::vector<TextRun> runs;

    void Run(std::string_view m) {
        std::size_t i = 0;
        while (i < m.size()) {
            char c = m[i];
            // Drops the '\r' so that the '\n' after it makes a single break. A '\r' on its own
            // stays in the text.
            if (c == '\r' && i + 1 < m.size() && m[i + 1] == '\n') {
                ++i;
                continue;
            }
            if (c == '\n') {
                Break();
                ++i;
                continue;
            }
            if (c == '<') {
                std::size_t close = m.find('>', i + 1);
                // A second '<' before the '>' means the first one is plain text. In "a < b
                // <b>x</b>" the first '<' is kept literally and the scan still reaches the real
                // tag.
                std::size_t nextOpen = m.find('<', i + 1);
                if (close != std::string_view::npos &&
                    (nextOpen == std::string_view::npos || nextOpen > close) &&
                    Tag(m.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // After a refused tag just the '<' is appended; the scan goes on with the next
            // character, so line breaks inside the brackets still count.
            Append(c);
            ++i;
        }
    }

private:
    // Colours and sizes are stacks, so closing one brings back the one around it; bold and italic
    // are depths, so "<b><b>x</b>y" keeps y bold. They are tracked separately, so tags may overlap
    // without nesting.
    std::vector<Color> colors_;
    int bold_ = 0, italic_ = 0;
    struct Size {
        float value;
        bool scale;
    };
    std::vector<Size> sizes_;

    RunStyle Style() const {
        RunStyle s;
        if (!colors_.empty()) s.color = colors_.back();
        s.bold = bold_ > 0;
        s.italic = italic_ > 0;
        if (!sizes_.empty()) {
            s.size = sizes_.back().value;
            s.sizeIsScale = sizes_.back().scale;
        }
        return s;
    }

    void Append(char c) {
        RunStyle style = Style();
        // Compares styles, not tags: "a<b></b>b" stays one run. A break or sprite always ends the
        // text run before it, even in the same style.
        if (runs.empty() || runs.back().kind != TextRun::Kind::Text || !(runs.back().style == style)) {
            TextRun r;
            r.style = style;
            runs.push_back(std::move(r));
        }
        runs.back().text.push_back(c);
    }

    void Break() {
        TextRun r;
        r.kind = TextRun::Kind::LineBreak;
        r.style = Style();
        runs.push_back(std::move(r));
    }

    void Sprite(int index, std::string name) {
        TextRun r;
        r.kind = TextRun::Kind::Sprite;
        r.sprite = index;
        r.text = std::move(name);
        r.style = Style();
        runs.push_back(std::move(r));
    }

    // True when the tag was understood and applied.
    bool Tag(std::string_view body) {
        // "< b >" is prose, not a tag: a tag name follows the '<' at once.
        if (body.empty() || std::isspace(static_cast<unsigned char>(body.front()))) return false;
        body = Trim(body);
        // The body is not empty here, since its first character was found not to be a space, so
        // front() is valid.
        if (body.front() == '/') {
            std::string name = Lower(Trim(body.substr(1)));
            // With nothing open, the test fails and the closing tag falls through to false, which
            // keeps it as text and avoids popping an empty stack.
            if (name == "color" && !colors_.empty()) return colors_.pop_back(), true;
            if (name == "b" && bold_ > 0) return --bold_, true;
            if (name == "i" && italic_ > 0) return --italic_, true;
            if (name == "size" && !sizes_.empty()) return sizes_.pop_back(), true;
            return false;
        }
        std::size_t eq = body.find('=');
        // The name ends at the first '=' or space, whichever comes first: "color=#FF0000" gives
        // "color" and "sprite name=x" gives "sprite". When neither is found, both positions are
        // npos and the whole body is the name.
        std::string name = Lower(Trim(body.substr(0, std::min(eq, body.find(' ')))));
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
        if (eq == std::string_view::npos) {
            // Compares the whole body, not the name, so "<b x>" is not taken for bold.
            std::string whole = Lower(body);
            if (whole == "br" || whole == "br/" || whole == "br /") return Break(), true;
            if (whole == "b") return ++bold_, true;
            if (whole == "i") return ++italic_, true;
            // Skips the six letters of "sprite", leaving the attribute text for SpriteTag.
            if (name == "sprite") return SpriteTag(body.substr(6));
            return false;
        }
        if (name == "color") {
            std::optional<Color> c = ParseColorValue(Unquote(value));
            // Returns before anything is pushed, so a bad value leaves the colour stack matching
            // the tags that were accepted.
            if (!c) return false;
            colors_.push_back(*c);
            return true;
        }
        if (name == "size") {
            Size s{};
            if (!ParseSize(value, s.value, s.scale)) return false;
            sizes_.push_back(s);
            return true;
        }
        if (name == "sprite") return SpriteTag(body.substr(6));
        return false;
    }

    // After "sprite": "=N", "=\"name\"", " name=\"x\"", " index=N".
    bool SpriteTag(std::string_view rest) {
        rest = Trim(rest);
        // The short form "sprite=N" has no key, so it is read as an index.
        std::string_view key = "index";
        if (!rest.empty() && rest.front() == '=') {
            rest.remove_prefix(1);
        } else {
            std::size_t eq = rest.find('=');
            if (eq == std::string_view::npos) return false;
            std::string k = Lower(Trim(rest.substr(0, eq)));
            if (k != "name" && k != "index") return false;
            key = k == "name" ? "name" : "index";
            rest = rest.substr(eq + 1);
        }
        std::string_view raw = Trim(rest);
        std::string_view v = Unquote(raw);
        int index = 0;
        // Numbers are tried first unless the key is name, so sprite="5" is sheet index 5 while
        // name="5" is a sprite called 5.
        if (key == "index" && ParseIndex(v, index)) return Sprite(index, {}), true;
        // A quoted non-number after "sprite=" is a name, as is anything after name=.
        bool quoted = raw.size() != v.size();
        // raw is already trimmed, so a length difference means quotes were removed. sprite="coin"
        // is therefore a name, while sprite=coin is refused and shown as text.
        if ((key == "name" || quoted) && !v.empty() && v.find_first_of(" <>") == std::string_view::npos)
            return Sprite(-1, std::string(v)), true;
        return false;
    }
};

}  // namespace

std::optional<Color> ParseColorValue(std::string_view v) {
    v = Trim(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        // Counted after the '#', so three-digit short forms are refused.
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        std::uint32_t x = 0;
        for (char c : v) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            // Each digit shifts in four bits, so eight digits exactly fill the 32-bit value.
            x = (x << 4) | static_cast<std::uint32_t>(d);
        }
        return Color::FromHex(x, v.size() == 8);
    }
    struct Named {
        const char* name;
        std::uint32_t rgb;
    };
    static constexpr Named kNames[] = {{"white", 0xFFFFFF},  {"black", 0x000000},  {"red", 0xFF0000},
                                       {"green", 0x00FF00},  {"blue", 0x0000FF},   {"yellow", 0xFFFF00},
                                       {"orange", 0xFF8000}, {"purple", 0xA020F0}, {"grey", 0x808080},
                                       {"gray", 0x808080}};
    // Lowered once to match the lower-case table, so "Red" and "RED" both work.
    std::string lower = Lower(v);
    for (const Named& n : kNames)
        if (lower == n.name) return Color::FromHex(n.rgb);
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view markup) {
    Parser p;
    p.Run(markup);
    // The runs are a member of p, so without std::move the return would copy them.
    return std::move(p.runs);
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    for (const TextRun& r : ParseRichText(markup)) {
        // Sprite runs add nothing to the result, not even their name, which is held in the same
        // text field.
        if (r.kind == TextRun::Kind::Text) out += r.text;
        if (r.kind == TextRun::Kind::LineBreak) out += '\n';
    }
    return out;
}

}  // namespace engine::ui
