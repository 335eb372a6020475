#pragma once
// Checks of the command line's values that CLI11's own validators do not make, as CLI11
// validators: each returns the refusal (CLI11 puts the option's name in front), empty when the
// value is fine.
#include <string>

namespace app {

// A count of 0 or more that fits an int: "abc is not a whole number".
std::string CheckWholeNumber(const std::string& text);
// A seed: a whole number from 0 to 2^64 - 1, no sign.
std::string CheckSeed(const std::string& text);
// A finite number of seconds above 0.
std::string CheckSeconds(const std::string& text);
// Text that must not be empty (a file or folder name).
std::string CheckNotEmpty(const std::string& text);

}  // namespace app
