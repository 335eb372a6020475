#pragma once
// The developer tools: the auto-play tester and its keyboard shortcuts.
namespace engine {
class Runtime;
}

namespace game {

// Registers the templates and scene parts, and fills the run seams this part provides.
void RegisterDevTools(engine::Runtime& runtime);

}  // namespace game
