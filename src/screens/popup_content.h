#pragma once
// The popups that interrupt or end a run: the wave warning, the boss intro, the level intro, the
// pause menu, the settings and the two end screens, built once into the screen canvas, with the
// notice that progress cannot be saved when the save file is read-only.
//
// The boss intro follows the wave warning of a wave that brings a "Boss" group (not under the
// auto-player). The stored vibration setting is applied to the haptics service with every build of
// the game scene.
namespace engine {
class Runtime;
}

namespace game {

// Adds the scene part that builds the popups, and fills the seam setEnemyWarningText.
void RegisterPopupContent(engine::Runtime& runtime);

}  // namespace game
