#pragma once
// CardSelectDevil: the devil offer (popup CardSelectDevil). A card from the devil pool on the
// darker card template; it shows as made, face up, with no upgrade strips.
#include "cards/swipe_offer.h"

namespace game {

class CardSelectDevil : public SwipeOffer {
public:
    void Offer(CardDataPtr card, Callback onComplete) override;

protected:
    CanvasPopups PopupId() const override { return CanvasPopups::CardSelectDevil; }
    CardDataPtr Draw() const override;
    float ArrowsDelay() const override { return 0.5f; }
};

}  // namespace game
