#pragma once
// ButtonHighlight: a shine that sweeps across a button now and then. From each time it is enabled,
// forever: wait a time drawn uniformly in [minDelay, maxDelay], put highlightImage at anchored
// x = -moveDistance and tween its x to +moveDistance over moveDuration, linear.
//
// The waits and the sweep run on game time, or on real time with ignoreTimeScale (buttons on a
// popup that freezes the game). The button should clip the highlight (a RectMask on it or on a
// parent): between sweeps the highlight rests outside, at -moveDistance.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace game {

class ButtonHighlight : public engine::Component {
public:
    engine::Handle<engine::ui::RectTransform> highlightImage;
    float moveDuration = 0.1f;
    float minDelay = 2;
    float maxDelay = 5;
    float moveDistance = 600;
    bool ignoreTimeScale = false;

    void OnEnable() override;
    void OnDisable() override;

    // How many sweeps have started since this component was created.
    int sweepCount() const { return sweeps_; }

private:
    engine::Routine Shine();
    engine::TweenHandle sweep_;
    int sweeps_ = 0;
};

}  // namespace game
