#pragma once
// UISequenceAnimator: a step-by-step reveal of UI parts (a banner fades in, a badge pops, sparkles
// burst), in real time so it plays while an offer holds the game frozen.
//
// PlaySequence() walks animationSteps in order. A step without a live target costs one frame and
// nothing else. Every other step waits delayBefore, acts, then waits its own delayAfter:
//   FadeIn / FadeOut    activate the target as shouldActivate says, take its CanvasGroup (adding one),
//                       alpha 0 -> 1 (or 1 -> 0) over duration with ease
//   ScaleIn / ScaleOut  activate as shouldActivate says, scale 0 -> 1 (or 1 -> 0) over duration
//   ActivateOnly        activate as shouldActivate says
//   PlayPS              play the particle system on the target (and those below it), or its UiBurst
// The tweens run on real time too: the offers that reveal with this hold the time scale at 0.
// Playing again restarts from the first step; the sequence ends with this component.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/tween/easing.h"

namespace game {

class UISequenceAnimator : public engine::Component {
public:
    enum class AnimationType {
        FadeIn = 0,
        ScaleIn = 1,
        ActivateOnly = 2,
        PlayPS = 3,
        ScaleOut = 4,
        FadeOut = 5
    };

    struct AnimationStep {
        engine::Handle<engine::GameObject> target;
        AnimationType animationType = AnimationType::FadeIn;
        float duration = 0.3f;
        engine::Ease ease = engine::Ease::OutBack;
        float delayAfter = 0.1f;
        bool shouldActivate = true;
    };

    float delayBefore = 0.1f;
    std::vector<AnimationStep> animationSteps;

    void PlaySequence();
    bool isPlaying() const { return playing_.IsRunning(); }

    // Applies one step's action at once (its tween then runs on its own).
    static void Act(const AnimationStep& step);

private:
    engine::Routine Sequence(std::vector<AnimationStep> steps, float before);
    engine::RoutineHandle playing_;
};

}  // namespace game
