#pragma once
// TutorialRunCues: the moments of the tutorial run that complete its open steps, watched each
// frame. A step ends when the player has done what it asked:
//   PlaceCharacter  the opening cards are picked and the battle has run for a second
//   PlaceDefeat     (once its hint is gone) the next card offer was picked and the battle has run
//                   for a second again
//   PlaceAbilities  the speed button is pressed (the HUD's speed changes)
// The battle runs while the clock does and no popup is up.
#include "engine/core/component.h"

namespace game {

class TutorialRunCues : public engine::Component {
public:
    static constexpr float kBattleSeconds = 1;

    void Update() override;

private:
    float battleSeconds_ = 0;  // scaled seconds the battle has run without a popup
    bool sawOffer_ = false;    // a card offer came up during PlaceDefeat
    int doubleSpeed_ = -1;     // the HUD's speed when PlaceAbilities began (-1: not yet seen)
};

}  // namespace game
