/*
 * Runs the game scene from start-up to defeat. OnAwake installs the pause query, sets up the
 * canvas and then either opens the menu or schedules a level start, which leads to Init. Init
 * loads the waves, sets health and energy, builds the grid, schedules the waves and opens a chain
 * of card offers. During play other objects call in to spend energy, drop coins, find a wounded
 * ally or test for defeat, and a lost run sets isPaused. Delayed callbacks hold handles and test
 * them, because their object may be gone when they fire.
 */
#include "run/game_manager.h"

#include <algorithm>
#include <utility>

#include "engine/analytics/analytics.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "framework/pause_state.h"
#include "framework/vorrin_helper.h"
#include "run/game_data.h"
#include "run/gold_coin.h"
#include "run/ui_manager.h"
#include "run/wave_manager.h"

namespace game {

namespace {

constexpr float kNormalTowerHealth = 250;
constexpr float kTalentTowerHealth = 500;
constexpr std::string_view kTowerHpTalent = "Tower HP";
constexpr int kRunEnergy = 1000;
// Used twice in a row on an automatic start: Init runs 0.1 s after start-up, and the waves start
// 0.1 s after Init.
constexpr float kRunStartDelay = 0.1f;
constexpr int kCoinValue = 10;

// The three opening offers: a room, then two heroes.
constexpr CardType kOpeningOfferTypes[] = {CardType::Room, CardType::Character, CardType::Character};
constexpr int kOpeningOfferCount = static_cast<int>(std::size(kOpeningOfferTypes));

}  // namespace

// ---- start-up ----

void GameManager::OnAwake() {
    engine::Runtime& runtime = engine::Runtime::Current();
    runtime.time().SetTargetFrameRate(60);

    // The run's pause flag is what the pause-aware waits see; read through a handle so that a
    // manager that is gone reads as "not paused".
    framework::PauseState::SetQuery(
        [self = engine::Handle<GameManager>(this)] { return self && self->isPaused; });
    installedPauseQuery_ = true;

    // This call also resolves and caches both cameras. Without a UI camera the canvas setup is
    // skipped and start-up goes on.
    if (engine::Camera* ui = uiCam()) seams.Screens().SetupCanvas(*ui);

    // Every start of the game switches sound and music back on. Only the game's start: a run
    // ends by reloading this scene, and that must not undo what the player set in the settings.
    if (runtime.scene().loadCount() <= 1) seams.Progress().SwitchSoundAndMusicOn();

    const int tutorialStep = runtime.preferences().GetInt("Tutorial1_Completed", 0);
    // Any non-zero step counts as completed. DevMode_StartInGame is looked at only inside this
    // branch, so on its own it does not bypass an unfinished tutorial.
    if (tutorialStep != 0 || DevMode_SkipTutorial) {
        if (!DevMode_StartInGame) {
            seams.Screens().OpenPanel(CanvasPanels::Main);
            seams.Screens().OpenOverlay(CanvasOverlays::BottomBar);
            return;
        }
        StartLevelAfterDelay(levelToAutostart, false);
        return;
    }
    StartLevelAfterDelay("Tutorial.json", true);
}

void GameManager::StartLevelAfterDelay(std::string level, bool tutorial) {
    framework::VorrinHelper::RunAfterDelay(*this, kRunStartDelay,
                                           [self = engine::Handle<GameManager>(this), level, tutorial] {
                                               if (!self) return;
                                               // The order matters: the in-game panel and
                                               // background are up before Init opens its first
                                               // offer popup, and the tutorial advances only after
                                               // Init has set up the run.
                                               seams.Screens().OpenPanel(CanvasPanels::Ingame);
                                               self->ShowBackground(self->startBackground);
                                               self->Init(level);
                                               if (tutorial) seams.Tutorial().NextStep();
                                           });
}

void GameManager::Start() {
    // First activation: every component of the scene exists by now.
    if (GameData* data = GameData::Existing()) {
        // Load precedes the seeding, so that stored heroes are seen and only a roster still empty
        // afterwards gets the starting states.
        data->Load();
        SoundManager::PlayMusic(MusicNames::MainMenuBG);
        data->SeedRosterIfEmpty();
    } else {
        // A scene without a GameData still gets its menu music; there is no roster to load or
        // seed.
        SoundManager::PlayMusic(MusicNames::MainMenuBG);
    }
}

void GameManager::OnDestroy() {
    // Only the instance that installed the query clears it, so destroying one whose OnAwake never
    // ran leaves another manager's query in place.
    if (installedPauseQuery_) framework::PauseState::SetQuery({});
}

// ---- run ----

void GameManager::Init(std::string aLevelToLoad) {
    // Without a WaveManager the rest of the run is still set up; only loading and starting the
    // waves are left out.
    WaveManager* waves = WaveManager::Instance();
    if (waves) waves->LoadWaveData(aLevelToLoad);

    // The talent replaces the health instead of adding to it, so a name listed twice still gives
    // 500.
    float health = kNormalTowerHealth;
    for (const std::string& name : seams.Progress().UnlockedTalentCardNames())
        if (name == kTowerHpTalent) health = kTalentTowerHealth;
    GameData::SetCurrentHealth(health);
    // The maximum is copied from the value just stored, so a run starts at full health, 250 of 250
    // or 500 of 500.
    GameData::SetMaxHealth(GameData::CurrentHealth());

    seams.Tower().ResetChainBar();
    startingEnergy = kRunEnergy;
    CurrentEnergy = kRunEnergy;
    seams.Tower().GenerateGrid();

    if (waves) {
        framework::VorrinHelper::RunAfterDelay(*this, kRunStartDelay,
                                               [w = engine::Handle<WaveManager>(waves)] {
                                                   if (w) w->StartRunWaves();
                                               });
    }

    if (seams.swipeOffers)
        OpenOpeningOffer(0);
    else
        engine::Log::Info("No card offers are connected: the run starts without its opening offers");

    const std::string& folder = engine::Runtime::Current().options().preferencesDir;
    engine::Analytics(folder).GameStarted(SelectedLevelIndex());
}

// Each offer opens the next from its completion callback: index 0 is the room, 1 and 2 are the
// heroes, and 3 ends the chain. Without swipeOffers it returns before opening a popup that nothing
// would close.
void GameManager::OpenOpeningOffer(int index) {
    if (index >= kOpeningOfferCount || !seams.swipeOffers) return;
    seams.Screens().OpenPopup(CanvasPopups::CardSelectSingle, {});
    seams.swipeOffers->StartSingleOffer(kOpeningOfferTypes[index],
                                        [self = engine::Handle<GameManager>(this), index] {
                                            // seams is static, so the popup closes even when the
                                            // manager is gone; only the next offer needs the
                                            // manager.
                                            seams.Screens().ClosePopup(CanvasPopups::CardSelectSingle);
                                            if (self) self->OpenOpeningOffer(index + 1);
                                        });
}

void GameManager::TakeDamage(float /*aDamage*/) {}

bool GameManager::SpendEnergy(int amount) {
    // An amount equal to the balance is accepted and leaves 0.
    if (CurrentEnergy < amount) return false;
    CurrentEnergy -= amount;
    return true;
}

void GameManager::GainEnergy(int amount) {
    CurrentEnergy += amount;
}

// A single pass keeps the lowest ratio so far. Heroes at 30/100, 20/50 and 45/150 have ratios 0.3,
// 0.4 and 0.3, so the first is returned. The result is null when no other hero is wounded.
CharacterBase* GameManager::GetRandomAlly(const CharacterBase* aChar) const {
    CharacterBase* best = nullptr;
    float bestRatio = 0;
    for (const auto& handle : CreatedCharacters) {
        CharacterBase* hero = handle.Get();
        if (!hero || hero == aChar) continue;
        // These strict bounds also imply a MaxHP above 0, so the division below cannot be by zero.
        if (!(hero->CurrentHP > 0 && hero->CurrentHP < hero->MaxHP)) continue;
        const float ratio = hero->CurrentHP / hero->MaxHP;
        // Strictly lower only: among equal ratios the earlier hero stays.
        if (!best || ratio < bestRatio) {
            best = hero;
            bestRatio = ratio;
        }
    }
    return best;
}

void GameManager::CheckForLost() {
    // The test is postponed, not dropped: the flag makes the last release run it.
    if (defeatCheckHolds_ > 0) {
        defeatCheckDue_ = true;
        return;
    }
    // One living hero is enough to go on. Expired handles and heroes marked IsDead both count as
    // lost, so a killed hero need not have left the list yet.
    for (const auto& hero : CreatedCharacters)
        if (hero && !hero->IsDead) return;
    engine::Log::Info("Run lost: no hero is left in play");
    seams.Screens().OpenPopup(CanvasPopups::GameOver, {});
    // The query installed in OnAwake reports this flag, so pause-aware waits see the pause as
    // well.
    isPaused = true;
}

void GameManager::HoldDefeatCheck() {
    ++defeatCheckHolds_;
}

void GameManager::ReleaseDefeatCheck() {
    // With two holds and a kill in between, the first release lowers the count to 1 and returns;
    // the second reaches 0 and runs one test, however many were noted. A release without a hold
    // changes nothing, so the count cannot go negative.
    if (defeatCheckHolds_ == 0 || --defeatCheckHolds_ > 0 || !defeatCheckDue_) return;
    defeatCheckDue_ = false;
    CheckForLost();
}

void GameManager::SetSpeed(float speed) {
    engine::Time& time = engine::Runtime::Current().time();
    time.SetTimeScale(speed);
    // The step uses the scale read back from Time, so the two agree even if Time adjusts the
    // request. At 4x the step is 0.08 s, which keeps the number of fixed steps per real second
    // unchanged.
    time.SetFixedDeltaTime(engine::Time::kDefaultFixedDelta * time.timeScale());
    engine::Log::Info("[Speed] Time scale set to {}x", speed);
}

void GameManager::Update() {
    const engine::Input& input = engine::Runtime::Current().input();
    constexpr std::pair<engine::Keycode, float> kSpeedKeys[] = {
        {SDLK_1, 1}, {SDLK_2, 2}, {SDLK_3, 3}, {SDLK_4, 4}, {SDLK_5, 10}};
    // Keys 1 to 4 give their own number and key 5 gives 10x. If several go down in the same frame,
    // the last in the table wins.
    for (const auto& [key, speed] : kSpeedKeys)
        if (input.GetKeyDown(key)) SetSpeed(speed);
}

void GameManager::SpawnGoldCoin(const engine::GameObject& aPosition, int aValue) {
    SpawnGoldCoin(aPosition.transform().position(), aValue);
}

void GameManager::SpawnGoldCoin(engine::Vec3 aPosition, int /*aValue*/) {
    engine::GameObject* coin = gameObject().scene().Instantiate(goldCoinPrefab, aPosition, Container.Get());
    if (!coin) return;
    coin->transform().localRotation = 0;
    GoldCoinFly* fly = coin->GetComponent<GoldCoinFly>();
    if (!fly) {
        engine::Log::Warning("The gold coin template \"" + goldCoinPrefab + "\" has no GoldCoinFly");
        return;
    }
    UIManager* ui = UIManager::Existing();
    // Without a UIManager the coin gets a null target, and GoldCoinFly::Init then sends it
    // upwards.
    fly->Init(ui ? ui->GetGoldTarget() : nullptr, kCoinValue);
    if (ui) ui->BurstCoinsFrom(aPosition);
}

void GameManager::ShowBackground(BackgroundEnum background) {
    const auto wanted = static_cast<std::size_t>(background);
    // A negative enum value becomes a huge index and fails the range test. Checking before any
    // switch keeps the present background visible when the wanted one is missing.
    if (wanted >= LevelBackgrounds.size() || !LevelBackgrounds[wanted]) {
        engine::Log::Warning("No level background {} in the scene", static_cast<int>(background));
        return;
    }
    for (std::size_t i = 0; i < LevelBackgrounds.size(); ++i)
        if (LevelBackgrounds[i]) LevelBackgrounds[i]->SetActive(i == wanted);
}

bool GameManager::ForestShown() const {
    const auto forest = static_cast<std::size_t>(BackgroundEnum::Forest);
    return forest < LevelBackgrounds.size() && LevelBackgrounds[forest] &&
           LevelBackgrounds[forest]->activeInHierarchy();
}

engine::Camera* GameManager::cam() {
    // An empty handle is looked up again on each call, so a camera that appears later is still
    // found; until then the warning repeats.
    if (!cam_) {
        cam_ = engine::Camera::Main();
        if (!cam_) engine::Log::Warning("The game scene has no main camera");
    }
    return cam_.Get();
}

engine::Camera* GameManager::uiCam() {
    if (!uiCam_) {
        // cam() has already logged a missing main camera, so this returns without a second
        // warning.
        engine::Camera* main = cam();
        if (!main) return nullptr;
        const auto& children = main->gameObject().children();
        if (!children.empty()) uiCam_ = children.front()->GetComponent<engine::Camera>();
        if (!uiCam_) engine::Log::Warning("The main camera's first child carries no camera");
    }
    return uiCam_.Get();
}

int GameManager::SelectedLevelIndex() {
    return seams.Progress().SelectedLevelIndex();
}

}  // namespace game
