#pragma once
// CardSelectSingle: the single-card offer (popup CardSelectSingle). One card from the card
// library, swiped left or right; two upgrade strips beside it show the class upgrades each side
// leads towards, revealed as the card is dragged towards that side.
#include "cards/swipe_offer.h"
#include "engine/core/handle.h"
#include "feedback/ui_sequence_animator.h"

namespace engine::ui {
class CanvasGroup;
}

namespace game {

class CardSelectSingle : public SwipeOffer {
public:
    // Each carries an UpgradePath on its object.
    engine::Handle<engine::ui::CanvasGroup> UpgradePathLeft, UpgradePathRight;
    // Optional: the sparkle played as the card turns face up.
    engine::Handle<UISequenceAnimator> psAnims;

    void Offer(CardDataPtr card, Callback onComplete) override;
    // Subscribed to the card's drag progress: reveals the strip of the side it leans towards.
    void UpdateUpgradePathFade(float t);

protected:
    CanvasPopups PopupId() const override { return CanvasPopups::CardSelectSingle; }
    CardDataPtr Draw() const override;
    void OnHide() override;

private:
    // The card's back, rise and flip (unscaled).
    void PlayIntroWithFlip(SwipeableCard& card);
    void Unsubscribe();

    engine::Handle<SwipeableCard> subscribedCard_;
    int subscription_ = 0;
};

}  // namespace game
