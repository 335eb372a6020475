#pragma once
// The three-card offer of room and hero cards, and placing them on the tower.
namespace engine {
class Runtime;
}

namespace game {

// Registers the templates and scene parts, and fills the run seams this part provides.
void RegisterCardSelectContent(engine::Runtime& runtime);

}  // namespace game
