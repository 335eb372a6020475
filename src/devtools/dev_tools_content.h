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
// every build's DevTester plays itself and the run starts at once, without menu or tutorial, on
// `level`, or when it is empty on the level the menu would start (AutoPlayLevel).
void SetAutoPlayLaunch(bool enabled, std::string level = {});
bool AutoPlayLaunchEnabled();

// The wave file the menu starts for a selected level index: "level{i+1}_waves.json" for the ten
// authored islands. Index 10 is a generated island that keeps one of level 5 to 10, drawn once per
// process; later islands play level 8 or level 9, drawn per run. A negative index plays level 1.
std::string AutoPlayLevel(int selectedLevelIndex);

}  // namespace game
