/*
 * Repeats a wait, a reset to the left and a tween to the right for as long as the Shine routine
 * runs. OnEnable parks the image and starts the routine; OnDisable kills the sweep in flight.
 */
#include "feedback/button_highlight.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace game {

void ButtonHighlight::OnEnable() {
    if (engine::ui::RectTransform* rect = highlightImage.Get()) rect->SetAnchoredPositionX(-moveDistance);
    StartRoutine(Shine());
}

void ButtonHighlight::OnDisable() {
    if (sweep_.IsActive()) sweep_.Kill();
}

engine::Routine ButtonHighlight::Shine() {
    for (;;) {
        // Ordering the bounds lets minDelay 5 and maxDelay 2 still draw from 2 to 5.
        const float wait = engine::Random::Range(std::min(minDelay, maxDelay), std::max(minDelay, maxDelay));
        if (ignoreTimeScale)
            co_await engine::WaitRealSeconds(wait);
        else
            co_await engine::WaitSeconds(wait);
        // Looked up again after the wait, during which the image may have gone; the loop then just
        // waits again.
        engine::ui::RectTransform* rect = highlightImage.Get();
        if (!rect || !engine::Runtime::Exists()) continue;
        rect->SetAnchoredPositionX(-moveDistance);
        // The sweep is not awaited, so a long one can outlast the next wait; two tweens would then
        // both write x.
        if (sweep_.IsActive()) sweep_.Kill();
        sweep_ = engine::Runtime::Current()
                     .tweens()
                     .To(
                         &rect->gameObject(), [rect] { return rect->anchoredPosition().x; },
                         [rect](float x) { rect->SetAnchoredPositionX(x); }, moveDistance, moveDuration)
                     .SetEase(engine::Ease::Linear)
                     .SetUpdate(ignoreTimeScale);
        ++sweeps_;
    }
}

}  // namespace game
