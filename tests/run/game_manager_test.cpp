/*
 * Checks GameManager in the real main scene: what it does on start, how a run begins, and the
 * rules for energy, allies, defeat, speed, pausing and coins. Services outside the run are
 * replaced by stub callbacks, and opened or closed screens are recorded as strings that
 * CountScreen counts. Stubs, preferences and the screen recorder have to be set before
 * LoadMainScene when a test is about the start itself, because the manager reads them while
 * starting. One fixture leaves the loading to each test, the other loads into the menu first.
 */
#include "run/game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "framework/pause_state.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/ui_manager.h"
#include "run/wave_manager.h"
#include "run_fixture.h"

using namespace game;

namespace {

// Damage only lowers the health and never sets IsDead, so tests control the two ways of being dead
// separately.
class TestHero : public CharacterBase {
public:
    void TakeDamage(float amount) override { CurrentHP -= amount; }
};

class GameManagerStartTest : public run_testing::RunTest {
protected:
    // Valid only after LoadMainScene, as Existing returns a pointer that is followed unchecked.
    GameManager& gm() { return *GameManager::Existing(); }
    WaveManager& waves() { return *WaveManager::Existing(); }
};

TEST_F(GameManagerStartTest, FirstStartRunsTheTutorialAfterATenthOfASecond) {
    // Recording starts before the load so that panels opened during the start are not missed.
    RecordScreens();
    int tutorialSteps = 0;
    stubs.Tutorial().nextStep = [&] { ++tutorialSteps; };
    LoadMainScene();
    EXPECT_EQ(rt().time().targetFrameRate(), 60);

    Step(3);  // 0.05 s: too early
    EXPECT_EQ(waves().loadedLevel, "");
    EXPECT_EQ(CountScreen("panel:Ingame"), 0);

    // Seven frames in total make about 0.117 s, just over the delay, while the three before made
    // 0.05 s.
    Step(4);  // past 0.1 s
    EXPECT_EQ(waves().loadedLevel, "Tutorial.json");
    EXPECT_EQ(CountScreen("panel:Ingame"), 1);
    EXPECT_EQ(CountScreen("panel:Main"), 0);
    EXPECT_EQ(tutorialSteps, 1);
    EXPECT_EQ(gm().CurrentEnergy, 1000);
}

// Any value other than zero counts as progress, even a negative one; only a player with none gets
// the tutorial.
TEST_F(GameManagerStartTest, AnyTutorialProgressSendsThePlayerToTheMenu) {
    for (int step : {1, 7, -3}) {
        SCOPED_TRACE(step);
        // The scene is loaded once per value, so screens from the previous round must be dropped
        // or the counts would add up.
        screens.clear();
        RecordScreens();
        rt().preferences().SetInt("Tutorial1_Completed", step);
        LoadMainScene();
        EXPECT_EQ(CountScreen("panel:Main"), 1);
        EXPECT_EQ(CountScreen("overlay:BottomBar"), 1);
        // Ten times the tutorial's delay, so a start that was merely late would still be caught.
        StepSeconds(1);
        EXPECT_EQ(waves().loadedLevel, "");
        EXPECT_EQ(CountScreen("panel:Ingame"), 0);
    }
}

// Sound and music are switched on at the first load only. Doing it on each load would undo the
// player's choice after every run, since ending a run reloads the scene.
TEST_F(GameManagerStartTest, StartSwitchesSoundAndMusicBackOn) {
    rt().preferences().SetInt("PlayerData:soundEnabled", 0);
    rt().preferences().SetInt("PlayerData:musicEnabled", 0);
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    EXPECT_EQ(rt().preferences().GetInt("PlayerData:soundEnabled"), 1);
    EXPECT_EQ(rt().preferences().GetInt("PlayerData:musicEnabled"), 1);

    // A run's end reloads the scene: what the player switched off since stays off.
    rt().preferences().SetInt("PlayerData:soundEnabled", 0);
    LoadMainScene();
    EXPECT_EQ(rt().preferences().GetInt("PlayerData:soundEnabled"), 0);
    game::SoundManager::PlaySound(game::SoundNames::Coin);
    ASSERT_NE(game::SoundManager::Existing(), nullptr);
    // A sound refused because of the setting is not counted as played.
    EXPECT_EQ(game::SoundManager::Existing()->PlayCount(game::SoundNames::Coin), 0);
}

TEST_F(GameManagerStartTest, LaunchLevelStartsItAtOnceEvenBeforeTheTutorial) {
    // The launch level has to be set before the scene loads. The tutorial preference is left unset
    // on purpose: without a launch level this start would run the tutorial.
    game::SetLaunchLevel("level2_waves.json");
    RecordScreens();
    LoadMainScene();
    StepSeconds(0.2);
    EXPECT_EQ(waves().loadedLevel, "level2_waves.json");
    EXPECT_EQ(CountScreen("panel:Ingame"), 1);
}

TEST_F(GameManagerStartTest, FirstStartSeedsTheRosterFromTheHeroDataAndSavesIt) {
    int saves = 0;
    stubs.Roster().saveRoster = [&](const GameData&) { ++saves; };
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    Step();
    const GameData& data = *GameData::Existing();
    // Holds for empty hero data as well, so it is checked before the skip below.
    ASSERT_EQ(data.myHeroStates.size(), data.allCharacters.size());
    if (data.allCharacters.empty()) GTEST_SKIP() << "no hero data shipped yet";
    EXPECT_EQ(saves, 1);
    for (std::size_t i = 0; i < data.allCharacters.size(); ++i) {
        const PlayerCharacterState& s = data.myHeroStates[i];
        EXPECT_EQ(s.characterName, data.allCharacters[i]->Name);
        EXPECT_EQ(s.level, 1);
        EXPECT_EQ(s.status, data.allCharacters[i]->StartingHero ? HeroStatus::Equipped : HeroStatus::Locked);
    }
}

// ---- a run in progress ----

class GameManagerRunTest : public run_testing::RunTest {
protected:
    // Brings each test to the menu with no run started; tests that need one call Init themselves.
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);  // the menu: nothing starts by itself
        RecordScreens();
        LoadMainScene();
    }
    GameManager& gm() { return *GameManager::Existing(); }

    // Creates a hero and enters it in the manager's list of heroes in play. The order of calls
    // matters, since it decides ties between equally wounded heroes.
    TestHero& AddHero(float current, float max, bool dead = false) {
        engine::GameObject& o = scene().CreateObject("Hero " + std::to_string(gm().CreatedCharacters.size()));
        TestHero& h = o.AddComponent<TestHero>();
        h.CurrentHP = current;
        h.MaxHP = max;
        h.IsDead = dead;
        gm().CreatedCharacters.emplace_back(&h);
        return h;
    }
};

struct TowerHealthCase {
    std::vector<std::string> talents;
    float health;
};

// The card's name must match exactly, including case and a trailing space, and owning it twice
// does not double twice: the third case stays at 500 rather than 1000.
TEST_F(GameManagerRunTest, TowerHealthIsDoubledByATowerHpTalentCard) {
    const TowerHealthCase cases[] = {
        {{}, 250},
        {{"Tower HP"}, 500},
        {{"Sharp Arrows", "Tower HP", "Tower HP"}, 500},
        {{"tower hp", "Tower HP "}, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.talents.size());
        // Init asks for the cards anew each time, so replacing the callback is enough to change
        // the result. The lambda refers to the current case and is replaced in the next round.
        stubs.Progress().unlockedTalentCardNames = [&] { return c.talents; };
        gm().Init("level1_waves.json");
        EXPECT_FLOAT_EQ(GameData::CurrentHealth(), c.health);
        EXPECT_FLOAT_EQ(GameData::MaxHealth(), c.health);
    }
}

// Spending exactly what is left is allowed, 1000 of 1000 and later 5 of 5. A refused spend takes
// nothing, not even the part that was there.
TEST_F(GameManagerRunTest, EnergyCanBeSpentDownToZeroButNotBelow) {
    gm().Init("level1_waves.json");
    EXPECT_TRUE(gm().SpendEnergy(1000));
    EXPECT_EQ(gm().CurrentEnergy, 0);
    EXPECT_FALSE(gm().SpendEnergy(1));
    EXPECT_EQ(gm().CurrentEnergy, 0);
    gm().GainEnergy(5);
    EXPECT_FALSE(gm().SpendEnergy(6));
    EXPECT_TRUE(gm().SpendEnergy(5));
    // Spending works on CurrentEnergy; the starting amount is left as it was.
    EXPECT_EQ(gm().startingEnergy, 1000);
}

TEST_F(GameManagerRunTest, RoomDamageLeavesTheTowerHealthAlone) {
    gm().Init("level1_waves.json");
    gm().TakeDamage(120);
    // Current health still equals the 250 set by Init; had the damage counted, it would be 130.
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 250);
}

TEST_F(GameManagerRunTest, InitStartsTheWaveRunnerATenthOfASecondLater) {
    gm().Init("level1_waves.json");
    WaveManager& waves = *WaveManager::Existing();
    EXPECT_EQ(waves.runnerState(), WaveManager::RunnerState::NotStarted);
    Step(7);
    EXPECT_EQ(waves.runnerState(), WaveManager::RunnerState::Running);
}

// Offers form a chain: each one hands over a callback, and calling it closes the popup and opens
// the next offer. The stub keeps the callback so that the test can play the part of the player
// finishing the offer.
TEST_F(GameManagerRunTest, TheOpeningOffersAreARoomThenTwoHeroes) {
    std::vector<CardType> types;
    std::function<void()> finish;
    stubs.SwipeOffers().startSingleOffer = [&](CardType type, std::function<void()> onComplete) {
        types.push_back(type);
        finish = std::move(onComplete);
    };
    gm().Init("level1_waves.json");
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(static_cast<int>(types.size()), i + 1);
        // Moved out before the call because done() opens the next offer at once, and the stub then
        // assigns to finish. Calling finish directly would overwrite the function while it is
        // running.
        auto done = std::move(finish);
        done();
    }
    EXPECT_EQ(types, (std::vector<CardType>{CardType::Room, CardType::Character, CardType::Character}));
    EXPECT_EQ(CountScreen("popup:CardSelectSingle"), 3);
    EXPECT_EQ(CountScreen("close:CardSelectSingle"), 3);
}

TEST_F(GameManagerRunTest, WithoutOffersTheRunStillStarts) {
    // With no offers service there is nobody to report an offer as done, so the run must go on
    // without waiting for one.
    GameManager::seams.swipeOffers = nullptr;
    gm().Init("level1_waves.json");
    EXPECT_EQ(CountScreen("popup:CardSelectSingle"), 0);
    engine::LogCapture log;
    StepSeconds(1.5);
    EXPECT_TRUE(log.Contains("Starting Wave: "));
}

// The choice is not random, whatever the method is called: it takes the lowest share of health,
// not the lowest health. The hero at 40 of 80 ties with the one at 50 of 100, and the earlier one
// wins.
TEST_F(GameManagerRunTest, TheMostWoundedOtherLivingHeroIsTheAlly) {
    TestHero& asker = AddHero(10, 100);
    AddHero(0, 100);                        // dead by health
    AddHero(100, 100);                      // at full health
    TestHero& firstHalf = AddHero(40, 80);  // 0.5
    AddHero(50, 100);                       // 0.5 too, created later
    AddHero(90, 100);
    EXPECT_EQ(gm().GetRandomAlly(&asker), &firstHalf);
    // The asker itself is the most wounded but never its own ally; asking for nobody finds it.
    EXPECT_EQ(gm().GetRandomAlly(nullptr), &asker);
}

TEST_F(GameManagerRunTest, NoWoundedAllyYieldsNone) {
    // No heroes at all is a valid case and gives null, as does a team whose only wounded hero is
    // the one asking.
    EXPECT_EQ(gm().GetRandomAlly(nullptr), nullptr);
    TestHero& only = AddHero(30, 100);
    AddHero(100, 100);
    EXPECT_EQ(gm().GetRandomAlly(&only), nullptr);
}

TEST_F(GameManagerRunTest, TheRunIsLostWhenNoHeroIsLeftStanding) {
    TestHero& a = AddHero(50, 100);
    TestHero& b = AddHero(50, 100);
    gm().CheckForLost();
    EXPECT_FALSE(gm().isPaused);
    EXPECT_EQ(CountScreen("popup:GameOver"), 0);

    // The hero still has 50 health, so the flag alone takes it out of play. The other one keeps
    // the run going.
    a.IsDead = true;
    gm().CheckForLost();
    EXPECT_FALSE(gm().isPaused);

    scene().Destroy(b.gameObject());  // a hero that is gone counts as not in play
    // The frame lets the destruction take effect before the manager looks at its list again.
    Step();
    gm().CheckForLost();
    EXPECT_TRUE(gm().isPaused);
    EXPECT_EQ(CountScreen("popup:GameOver"), 1);
    EXPECT_TRUE(framework::PauseState::IsPaused());
}

TEST_F(GameManagerRunTest, AnEmptyRosterInPlayIsADefeat) {
    // With nobody in the list no hero is left standing, so the check ends the run. It must
    // therefore not be called before the first hero is created.
    gm().CheckForLost();
    EXPECT_TRUE(gm().isPaused);
    EXPECT_EQ(CountScreen("popup:GameOver"), 1);
}

// The fixed step is 0.02 s times the speed, so the number of fixed steps per real second stays the
// same at any speed. The log line prints the speed without needless decimals: 2x, but 0.5x.
TEST_F(GameManagerRunTest, SetSpeedScalesTheFixedStepAndLogsIt) {
    struct Case {
        float speed;
        float fixedStep;
        const char* line;
    };
    const Case cases[] = {{2, 0.04f, "[Speed] Time scale set to 2x"},
                          {1, 0.02f, "[Speed] Time scale set to 1x"},
                          {0.5f, 0.01f, "[Speed] Time scale set to 0.5x"},
                          {10, 0.2f, "[Speed] Time scale set to 10x"}};
    for (const Case& c : cases) {
        // A new capture for each case, so a line logged for an earlier speed cannot satisfy the
        // check.
        engine::LogCapture log;
        gm().SetSpeed(c.speed);
        EXPECT_FLOAT_EQ(rt().time().timeScale(), c.speed);
        EXPECT_FLOAT_EQ(rt().time().fixedDeltaTime(), c.fixedStep);
        EXPECT_TRUE(log.Contains(c.line, engine::LogLevel::Info)) << c.line;
    }
}

TEST_F(GameManagerRunTest, DeveloperKeysSetTheSpeed) {
    // Keys and speeds do not always agree: 5 sets tenfold speed.
    const std::pair<engine::Keycode, float> keys[] = {{SDLK_3, 3}, {SDLK_5, 10}, {SDLK_1, 1}};
    for (auto [key, speed] : keys) {
        rt().input().InjectKey(key, true);
        Step();
        // The key is released in a frame of its own, so that the next one arrives as a separate
        // press.
        rt().input().InjectKey(key, false);
        Step();
        EXPECT_FLOAT_EQ(rt().time().timeScale(), speed);
    }
}

TEST_F(GameManagerRunTest, ThePauseFlagIsWhatThePauseAwareWaitsSee) {
    EXPECT_FALSE(framework::PauseState::IsPaused());
    gm().isPaused = true;
    EXPECT_TRUE(framework::PauseState::IsPaused());
    // The flag is still true when the manager is destroyed. A game without a manager must count as
    // running, or waits that respect the pause would hang.
    scene().Destroy(gm().gameObject());
    Step();
    EXPECT_FALSE(framework::PauseState::IsPaused());
}

TEST_F(GameManagerRunTest, ShowBackgroundShowsExactlyOne) {
    gm().ShowBackground(BackgroundEnum::Volcano);
    // The background's enum value is its index in this list, with Volcano as the last, number 3.
    // The size is asserted first because the loop reads four entries.
    ASSERT_EQ(gm().LevelBackgrounds.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(gm().LevelBackgrounds[i]->activeSelf(), i == 3) << i;
}

// One coin is worth ten. The balance changes only when the coin lands, and the gold shown on
// screen follows a little later, so the test waits twice: 1.2 s for the landing and 0.5 s for the
// display.
TEST_F(GameManagerRunTest, EveryGoldCoinIsWorthTenWhenItLands) {
    int balance = 0;
    stubs.Coins().coinBalance = [&] { return balance; };
    stubs.Coins().addCoins = [&](int n) { balance += n; };
    gm().SpawnGoldCoin({1, 22, 0}, 1);
    EXPECT_EQ(balance, 0);  // credited on landing, not on the drop
    StepSeconds(1.2);
    EXPECT_EQ(balance, 10);
    StepSeconds(0.5);
    EXPECT_EQ(UIManager::Existing()->displayedGold(), 10);
}

}  // namespace
