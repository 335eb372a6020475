#pragma once
// Colour markup for rich texts: "<color=#RRGGBB>text</color>". Pure functions; any thread.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace game {

// "#" and the colour's red, green and blue as six upper-case hexadecimal digits, two per channel;
// alpha is dropped. Each channel is clamped to [0, 1] and scaled to 0..255, rounded to the nearest
// (halves to even).
std::string ColorToColorCode(engine::Color colour);

// "<color=" + colorCode + ">" + s + "</color>".
std::string AddColor(std::string_view colorCode, std::string_view s);
// AddColor(ColorToColorCode(colour), s).
std::string AddColor(engine::Color colour, std::string_view s);

}  // namespace game
