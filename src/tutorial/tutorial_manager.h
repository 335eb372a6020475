#pragma once
// TutorialManager: the scripted steps of the tutorial run. Each step has an overlay (one scene
// object per step, by the step's number); NextStep hides every overlay, moves on one step, shows
// the new step's overlay (its parts grow in) and writes the step's number to
// "Tutorial1_Completed". The first card swipe completes PlaceRoom, which moves to PlaceCharacter
// and writes 1 without showing anything: from then on the next start of the game opens the menu.
// A scene singleton: the step is lost when the scene reloads, only the stored number persists.
//
// Timed steps: PlaceBuff and Place3XCharacter freeze the game 0.1 s (scaled) after they show and
// complete themselves 3 s and 4 s later (real time, so the frozen clock does not hold them);
// PlaceDefeat and PlaceAbilities give the clock back and hide every overlay 3 s and 4 s after they
// show, staying at their step until the player does what they ask. The tutorial only gives back
// a freeze it made itself, at the speed the battle had, and never while a popup (a card offer,
// the pause menu) holds the clock.
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "framework/singleton.h"
#include "meta/player_data.h"
#include "vocab/tutorial_steps.h"

namespace game {

// The member's name ("PlaceRoom"); empty for a value outside the enum.
std::string_view ToString(TutorialStepsEnum step);

// The preferences key that holds the last step shown (0 until the first card swipe).
inline constexpr std::string_view kTutorialCompletedKey = PlayerData::RawKeys::kTutorial1Completed;
// Set to 1 when the armory's equip step is completed; kept in the save data with the tutorial's
// other keys, though the game decides nothing by it.
inline constexpr std::string_view kHasShownDrawHeroKey = PlayerData::RawKeys::kHasShownDrawHero;

class TutorialManager : public framework::Singleton<TutorialManager> {
public:
    static constexpr float kFreezeDelay = 0.1f;       // scaled seconds before a timed step freezes
    static constexpr float kBuffSeconds = 3;          // PlaceBuff, then PlaceDefeat, real time
    static constexpr float kThreeHeroSeconds = 4;     // Place3XCharacter, then PlaceAbilities
    static constexpr float kResumeAgainDelay = 0.1f;  // the clock is given back a second time

    TutorialStepsEnum tutorialStep = TutorialStepsEnum::Default;
    // One overlay per step, indexed by the step's number (PlaceRoom ... ClickToEquip); a missing
    // or empty entry shows nothing for that step.
    std::vector<engine::Handle<engine::GameObject>> tutorialSteps;

    // Advances by one step (see the header comment). Does nothing at Done.
    void NextStep();
    // Reports that `aStep` is done: the current step moves on; a report of any other step is
    // ignored, so repeated swipes cannot skip steps. ClickToEquip only writes "hasShownDrawHero"
    // and hides the overlays.
    void OnStepCompleted(TutorialStepsEnum aStep);
    // Jumps to `aStep` (for the overlays' own controls and the menu tutorial).
    void RunStep(TutorialStepsEnum aStep);
    TutorialStepsEnum GetStep() const { return tutorialStep; }
    // Whether the overlay of some step is shown now.
    bool AnyOverlayShown() const;

    // A give-back that a popup held off is retried until it goes through.
    void Update() override;

private:
    void HideAllOverlays();
    void ShowOverlay(TutorialStepsEnum step);
    void RunStepLogic(TutorialStepsEnum step);
    void Freeze(TutorialStepsEnum step);
    void Resume();
    engine::Routine FreezeAfter(TutorialStepsEnum step, float scaledSeconds);
    engine::Routine CompleteAfter(TutorialStepsEnum step, float realSeconds);
    engine::Routine ResumeAfter(float realSeconds);

    bool frozeClock_ = false;  // the clock stands still because a timed step stopped it
    bool resumeDue_ = false;   // ... and should run again
    float resumeScale_ = 1;    // the speed the battle had before
};

}  // namespace game
