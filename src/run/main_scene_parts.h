#pragma once
// The parts of the game scene "Main_Garrivon". Each subsystem adds its own objects to the scene
// through AddMainScenePart when its content is registered; the scene builder (game/main_scene.h)
// makes the spine's objects and then runs every part, so the scene stays one builder while no
// subsystem needs to include it.
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class CanvasController;
class GameManager;

// The scene every run is built from and every run end reloads.
inline constexpr const char* kMainSceneName = "Main_Garrivon";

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

// Runs every part, in order, on one build's objects (what the scene builder calls last).
void RunMainSceneParts(MainSceneRefs& refs);

}  // namespace game
