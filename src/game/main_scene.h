#pragma once
// The game scene "Main_Garrivon": the run's managers, the cameras, the battlefield (the level
// backgrounds, the castle, the enemy anchors) and the Container that everything spawned in a run
// goes under. The whole scene is built afresh on every load, which is how a run ends.
//
// Layout numbers come from vocab/battlefield_layout.h. Other subsystems add their own objects to
// the scene through AddMainScenePart (run/main_scene_parts.h), so the scene stays one builder.
#include <string>

#include "run/main_scene_parts.h"

namespace engine {
class Catalog;
class GameObject;
class Runtime;
class Scene;
}  // namespace engine

namespace game {

// How the next builds of the main scene start (the executable's --level): a developer start of
// `level` that skips the menu and the tutorial. An empty level clears it.
void SetLaunchLevel(std::string level);
const std::string& LaunchLevel();

// Steps the runtime at a fixed 1/60 s until `seconds` of game (scaled) time have passed, for a
// headless run of a launch level. A clock held still (time scale 0 with nobody to resume it) ends
// the run after ten times the frames it would need, with a warning. Returns the exit code (0).
int RunLevelHeadless(engine::Runtime& runtime, double seconds);

// Whether the wave file `level` (in the shipped-data folder, or an absolute path) can be played:
// it reads, parses within its ranges, and names no template that is not an enemy. False with an
// error line naming the file and the fault.
bool LevelFileIsPlayable(engine::Runtime& runtime, const std::string& level);

// Registers the scene "Main_Garrivon".
void RegisterMainScene(engine::Catalog& catalog);
// Registers the run's templates: the gold coin, the placeholder enemy and the hero placement burst.
void RegisterRunTemplates(engine::Catalog& catalog);

// Both of the above, and the run's screen seams (GameManager::seams) connected to the scene's
// screen controller where no screen has connected them: what the game's content registration
// calls.
void RegisterMainSceneContent(engine::Catalog& catalog);

// Builds the scene's objects into `scene` (what loading "Main_Garrivon" runs).
void BuildMainScene(engine::Scene& scene);

}  // namespace game
