#pragma once
// GameManager: the run orchestrator of the game scene. At creation it decides between the menu
// and the tutorial (or developer) run; Init starts a run for a wave file; it holds the run state
// (energy, the pause flag, the heroes and rooms of the run, the Container of everything spawned)
// and decides when the run is lost. One per game scene (a scene singleton): a run ends by
// reloading the scene, so nothing here is ever reset in place.
//
// The subsystems built on top of the run (screens, HUD, card offers, grid, tutorial, talent
// cards, currency) are reached through RunSeams: class-level hooks that each subsystem fills
// in when it registers its content. An empty hook is skipped (each member says what happens then),
// so the run goes on with whatever exists.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/render/camera.h"
#include "framework/singleton.h"
#include "run/hero_talents.h"
#include "vocab/screen_ids.h"
#include "vocab/shared_types.h"
#include "vocab/tutorial_steps.h"
#include "vocab/unit.h"

namespace game {

// Card type values of the offers (Card::CardType): Room = 0, Character = 1, Random = 2.
inline constexpr int kCardTypeRoom = 0;
inline constexpr int kCardTypeCharacter = 1;
inline constexpr int kCardTypeRandom = 2;

struct RunSeams {
    // ---- screen controller ----
    // Opens a panel (Main, Ingame) / an overlay (BottomBar). Empty: nothing is shown.
    std::function<void(CanvasPanels panel)> openPanel;
    std::function<void(CanvasOverlays overlay)> openOverlay;
    // Opens a popup (GameOver, Victory, EnemyWarning, CardSelectSingle); onClosed runs once when it
    // has finished closing (may be empty). Empty hook: an info line names the popup.
    std::function<void(CanvasPopups popup, std::function<void()> onClosed)> openPopup;
    std::function<void(CanvasPopups popup)> closePopup;
    // Puts the screen canvas on the UI camera (sorting layer "UI", order 0). Empty: skipped.
    std::function<void(engine::Camera& uiCamera)> setupCanvas;
    // Writes the wave warning's text (the EnemyWarning popup's label). Empty: skipped.
    std::function<void(std::string_view text)> setEnemyWarningText;

    // ---- run HUD ----
    std::function<void(int waveCount)> setupWaveIcons;
    std::function<void(int currentWaveIndex)> updateWaveProgress;
    std::function<void(ArenaClass heroClass, EnemyKind enemyKind)> showEnemyInfoPopup;
    // Slide the HUD's bottom bar / special-ability buttons in (true) or out. Empty: skipped.
    std::function<void(bool show)> toggleBottomBar;
    std::function<void(bool show)> toggleSpecialAbilities;

    // ---- run start ----
    // Starts the single-card offer that was just opened as the popup CardSelectSingle for a card
    // type (kCardTypeRoom, ...); onComplete runs when the player has chosen. Empty: the run starts
    // without its three opening offers.
    std::function<void(int cardType, std::function<void()> onComplete)> startSingleOffer;
    // The same for the devil offer (popup CardSelectDevil) and the three-card offer (popup
    // CardSelect). Empty: the offer is skipped and onComplete is not called.
    std::function<void(int cardType, std::function<void()> onComplete)> startDevilOffer;
    std::function<void(int cardType, std::function<void()> onComplete)> startThreeCardOffer;
    // Ends the open swipe offer for another offer to take its place (the HUD's re-roll) and returns
    // its completion callback, which the new offer runs when it is done: empty when no swipe offer
    // is open; no value when it cannot give way now (its card is already deciding). Empty hook:
    // there is never an offer to hand over.
    std::function<std::optional<std::function<void()>>()> handOverOpenOffer;
    std::function<void()> generateGrid;      // the tower grid of the run. Empty: no grid.
    std::function<void()> resetChainBar;     // the chain ability bar. Empty: skipped.
    std::function<void()> tutorialNextStep;  // advances the tutorial after its run starts.
    // Whether the tutorial is at that step. Empty: false.
    std::function<bool(TutorialStepsEnum step)> tutorialAtStep;
    // Reports the tutorial step as completed. Empty: skipped.
    std::function<void(TutorialStepsEnum step)> tutorialStepCompleted;

    // ---- auto-play tester ----
    // Whether the game plays itself. Empty: false.
    std::function<bool()> isAutoPlayer;
    // Records the run that just ended (true for a win) and prints the summary. Empty: skipped.
    std::function<void(bool won)> recordAutoPlayRun;
    // Display names of the talent cards the player has unlocked. Empty: none.
    std::function<std::vector<std::string>()> unlockedTalentCardNames;
    // What the talent cards give every hero of the run. Empty: nothing.
    std::function<HeroTalentBonus()> heroTalentBonus;

    // ---- persistent player data ----
    // The selected level index. Empty: read from the store ("PlayerData:selectedLevelIdx").
    std::function<int()> selectedLevelIndex;
    // Switches the persistent sound and music settings on. Empty: the store's
    // "PlayerData:soundEnabled" and "PlayerData:musicEnabled" are set to 1 directly.
    std::function<void()> switchSoundAndMusicOn;
    // The persistent coin balance and its change. Empty: a balance kept for this process only
    // (with a warning), so the counter still counts.
    std::function<int()> coinBalance;
    std::function<void(int amount)> addCoins;
};

class GameManager : public framework::Singleton<GameManager> {
public:
    inline static RunSeams seams;

    // ---- authored ----
    // Developer switch: when the tutorial is completed, skip the menu and start levelToAutostart.
    bool DevMode_StartInGame = false;
    // Developer switch of command-line runs: treat the tutorial as completed (the menu opens, or
    // with DevMode_StartInGame the level starts, even on a fresh store).
    bool DevMode_SkipTutorial = false;
    std::string levelToAutostart = "level1_waves.json";
    // The level background shown by developer and tutorial starts (the menu picks its own).
    BackgroundEnum startBackground = BackgroundEnum::Forest;
    // Template names (Catalog) of the shared effects and the gold coin.
    std::string CardGO, CardDevilGO;
    std::string DeathEffect, OnHitEffect, BloodAreaEffect, BloodEffect, SlashEffect, SpawnEffect;
    std::string TrailPrefab;
    std::string goldCoinPrefab = "GoldCoin";

    // ---- run state ----
    int startingEnergy = 10;
    int CurrentEnergy = 0;
    bool isPaused = false;
    // Every room placed in this run, in placement order (a room adds itself).
    std::vector<engine::Handle<RoomBase>> CreatedRooms;
    // The heroes of this run still in play, in creation order (a hero adds itself when set up
    // and removes itself when killed).
    std::vector<engine::Handle<CharacterBase>> CreatedCharacters;
    // Parent of all units, coins and effects spawned at run time.
    engine::Handle<engine::GameObject> Container;
    // Level backgrounds, indexed by BackgroundEnum.
    std::vector<engine::Handle<engine::GameObject>> LevelBackgrounds;
    // The card to build on the next clicked grid cell; nothing in a run sets it.
    engine::Handle<engine::GameObject> CurrentPlacingCard;

    // ---- run ----
    // Starts a run for the named wave file ("level3_waves.json", "Tutorial.json").
    void Init(std::string aLevelToLoad);
    // Where rooms send the hits they take. The tower's health is shown but never decides a run, so
    // a hit changes nothing; rooms stay enemy targets so that enemies still attack them.
    void TakeDamage(float aDamage);
    // Subtracts amount when CurrentEnergy covers it and returns true; otherwise changes nothing.
    bool SpendEnergy(int amount);
    void GainEnergy(int amount);

    // Despite its name nothing is drawn: the most wounded other hero. Among the heroes in play
    // other than aChar whose CurrentHP lies strictly between 0 and MaxHP, the lowest
    // CurrentHP / MaxHP, the earlier created on ties.
    CharacterBase* GetRandomAlly(const CharacterBase* aChar) const;
    // The defeat test, called by a hero when it is killed: with no hero in play, or every hero
    // dead, opens the popup GameOver and sets isPaused.
    void CheckForLost();
    // While held (holds nest), CheckForLost only notes that a test is due; the last release runs
    // it. A card's effect bundle holds it, so that a merge's kills cannot end the run before its
    // spawn brings the merged hero in.
    void HoldDefeatCheck();
    void ReleaseDefeatCheck();
    // Global time scale, and the fixed step 0.02 s x the new scale.
    void SetSpeed(float speed);
    // Drops a flying coin at the object's position under Container. Every coin is worth 10: aValue,
    // the enemy's authored reward, stays in the call, but no coin pays it out.
    void SpawnGoldCoin(const engine::GameObject& aPosition, int aValue);
    void SpawnGoldCoin(engine::Vec3 aPosition, int aValue);

    // Shows the background of that kind and hides the others.
    void ShowBackground(BackgroundEnum background);

    // The scene's main camera and the camera on its first child (the UI camera), resolved on first
    // use and cached. Null (with a warning) when the scene has none.
    engine::Camera* cam();
    engine::Camera* uiCam();

    // The persistent selected level index (see RunSeams::selectedLevelIndex).
    static int SelectedLevelIndex();

    void Start() override;
    void Update() override;  // the developer speed keys
    void OnDestroy() override;

protected:
    void OnAwake() override;

private:
    void OpenOpeningOffer(int index);
    void StartLevelAfterDelay(std::string level, bool tutorial);

    engine::Handle<engine::Camera> cam_;
    engine::Handle<engine::Camera> uiCam_;
    bool installedPauseQuery_ = false;
    int defeatCheckHolds_ = 0;
    bool defeatCheckDue_ = false;
};

}  // namespace game
