#pragma once
// The developer tools: the auto-play tester and its keyboard shortcuts.
#include <string>

namespace engine {
class Runtime;
}

namespace game {

// Registers the scene part that adds the DevTester to every main scene, and fills the run seams
// this part provides (isAutoPlayer, recordAutoPlayRun).
void RegisterDevTools(engine::Runtime& runtime);

// How the next builds of the main scene start (the executable's --autoplay): with auto-play on,
// every build's DevTester plays itself. With a `level` the run starts at once on it (no tutorial);
// without, a fresh store plays the tutorial run first, and after it the menu opens and the tester
// presses its start button, so the run is the one the player would get for the selected level.
void SetAutoPlayLaunch(bool enabled, std::string level = {});
bool AutoPlayLaunchEnabled();

}  // namespace game
