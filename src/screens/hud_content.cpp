#include "screens/hud_content.h"

namespace game {

void RegisterHudContent(engine::Runtime& /*runtime*/) {}

}  // namespace game
