#pragma once
// The game scene "Main_Garrivon": the run's managers, the cameras, the battlefield (the level
// backgrounds, the castle, the enemy anchors) and the Container that everything spawned in a run
// goes under. The whole scene is built afresh on every load, which is how a run ends.
//
// Layout numbers come from game/battlefield_layout.h. Other subsystems add their own objects to
// the scene through AddMainScenePart, so the scene stays one builder.
#include <functional>
#include <string>

namespace engine {
class Catalog;
class GameObject;
class Runtime;
class Scene;
}  // namespace engine

namespace game {

class CanvasController;
class GameManager;

// Template names registered by RegisterRunTemplates.
inline constexpr const char* kPlaceholderEnemyTemplate = "Enemy_Placeholder";
inline constexpr const char* kHeroPlacementTemplate = "HeroPlacementBurst";
// The template the enemy content registers as the default enemy of every wave. While it does not
// exist, the placeholder is spawned instead.
inline constexpr const char* kDefaultEnemyTemplate = "Enemy_Default";

// What a scene part is handed: the spine's objects, all built and not yet awake.
struct MainSceneRefs {
    engine::Scene& scene;
    engine::GameObject& mainCamera;  // tag "MainCamera"; the UI camera is its first child
    engine::GameObject& uiCamera;
    engine::GameObject& container;   // GameManager::Container
    engine::GameObject& gridAnchor;  // where the tower grid hangs: the castle's foot
    engine::GameObject& canvasRoot;  // the run's coin counter canvas (rendered by the UI camera)
    GameManager& gameManager;
    // The screen controller. It is kept across scene loads, so its screens are added only when
    // this build made it (newScreens); a later build finds them all in place.
    CanvasController& screens;
    bool newScreens;
};
using MainScenePart = std::function<void(MainSceneRefs& refs)>;

// Adds a part to every later build of the main scene; parts run after the spine's objects are
// made, in the order they were first added. A part added again under the same name replaces the
// earlier one (content registration may run once per runtime).
void AddMainScenePart(std::string name, MainScenePart part);
void RemoveMainScenePart(const std::string& name);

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
