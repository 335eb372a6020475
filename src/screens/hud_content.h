#pragma once
// The run's heads-up display.
namespace engine {
class Runtime;
}

namespace game {

class CanvasController;
class IngameUI;

// Catalog template of one wave icon on the HUD's wave bar.
inline constexpr const char* kWaveIconTemplate = "HudWaveIcon";

// Builds the panel "Ingame" on the screen canvas (hidden, as every screen starts) and returns it.
IngameUI& BuildIngameUI(CanvasController& screens);

// Registers the templates and scene parts, and fills the run seams this part provides.
void RegisterHudContent(engine::Runtime& runtime);

}  // namespace game
