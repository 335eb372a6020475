/*
 * Runs scale bounces, camera shake and hit-stop. The static calls drop unusable values and obey
 * reduce motion, then pass to the single instance, whose Start methods set countdowns that Update
 * runs down on unscaled time. The End methods put back the view offset and the slow motion. Scale
 * goes another way: it uses no instance and leaves the bounce to a ScaleEffect on the target.
 */
#include "feedback/feedback_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "feedback/scale_effect.h"

namespace game {

namespace {

struct ImpactLook {
    float shake;
    float shakeSeconds;
    float hitStop;
};

// Heavy leaves the switch for the final return, so a value outside the enum gets the Heavy look
// too.
ImpactLook LookOf(FeedbackManager::Impact impact) {
    switch (impact) {
        case FeedbackManager::Impact::Light:
            return {0.1f, 0.25f, 0};
        case FeedbackManager::Impact::Huge:
            return {0.45f, 0.45f, 0.09f};
        case FeedbackManager::Impact::Heavy:
            break;
    }
    return {0.25f, 0.3f, 0.05f};
}

// Comparison alone would let infinity through, and a countdown from infinity never ends.
bool Usable(float v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

const engine::AnimationCurve& FeedbackManager::BounceCurve() {
    // A quick swell, a dip below the rest size and a small settle.
    static const engine::AnimationCurve curve(
        {{0, 1, 0, 4}, {0.22f, 1.3f, 0, 0}, {0.5f, 0.93f, 0, 0}, {0.75f, 1.04f, 0, 0}, {1, 1, 0, 0}});
    return curve;
}

void FeedbackManager::Scale(engine::GameObject* target, float duration, float scaleMultiplier,
                            bool unscaledTime) {
    if (!target || !target->activeInHierarchy()) return;
    ScaleEffect* effect = nullptr;
    for (ScaleEffect* e : target->GetComponents<ScaleEffect>())
        if (!e->leaving()) effect = e;
    if (!effect) effect = &target->AddComponent<ScaleEffect>();
    effect->Play(duration, scaleMultiplier, unscaledTime);
}

void FeedbackManager::Shake(float amplitude, float seconds) {
    if (reduceMotion_ || !Usable(amplitude) || !Usable(seconds)) return;
    if (FeedbackManager* self = Instance()) self->StartShake(amplitude, seconds);
}

void FeedbackManager::HitStop(float seconds) {
    if (reduceMotion_ || !Usable(seconds)) return;
    if (FeedbackManager* self = Instance()) self->StartHitStop(seconds);
}

void FeedbackManager::Punch(Impact impact) {
    const ImpactLook look = LookOf(impact);
    Shake(look.shake, look.shakeSeconds);
    if (look.hitStop > 0) HitStop(look.hitStop);
}

void FeedbackManager::SetReduceMotion(bool on) {
    reduceMotion_ = on;
    if (!on) return;
    // Existing() rather than Instance(): without a manager there is no effect to end.
    if (FeedbackManager* self = Existing()) {
        self->EndShake();
        self->EndHitStop();
    }
}

void FeedbackManager::StartShake(float amplitude, float seconds) {
    // The stronger shake wins; a weaker one during a strong one changes nothing.
    const float current = shakeLeft_ > 0 ? shakeAmplitude_ * shakeLeft_ / shakeDuration_ : 0;
    // The rival is the running shake's faded strength, not its starting one. A Huge shake (0.45)
    // with half its time left counts as 0.225, so a Heavy one (0.25) replaces it and a Light one
    // (0.1) is ignored.
    if (amplitude <= current) return;
    shakeAmplitude_ = amplitude;
    shakeDuration_ = seconds;
    shakeLeft_ = seconds;
}

void FeedbackManager::StartHitStop(float seconds) {
    // A request during a stop or the gap after it is dropped, not queued.
    if (hitStopping_ || hitStopGapLeft_ > 0) return;
    hitStopLeft_ = std::min(seconds, kMaxHitStop);
    hitStopping_ = true;
    scene().time().SetSlowMotion(kHitStopSlowMotion);
}

void FeedbackManager::EndShake() {
    shakeLeft_ = 0;
    shakeAmplitude_ = 0;
    if (engine::Camera* camera = shaken_.Get()) camera->viewOffset = {};
    shaken_ = nullptr;
}

void FeedbackManager::EndHitStop() {
    // Without this test, ending a stop that never ran would open a gap and block the next real
    // one.
    if (!hitStopping_) return;
    hitStopping_ = false;
    hitStopLeft_ = 0;
    hitStopGapLeft_ = kHitStopGap;
    scene().time().SetSlowMotion(1);
}

void FeedbackManager::Update() {
    // Hit-stop slows game time, so a countdown on scaled time would stretch itself.
    const float dt = scene().time().unscaledDeltaTime();
    if (hitStopLeft_ > 0) {
        hitStopLeft_ -= dt;
        if (hitStopLeft_ <= 0) EndHitStop();
    } else if (hitStopGapLeft_ > 0) {
        hitStopGapLeft_ -= dt;
    }

    if (shakeLeft_ <= 0) return;
    shakeLeft_ -= dt;
    if (shakeLeft_ <= 0) {
        EndShake();
        return;
    }
    engine::Camera* camera = engine::Camera::Main();
    // When the main camera changes in mid-shake, the old one gets its offset cleared, or it would
    // stay displaced.
    if (camera != shaken_.Get()) {
        if (engine::Camera* old = shaken_.Get()) old->viewOffset = {};
        shaken_ = camera;
    }
    if (!camera) return;
    // Two incommensurate waves instead of random draws: the shared generator stays the game's.
    shakeClock_ += dt;
    const float fade = shakeLeft_ / shakeDuration_;
    // Squaring makes the shake die away early: halfway through, a 0.25 shake is down to 0.0625.
    const float a = shakeAmplitude_ * fade * fade;
    camera->viewOffset = {a * std::sin(shakeClock_ * 71.0f), a * std::cos(shakeClock_ * 53.0f + 1.3f)};
}

// The camera offset and the slow motion live outside this component and would outlast it.
void FeedbackManager::OnDestroy() {
    EndShake();
    EndHitStop();
}

}  // namespace game
