/*
 * Judges raw option text and leaves it unchanged: an empty result accepts it, anything else is the
 * reason for refusal. The numeric checks parse with std::from_chars, which ignores the locale, and
 * drop the parsed number, so only the verdict leaves.
 */
#include "command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace app {

namespace {

// Screens out signs, spaces and empty text before parsing; from_chars alone would take "-5" as a
// valid int.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::string CheckWholeNumber(const std::string& text) {
    if (!AllDigits(text)) return text + " is not a whole number";
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only digits get this far, so a failure here means overflow: 2147483647 passes, 2147483648 is
    // refused.
    if (ec != std::errc() || end != text.data() + text.size())
        return text + " is too large (at most " + std::to_string(std::numeric_limits<int>::max()) + ")";
    return {};
}

std::string CheckSeed(const std::string& text) {
    if (!AllDigits(text)) return text + " is not a whole number from 0 to 18446744073709551615";
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return text + " is beyond 18446744073709551615";
    return {};
}

std::string CheckSeconds(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "5s" is caught by the end test; it
    // also parses "inf" and "nan", which isfinite refuses.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || !(value > 0))
        return text + " is not a number of seconds above 0";
    return {};
}

std::string CheckNotEmpty(const std::string& text) {
    if (text.empty()) return "needs a name, not an empty text";
    return {};
}

}  // namespace app
