#pragma once
// TutorialManager: the scripted steps of the tutorial run. Each step has an overlay (one scene
// object per step, by the step's number); NextStep hides every overlay, moves on one step, shows
// the new step's overlay and writes the step's number to "Tutorial1_Completed". The first card
// swipe completes PlaceRoom, which moves to PlaceCharacter and writes 1 without showing anything:
// from then on the next start of the game opens the menu. A scene singleton: the step is lost when
// the scene reloads, only the stored number persists.
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "framework/singleton.h"
#include "vocab/tutorial_steps.h"

namespace game {

// The member's name ("PlaceRoom"); empty for a value outside the enum.
std::string_view ToString(TutorialStepsEnum step);

// The preferences key that holds the last step shown (0 until the first card swipe).
inline constexpr std::string_view kTutorialCompletedKey = "Tutorial1_Completed";

class TutorialManager : public framework::Singleton<TutorialManager> {
public:
    TutorialStepsEnum tutorialStep = TutorialStepsEnum::Default;
    // One overlay per step, indexed by the step's number (PlaceRoom ... ClickToEquip); a missing
    // or empty entry shows nothing for that step.
    std::vector<engine::Handle<engine::GameObject>> tutorialSteps;

    // Advances by one step (see the header comment). Does nothing at Done.
    void NextStep();
    // Reports that `aStep` is done: the current step moves on; a report of any other step is
    // ignored, so repeated swipes cannot skip steps. ClickToEquip only hides the overlays.
    void OnStepCompleted(TutorialStepsEnum aStep);
    // Jumps to `aStep` (for the overlays' own controls).
    void RunStep(TutorialStepsEnum aStep);
    TutorialStepsEnum GetStep() const { return tutorialStep; }

private:
    void HideAllOverlays();
    void ShowOverlay(TutorialStepsEnum step);
};

}  // namespace game
