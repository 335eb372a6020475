#include "game/game.h"

#include "engine/runtime.h"

namespace game {
void RegisterContent(engine::Runtime&) {}
}  // namespace game
