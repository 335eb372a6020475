#pragma once
// The panels the bottom bar opens whose screens are not built yet: the armory and the talent
// cards. Each stands here as an empty panel with its title, so the bar's buttons lead somewhere;
// the screen that replaces one takes over its function here and nothing else changes.
namespace engine {
class Runtime;
}

namespace game {

class CanvasController;

void AddArmoryPanel(CanvasController& screens);
void AddTalentCardsPanel(CanvasController& screens);

// Registers the scene part that adds both to a new screen canvas.
void RegisterPendingPanels(engine::Runtime& runtime);

}  // namespace game
