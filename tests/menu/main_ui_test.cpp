// The level map under a finger: islands grown and set up for the selected level, the strip's snap
// after drags and flings, the start button that follows the focus, and the level start.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menu/menu_fixture.h"
#include "screens/settings_popup.h"

using namespace game;
using menu_testing::MenuTest;

namespace {

std::string Title(const MainLevelElement& island) {
    return island.title->text();
}

TEST_F(MenuTest, TheMapGrowsToAnOddCountAndSetsEachIslandUpForTheSelectedLevel) {
    struct Case {
        int selected;
        int islands;
    };
    // A fresh runtime per case: the map only grows while the program runs.
    for (const Case c : {Case{0, 11}, Case{1, 13}, Case{4, 15}}) {
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(MainUI::IslandCountFor(c.selected), c.islands);
    }
    EXPECT_EQ(MainUI::IslandCountFor(2), 13);
    EXPECT_EQ(MainUI::IslandCountFor(-5), 11);

    OpenMenu(0);
    ASSERT_EQ(menu().levels.size(), 11u);
    EXPECT_TRUE(menu().levels[0]->unlocked->activeSelf());
    EXPECT_FALSE(menu().levels[0]->locked->activeSelf());
    EXPECT_EQ(menu().levels[0]->progress->text(), "");
    for (std::size_t i = 1; i < 11; ++i) {
        EXPECT_FALSE(menu().levels[i]->unlocked->activeSelf()) << i;
        EXPECT_TRUE(menu().levels[i]->locked->activeSelf()) << i;
    }
    EXPECT_EQ(Title(*menu().levels[0]), "1. Greenwood");
    EXPECT_EQ(menu().levels[9]->jsonLevelData, "level10_waves.json");

    // Four wins later the map has grown, and the islands say so.
    PlayerData::Levels::SelectedLevelIdx.Set(4);
    CanvasController::Open(CanvasPanels::Main);
    Step(2);
    ASSERT_EQ(menu().levels.size(), 15u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(menu().levels[i]->progress->text(), "Completed!") << i;
    EXPECT_EQ(menu().levels[4]->progress->text(), "");
    EXPECT_TRUE(menu().levels[4]->unlocked->activeSelf());
    const std::set<std::string> zones(std::begin(MainUI::kZoneNames), std::end(MainUI::kZoneNames));
    for (std::size_t i = 10; i < 15; ++i) {
        const MainLevelElement& island = *menu().levels[i];
        const std::string prefix = std::to_string(i + 1) + ". ";
        ASSERT_TRUE(Title(island).starts_with(prefix)) << Title(island);
        EXPECT_TRUE(zones.contains(Title(island).substr(prefix.size()))) << Title(island);
        const int level = std::stoi(island.jsonLevelData.substr(5));
        EXPECT_TRUE(level >= 5 && level <= 10) << island.jsonLevelData;
        EXPECT_FALSE(island.unlocked->FindChild("Enemies")->activeSelf());
        EXPECT_TRUE(island.unlocked->FindChild("EnemiesAll")->activeSelf());
        EXPECT_TRUE(island.locked->activeSelf());
    }
    // The strip still centres on its middle child.
    EXPECT_EQ(snap().nearestIndex, 4);
    EXPECT_FLOAT_EQ(StripX(), snap().ItemWidth() * (7 - 4));
}

TEST_F(MenuTest, AFlingGlidesAndSnapsToTheNearestIslandAndTheStartButtonFollowsTheFocus) {
    OpenMenu(3);
    ASSERT_EQ(snap().nearestIndex, 3);
    EXPECT_FLOAT_EQ(StripX(), snap().PositionOf(3));
    ASSERT_TRUE(menu().startLevelBtn->interactable());

    std::vector<int> focus;
    auto wired = snap().onNearestIndexChanged;
    snap().onNearestIndexChanged = [&focus, wired](int i) {
        focus.push_back(i);
        wired(i);
    };

    // A quick flick to the left: the strip glides on past the finger, then settles on an island.
    Drag(StripCentre(), {-420, 0}, 4);
    const float released = StripX();
    Step();
    EXPECT_LT(StripX(), released) << "the strip glides on after the finger has left";
    ASSERT_TRUE(SettleStrip());
    const int landed = snap().nearestIndex;
    EXPECT_GT(landed, 4) << "a fling carries further than the finger went";
    EXPECT_FLOAT_EQ(StripX(), snap().PositionOf(landed));
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back(), landed);
    EXPECT_FALSE(menu().startLevelBtn->interactable());

    // Pressing the greyed start button starts nothing.
    Tap(menu().startLevelBtn->gameObject());
    StepSeconds(1.2);
    EXPECT_FALSE(InGame());
    EXPECT_TRUE(Shown(menu()));

    // A slow drag of less than half an island springs back to where it was.
    Drag(StripCentre(), {snap().ItemWidth() * 0.3f, 0}, 30);
    ASSERT_TRUE(SettleStrip());
    EXPECT_EQ(snap().nearestIndex, landed);

    // A slow drag of more than half an island moves one island on.
    Drag(StripCentre(), {snap().ItemWidth() * 0.7f, 0}, 40);
    ASSERT_TRUE(SettleStrip());
    EXPECT_EQ(snap().nearestIndex, landed - 1);

    // Back on the selected island, the start button can be used again.
    snap().SnapTo(3);
    EXPECT_EQ(focus.back(), 3);
    EXPECT_TRUE(menu().startLevelBtn->interactable());
}

TEST_F(MenuTest, FlingsPastTheEndsStopAtTheFirstAndLastIsland) {
    OpenMenu(0);
    Drag(StripCentre(), {700, 0}, 3);
    ASSERT_TRUE(SettleStrip());
    EXPECT_EQ(snap().nearestIndex, 0);
    EXPECT_FLOAT_EQ(StripX(), snap().PositionOf(0));

    for (int i = 0; i < 4; ++i) {
        Drag(StripCentre(), {-800, 0}, 2);
        StepSeconds(0.3);
    }
    ASSERT_TRUE(SettleStrip());
    EXPECT_EQ(snap().nearestIndex, 10);
    EXPECT_FLOAT_EQ(StripX(), snap().PositionOf(10));
}

// Music switched off in the menu: the island starts in silence, and switching music back on
// brings the run's own track, not the menu's.
TEST_F(MenuTest, WithMusicOffTheRunStartsSilentAndSwitchingItOnPlaysTheRunsTrack) {
    OpenMenu(0);
    EXPECT_EQ(rt().audio().currentMusic(), "MainMenuBG");
    SettingsPopup::Apply(SettingsPopup::Setting::Music, false);
    EXPECT_TRUE(rt().audio().currentMusic().empty());

    Tap(menu().startLevelBtn->gameObject());
    StepSeconds(1.2);
    ASSERT_TRUE(InGame());
    EXPECT_TRUE(rt().audio().currentMusic().empty());

    SettingsPopup::Apply(SettingsPopup::Setting::Music, true);
    EXPECT_EQ(rt().audio().currentMusic(), "InGameBG");
}

// Starting the selected island with the seeded generator: the panels swap under the fade, the
// in-run music plays and the run loads the island's wave file (levels past index 10 play 8 or 9).
TEST_F(MenuTest, StartingTheSelectedIslandOpensTheRunWithItsWaveFile) {
    struct Case {
        int selected;
        std::string level;  // empty: decided by the map (index 10) or drawn (past 10)
    };
    const Case cases[] = {{0, "level1_waves.json"}, {4, "level5_waves.json"}, {10, ""}, {12, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        OpenMenu(c.selected);
        ASSERT_TRUE(menu().startLevelBtn->interactable());
        const std::string ownWaves = menu().levels[c.selected]->jsonLevelData;
        const BackgroundEnum ownBackground = menu().levels[c.selected]->background;

        Tap(menu().startLevelBtn->gameObject());
        EXPECT_GT(CanvasController::AnimationCount(), 0) << "nothing can be pressed during the fade";
        StepSeconds(0.3);
        EXPECT_TRUE(Shown(menu())) << "the swap waits for full black";
        StepSeconds(0.35);
        EXPECT_TRUE(InGame());
        EXPECT_FALSE(Shown(menu()));
        EXPECT_EQ(rt().audio().currentMusic(), "InGameBG");
        StepSeconds(0.6);
        EXPECT_FALSE(Shown(bar()));
        EXPECT_EQ(CanvasController::AnimationCount(), 0);

        const std::string played = LoadedLevel();
        const GameManager& gm = *GameManager::Existing();
        auto shownBackground = [&gm] {
            for (std::size_t i = 0; i < gm.LevelBackgrounds.size(); ++i)
                if (gm.LevelBackgrounds[i]->activeSelf()) return static_cast<int>(i);
            return -1;
        };
        if (c.selected <= 10) {
            if (!c.level.empty()) {
                EXPECT_EQ(played, c.level);
            }
            EXPECT_EQ(played, ownWaves);
            EXPECT_EQ(shownBackground(), static_cast<int>(ownBackground));
        } else {
            EXPECT_TRUE(played == "level8_waves.json" || played == "level9_waves.json") << played;
            EXPECT_GE(shownBackground(), 0);
            EXPECT_LT(shownBackground(), static_cast<int>(gm.LevelBackgrounds.size()) - 1);
        }
    }
}

TEST_F(MenuTest, PastTheTenthIslandEveryStartDrawsLevelEightOrNine) {
    OpenMenu(12);
    std::set<std::string> drawn;
    std::set<BackgroundEnum> backgrounds;
    for (int i = 0; i < 40; ++i) {
        const MainUI::LevelStart start = menu().ChooseLevelStart(12, 4);
        drawn.insert(start.waveFile);
        backgrounds.insert(start.background);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"level8_waves.json", "level9_waves.json"}));
    EXPECT_FALSE(backgrounds.contains(BackgroundEnum::Volcano));
    EXPECT_EQ(backgrounds.size(), 3u);
    // Up to index 10 the island decides, every time.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(menu().ChooseLevelStart(10, 4).waveFile, menu().levels[10]->jsonLevelData);
}

TEST_F(MenuTest, TheSettingsAndGoldButtonsDoWhatTheySay) {
    OpenMenu(0);
    const int coins = PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
    Tap(*scene().Find("DevGoldButton")->FindChild("Face"));
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), coins + 100);

    Tap(*scene().Find("SettingsButton")->FindChild("Face"));
    const auto* settings = CanvasController::GetPopup<SettingsPopup>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(Shown(*settings));
    EXPECT_TRUE(Shown(menu())) << "the settings open over the map";
}

}  // namespace
