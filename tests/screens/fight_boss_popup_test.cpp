// The boss intro names the boss of the selected level and holds the battle while it is up.
#include <gtest/gtest.h>

#include <string>

#include "meta/player_data.h"
#include "screens/fight_boss_popup.h"
#include "screens/popup_fixture.h"

using namespace game;

namespace {

using FightBossTest = popups_testing::PopupTest;

// Opens the boss intro through its static Show and checks the name and art chosen for the selected
// level, then how the popup closes and what it does to the time scale. The level, speed or sprite
// list is set before Show, since the popup takes them up as it opens. It closes through FightBoss
// or by its own timer, and both ways give the battle its speed back.
struct BossCase {
    int levelIndex;
    const char* name;
    const char* sprite;
};

TEST_F(FightBossTest, TheFirstLevelMeetsBrutusAndEveryLaterOneBoneSnapper) {
    for (const BossCase c : {BossCase{0, "Brutus", "enemy_gorilla"}, BossCase{1, "Bone Snapper", "enemy_skull"},
                             BossCase{7, "Bone Snapper", "enemy_skull"}}) {
        SCOPED_TRACE(c.levelIndex);
        // Index 0 alone gives Brutus; 1 and 7 both give the second boss, so the choice does not
        // run on with the level number.
        PlayerData::Levels::SelectedLevelIdx.Set(c.levelIndex);
        FightBossPopup::Show();
        Step();
        auto& boss = PopupOf<FightBossPopup>();
        ASSERT_TRUE(IsShown(boss));
        EXPECT_EQ(boss.bossName->text(), c.name);
        EXPECT_EQ(boss.bossImage->sprite(), c.sprite);
        boss.FightBoss();
        StepSeconds(0.5);
        EXPECT_FALSE(IsShown(boss));
    }
}

TEST_F(FightBossTest, ItFreezesTheBattleAndGivesBackTheSpeedItFound) {
    // A speed of 2 rather than the usual 1 tells restoring the old speed apart from simply
    // resetting it.
    GameManager::Existing()->SetSpeed(2);
    FightBossPopup::Show();
    Step();
    EXPECT_EQ(TimeScale(), 0);
    PopupOf<FightBossPopup>().FightBoss();
    StepSeconds(0.5);
    EXPECT_EQ(TimeScale(), 2);
}

TEST_F(FightBossTest, NobodyTappingItClosesByItself) {
    FightBossPopup::Show();
    Step();
    auto& boss = PopupOf<FightBossPopup>();
    // Checked on both sides of the limit: with a limit of 10 the popup is up at 9.5 and gone by
    // 10.5.
    StepSeconds(boss.autoCloseSeconds - 0.5);
    EXPECT_TRUE(IsShown(boss));
    StepSeconds(1);
    EXPECT_FALSE(IsShown(boss));
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(FightBossTest, AShortSpriteListLeavesTheArtEmptyWithAWarning) {
    PlayerData::Levels::SelectedLevelIdx.Set(4);
    auto& boss = PopupOf<FightBossPopup>();
    // Level index 4 needs sprite 1, but this list ends at 0. The name is still set, the image is
    // left empty and a warning is logged.
    boss.bossSprites = {"enemy_gorilla"};
    FightBossPopup::Show();
    Step();
    EXPECT_EQ(boss.bossName->text(), "Bone Snapper");
    EXPECT_EQ(boss.bossImage->sprite(), "");
    EXPECT_TRUE(log.Contains("has no boss sprite 1", engine::LogLevel::Warning));
}

}  // namespace
