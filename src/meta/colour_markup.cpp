/*
 * Turns a colour into its hexadecimal code and wraps text in a colour tag; the overload taking a
 * colour builds the code first and hands it to the one taking a string.
 */
#include "meta/colour_markup.h"

#include <cmath>

namespace game {

namespace {

int Channel(float v) {
    if (std::isnan(v)) v = 0;  // NaN has no colour: none of the channel
    return engine::RoundToInt(engine::Clamp01(v) * 255.0f);
}

}  // namespace

std::string ColorToColorCode(engine::Color colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string code = "#";
    for (float v : {colour.r, colour.g, colour.b}) {
        const int c = Channel(v);
        // High digit first: 188 is 11 * 16 + 12 and gives "BC".
        code += kDigits[c >> 4];
        code += kDigits[c & 15];
    }
    return code;
}

std::string AddColor(std::string_view colorCode, std::string_view s) {
    std::string out = "<color=";
    out.append(colorCode).append(">").append(s).append("</color>");
    return out;
}

std::string AddColor(engine::Color colour, std::string_view s) {
    return AddColor(ColorToColorCode(colour), s);
}

}  // namespace game
