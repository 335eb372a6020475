/*
 * Maps screen ids to their names through one table per enum, with a shared bounds-checked lookup
 * behind the three overloads.
 */
#include "vocab/screen_ids.h"

#include <array>

namespace game {

namespace {

constexpr std::array<std::string_view, 4> kPanelNames{"Main", "Ingame", "TalentCards", "ArmoryMenu"};
// Order must follow the enum's numbers: CardSelect is 12 and sits at index 12. A missing name
// would shift all later ones and leave an empty view at the end.
constexpr std::array<std::string_view, 18> kPopupNames{
    "DiceRoll",   "PerkSelect",       "GameOver", "Campfire",     "OuijaWheelOfFate", "DevilDeal",
    "Armory",     "Settings",         "Pause",    "Map",          "LevelStart",       "TreasureChest",
    "CardSelect", "CardSelectSingle", "Victory",  "ChainCreated", "EnemyWarning",     "CardSelectDevil"};
constexpr std::array<std::string_view, 2> kOverlayNames{"BottomBar", "LootPack"};

template <std::size_t N, class E>
std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
    // Negative values wrap to large ones here and so also give the empty name.
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view{};
}

}  // namespace

std::string_view ToString(CanvasPanels v) {
    return NameOf(kPanelNames, v);
}
std::string_view ToString(CanvasPopups v) {
    return NameOf(kPopupNames, v);
}
std::string_view ToString(CanvasOverlays v) {
    return NameOf(kOverlayNames, v);
}

}  // namespace game
