/*
 * Checks the two jobs of GameData: static accessors for values of a run that are kept in the
 * preferences store, and the hero and room tables with the player's roster. The fixture adds one
 * GameData to an empty scene and replaces the roster's save hook with a counter, so a test can
 * tell whether seeding saved anything. Tests fill the tables by hand and need no shipped content.
 */
#include "run/game_data.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/preferences.h"
#include "support/run_seam_stubs.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

class GameDataTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // The hook is in place before the component is created, so a save made during creation
        // would be counted too.
        stubs.Roster().saveRoster = [this](const GameData&) { ++saves; };
        data_ = &scene().CreateObject("GameData").AddComponent<GameData>();
    }

    GameData& data() { return *data_; }
    // Sets only the two fields that seeding and lookups are tested with.
    static CharacterDataPtr Hero(const char* name, bool starting) {
        auto d = std::make_shared<CharacterData>();
        d->Name = name;
        d->StartingHero = starting;
        return d;
    }
    int saves = 0;

private:
    GameData* data_ = nullptr;
    testing_support::RunSeamStubs stubs;
};

// The boost rests at 1, not 0, because each win adds to it and a defeat returns it to 1.
TEST_F(GameDataTest, RunKeysHaveTheirDefaultsOnAnEmptyStore) {
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 0);
    EXPECT_FLOAT_EQ(GameData::MaxHealth(), 0);
    EXPECT_FLOAT_EQ(GameData::EnemyHealthBoostPerWin(), 1);
    EXPECT_EQ(GameData::currentUnlockIndex(), 0);
}

// Values are written on one side and read on the other. An accessor that kept its own copy would
// miss the 12 written straight to the store.
TEST_F(GameDataTest, EveryReadGoesToTheStore) {
    engine::Preferences& store = rt().preferences();
    GameData::SetCurrentHealth(247.5f);
    EXPECT_FLOAT_EQ(store.GetFloat("CurrentHealth"), 247.5f);
    store.SetFloat("CurrentHealth", 12);  // written behind the accessor's back
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 12);
    store.SetFloat("MaxHealth", 500);
    EXPECT_FLOAT_EQ(GameData::MaxHealth(), 500);
    store.SetFloat("EnemyHealthBoostPerWin", 1.44f);
    EXPECT_FLOAT_EQ(GameData::EnemyHealthBoostPerWin(), 1.44f);
    GameData::SetCurrentUnlockIndex(3);
    EXPECT_EQ(store.GetInt("currentUnlockIndex"), 3);
    // Deleting the key brings the default back, which a remembered 3 would prevent.
    store.DeleteKey("currentUnlockIndex");
    EXPECT_EQ(GameData::currentUnlockIndex(), 0);
}

TEST_F(GameDataTest, ThreeWinsThenADefeatMoveTheEnemyHealthBoost) {
    // What the end screens do: +0.22 per win, back to 1 on a defeat.
    const float expected[] = {1.22f, 1.44f, 1.66f};
    for (float e : expected) {
        GameData::SetEnemyHealthBoostPerWin(GameData::EnemyHealthBoostPerWin() + 0.22f);
        // The steps add up rather than multiply: 1.22 × 1.22 would give 1.4884, not 1.44. The
        // tolerance covers the error of repeated float additions.
        EXPECT_NEAR(GameData::EnemyHealthBoostPerWin(), e, 1e-5f);
    }
    GameData::SetEnemyHealthBoostPerWin(1);
    EXPECT_FLOAT_EQ(GameData::EnemyHealthBoostPerWin(), 1);
}

// Later draws are compared with the first one instead of a fixed number, so it does not matter how
// often the counters were used before.
TEST_F(GameDataTest, SortingCountersIncrementBeforeTheyAreRead) {
    const int c = GameData::SortingLayerCharacters();
    // Strictly greater: a counter that started at 500 and was read before its increment would
    // return 500 and fail.
    EXPECT_GT(c, 500);
    EXPECT_EQ(GameData::SortingLayerCharacters(), c + 1);
    // A room takes three values in a row: image and two highlights.
    const int r = GameData::SortingLayerRooms();
    EXPECT_GT(r, 100);
    EXPECT_EQ(GameData::SortingLayerRooms(), r + 1);
    EXPECT_EQ(GameData::SortingLayerRooms(), r + 2);
    EXPECT_EQ(GameData::SortingLayerCharacters(), c + 2);  // the two counters are apart
}

TEST_F(GameDataTest, AnEmptyRosterIsSeededFromTheHeroDataInOrder) {
    data().allCharacters = {Hero("Wizard", true), Hero("Kuro", false), Hero("Bramble", true)};
    EXPECT_TRUE(data().SeedRosterIfEmpty());
    // Must hold before the loop indexes the roster.
    ASSERT_EQ(data().myHeroStates.size(), 3u);
    const HeroStatus expected[] = {HeroStatus::Equipped, HeroStatus::Locked, HeroStatus::Equipped};
    const char* names[] = {"Wizard", "Kuro", "Bramble"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data().myHeroStates[i].characterName, names[i]);
        EXPECT_EQ(data().myHeroStates[i].status, expected[i]);
        EXPECT_EQ(data().myHeroStates[i].level, 1);
    }
    // One save for the whole roster, not one per hero.
    EXPECT_EQ(saves, 1);
}

// Seeding is all or nothing: a single saved hero stops it. Wizard is not added, Kuro keeps level
// 4, and nothing is saved.
TEST_F(GameDataTest, ALoadedRosterIsLeftAlone) {
    data().allCharacters = {Hero("Wizard", true)};
    data().myHeroStates = {{"Kuro", HeroStatus::Unlocked, 4}};
    EXPECT_FALSE(data().SeedRosterIfEmpty());
    ASSERT_EQ(data().myHeroStates.size(), 1u);
    EXPECT_EQ(data().myHeroStates[0].level, 4);
    EXPECT_EQ(saves, 0);
}

TEST_F(GameDataTest, LookupsTakeTheFirstExactMatch) {
    auto first = Hero("Wizard", false);
    // The wanted entry sits between two decoys, one that differs only in case and a later one with
    // the same name. Comparing pointers tells the duplicates apart.
    data().allCharacters = {Hero("wizard", false), first, Hero("Wizard", true)};
    EXPECT_EQ(data().GetCharacterData("Wizard"), first.get());
    EXPECT_EQ(data().GetCharacterData("Wiz"), nullptr);

    auto magicA = std::make_shared<RoomData>();
    magicA->roomType = RoomType::Magic;
    magicA->CardBackground = "card_magic";
    // Copied from the first, so both have the same room type and only the background shows which
    // one was found.
    auto magicB = std::make_shared<RoomData>(*magicA);
    magicB->CardBackground = "card_other";
    data().allRooms = {magicA, magicB};
    EXPECT_EQ(data().GetRoomData(RoomType::Magic), magicA.get());
    EXPECT_EQ(data().GetCardBackground(RoomType::Magic), "card_magic");
    EXPECT_EQ(data().GetRoomData(RoomType::Blood), nullptr);
    EXPECT_EQ(data().GetCardBackground(RoomType::Blood), "");
}

}  // namespace
