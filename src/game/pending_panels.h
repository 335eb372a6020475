#pragma once
// The panel the bottom bar opens whose screen is not built yet: the armory. It stands here as an
// empty panel with its title, so the bar's button leads somewhere; the screen that replaces it
// takes over its function here and nothing else changes.
namespace engine {
class Runtime;
}

namespace game {

class CanvasController;

void AddArmoryPanel(CanvasController& screens);

// Registers the scene part that adds it to a new screen canvas.
void RegisterPendingPanels(engine::Runtime& runtime);

}  // namespace game
