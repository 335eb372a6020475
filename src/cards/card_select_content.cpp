#include "cards/card_select_content.h"

namespace game {

void RegisterCardSelectContent(engine::Runtime& /*runtime*/) {}

}  // namespace game
