#include "devtools/dev_tools_content.h"

namespace game {

void RegisterDevTools(engine::Runtime& /*runtime*/) {}

}  // namespace game
