// The end screens record the run's result: the selected level, the enemy health boost, the
// auto-play tester's tally; and their claim takes the player back to a fresh game scene.
#include "screens/victory_popup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/analytics/analytics.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "meta/player_data.h"
#include "run/game_data.h"
#include "run/wave_manager.h"
#include "screens/game_over_popup.h"
#include "screens/pause_popup.h"
#include "screens/popup_fixture.h"
#include "screens/rv_button.h"

using namespace game;

namespace {

// No run is played in these tests: opening an end screen is itself what records the result.
// Requests for panels and overlays are noted as text such as "panel:Main", so a test can count
// what a claim asked for.
class EndScreenTest : public popups_testing::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        testing_support::ScreensStub& seams = stubs.Screens();
        seams.openPanel = [this](CanvasPanels p) { screens.push_back("panel:" + std::string(ToString(p))); };
        seams.openOverlay = [this](CanvasOverlays p) {
            screens.push_back("overlay:" + std::string(ToString(p)));
        };
    }
    // Call this before opening an end screen, since the loaded level's name decides whether a win
    // moves the index. It needs a WaveManager in the scene.
    void Played(const std::string& level) { WaveManager::Existing()->loadedLevel = level; }
    // Closing the popup and stepping a frame lets the next Open count as a new result, so wins can
    // be repeated in a loop.
    void Win() {
        Open(CanvasPopups::Victory);
        CanvasController::ClosePopup(CanvasPopups::Victory);
        Step();
    }
    void Lose() {
        Open(CanvasPopups::GameOver);
        CanvasController::ClosePopup(CanvasPopups::GameOver);
        Step();
    }
};

// The index is counted from 0 and the stage text shows its value after the win: 3 becomes 4 and
// reads "Stage: 4".
struct WinCase {
    const char* level;
    int indexBefore;
    int indexAfter;
    const char* stage;
};

TEST_F(EndScreenTest, AWinAdvancesTheLevelOutsideTheTutorialAndAlwaysRaisesTheBoost) {
    const WinCase cases[] = {
        {"level1_waves.json", 0, 1, "Stage: 1"},
        {"level4_waves.json", 3, 4, "Stage: 4"},
        // The tutorial keeps the index, and the stage shows it unchanged.
        {"Tutorial.json", 2, 2, "Stage: 2"},
        {"Tutorial.json", 0, 0, "Stage: 0"},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " from " + std::to_string(c.indexBefore));
        // Both values outlast a pass of the loop, so each case sets its own start. Without the
        // reset the second win would raise the boost to 1.44 instead of 1.22.
        PlayerData::Levels::SelectedLevelIdx.Set(c.indexBefore);
        GameData::SetEnemyHealthBoostPerWin(1);
        Played(c.level);

        Open(CanvasPopups::Victory);
        auto& victory = PopupOf<VictoryPopUp>();
        EXPECT_TRUE(IsShown(victory));
        EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), c.indexAfter);
        EXPECT_EQ(victory.LevelText->text(), c.stage);
        EXPECT_NEAR(GameData::EnemyHealthBoostPerWin(), 1.22f, 1e-5f);
        // The game is frozen as long as the screen is open and must run again once it has closed.
        EXPECT_EQ(TimeScale(), 0);

        CanvasController::ClosePopup(CanvasPopups::Victory);
        Step();
        EXPECT_FALSE(IsShown(victory));
        EXPECT_EQ(TimeScale(), 1);
    }
}

TEST_F(EndScreenTest, ThreeWinsRaiseTheBoostStepByStepAndADefeatResetsItKeepingTheLevel) {
    Played("level1_waves.json");
    // The value before the first win is kept as well, which makes five entries: the start, three
    // wins and the defeat.
    std::vector<float> boosts{GameData::EnemyHealthBoostPerWin()};
    for (int i = 0; i < 3; ++i) {
        Win();
        boosts.push_back(GameData::EnemyHealthBoostPerWin());
    }
    // Read before the defeat, so that a level lost by losing can be told from one that was never
    // gained.
    const int levelBeforeDefeat = PlayerData::Levels::SelectedLevelIdx.value();
    Lose();
    boosts.push_back(GameData::EnemyHealthBoostPerWin());

    // Each win adds 0.22 to the boost rather than multiplying it, so three wins give 1 + 3 * 0.22
    // = 1.66. A defeat goes straight back to 1.
    const std::vector<float> expected{1, 1.22f, 1.44f, 1.66f, 1};
    ASSERT_EQ(boosts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(boosts[i], expected[i], 1e-5f) << "step " << i;
    EXPECT_EQ(levelBeforeDefeat, 3);
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 3);
}

TEST_F(EndScreenTest, TheEndScreensPopTheirObjectsInWhileTheGameIsFrozen) {
    Open(CanvasPopups::GameOver);
    auto& defeat = PopupOf<GameOverPopup>();
    ASSERT_GE(defeat.objectsToAnim.size(), 2u);
    // The last object is still almost at scale zero right after opening, which shows that the
    // pop-in has yet to reach it.
    EXPECT_LT(defeat.objectsToAnim.back()->transform().localScale.x, 0.2f);
    // The wait grows with the list, at a quarter second per object plus 0.6 s for the last to
    // finish: 1.1 s for two. Time scale stays 0 throughout, so the animation must not depend on
    // scaled time.
    StepSeconds(0.25 * static_cast<double>(defeat.objectsToAnim.size()) + 0.6);
    EXPECT_EQ(TimeScale(), 0);
    for (const auto& o : defeat.objectsToAnim) EXPECT_NEAR(o->transform().localScale.x, 1, 1e-3f) << o->name;
}

// A video button promises coins, so it is there only when a video service can grant them.
class EndScreenVideoTest : public EndScreenTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that whatever is built there already sees the right
        // answer.
        SetRewardedVideoServiceConnected(GetParam());
        EndScreenTest::SetUp();
    }
    void TearDown() override {
        EndScreenTest::TearDown();
        // The flag is not part of the fixture, so it is switched off again, or later tests would
        // find a video service connected.
        SetRewardedVideoServiceConnected(false);
    }
};

TEST_P(EndScreenVideoTest, TheVideoButtonIsShownOnlyWithAVideoService) {
    const bool connected = GetParam();
    for (CanvasPopups id : {CanvasPopups::Victory, CanvasPopups::GameOver}) {
        SCOPED_TRACE(std::string(ToString(id)));
        Open(id);
        StepSeconds(3);
        engine::GameObject& screen = id == CanvasPopups::Victory ? PopupOf<VictoryPopUp>().gameObject()
                                                                 : PopupOf<GameOverPopup>().gameObject();
        std::vector<RVButton*> videos;
        // Being active in the hierarchy is what counts, so a button hidden through its parent is
        // not taken as shown.
        for (RVButton* rv : screen.GetComponentsInChildren<RVButton>(false))
            if (rv->gameObject().activeInHierarchy()) videos.push_back(rv);
        EXPECT_EQ(videos.size(), connected ? 1u : 0u);
        CanvasController::ClosePopup(id);
        StepSeconds(1);
    }
}

// Bool() runs the test twice, once without the service and once with it.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutService, EndScreenVideoTest, testing::Bool());

TEST_F(EndScreenTest, ClaimClearsTheQueueAndReloadsTheSceneKeepingPersistentValues) {
    Played("level2_waves.json");
    PlayerData::Levels::SelectedLevelIdx.Set(1);
    const int coins = PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
    Open(CanvasPopups::Victory);
    // Marked after the popup opened, so that only a reload caused by the claim is detected.
    MarkScene();
    // Something is showing through the queue, and the pause menu waits behind it.
    UIQueue::AddToQueue(PopupOf<PausePopup>(), [] {});
    UIQueue::AddToQueue(PopupOf<PausePopup>(), [] { CanvasController::Open(CanvasPopups::Pause); });
    Step();

    PopupOf<VictoryPopUp>().ClickedClaim();
    // Checked before any further frame: the claim has to empty the queue itself, or the waiting
    // entry could still open the pause menu over the new scene.
    EXPECT_FALSE(UIQueue::HasQueue());
    EXPECT_EQ(CountScreen("panel:Main"), 1);
    EXPECT_EQ(CountScreen("overlay:BottomBar"), 1);
    Step(2);

    EXPECT_TRUE(SceneWasReloaded());
    EXPECT_FALSE(IsShown(PopupOf<VictoryPopUp>()));
    EXPECT_FALSE(IsShown(PopupOf<PausePopup>()));
    EXPECT_EQ(TimeScale(), 1);
    // The win moved the index from 1 to 2 and the boost from 1 to 1.22 before the reload, and both
    // must survive it.
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 2);
    EXPECT_NEAR(GameData::EnemyHealthBoostPerWin(), 1.22f, 1e-5f);
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), coins);
}

TEST_F(EndScreenTest, UnderTheAutoPlayerEachEndRecordsItsResultAndStartsTheNextRun) {
    std::vector<bool> recorded;
    stubs.AutoPlay().isAutoPlayer = [] { return true; };
    stubs.AutoPlay().recordRun = [&recorded](bool won) { recorded.push_back(won); };
    for (CanvasPopups end : {CanvasPopups::Victory, CanvasPopups::GameOver}) {
        // The mark is renewed for each end, so the reload after the victory can't pass for the one
        // after the defeat.
        MarkScene();
        Open(end);
        // A single frame without any click is enough: under the auto player the end screen moves
        // on by itself.
        Step();
        EXPECT_TRUE(SceneWasReloaded()) << ToString(end);
    }
    EXPECT_EQ(recorded, (std::vector<bool>{true, false}));
    // The victory raised the boost to 1.22, and the defeat that followed took it back to 1.
    EXPECT_NEAR(GameData::EnemyHealthBoostPerWin(), 1, 1e-5f);
}

TEST_F(EndScreenTest, WithoutTheAutoPlayerTheEndScreenStays) {
    stubs.AutoPlay().isAutoPlayer = [] { return false; };
    bool recorded = false;
    stubs.AutoPlay().recordRun = [&recorded](bool) { recorded = true; };
    MarkScene();
    Open(CanvasPopups::Victory);
    Step(3);
    EXPECT_FALSE(recorded);
    EXPECT_FALSE(SceneWasReloaded());
    EXPECT_TRUE(IsShown(PopupOf<VictoryPopUp>()));
}

// Reports are only kept with a data folder, so this one runs its own runtime with one.
TEST(EndScreenReportTest, EachRunEndReportsOnceForTheLevelThatWasPlayed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("garrivon-popup-reports-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // With no fixture around it, this test saves and restores the seams itself, and clears the
    // queue at both ends so that no entry passes between it and other tests.
    const RunSeams saved = GameManager::seams;
    GameManager::seams = {};
    SetLaunchLevel({});
    UIQueue::ClearQueue();
    {
        // The inner block ends the runtime and closes the report file before the seams are
        // restored and the folder is removed.
        engine::RuntimeOptions options;
        options.preferencesDir = dir.string();
        engine::Runtime runtime(options);
        RegisterContent(runtime);
        runtime.preferences().SetInt("Tutorial1_Completed", 1);
        runtime.scene().Load(kMainSceneName);
        runtime.Step(1.0 / 60);
        // Index 2 is reported as level 3. The win moves the index to 3, so the defeat is reported
        // as level 4, even though loadedLevel still names the third level's file.
        PlayerData::Levels::SelectedLevelIdx.Set(2);
        WaveManager::Existing()->loadedLevel = "level3_waves.json";

        CanvasController::Open(CanvasPopups::Victory);  // the third level is won
        runtime.Step(1.0 / 60);
        CanvasController::Open(CanvasPopups::GameOver);  // and the fourth lost
        runtime.Step(1.0 / 60);
        EXPECT_EQ(runtime.analytics().reportsWritten(), 2);

        std::ifstream file(runtime.analytics().filePath());
        std::vector<std::string> lines;
        // Each report takes one line, so the number of lines must match the number of reports
        // written.
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 2u);
        // The fields are matched as one run of text, so their order in the report matters as well
        // as their values.
        EXPECT_NE(lines[0].find(R"("won":true,"score":0,"level":3)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(R"("won":false,"score":0,"level":4)"), std::string::npos) << lines[1];
    }
    UIQueue::ClearQueue();
    GameManager::seams = saved;
    fs::remove_all(dir);
}

}  // namespace
