/*
 * Walks the run tutorial from step to step and stops or restarts the game clock around the timed
 * ones. Step changes go through NextStep: OnStepCompleted calls it for the current step, RunStep
 * after setting the step before its target. NextStep shows the overlay and lets RunStepLogic start
 * routines, which come back later through Freeze, OnStepCompleted or Resume. tutorialStep decides
 * whether a late freeze or completion still counts, while frozeClock_, resumeDue_ and resumeScale_
 * track a stopped clock until it is given back.
 */
#include "tutorial/tutorial_manager.h"

#include <array>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "ui/canvas_controller.h"

namespace game {

namespace {

// ToString indexes this by the step's number, so the order must follow the enum.
constexpr std::array<std::string_view, 11> kStepNames{
    "PlaceRoom",        "PlaceCharacter", "PlaceBuff",   "PlaceDefeat",
    "Place3XCharacter", "PlaceAbilities", "ClickArmory", "ClickToDrawHero",
    "ClickToOpenEquip", "ClickToEquip",   "Done"};

constexpr float kGrowSeconds = 0.6f;

void WriteStoredStep(int value) {
    engine::Runtime::Current().preferences().SetInt(std::string(kTutorialCompletedKey), value);
}

void SetClock(float scale) {
    engine::Time& time = engine::Runtime::Current().time();
    time.SetTimeScale(scale);
    // The fixed step shrinks with the scale: at 0.5 it is half the default, at 0 it is 0.
    time.SetFixedDeltaTime(engine::Time::kDefaultFixedDelta * time.timeScale());
}

}  // namespace

std::string_view ToString(TutorialStepsEnum step) {
    if (step == TutorialStepsEnum::Default) return "Default";
    // A negative value turns into a huge index here and fails the range test.
    const auto i = static_cast<std::size_t>(step);
    return i < kStepNames.size() ? kStepNames[i] : std::string_view{};
}

bool TutorialManager::AnyOverlayShown() const {
    for (const auto& overlay : tutorialSteps)
        if (overlay && overlay->activeSelf()) return true;
    return false;
}

void TutorialManager::HideAllOverlays() {
    for (const auto& overlay : tutorialSteps)
        if (overlay) overlay->SetActive(false);
}

void TutorialManager::ShowOverlay(TutorialStepsEnum step) {
    const auto i = static_cast<std::size_t>(step);
    engine::GameObject* overlay = i < tutorialSteps.size() ? tutorialSteps[i].Get() : nullptr;
    if (!overlay) return;
    overlay->SetActive(true);
    if (auto* anim = overlay->GetComponent<engine::Animator>(); anim && anim->HasState("place"))
        anim->Play("place");
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    for (engine::GameObject* child : overlay->children()) {
        if (child->name == "Fade") continue;
        child->transform().localScale = {0, 0, 1};
        // The 0.6 s growth outlasts the 0.1 s freeze delay of a timed step, so it has to go on
        // while the clock stands at 0.
        tweens.Scale(*child, engine::Vec3{1, 1, 1}, kGrowSeconds)
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    }
}

void TutorialManager::NextStep() {
    HideAllOverlays();
    if (tutorialStep == TutorialStepsEnum::Done) return;
    if (tutorialStep == TutorialStepsEnum::Default) {
        tutorialStep = TutorialStepsEnum::PlaceRoom;
    } else {
        const TutorialStepsEnum from = tutorialStep;
        tutorialStep = static_cast<TutorialStepsEnum>(static_cast<int>(from) + 1);
        // RunStep(Done) passes here: the step becomes Done, but the stored number stays as it was.
        if (from == TutorialStepsEnum::ClickToEquip) return;
        if (from == TutorialStepsEnum::PlaceRoom) {
            // The first swipe is enough: the next start of the game opens the menu.
            WriteStoredStep(1);
            return;
        }
    }
    ShowOverlay(tutorialStep);
    RunStepLogic(tutorialStep);
    engine::Log::Info("CurrentTutorial Step:{}", ToString(tutorialStep));
    WriteStoredStep(static_cast<int>(tutorialStep));
}

void TutorialManager::OnStepCompleted(TutorialStepsEnum aStep) {
    if (aStep == TutorialStepsEnum::ClickToEquip) {
        engine::Runtime::Current().preferences().SetInt(std::string(kHasShownDrawHeroKey), 1);
        HideAllOverlays();
        return;
    }
    // This also drops a late timer: a CompleteAfter for PlaceBuff that ends when the step is
    // already PlaceDefeat changes nothing.
    if (aStep == tutorialStep) NextStep();
}

void TutorialManager::RunStep(TutorialStepsEnum aStep) {
    // One back, so that NextStep does the whole entry: for ClickToDrawHero (7) the step is set to
    // 6, then moves to 7, is shown and stored.
    tutorialStep = static_cast<TutorialStepsEnum>(static_cast<int>(aStep) - 1);
    NextStep();
}

// ---- timed steps ----

void TutorialManager::RunStepLogic(TutorialStepsEnum step) {
    switch (step) {
        // The freeze outlives this step: it starts at 0.1 s, the step moves on at 3 s, and
        // PlaceDefeat's ResumeAfter frees the clock 3 s later, about 6 s in all.
        case TutorialStepsEnum::PlaceBuff:
            StartRoutine(FreezeAfter(step, kFreezeDelay));
            StartRoutine(CompleteAfter(step, kBuffSeconds));
            break;
        case TutorialStepsEnum::PlaceDefeat:
            StartRoutine(ResumeAfter(kBuffSeconds));
            break;
        case TutorialStepsEnum::Place3XCharacter:
            StartRoutine(FreezeAfter(step, kFreezeDelay));
            StartRoutine(CompleteAfter(step, kThreeHeroSeconds));
            break;
        case TutorialStepsEnum::PlaceAbilities:
            StartRoutine(ResumeAfter(kThreeHeroSeconds));
            break;
        default:
            break;
    }
}

void TutorialManager::Freeze(TutorialStepsEnum step) {
    // Only the step that asked, and only a running clock: a clock a popup holds is not ours.
    if (step != tutorialStep) return;
    const float scale = engine::Runtime::Current().time().timeScale();
    if (scale <= 0) return;
    // While an earlier freeze is still on record its saved speed stands, even if other code has
    // restarted the clock since.
    if (!frozeClock_) resumeScale_ = scale;
    frozeClock_ = true;
    SetClock(0);
}

void TutorialManager::Resume() {
    // Nothing is due unless a timed step froze the clock. If a popup is up, the flag stays set and
    // Update tries again.
    resumeDue_ = frozeClock_;
    if (!frozeClock_ || CanvasController::AnyPopupShown()) return;
    if (engine::Runtime::Current().time().timeScale() <= 0) SetClock(resumeScale_);
    frozeClock_ = resumeDue_ = false;
}

void TutorialManager::Update() {
    if (resumeDue_) Resume();
}

engine::Routine TutorialManager::FreezeAfter(TutorialStepsEnum step, float scaledSeconds) {
    co_await engine::WaitSeconds(scaledSeconds);
    Freeze(step);
}

engine::Routine TutorialManager::CompleteAfter(TutorialStepsEnum step, float realSeconds) {
    co_await engine::WaitRealSeconds(realSeconds);
    OnStepCompleted(step);
}

engine::Routine TutorialManager::ResumeAfter(float realSeconds) {
    co_await engine::WaitRealSeconds(realSeconds);
    HideAllOverlays();
    Resume();
    // If the first Resume went through, frozeClock_ is false and the second changes nothing.
    co_await engine::WaitRealSeconds(kResumeAgainDelay);
    Resume();
}

}  // namespace game
