#pragma once
// The game's entry points for the executable: content registration and the first scene.
#include <string>

#include "run/main_scene_parts.h"  // kMainSceneName

namespace engine {
class Runtime;
}

namespace game {

// Registers the game's scenes and templates with the runtime's catalog.
void RegisterContent(engine::Runtime& runtime);

// Loads `sceneName`, or the game's main scene when empty. The load happens at the end of the next
// frame.
void StartScene(engine::Runtime& runtime, const std::string& sceneName);

}  // namespace game
