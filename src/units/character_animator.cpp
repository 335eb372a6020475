/*
 * Drives one object's scale and tilt with two tweens: an endless breathing loop and a short squash
 * for each attack. Awake records the rest scale that both are built from, so it has to run before
 * either starts. An attack pauses the loop instead of killing it and hands control back when its
 * sequence completes, so the two do not write the scale at once.
 */
#include "units/character_animator.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace game {

namespace {
constexpr float kSwingStep = 0.1f;  // seconds of each half of the swing squash
}  // namespace

engine::GameObject* CharacterAnimator::Target() const {
    return spriteTransform.Get();
}

void CharacterAnimator::Awake() {
    // The fallback has to come first, since the next line reads the scale through this handle.
    if (!spriteTransform) spriteTransform = &gameObject();
    originalScale = spriteTransform->transform().localScale;
    if (startAnim) StartIdleAnimation();
}

void CharacterAnimator::StartIdleAnimation() {
    idleSequence_.Kill();
    engine::GameObject* target = Target();
    if (!target) return;
    const float v1 = engine::Random::Value();
    const float v2 = engine::Random::Value();
    const float s = v1 > 0.5f ? engine::Random::Range(0.8f, 0.9f) : engine::Random::Range(1.1f, 1.2f);
    // The axes change by equal and opposite amounts: s = 0.85 gives a = 1.15. v2 decides which of
    // the two goes to x.
    const float a = 2 - s;
    const engine::Vec3 end{originalScale.x * (v2 > 0.5f ? a : s), originalScale.y * (v2 > 0.5f ? s : a),
                           originalScale.z};
    idleSequence_ = engine::Runtime::Current()
                        .tweens()
                        .Scale(*target, end, idleDuration)
                        .SetEase(engine::Ease::InOutSine)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetUpdate(true);
}

void CharacterAnimator::PlayAttackAnimation() {
    idleSequence_.Pause();
    // An interrupted swing leaves the object partly squashed and tilted, but the new sequence also
    // ends at originalScale and angle 0, so no distortion builds up.
    attackTween_.Kill();
    engine::GameObject* target = Target();
    if (!target) return;
    const float sx = engine::Random::Range(1.15f, 1.35f);
    const float sy = engine::Random::Range(0.65f, 0.9f);
    const float angle = engine::Random::Range(-15.0f, 15.0f);

    engine::TweenManager& tw = engine::Runtime::Current().tweens();
    // The squash is relative to the rest scale, so a rig authored larger keeps its size.
    const engine::Vec3 squash = engine::Vec3::Scale(originalScale, {sx, sy, 1});
    engine::TweenHandle seq = tw.Sequence();
    seq.Append(tw.Scale(*target, squash, kSwingStep).SetEase(engine::Ease::OutQuad))
        .Join(tw.RotateLocal(*target, angle, kSwingStep).SetEase(engine::Ease::OutQuad))
        .Append(tw.Scale(*target, originalScale, kSwingStep).SetEase(engine::Ease::InOutQuad))
        .Join(tw.RotateLocal(*target, 0, kSwingStep).SetEase(engine::Ease::InOutQuad))
        .SetTarget(target)
        .OnComplete([self = engine::Handle<CharacterAnimator>(this)] {
            // A killed breathing loop stays killed: Play on an inactive handle does nothing.
            if (self) self->idleSequence_.Play();
        });
    attackTween_ = seq;
}

void CharacterAnimator::OnDisable() {
    idleSequence_.Kill();
    attackTween_.Kill();
}

}  // namespace game
