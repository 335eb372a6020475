#pragma once
// TweenNotifier: each time its object is enabled, starts every ImageTweener below it (inactive ones
// included) whose applyTweenInStart is set. Put it on the root of a screen whose images loop.
#include "engine/core/component.h"

namespace game {

class TweenNotifier : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace game
