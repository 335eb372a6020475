#include "cards/swipe_offer_content.h"

namespace game {

void RegisterSwipeOfferContent(engine::Runtime& /*runtime*/) {}

}  // namespace game
