#pragma once
// What the run asks of the subsystems built on top of it: a few small interfaces, each implemented
// by the subsystem that owns the behaviour and put into GameManager::seams when that subsystem
// registers its content. A slot left empty does what its interface's members document as the
// default (mostly nothing, false or 0), so the run goes on with whatever exists. The card offers
// are the exception: whether one is connected decides what the run does instead, so their slots
// are asked directly.
//
// The slots do not own what they point at: the implementations live as long as the process (or,
// in tests, as long as the fixture that put them there).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/hero_talents.h"
#include "vocab/screen_ids.h"
#include "vocab/shared_types.h"
#include "vocab/tutorial_steps.h"

namespace engine {
class Camera;
}

namespace game {

class GameData;

// The screen controller: panels, overlays and popups by id.
class RunScreens {
public:
    virtual ~RunScreens() = default;
    // Default: nothing is shown.
    virtual void OpenPanel(CanvasPanels /*panel*/) {}
    virtual void OpenOverlay(CanvasOverlays /*overlay*/) {}
    // onClosed runs once when the popup has finished closing (may be empty). Default: an info line
    // names the popup, and onClosed is never called.
    virtual void OpenPopup(CanvasPopups popup, std::function<void()> onClosed);
    // Default: nothing.
    virtual void ClosePopup(CanvasPopups /*popup*/) {}
    // Puts the screen canvas on the UI camera (sorting layer "UI"). Default: skipped.
    virtual void SetupCanvas(engine::Camera& /*uiCamera*/) {}
};

// The run's HUD and its wave warning. Every default: nothing.
class RunHud {
public:
    virtual ~RunHud() = default;
    virtual void SetupWaveIcons(int /*waveCount*/) {}
    virtual void UpdateWaveProgress(int /*currentWaveIndex*/) {}
    virtual void ShowEnemyInfoPopup(ArenaClass /*heroClass*/, EnemyKind /*enemyKind*/) {}
    // The text of the EnemyWarning popup.
    virtual void SetEnemyWarningText(std::string_view /*text*/) {}
    // Slide the bottom bar / the special-ability buttons in (true) or out.
    virtual void ToggleBottomBar(bool /*show*/) {}
    virtual void ToggleSpecialAbilities(bool /*show*/) {}
};

// The swipe offers: one card swiped left or right, in the popup CardSelectSingle or
// CardSelectDevil that was just opened. onComplete runs when the player has chosen.
// An empty slot: the run starts without its opening offers and a level-up offer is skipped.
class RunSwipeOffers {
public:
    virtual ~RunSwipeOffers() = default;
    virtual void StartSingleOffer(CardType type, std::function<void()> onComplete) = 0;
    virtual void StartDevilOffer(CardType type, std::function<void()> onComplete) = 0;
    // Ends the open swipe offer for another offer to take its place (the HUD's re-roll) and returns
    // its completion, which the new offer runs when it is done: empty when no swipe offer is open;
    // no value when it cannot give way now (its card is already deciding).
    virtual std::optional<std::function<void()>> HandOverOpenOffer() = 0;
};

// The three-card offer in the popup CardSelect that was just opened: cards dragged onto the tower.
// An empty slot: the offer is skipped and onComplete is not called.
class RunThreeCardOffer {
public:
    virtual ~RunThreeCardOffer() = default;
    virtual void StartThreeCardOffer(CardType type, std::function<void()> onComplete) = 0;
};

// The tower: its grid and the chain ability bar. Default: no grid; the bar is left as it is.
class RunTower {
public:
    virtual ~RunTower() = default;
    virtual void GenerateGrid() {}
    virtual void ResetChainBar() {}
};

// The tutorial run's steps.
class RunTutorial {
public:
    virtual ~RunTutorial() = default;
    // Advances the tutorial after its run starts. Default: nothing.
    virtual void NextStep() {}
    // Whether the tutorial stands at that step. Default: false.
    virtual bool AtStep(TutorialStepsEnum /*step*/) const { return false; }
    // Reports the step as completed. Default: nothing.
    virtual void StepCompleted(TutorialStepsEnum /*step*/) {}
};

// The auto-play tester.
class RunAutoPlay {
public:
    virtual ~RunAutoPlay() = default;
    // Whether the game plays itself. Default: false.
    virtual bool IsAutoPlayer() const { return false; }
    // Records the run that just ended (true for a win) and prints the summary. Default: nothing.
    virtual void RecordRun(bool /*won*/) {}
    // Notes the side chosen of a swiped card (by its cardId), before its effects apply. Default:
    // nothing.
    virtual void NotePick(const std::string& /*cardId*/, bool /*isLeft*/) {}
};

// What the player has earned between runs.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    // The selected level index. Default: read from the store ("PlayerData:selectedLevelIdx").
    virtual int SelectedLevelIndex() const;
    // Switches the persistent sound and music settings on. Default: the store's
    // "PlayerData:soundEnabled" and "PlayerData:musicEnabled" are set to 1 directly.
    virtual void SwitchSoundAndMusicOn();
    // Display names of the talent cards the player has unlocked. Default: none.
    virtual std::vector<std::string> UnlockedTalentCardNames() const { return {}; }
    // What the talent cards give every hero of the run. Default: nothing.
    virtual HeroTalentBonus TalentBonus() const { return {}; }
};

// The persistent coin balance. Default: a balance kept for this process only (with a warning the
// first time coins are added), so the coin counter still counts.
class RunCoins {
public:
    virtual ~RunCoins() = default;
    virtual int CoinBalance() const;
    virtual void AddCoins(int amount);
};

// The hero roster's persistence: LoadRoster fills data.myHeroStates from the store, SaveRoster
// writes it. Default: the roster stays as it is in memory.
class RunRoster {
public:
    virtual ~RunRoster() = default;
    virtual void LoadRoster(GameData& /*data*/) {}
    virtual void SaveRoster(const GameData& /*data*/) {}
};

// Each slot names who fills it.
struct RunSeams {
    RunScreens* screens = nullptr;                // ui: the screen controller
    RunHud* hud = nullptr;                        // screens: the HUD and the wave warning
    RunSwipeOffers* swipeOffers = nullptr;        // cards
    RunThreeCardOffer* threeCardOffer = nullptr;  // cards
    RunTower* tower = nullptr;                    // tower: the grid and the chain bar
    RunTutorial* tutorial = nullptr;              // tutorial
    RunAutoPlay* autoPlay = nullptr;              // devtools: the auto-play tester
    RunProgress* progress = nullptr;              // meta: the player data
    RunCoins* coins = nullptr;                    // meta: the currency
    RunRoster* roster = nullptr;                  // meta: the stored hero roster

    // The slot's implementation, or one that does the documented default.
    RunScreens& Screens() const;
    RunHud& Hud() const;
    RunTower& Tower() const;
    RunTutorial& Tutorial() const;
    RunAutoPlay& AutoPlay() const;
    RunProgress& Progress() const;
    RunCoins& Coins() const;
    RunRoster& Roster() const;
};

}  // namespace game
