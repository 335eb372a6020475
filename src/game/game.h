#pragma once
// Registers the game's scenes and templates with a runtime.
namespace engine {
class Runtime;
}

namespace game {
void RegisterContent(engine::Runtime& runtime);
}  // namespace game
