#pragma once
// TutorialUI: the menu tutorial. Highlight overlays lead a new player from the map to the armory
// to draw and upgrade a hero, and to the talent cards screen to draw the first card. Its progress
// is the two persistent flags "shouldBuyHero" and "shouldCardsOpen"; each part runs until its
// flag is cleared and never shows again after that.
//
// The rules, each run from a hook of the menu's screens (tutorial_content.cpp fills them in):
//   bar shown         "shouldBuyHero" and the next hero affordable (or drawn already):
//                     OpenArmory (the bar takes the finger only on the armory button); else
//                     "shouldCardsOpen" and a talent draw affordable: OpenTalentCards (only on
//                     the Skills button)
//   armory opened     "shouldBuyHero": ClickHero when a hero was drawn already (the game was
//                     left half-way), else with the draw affordable UnlockWeapon (the draw button)
//   hero drawn        "shouldBuyHero": ClickHero (the second team portrait), once the card pull
//                     presentation is over
//   portrait tapped   "shouldBuyHero": ClickEquip (the tapped portrait's upgrade button)
//   upgrade pressed   the armory part is over: every hint hidden, the whole bar back, and the
//                     talent part offered as when the bar is shown
//   Skills opened     "shouldCardsOpen" and a draw affordable: BuyTalentCards, the flag cleared
//   talent draw       every hint hidden, the whole bar back
// A step that needs coins the player does not have is not shown (its flag stays for later), and
// leaving the menu hides every hint. The steps also move the run tutorial's manager through its
// armory steps (ClickArmory ... ClickToEquip), which records them in "Tutorial1_Completed" and,
// at the end, "hasShownDrawHero".
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "framework/singleton.h"
#include "menu/bottom_bar_ui.h"
#include "screens/armory/armory_menu_ui.h"

namespace game {

enum class TutorialStep {
    OpenTalentCards = 0,
    BuyTalentCards = 1,
    OpenArmory = 2,
    UnlockWeapon = 3,
    ClickHero = 4,
    ClickEquip = 5,
    None = 6,
};

// The member's name ("OpenArmory"); empty for a value outside the enum.
std::string_view ToString(TutorialStep step);

struct TutorialStepData {
    TutorialStep tutorialStep = TutorialStep::None;
    engine::Handle<engine::GameObject> overlay;
    engine::Handle<engine::Animator> animation;  // optional
    std::string showClipName, hideClipName;
    bool shouldPauseGame = false;  // the overlay holds the clock at 0 while shown

    // Already shown: false. Else shows it, plays the show clip, holds the clock if asked; true.
    bool Show();
    // Already hidden: false. Forced: hidden at once (the clock is left alone). Else without a
    // hide clip: hidden and the clock given back (if held); with one: hidden when the clip ends.
    // True.
    bool Hide(bool forceHide);

private:
    unsigned hideSerial_ = 0;  // a later show cancels a pending hide
};

class TutorialUI : public framework::SingletonScene<TutorialUI> {
public:
    std::vector<TutorialStepData> tutorialSteps;
    TutorialStep currentActiveStep = TutorialStep::None;

    // Hides every overlay at once, shows `step`'s and remembers it; a newly shown OpenArmory or
    // OpenTalentCards leaves the bar its one button.
    static void ShowTutorialStep(TutorialStep step);
    static void HideTutorialStep(TutorialStep step, bool force);
    static void HideAllTutorials(bool force);
    // The step whose overlay is shown now, None if none.
    static TutorialStep ShownStep();

    // ---- what the screens report (see the header comment) ----
    static void BottomBarShown();
    static void BottomBarHidden();
    static void OpenedFromBar(BottomBarButtons button);
    static void ArmoryStep(ArmoryTutorialStep step);
    static void ArmoryFinished();
    static void TalentDrawPressed();

    // The screens outlive the scene: a bar already up when the scene is built is shown to it here.
    void Start() override;

private:
    TutorialStepData* Find(TutorialStep step);
    static void OfferTalentCards();
    engine::Routine ShowAfterPull(TutorialStep step);
};

}  // namespace game
