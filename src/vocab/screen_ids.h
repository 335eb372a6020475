#pragma once
// The ids of the game's screens: panels (one shown at a time), popups (at most one over a panel)
// and overlays (bars beside the panel). Every layer names a screen by these values; the screen
// controller (ui/canvas_controller.h) finds the element whose object bears the member's name. The
// values are fixed; members that no screen of the game uses stay, so that numbers never shift.
#include <string_view>

namespace game {

enum class CanvasPanels { Main = 0, Ingame = 1, TalentCards = 2, ArmoryMenu = 3 };
enum class CanvasPopups {
    DiceRoll = 0,
    PerkSelect = 1,
    GameOver = 2,
    Campfire = 3,
    OuijaWheelOfFate = 4,
    DevilDeal = 5,
    Armory = 6,
    Settings = 7,
    Pause = 8,
    Map = 9,
    LevelStart = 10,
    TreasureChest = 11,
    CardSelect = 12,
    CardSelectSingle = 13,
    Victory = 14,
    ChainCreated = 15,
    EnemyWarning = 16,
    CardSelectDevil = 17,
};
enum class CanvasOverlays { BottomBar = 0, LootPack = 1 };

// The member's name ("Main", "CardSelectSingle", "BottomBar"); empty for a value out of range.
std::string_view ToString(CanvasPanels v);
std::string_view ToString(CanvasPopups v);
std::string_view ToString(CanvasOverlays v);

}  // namespace game
