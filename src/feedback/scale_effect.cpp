/*
 * Bounces its object's scale: Play resets the scale and starts a countdown, Update runs it down,
 * and ApplyAt turns the time left into a scale by way of the shared bounce curve. Awake has to run
 * before Play, since every bounce starts from and ends at baseScale.
 */
#include "feedback/scale_effect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "feedback/feedback_manager.h"

namespace game {

void ScaleEffect::Awake() {
    baseScale = transform().localScale;
}

void ScaleEffect::Play(float duration, float scaleMultiplier, bool unscaledTime) {
    transform().localScale = baseScale;
    linger_ = kLingerSeconds;
    if (!std::isfinite(duration) || duration <= 0 || !std::isfinite(scaleMultiplier)) {
        bouncing_ = false;
        return;
    }
    duration_ = duration;
    multiplier_ = scaleMultiplier;
    unscaled_ = unscaledTime;
    remaining_ = duration;
    bouncing_ = true;
    ApplyAt(remaining_);
}

void ScaleEffect::ApplyAt(float remaining) {
    // Halfway through, remaining / duration_ is 0.5 and the curve is read at 0.5. The floor of 0
    // matters because pow of a negative base with a fractional exponent is NaN.
    const float shape = std::fmax(0.0f, FeedbackManager::BounceCurve().Evaluate(1 - remaining / duration_));
    transform().localScale = baseScale * std::pow(shape, multiplier_);
}

void ScaleEffect::Update() {
    const engine::Time& time = scene().time();
    if (bouncing_) {
        remaining_ -= unscaled_ ? time.unscaledDeltaTime() : time.deltaTime();
        if (remaining_ >= 0) {
            ApplyAt(remaining_);
            return;
        }
        transform().localScale = baseScale;
        bouncing_ = false;
        return;
    }
    linger_ -= time.deltaTime();
    if (linger_ <= 0 && !leaving_) {
        leaving_ = true;
        scene().DestroyComponent(*this);
    }
}

}  // namespace game
