/*
 * Decides which menu hint is due and shows its overlay, one at a time. The screens' reports
 * (BottomBarShown, OpenedFromBar, ArmoryStep and the rest) test the saved flags, the coins and the
 * draws, then go through ShowTutorialStep, which hides the other hints first. The armory reports
 * also move TutorialManager to the matching step. A hint that must wait for the card pull runs as
 * a routine, so reports that make it obsolete stop the routines as well as hiding the overlays.
 */
#include "tutorial/tutorial_ui.h"

#include <array>

#include "engine/core/time.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "meta/currency.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "meta/talent_cards.h"
#include "run/game_data.h"
#include "tutorial/tutorial_manager.h"
#include "ui/canvas_controller.h"

namespace game {

namespace {

// Indexed by the number of the TutorialStep, so the order must follow that enum.
constexpr std::array<std::string_view, 7> kStepNames{
    "OpenTalentCards", "BuyTalentCards", "OpenArmory", "UnlockWeapon", "ClickHero", "ClickEquip", "None"};

void SetClock(float scale) {
    if (!engine::Runtime::Exists()) return;
    engine::Time& time = engine::Runtime::Current().time();
    time.SetTimeScale(scale);
    time.SetFixedDeltaTime(engine::Time::kDefaultFixedDelta * time.timeScale());
}

// Null without a controller, so callers test the result before touching the bar.
BottomBarUI* Bar() {
    return CanvasController::Existing() ? CanvasController::GetOverlay<BottomBarUI>() : nullptr;
}

ArmoryMenuUI* Armory() {
    return CanvasController::Existing() ? CanvasController::GetPanel<ArmoryMenuUI>() : nullptr;
}

// The next hero draw can be paid for now.
bool HeroDrawAffordable() {
    // Instance: the bar may be shown in the frame the scene is built, before the data wakes.
    const GameData* data = GameData::Instance();
    const HeroUnlockEntry* next = data ? HeroRoster::NextUnlock(*data) : nullptr;
    // Coins equal to the cost are enough; without data or a next entry the answer is no.
    return next && PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins) >= next->cost;
}

// A hero was drawn already (the game was left between the draw and the upgrade): the armory part
// goes on from the team portraits, with no coins needed.
bool HeroAlreadyDrawn() {
    return GameData::currentUnlockIndex() > 0;
}

// The run tutorial's manager follows the armory steps.
void RunManagerStep(TutorialStepsEnum step) {
    if (TutorialManager* manager = TutorialManager::Existing()) manager->RunStep(step);
}

}  // namespace

std::string_view ToString(TutorialStep step) {
    const auto i = static_cast<std::size_t>(step);
    return i < kStepNames.size() ? kStepNames[i] : std::string_view{};
}

// ---- one step ----

bool TutorialStepData::Show() {
    engine::GameObject* o = overlay.Get();
    if (!o || o->activeSelf()) return false;
    // Outdates a delayed hide still on its way. If a hide took number 1 and a forced hide then
    // cleared the overlay, this show makes it 2, and the old call, holding 1, leaves the overlay
    // up.
    ++hideSerial_;
    o->SetActive(true);
    if (engine::Animator* anim = animation.Get(); anim && !showClipName.empty()) anim->Play(showClipName, 0);
    if (shouldPauseGame) SetClock(0);
    return true;
}

bool TutorialStepData::Hide(bool forceHide) {
    engine::GameObject* o = overlay.Get();
    if (!o || !o->activeSelf()) return false;
    engine::Animator* anim = animation.Get();
    if (forceHide) {
        o->SetActive(false);
        return true;
    }
    if (!anim || hideClipName.empty()) {
        o->SetActive(false);
        if (shouldPauseGame) SetClock(1);
        return true;
    }
    anim->Play(hideClipName, 0);
    // A second unforced hide during the clip plays it again and takes a new number, so only the
    // last delayed call switches the overlay off.
    const unsigned serial = ++hideSerial_;
    // The call keeps the address of this element of tutorialSteps, so the vector must not be
    // resized or reordered while a hide clip runs. The handle is tested first because hideSerial_
    // is read through that address.
    engine::Runtime::Current().tweens().DelayedCall(anim->StateLength(hideClipName),
                                                    [this, serial, handle = overlay] {
                                                        // A live overlay means a live TutorialUI,
                                                        // which holds this step.
                                                        if (handle && serial == hideSerial_)
                                                            handle->SetActive(false);
                                                    });
    return true;
}

// ---- the steps ----

TutorialStepData* TutorialUI::Find(TutorialStep step) {
    for (TutorialStepData& data : tutorialSteps)
        if (data.tutorialStep == step) return &data;
    return nullptr;
}

void TutorialUI::ShowTutorialStep(TutorialStep step) {
    TutorialUI* self = Instance();
    if (!self) return;
    // Forced, since an overlay playing its hide clip would stay up beside the new one. It also
    // sets currentActiveStep to None, so it has to come before the new step is stored; a step
    // without an entry leaves None.
    HideAllTutorials(true);
    TutorialStepData* data = self->Find(step);
    if (!data) {
        engine::Log::Warning("No menu tutorial overlay for the step {}", ToString(step));
        return;
    }
    self->currentActiveStep = step;
    // After the forced hide this fails only when the entry has no live overlay; the bar then keeps
    // its buttons, as there is no hint to point at one.
    if (!data->Show()) return;
    if (BottomBarUI* bar = Bar()) {
        if (step == TutorialStep::OpenArmory) bar->SetOnlyButtonActive(BottomBarButtons::ArmoryMenu);
        if (step == TutorialStep::OpenTalentCards) bar->SetOnlyButtonActive(BottomBarButtons::Skills);
    }
}

void TutorialUI::HideTutorialStep(TutorialStep step, bool force) {
    TutorialUI* self = Existing();
    if (!self) return;
    if (TutorialStepData* data = self->Find(step)) data->Hide(force);
    if (self->currentActiveStep == step) self->currentActiveStep = TutorialStep::None;
}

void TutorialUI::HideAllTutorials(bool force) {
    TutorialUI* self = Existing();
    if (!self) return;
    for (TutorialStepData& data : self->tutorialSteps) data.Hide(force);
    self->currentActiveStep = TutorialStep::None;
}

TutorialStep TutorialUI::ShownStep() {
    TutorialUI* self = Existing();
    if (!self) return TutorialStep::None;
    // Asks the objects, not currentActiveStep, so an overlay still playing its hide clip counts as
    // shown.
    for (const TutorialStepData& data : self->tutorialSteps)
        if (data.overlay && data.overlay->activeSelf()) return data.tutorialStep;
    return TutorialStep::None;
}

// ---- the rules ----

void TutorialUI::OfferTalentCards() {
    if (PlayerData::Tutorials::ShouldCardsOpen.value() && CanUpgradeTalents())
        ShowTutorialStep(TutorialStep::OpenTalentCards);
}

void TutorialUI::BottomBarShown() {
    // The armory part goes first: with both flags set, talent cards are offered here only while no
    // hero is drawn and none can be paid for.
    if (PlayerData::Tutorials::ShouldBuyHero.value() && (HeroAlreadyDrawn() || HeroDrawAffordable())) {
        ShowTutorialStep(TutorialStep::OpenArmory);
        RunManagerStep(TutorialStepsEnum::ClickArmory);
        return;
    }
    OfferTalentCards();
}

void TutorialUI::Start() {
    if (const BottomBarUI* bar = Bar(); bar && bar->gameObject().activeInHierarchy()) BottomBarShown();
}

void TutorialUI::BottomBarHidden() {
    HideAllTutorials(true);
    // Otherwise a ShowAfterPull still waiting could bring up its hint after the menu was left.
    if (TutorialUI* self = Existing()) self->StopAllRoutines();
}

void TutorialUI::OpenedFromBar(BottomBarButtons button) {
    BottomBarUI* bar = Bar();
    if (button == BottomBarButtons::ArmoryMenu && PlayerData::Tutorials::ShouldBuyHero.value()) {
        if (HeroAlreadyDrawn()) {
            ArmoryStep(ArmoryTutorialStep::ClickHero);
            return;
        }
        // The bar stays limited to the armory button from here on; ArmoryFinished gives the others
        // back.
        if (HeroDrawAffordable()) {
            ShowTutorialStep(TutorialStep::UnlockWeapon);
            RunManagerStep(TutorialStepsEnum::ClickToDrawHero);
            return;
        }
    }
    if (button == BottomBarButtons::Skills && PlayerData::Tutorials::ShouldCardsOpen.value() &&
        CanUpgradeTalents()) {
        ShowTutorialStep(TutorialStep::BuyTalentCards);
        // Cleared when the hint is shown, not when a card is drawn, so leaving without a draw does
        // not bring it back.
        PlayerData::Tutorials::ShouldCardsOpen.Set(false);
        return;
    }
    // Nothing due on this screen: the hint that led here (if any) is over.
    HideAllTutorials(true);
    if (bar) bar->SetAllButtonsActive();
}

void TutorialUI::ArmoryStep(ArmoryTutorialStep step) {
    TutorialUI* self = Instance();
    if (!self) return;
    if (step == ArmoryTutorialStep::ClickHero) {
        // At most one hint waits for the pull: a repeated report replaces the earlier routine. The
        // manager moves on at once, without waiting for the card to leave.
        self->StopAllRoutines();
        self->StartRoutine(self->ShowAfterPull(TutorialStep::ClickHero));
        RunManagerStep(TutorialStepsEnum::ClickToOpenEquip);
        return;
    }
    // Drops a waiting ClickHero hint, which would otherwise replace ClickEquip when the pull ends.
    self->StopAllRoutines();
    ShowTutorialStep(TutorialStep::ClickEquip);
    RunManagerStep(TutorialStepsEnum::ClickToEquip);
}

engine::Routine TutorialUI::ShowAfterPull(TutorialStep step) {
    HideAllTutorials(true);
    // The drawn hero's card covers the team until it leaves.
    co_await engine::WaitWhile([] {
        const ArmoryMenuUI* armory = Armory();
        return armory && armory->PullShown();
    });
    // Checked again because the flag may have been cleared during the wait.
    if (PlayerData::Tutorials::ShouldBuyHero.value()) ShowTutorialStep(step);
}

void TutorialUI::ArmoryFinished() {
    HideAllTutorials(true);
    if (TutorialUI* self = Existing()) self->StopAllRoutines();
    if (TutorialManager* manager = TutorialManager::Existing())
        manager->OnStepCompleted(TutorialStepsEnum::ClickToEquip);
    // The bar is freed before the talent offer, which may narrow it to the Skills button; the
    // other order would undo that.
    if (BottomBarUI* bar = Bar()) bar->SetAllButtonsActive();
    OfferTalentCards();
}

void TutorialUI::TalentDrawPressed() {
    // Not forced, so a hide clip can play out.
    HideAllTutorials(false);
    if (BottomBarUI* bar = Bar()) bar->SetAllButtonsActive();
}

}  // namespace game
