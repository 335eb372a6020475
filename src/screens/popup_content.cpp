#include "screens/popup_content.h"

namespace game {

void RegisterPopupContent(engine::Runtime& /*runtime*/) {}

}  // namespace game
