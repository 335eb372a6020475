#include "devtools/dev_tester.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/autoplay_runner.h"
#include "devtools/dev_tools_content.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/button.h"
#include "framework/vorrin_helper.h"
#include "menu/main_ui.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "run/run_unlocks.h"
#include "run/wave_manager.h"
#include "ui/canvas_controller.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using game::DevTester;
using game::GameManager;
using game::TestInfo;

// Restores the tester's class-level state and the launch switch around each test.
class DevTesterTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The tester's own timing is checked here; the offers it drives are checked with them.
        PlayWithoutOffers();
        DevTester::Runs.clear();
        DevTester::echoSummaryToStdout = false;
    }
    void TearDown() override {
        DevTester::Runs.clear();
        DevTester::autoPlaySpeed = DevTester::kAutoPlaySpeed;
        game::SetAutoPlayLaunch(false);
        game::RemoveMainScenePart("TestRunEnder");
        game::RemoveMainScenePart("TestEarningRunEnder");
        RunTest::TearDown();
    }

    // Loads the game scene as the auto-play command line does.
    void LoadAutoPlayScene(const std::string& level) {
        game::SetAutoPlayLaunch(true, level);
        LoadMainScene();
    }

    void Press(engine::Keycode key) {
        rt().input().InjectKey(key, true);
        Step();
        rt().input().InjectKey(key, false);
        Step();
    }
};

// ---- the summary ----

TEST_F(DevTesterTest, ThreeRunsOfOneLevelAcrossReloadsGiveTheSummaryAsOneErrorEntry) {
    LoadAutoPlayScene("level2_waves.json");
    ASSERT_TRUE(GameManager::seams.AutoPlay().IsAutoPlayer());
    StepSeconds(0.5);  // the run has started and loaded its waves

    struct RunEnd {
        int wave;
        bool won;
    };
    const RunEnd ends[] = {{5, true}, {3, false}, {5, true}};
    LogCapture log;
    for (const RunEnd& end : ends) {
        game::WaveManager* waves = game::WaveManager::Existing();
        ASSERT_NE(waves, nullptr);
        EXPECT_EQ(waves->loadedLevel, "level2_waves.json");
        waves->currentWaveIndex = end.wave;
        GameManager::seams.AutoPlay().RecordRun(end.won);
        // What the popups do after recording.
        LoadMainScene();
        StepSeconds(0.5);
    }

    ASSERT_EQ(DevTester::Runs.size(), 3u);
    const std::string expected =
        "===== TEST SUMMARY =====\n"
        "Total Runs: 3\n"
        "Overall Winrate: 2/3 (66.7%)\n"
        "\n"
        "level2_waves.json: 2/3 wins (66.7%)\n"
        "   Built a room: 0/3 (0.0%), a chain of three: 0/3 (0.0%); won with a chain 0/0 (0.0%), without 2/3 "
        "(66.7%)\n"
        "   Wave 3: 0/1 wins (0.0%)\n"
        "   Wave 5: 2/2 wins (100.0%)";
    std::vector<std::string> summaries;
    for (const auto& line : log.lines())
        if (line.text.starts_with("===== TEST SUMMARY =====")) {
            EXPECT_EQ(line.level, LogLevel::Error);
            summaries.push_back(line.text);
        }
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries.back(), expected);
}

TEST(DevTesterSummary, LevelsAndWavesAreListedInAscendingOrder) {
    auto run = [](const char* level, int wave, bool won, int rooms = 0, bool chain = false) {
        TestInfo info;
        info.level = level;
        info.wave = wave;
        info.result = won;
        info.rooms = rooms;
        info.chainOfThree = chain;
        return info;
    };
    const std::vector<TestInfo> runs = {
        run("level2_waves.json", 4, true, 3, true), run("level10_waves.json", 7, false, 1),
        run("level2_waves.json", 1, false),         run("level2_waves.json", 4, false),
        run("level10_waves.json", 12, true),        run("level10_waves.json", 7, false),
    };
    EXPECT_EQ(DevTester::BuildSummary(runs),
              "===== TEST SUMMARY =====\n"
              "Total Runs: 6\n"
              "Overall Winrate: 2/6 (33.3%)\n"
              "\n"
              "level10_waves.json: 1/3 wins (33.3%)\n"
              "   Built a room: 1/3 (33.3%), a chain of three: 0/3 (0.0%); won with a chain 0/0 (0.0%), "
              "without 1/3 "
              "(33.3%)\n"
              "   Wave 7: 0/2 wins (0.0%)\n"
              "   Wave 12: 1/1 wins (100.0%)\n"
              "level2_waves.json: 1/3 wins (33.3%)\n"
              "   Built a room: 1/3 (33.3%), a chain of three: 1/3 (33.3%); won with a chain 1/1 (100.0%), "
              "without 0/2 "
              "(0.0%)\n"
              "   Wave 1: 0/1 wins (0.0%)\n"
              "   Wave 4: 1/2 wins (50.0%)");
}

// ---- auto-play switch and speed ----

TEST_F(DevTesterTest, WithoutAutoPlayARunEndRecordsNothingAndTheSpeedStays) {
    LoadMainScene();
    ASSERT_NE(DevTester::Existing(), nullptr);
    EXPECT_FALSE(GameManager::seams.AutoPlay().IsAutoPlayer());
    GameManager::seams.AutoPlay().RecordRun(true);
    StepSeconds(2);
    EXPECT_TRUE(DevTester::Runs.empty());
    EXPECT_EQ(time().timeScale(), 1);
}

TEST_F(DevTesterTest, AutoPlaySetsTenTimesSpeedAfterSevenTenthsOfScaledTimeAndAgainAfterEachRun) {
    LoadAutoPlayScene("level1_waves.json");
    StepSeconds(0.6);
    EXPECT_EQ(time().timeScale(), 1);
    StepSeconds(0.2);
    EXPECT_EQ(time().timeScale(), DevTester::kAutoPlaySpeed);

    // A slower speed set by hand (key 1) is undone by the next recorded run.
    GameManager::Existing()->SetSpeed(2);
    DevTester::Existing()->PrintTestInfo(false);
    StepSeconds(0.3);  // 0.6 s of scaled time
    EXPECT_EQ(time().timeScale(), 2);
    StepSeconds(0.1);
    EXPECT_EQ(time().timeScale(), DevTester::kAutoPlaySpeed);
}

// A headless sweep plays at a player's speed, and the same whether a run starts from a level or
// from the menu: the clock and the physics step stay at normal speed through every run.
TEST_F(DevTesterTest, AtNormalAutoPlaySpeedEveryRunKeepsTheNormalClock) {
    DevTester::autoPlaySpeed = 1;
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    for (const std::string level : {"level1_waves.json", ""}) {
        SCOPED_TRACE(level.empty() ? "from the menu" : level);
        LoadAutoPlayScene(level);
        for (int run = 0; run < 2; ++run) {
            StepSeconds(2);
            EXPECT_EQ(time().timeScale(), 1);
            EXPECT_FLOAT_EQ(time().fixedDeltaTime(), engine::Time::kDefaultFixedDelta);
            DevTester::Existing()->PrintTestInfo(false);
        }
        EXPECT_EQ(game::WaveManager::Existing()->loadedLevel, "level1_waves.json");
    }
}

// Without a level the auto-player plays what the menu offers, through its start button, once the
// store is past the tutorial run.
TEST_F(DevTesterTest, WithoutALevelTheAutoPlayerPressesTheMenusStartForTheSelectedLevel) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    game::PlayerData::Levels::SelectedLevelIdx.Set(2);
    game::SetAutoPlayLaunch(true);
    LoadMainScene();
    game::MainUI* menu = game::CanvasController::GetPanel<game::MainUI>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject().activeSelf()) << "the run starts from the menu";
    int presses = 0;
    menu->startLevelBtn->onClick.AddListener([&] { ++presses; });
    StepSeconds(1.5);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(game::WaveManager::Existing()->loadedLevel, "level3_waves.json");
    EXPECT_EQ(rt().audio().currentMusic(), "InGameBG");
    EXPECT_FALSE(menu->gameObject().activeSelf());

    // The next run, after a win, starts the next island.
    GameManager::seams.AutoPlay().RecordRun(true);
    game::PlayerData::Levels::SelectedLevelIdx.Set(3);
    LoadMainScene();
    StepSeconds(1.5);
    EXPECT_EQ(game::WaveManager::Existing()->loadedLevel, "level4_waves.json");
    EXPECT_EQ(DevTester::Runs.size(), 1u);
}

// A fresh store, as a new player's: the tutorial run first, with its hints, then the levels from
// the menu, none of them held up.
TEST_F(DevTesterTest, OnAFreshStoreTheAutoPlayerPlaysTheTutorialRunAndThenTheLevels) {
    game::RegisterContent(rt());  // the card offers back: the auto-player picks them
    game::SetAutoPlayLaunch(true);
    scene().Load(game::kMainSceneName);
    const game::AutoPlayResult result = game::PlayAutoRuns(rt(), 3);
    EXPECT_EQ(result.stalled, 0);
    ASSERT_EQ(DevTester::Runs.size(), 3u);
    EXPECT_EQ(DevTester::Runs[0].level, "Tutorial.json");
    EXPECT_TRUE(DevTester::Runs[0].result);
    EXPECT_EQ(DevTester::Runs[1].level, "level1_waves.json");
    EXPECT_EQ(DevTester::Runs[2].level,
              DevTester::Runs[1].result ? "level2_waves.json" : "level1_waves.json");
    EXPECT_NE(rt().preferences().GetInt("Tutorial1_Completed", 0), 0);
}

// ---- keyboard shortcuts ----

TEST_F(DevTesterTest, ShortcutsGiveCoinsBumpTheLevelAndUnlockEverySpecial) {
    using game::PlayerData;
    LoadMainScene();
    const int coins = PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins);
    const int level = PlayerData::Levels::SelectedLevelIdx.value();

    Press(SDLK_g);
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins), coins + 100);
    Press(SDLK_LEFT);
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), level + 1);

    Press(SDLK_t);
    const game::RunUnlocks* unlocks = game::RunUnlocks::Existing();
    ASSERT_NE(unlocks, nullptr);
    using game::ArenaClass;
    using game::SpecialUnlock;
    const std::pair<ArenaClass, SpecialUnlock> specials[] = {
        {ArenaClass::Tank, SpecialUnlock::Tank_Special},
        {ArenaClass::Healer, SpecialUnlock::Healer_Special},
        {ArenaClass::Mage, SpecialUnlock::Mage_Special},
        {ArenaClass::Melee, SpecialUnlock::Melee_Special},
        {ArenaClass::Ranged, SpecialUnlock::Ranger_Special},
        {ArenaClass::Summoner, SpecialUnlock::Summoner_Special},
    };
    for (const auto& [cls, special] : specials) EXPECT_EQ(unlocks->Get(cls, special), 1) << ToString(special);
    EXPECT_EQ(unlocks->magnitudes().size(), std::size(specials));
}

TEST_F(DevTesterTest, OfferShortcutsOpenTheirPopupAndCloseItWhenTheOfferIsDone) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);  // the menu: no run opens offers
    LoadMainScene();
    RecordScreens();
    std::vector<std::function<void()>> pending;
    testing_support::SwipeOffersStub& offers = stubs.SwipeOffers();
    offers.startSingleOffer = [&](game::CardType, std::function<void()> done) {
        pending.push_back(std::move(done));
    };
    offers.startDevilOffer = offers.startSingleOffer;

    Press(SDLK_u);
    Press(SDLK_i);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(screens, (std::vector<std::string>{"popup:CardSelectSingle", "popup:CardSelectDevil"}));
    pending[1]();
    pending[0]();
    Press(SDLK_c);
    EXPECT_EQ(screens,
              (std::vector<std::string>{"popup:CardSelectSingle", "popup:CardSelectDevil",
                                        "close:CardSelectDevil", "close:CardSelectSingle", "popup:Victory"}));
}

// ---- the command line's loop ----

// Stands in for the Victory and Game Over popups: some time into each run it records the next
// outcome and reloads the scene, or stops the clock for good.
class RunEnder : public engine::Component {
public:
    enum class End { Win, Loss, StopClock };
    inline static std::vector<End> ends;
    inline static std::size_t next = 0;

    void Start() override {
        if (next >= ends.size()) return;
        const End end = ends[next++];
        framework::VorrinHelper::RunAfterDelay(*this, 20, [end] {
            if (end == End::StopClock) {
                engine::Runtime::Current().time().SetTimeScale(0);
                return;
            }
            GameManager::seams.AutoPlay().RecordRun(end == End::Win);
            engine::Runtime::Current().scene().Load(game::kMainSceneName);
        });
    }
};

TEST_F(DevTesterTest, TheLoopPlaysEveryRunAndCountsAStalledRunAsALoss) {
    using End = RunEnder::End;
    RunEnder::ends = {End::Win, End::StopClock, End::Loss, End::Win};
    RunEnder::next = 0;
    game::AddMainScenePart("TestRunEnder", [](game::MainSceneRefs& refs) {
        refs.scene.CreateObject("RunEnder").AddComponent<RunEnder>();
    });
    game::SetAutoPlayLaunch(true, "level1_waves.json");
    scene().Load(game::kMainSceneName);

    game::AutoPlayLimits limits;
    limits.maxStillSeconds = 5;
    std::vector<int> reported;
    LogCapture log;
    const game::AutoPlayResult result =
        game::PlayAutoRuns(rt(), 4, limits, [&](int run) { reported.push_back(run); });

    EXPECT_EQ(result.runs, 4);
    EXPECT_EQ(result.stalled, 1);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(DevTester::Runs.size(), 4u);
    const bool won[] = {true, false, false, true};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(DevTester::Runs[i].result, won[i]) << i;
        EXPECT_EQ(DevTester::Runs[i].level, "level1_waves.json") << i;
        EXPECT_EQ(DevTester::Runs[i].stalled, i == 1) << i;
    }
    EXPECT_TRUE(log.Contains("Auto-play run 2 of 4 stalled (the clock stood still", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Overall Winrate: 2/4 (50.0%)", LogLevel::Error));
}

TEST_F(DevTesterTest, TheLoopEndsARunWithoutAnEndAtTheGameTimeCap) {
    game::SetAutoPlayLaunch(true, "level1_waves.json");
    scene().Load(game::kMainSceneName);
    game::AutoPlayLimits limits;
    limits.maxGameSecondsPerRun = 30;
    LogCapture log;
    const game::AutoPlayResult result = game::PlayAutoRuns(rt(), 2, limits);
    EXPECT_EQ(result.runs, 2);
    EXPECT_EQ(result.stalled, 2);
    EXPECT_TRUE(log.Contains("no end within the game time cap", LogLevel::Error));
    // Two 30 s runs at ten times speed, not two at normal speed.
    EXPECT_LT(result.frames, 2 * 30 * 60);
}

// A wave that waits for an enemy nobody can reach never ends; the run stands in it.
TEST_F(DevTesterTest, TheLoopEndsARunThatStandsInOneWavePastTheWaveTimeCap) {
    const std::string level = WriteWaveFile("standstill.json", R"({"waves": [
        {"waveName": "First", "delayBeforeStart": 0, "waitForAllEnemiesDead": false,
         "enemyGroups": [{"prefabKey": "Orc", "amount": 1, "intervalBetweenSpawns": 1, "spawnTime": 0}]},
        {"waveName": "Far off", "delayBeforeStart": 5000, "waitForAllEnemiesDead": false,
         "enemyGroups": [{"prefabKey": "Orc", "amount": 1, "intervalBetweenSpawns": 1, "spawnTime": 0}]}]})");
    game::SetAutoPlayLaunch(true, level);
    scene().Load(game::kMainSceneName);
    game::AutoPlayLimits limits;
    limits.maxGameSecondsPerWave = 40;
    LogCapture log;
    const game::AutoPlayResult result = game::PlayAutoRuns(rt(), 1, limits);
    EXPECT_EQ(result.stalled, 1);
    ASSERT_EQ(DevTester::Runs.size(), 1u);
    EXPECT_TRUE(DevTester::Runs[0].stalled);
    EXPECT_FALSE(DevTester::Runs[0].result);
    EXPECT_TRUE(log.Contains("no wave ended within the wave time cap", LogLevel::Error));
    EXPECT_LT(result.gameSeconds, 100) << "long before the run's own cap";
}

// Stands in for a run and its end popup: some time into the run it earns the next amount of
// coins and records a win.
class EarningRunEnder : public engine::Component {
public:
    inline static std::vector<int> earnings;
    inline static std::size_t next = 0;

    void Start() override {
        if (next >= earnings.size()) return;
        const int coins = earnings[next++];
        framework::VorrinHelper::RunAfterDelay(*this, 5, [coins] {
            game::PlayerData::Currency::ModifyCurrencyAmount(game::CurrencyType::Coins, coins);
            GameManager::seams.AutoPlay().RecordRun(true);
            engine::Runtime::Current().scene().Load(game::kMainSceneName);
        });
    }
};

// A series from the menu: before each run the tester spends like a thrifty player, and each run's
// record says what it was played with and what it earned.
TEST_F(DevTesterTest, FromTheMenuTheTesterSpendsBetweenRunsByItsPolicy) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    StepSeconds(0.05);  // the roster is seeded on the GameManager's first start
    game::PlayerData::Currency::SetCurrencyAmount(game::CurrencyType::Coins, 0);  // no starting purse
    game::GameData& data = *game::GameData::Existing();
    const int startingTeam = game::HeroRoster::EquippedCount(data);
    ASSERT_GT(startingTeam, 0);
    const int heroPrice = game::HeroRoster::NextUnlock(data)->cost;
    const int nextHeroPrice = data.unlockProgression.unlocks.at(1).cost;
    const int upgrades = (startingTeam + 1) * game::UpgradeCost(1);
    ASSERT_LT(upgrades, nextHeroPrice) << "the second run's coins buy upgrades only";
    ASSERT_LT(game::UpgradeCost(1), 300) << "below the first talent draw";

    // Run 1 earns the first hero's price, run 2 one upgrade for each hero of the grown team.
    EarningRunEnder::earnings = {heroPrice, upgrades, 0};
    EarningRunEnder::next = 0;
    game::AddMainScenePart("TestEarningRunEnder", [](game::MainSceneRefs& refs) {
        refs.scene.CreateObject("EarningRunEnder").AddComponent<EarningRunEnder>();
    });
    game::SetAutoPlayLaunch(true);
    scene().Load(game::kMainSceneName);
    const game::AutoPlayResult result = game::PlayAutoRuns(rt(), 3);
    ASSERT_EQ(result.runs, 3);
    ASSERT_EQ(result.stalled, 0);

    struct Expected {
        int earned, spent, team;
    };
    const Expected expected[] = {
        {heroPrice, 0, startingTeam},
        {upgrades, heroPrice, startingTeam + 1},
        {0, upgrades, startingTeam + 1},
    };
    ASSERT_EQ(DevTester::Runs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        const TestInfo& run = DevTester::Runs[i];
        EXPECT_EQ(run.coinsEarned, expected[i].earned);
        EXPECT_EQ(run.coinsSpent, expected[i].spent);
        EXPECT_EQ(run.teamSize, expected[i].team);
        EXPECT_EQ(run.talents, 0);
        EXPECT_TRUE(run.result);
    }
    for (game::PlayerCharacterState* hero : game::HeroRoster::Equipped(*game::GameData::Existing()))
        EXPECT_EQ(hero->level, 2) << hero->characterName;
    EXPECT_EQ(game::PlayerData::Currency::GetCurrencyAmount(game::CurrencyType::Coins), 0);
}

}  // namespace
