/*
 * Plays a list of reveal steps in a routine. PlaySequence starts Sequence, which hands each step
 * to Act; Act sets the starting look and leaves the change to a tween, so the routine never waits
 * for a step's duration. playing_ tracks the current run.
 */
#include "feedback/ui_sequence_animator.h"

#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "feedback/ui_burst.h"

namespace game {

namespace {

void Fade(engine::GameObject& target, float from, float to, const UISequenceAnimator::AnimationStep& step) {
    auto* group = target.GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = &target.AddComponent<engine::ui::CanvasGroup>();
    // The tween is given only its end value, so the start must be in place first.
    group->alpha = from;
    engine::Runtime::Current()
        .tweens()
        .To(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to,
            step.duration)
        .SetEase(step.ease)
        .SetUpdate(true);
}

void ScaleFrom(engine::GameObject& target, float from, float to,
               const UISequenceAnimator::AnimationStep& step) {
    target.transform().localScale = {from, from, from};
    engine::Runtime::Current().tweens().Scale(target, to, step.duration).SetEase(step.ease).SetUpdate(true);
}

}  // namespace

void UISequenceAnimator::Act(const AnimationStep& step) {
    engine::GameObject* target = step.target.Get();
    // Sequence checks the target before its wait; it can be destroyed during that wait, so it is
    // resolved again here.
    if (!target || !engine::Runtime::Exists()) return;
    switch (step.animationType) {
        case AnimationType::FadeIn:
            target->SetActive(step.shouldActivate);
            Fade(*target, 0, 1, step);
            break;
        case AnimationType::FadeOut:
            target->SetActive(step.shouldActivate);
            Fade(*target, 1, 0, step);
            break;
        case AnimationType::ScaleIn:
            target->SetActive(step.shouldActivate);
            ScaleFrom(*target, 0, 1, step);
            break;
        case AnimationType::ScaleOut:
            target->SetActive(step.shouldActivate);
            ScaleFrom(*target, 1, 0, step);
            break;
        case AnimationType::ActivateOnly:
            target->SetActive(step.shouldActivate);
            break;
        // shouldActivate is ignored here, though UiBurst::Play activates its own object.
        case AnimationType::PlayPS:
            if (auto* ps = target->GetComponentInChildren<engine::ParticleSystem>()) ps->Play();
            if (auto* burst = target->GetComponent<UiBurst>()) burst->Play();
            break;
    }
}

void UISequenceAnimator::PlaySequence() {
    // Stopping comes before the active check, so a call on an inactive object still ends the old
    // run.
    if (playing_.IsRunning()) StopRoutine(playing_);
    if (!gameObject().activeInHierarchy()) return;
    playing_ = StartRoutine(Sequence(animationSteps, delayBefore));
}

// The steps are taken by value: the routine keeps its own copy across waits, and edits to
// animationSteps affect only the next run.
engine::Routine UISequenceAnimator::Sequence(std::vector<AnimationStep> steps, float before) {
    for (const AnimationStep& step : steps) {
        if (!step.target) {
            co_await engine::NextFrame();
            continue;
        }
        co_await engine::WaitRealSeconds(before);
        Act(step);
        // With the defaults the next step acts 0.2 s after this one, while this one's 0.3 s tween
        // is still running.
        co_await engine::WaitRealSeconds(step.delayAfter);
    }
}

}  // namespace game
