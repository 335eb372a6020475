#pragma once
// The tutorial's part of the game scene: the TutorialManager with its step overlays, and the run
// seams through which the run and the cards reach it.
namespace engine {
class Runtime;
}

namespace game {

void RegisterTutorialContent(engine::Runtime& runtime);

}  // namespace game
