/*
 * Rounds in double, prints exactly two decimals, then strips trailing zeros and a bare point.
 */
#include "vocab/amount_text.h"

#include <charconv>
#include <cmath>

namespace game {

std::string AmountText(float value) {
    if (!std::isfinite(value)) return "0";
    const double hundredths = std::nearbyint(static_cast<double>(value) * 100.0);
    if (hundredths == 0) return "0";  // also keeps "-0" away
    // The largest float needs 39 digits, a sign, a point and two decimals: 43 characters.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, hundredths / 100.0, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0";
    // The point always stops the stripping: "250.00" becomes "250.", then "250".
    std::string text(buffer, end);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace game
