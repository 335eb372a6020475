#pragma once
// The screens between runs: the main panel with the level map, and the bottom bar.
namespace engine {
class Runtime;
}

namespace game {

class BottomBarUI;
class CanvasController;
class MainUI;

// Builds the panel "Main" (the ten authored islands, the start, settings and developer gold
// buttons, the drifting clouds) on the screen canvas, hidden as every screen starts.
MainUI& BuildMainMenu(CanvasController& screens);
// Builds the overlay "BottomBar", hidden.
BottomBarUI& BuildBottomBar(CanvasController& screens);

// Registers the scene part that builds both on a new screen canvas.
void RegisterMenuContent(engine::Runtime& runtime);

}  // namespace game
