#pragma once
// The run's screens (RunScreens) as the scene's CanvasController shows them. The controller is
// never created on demand: without one in the scene, a panel, overlay or popup asked for is an
// info line naming it.
#include "run/run_seams.h"

namespace game {

RunScreens& ControllerScreens();

}  // namespace game
