#pragma once
// The text of a computed amount (a hit on a summon, the tower's health, the game speed). Float
// arithmetic leaves tails a player should never read ("3.6000001" for 0.4 x 9), so the amount is
// rounded to hundredths, halves to the even neighbour, and written without trailing zeros:
// 3.6000001 -> "3.6", 247.5 -> "247.5", 250 -> "250", 0.004 -> "0". Not finite -> "0".
#include <string>

namespace game {

std::string AmountText(float value);

}  // namespace game
