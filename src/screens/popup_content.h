#pragma once
// The popups that interrupt or end a run.
namespace engine {
class Runtime;
}

namespace game {

// Registers the templates and scene parts, and fills the run seams this part provides.
void RegisterPopupContent(engine::Runtime& runtime);

}  // namespace game
