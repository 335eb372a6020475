#pragma once
// The run's heads-up display.
namespace engine {
class Runtime;
}

namespace game {

// Registers the templates and scene parts, and fills the run seams this part provides.
void RegisterHudContent(engine::Runtime& runtime);

}  // namespace game
