#include "tutorial/tutorial_manager.h"

#include <array>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 11> kStepNames{
    "PlaceRoom",        "PlaceCharacter", "PlaceBuff",   "PlaceDefeat",
    "Place3XCharacter", "PlaceAbilities", "ClickArmory", "ClickToDrawHero",
    "ClickToOpenEquip", "ClickToEquip",   "Done"};

constexpr float kGrowSeconds = 0.6f;

void WriteStoredStep(int value) {
    engine::Runtime::Current().preferences().SetInt(std::string(kTutorialCompletedKey), value);
}

}  // namespace

std::string_view ToString(TutorialStepsEnum step) {
    if (step == TutorialStepsEnum::Default) return "Default";
    const auto i = static_cast<std::size_t>(step);
    return i < kStepNames.size() ? kStepNames[i] : std::string_view{};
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
        if (from == TutorialStepsEnum::ClickToEquip) return;
        if (from == TutorialStepsEnum::PlaceRoom) {
            // The first swipe is enough: the next start of the game opens the menu.
            WriteStoredStep(1);
            return;
        }
    }
    ShowOverlay(tutorialStep);
    engine::Log::Info("CurrentTutorial Step:{}", ToString(tutorialStep));
    WriteStoredStep(static_cast<int>(tutorialStep));
}

void TutorialManager::OnStepCompleted(TutorialStepsEnum aStep) {
    if (aStep == TutorialStepsEnum::ClickToEquip) {
        engine::Runtime::Current().preferences().SetInt("hasShownDrawHero", 1);
        HideAllOverlays();
        return;
    }
    if (aStep == tutorialStep) NextStep();
}

void TutorialManager::RunStep(TutorialStepsEnum aStep) {
    tutorialStep = static_cast<TutorialStepsEnum>(static_cast<int>(aStep) - 1);
    NextStep();
}

}  // namespace game
