#include "game/game.h"

#include "engine/core/log.h"
#include "engine/runtime.h"

namespace game {

void RegisterContent(engine::Runtime&) {}

void StartScene(engine::Runtime& runtime, const std::string& sceneName) {
    std::string name = sceneName;
    if (name.empty()) name = runtime.catalog().FindScene(kMainSceneName) ? kMainSceneName : "Sample";
    if (!runtime.catalog().FindScene(name)) {
        engine::Log::Error("No scene named \"{}\" to start", name);
        return;
    }
    runtime.scene().Load(name);
}

}  // namespace game
