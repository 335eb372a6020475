#pragma once
// Hides the menu's screens the way a level start does, for tests that set a run up by hand in a
// game scene opened at the menu (the map would otherwise cover the battlefield and catch the taps).
#include "ui/canvas_controller.h"

namespace testing_support {

inline void LeaveMenu() {
    if (!game::CanvasController::Existing()) return;
    game::CanvasController::CloseAllPanels();
    game::CanvasController::CloseAllOverlays();
}

}  // namespace testing_support
