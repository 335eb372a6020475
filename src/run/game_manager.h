#pragma once
// GameManager: the run orchestrator of the game scene. At creation it decides between the menu
// and the tutorial (or developer) run; Init starts a run for a wave file; it holds the run state
// (energy, the pause flag, the heroes and rooms of the run, the Container of everything spawned)
// and decides when the run is lost. One per game scene (a scene singleton): a run ends by
// reloading the scene, so nothing here is ever reset in place.
//
// The subsystems built on top of the run (screens, HUD, card offers, grid, tutorial, talent
// cards, currency) are reached through `seams` (run/run_seams.h): small interfaces that each
// subsystem puts there when it registers its content.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/render/camera.h"
#include "framework/singleton.h"
#include "run/run_seams.h"
#include "vocab/shared_types.h"
#include "vocab/unit.h"

namespace game {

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
    // The card to build on the next clicked grid cell: the three-card offer's card while it is held.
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
    // Drops a flying coin at the object's position under Container. Every coin pays 10, whatever
    // aValue the dropper passes (an enemy passes 1).
    void SpawnGoldCoin(const engine::GameObject& aPosition, int aValue);
    void SpawnGoldCoin(engine::Vec3 aPosition, int aValue);

    // Shows the background of that kind and hides the others.
    void ShowBackground(BackgroundEnum background);
    // Whether the forest background is the one shown: units leave a trail there.
    bool ForestShown() const;

    // The scene's main camera and the camera on its first child (the UI camera), resolved on first
    // use and cached. Null (with a warning) when the scene has none.
    engine::Camera* cam();
    engine::Camera* uiCam();

    // The persistent selected level index (RunProgress::SelectedLevelIndex).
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
