/*
 * Checks how the hero roster is written as JSON text under one preference key and read back. Save
 * and Load are called directly on a list, on a GameData whose known heroes filter what is loaded,
 * or through the hooks that Install puts into GameManager::seams, which GameData then uses for its
 * own loading and seeding. Text that cannot be fully read is copied to a second key ending in
 * ".damaged", while whatever can be recovered is returned. Because the seams are static, the
 * fixture clears the roster hook before each test and restores the seams afterwards.
 */
#include "meta/hero_roster_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "meta_fixture.h"
#include "run/game_data.h"
#include "run/game_manager.h"

namespace {

using game::GameData;
using game::HeroRosterStore;
using game::HeroStatus;
using game::PlayerCharacterState;

constexpr const char* kKey = "HeroStates";

// Only the name and the starting flag are set. The flag decides the seeded status: starting heroes
// begin Equipped, the others Locked.
game::CharacterDataPtr Hero(const std::string& name, bool starting = false) {
    auto data = std::make_shared<game::CharacterData>();
    data->Name = name;
    data->StartingHero = starting;
    return data;
}

// Keeps the order of the list, so comparing the result checks the sequence as well as the members.
std::vector<std::string> Names(const std::vector<PlayerCharacterState>& states) {
    std::vector<std::string> names;
    for (const PlayerCharacterState& s : states) names.push_back(s.characterName);
    return names;
}

class HeroRosterStoreTest : public meta_testing::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        savedSeams_ = game::GameManager::seams;
        // Without a roster hook GameData neither loads nor saves by itself, so a test that wants
        // the connection has to call Install.
        game::GameManager::seams.roster = nullptr;
        data_ = &scene().CreateObject("GameData").AddComponent<GameData>();
        // These four are the known heroes: loading into the GameData drops other names, and
        // seeding writes them in this order.
        data_->allCharacters = {Hero("Sir Bramble", true), Hero("Wizard", true), Hero("Kuro"), Hero("Pip")};
    }
    void TearDown() override {
        game::GameManager::seams = savedSeams_;
        MetaTest::TearDown();
    }
    GameData& data() { return *data_; }

private:
    GameData* data_ = nullptr;
    game::RunSeams savedSeams_;
};

TEST_F(HeroRosterStoreTest, TheRosterIsStoredAsCompactJsonAndReadsBackTheSame) {
    const std::vector<PlayerCharacterState> roster = {{"Sir Bramble", HeroStatus::Equipped, 3},
                                                      {"Kuro", HeroStatus::Unlocked, 1},
                                                      {"Pip", HeroStatus::Locked, 1}};
    HeroRosterStore::Save(roster);
    // Pins the stored format exactly: no spaces, this field order, and the status as a number
    // (Locked 0, Unlocked 1, Equipped 2). Changing the enum values would change the meaning of
    // rosters already saved.
    const std::string text =
        R"({"heroStates":[{"characterName":"Sir Bramble","status":2,"level":3},)"
        R"({"characterName":"Kuro","status":1,"level":1},{"characterName":"Pip","status":0,"level":1}]})";
    EXPECT_EQ(RawString(kKey), text);

    // With an empty argument nothing is checked against known heroes, so the list comes back
    // whole.
    const std::vector<PlayerCharacterState> loaded = HeroRosterStore::Load({});
    ASSERT_EQ(loaded.size(), 3u);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].characterName, roster[i].characterName);
        EXPECT_EQ(loaded[i].status, roster[i].status);
        EXPECT_EQ(loaded[i].level, roster[i].level);
    }
    // Saving what was loaded must give the same text, so repeated restarts do not alter the
    // roster.
    HeroRosterStore::Save(loaded);
    EXPECT_EQ(RawString(kKey), text);
    EXPECT_EQ(notifications, 0);  // the roster is no notifying value
}

TEST_F(HeroRosterStoreTest, NoEntryLoadsAnEmptyRosterAndWritesNothing) {
    // Filled in memory first, to tell a load that does nothing from one that replaces the list
    // with an empty one.
    data().myHeroStates = {{"Pip", HeroStatus::Equipped, 2}};
    data().Load();  // no hooks installed: nothing happens
    EXPECT_EQ(data().myHeroStates.size(), 1u);
    HeroRosterStore::Load(data());
    EXPECT_TRUE(data().myHeroStates.empty());
    EXPECT_FALSE(Has(kKey));
}

TEST_F(HeroRosterStoreTest, AHeroThatNoLongerExistsIsDroppedOnLoadButNotFromTheStore) {
    // Two entries have no known hero: "Old Hero", and "wizard", which differs from "Wizard" in its
    // first letter's case.
    const std::string stored =
        R"({"heroStates":[{"characterName":"Kuro","status":2,"level":4},)"
        R"({"characterName":"Old Hero","status":2,"level":9},)"
        R"({"characterName":"Wizard","status":1,"level":2},{"characterName":"wizard","status":2,"level":1}]})";
    store().SetString(kKey, stored);
    engine::LogCapture log;
    HeroRosterStore::Load(data());
    EXPECT_EQ(Names(data().myHeroStates), (std::vector<std::string>{"Kuro", "Wizard"}));  // stored order
    EXPECT_EQ(data().myHeroStates[0].level, 4);
    EXPECT_EQ(data().myHeroStates[1].status, HeroStatus::Unlocked);
    EXPECT_EQ(RawString(kKey), stored);  // a read rewrites nothing
    // A removed hero is an ordinary case and not damage, so nothing is logged.
    EXPECT_TRUE(log.lines().empty());

    // It leaves the store with the next save.
    HeroRosterStore::Save(data());
    EXPECT_EQ(RawString(kKey), R"({"heroStates":[{"characterName":"Kuro","status":2,"level":4},)"
                               R"({"characterName":"Wizard","status":1,"level":2}]})");
}

TEST_F(HeroRosterStoreTest, GameDataLoadsAndSavesThroughTheStoreOnceInstalled) {
    // Has to come before the seeding, or the seeded roster would stay in memory and never reach
    // the store.
    HeroRosterStore::Install();
    EXPECT_TRUE(data().SeedRosterIfEmpty());  // seeding saves
    EXPECT_EQ(
        RawString(kKey),
        R"({"heroStates":[{"characterName":"Sir Bramble","status":2,"level":1},)"
        R"({"characterName":"Wizard","status":2,"level":1},{"characterName":"Kuro","status":0,"level":1},)"
        R"({"characterName":"Pip","status":0,"level":1}]})");
    // Emptied so that the names checked next can only come from the store.
    data().myHeroStates.clear();
    data().Load();
    EXPECT_EQ(Names(data().myHeroStates), (std::vector<std::string>{"Sir Bramble", "Wizard", "Kuro", "Pip"}));
    EXPECT_FALSE(data().SeedRosterIfEmpty());
}

TEST_F(HeroRosterStoreTest, ARosterWithoutAListLoadsEmpty) {
    // A missing list, a null one and an empty one all mean no heroes yet, so none of them may be
    // reported or backed up as damaged.
    for (const char* text : {"{}", R"({"heroStates":null})", R"({"heroStates":[]})"}) {
        store().SetString(kKey, text);
        engine::LogCapture log;
        EXPECT_TRUE(HeroRosterStore::Load({}).empty()) << text;
        EXPECT_FALSE(log.Contains("Damaged")) << text;
        EXPECT_FALSE(Has(std::string(kKey) + ".damaged")) << text;
    }
}

// Adds only the parameter interface, because HeroRosterStoreTest already brings in testing::Test
// and TestWithParam would bring in a second one.
class DamagedRosterTest : public HeroRosterStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedRosterTest, AnUnreadableRosterIsKeptAsideAndLoadsEmpty) {
    const std::string damaged = GetParam();
    store().SetString(kKey, damaged);
    engine::LogCapture log;
    HeroRosterStore::Load(data());
    EXPECT_TRUE(data().myHeroStates.empty());
    EXPECT_TRUE(log.Contains("\"HeroStates\"", engine::LogLevel::Error));
    EXPECT_EQ(RawString("HeroStates.damaged"), damaged);
    // Loading copies the text and leaves the original in place; it is the later seeding that
    // replaces it.
    EXPECT_EQ(RawString(kKey), damaged);

    // The first start then seeds a fresh roster over it; the backup stays.
    HeroRosterStore::Install();
    data().SeedRosterIfEmpty();
    EXPECT_EQ(data().myHeroStates.size(), 4u);
    EXPECT_EQ(RawString("HeroStates.damaged"), damaged);
    // The second load shows that the fresh roster under the key is readable again.
    data().myHeroStates.clear();
    data().Load();
    EXPECT_EQ(data().myHeroStates.size(), 4u);
}

// Cut-off JSON, a wrong type at the top, an object where the list belongs, and text that is no
// JSON. Well-formed JSON of the wrong shape counts as damaged too.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedRosterTest,
                         ::testing::Values(R"({"heroStates":[{"characterName":"Kuro")", "[]", "\"Kuro\"",
                                           R"({"heroStates":{"characterName":"Kuro"}})", "garbage"));

TEST_F(HeroRosterStoreTest, ARosterStoredAsANumberIsKeptAsideAndLoadsEmpty) {
    // The value is not a string at all, yet the copy set aside must still hold it, as the text
    // "42".
    store().SetInt(kKey, 42);
    engine::LogCapture log;
    HeroRosterStore::Load(data());
    EXPECT_TRUE(data().myHeroStates.empty());
    EXPECT_TRUE(log.Contains("Damaged player data under \"HeroStates\"", engine::LogLevel::Error));
    EXPECT_EQ(RawString("HeroStates.damaged"), "42");
    HeroRosterStore::Install();
    data().SeedRosterIfEmpty();  // the first-start seeding writes over the key; the copy stays
    EXPECT_EQ(RawString("HeroStates.damaged"), "42");
}

TEST_F(HeroRosterStoreTest, ADamagedStateKeepsItsHeroWhereItCanAndTheTextIsKept) {
    const std::string stored =
        R"({"heroStates":[{"characterName":"Kuro","status":2,"level":4},)"
        R"({"characterName":"Pip","status":7,"level":3},)"              // unknown status: kept as Locked
        R"({"characterName":"Wizard","status":2,"level":0},)"           // level below 1: kept at 1
        R"({"status":2,"level":2},{"characterName":5},"Sir Bramble",)"  // no usable name: dropped
        R"({"characterName":"Sir Bramble","status":"two","level":"x"},)"
        R"({"characterName":"Mossy","status":2,"level":1e20}]})";  // beyond an int: kept at 1, never wrapped
    store().SetString(kKey, stored);
    engine::LogCapture log;
    const std::vector<PlayerCharacterState> loaded = HeroRosterStore::Load({});
    // An entry survives as long as it has a usable name. Mossy is kept although it is no known
    // hero, because this load gets no list to check against.
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Kuro", "Pip", "Wizard", "Sir Bramble", "Mossy"}));
    EXPECT_EQ(loaded[0].status, HeroStatus::Equipped);
    EXPECT_EQ(loaded[0].level, 4);
    EXPECT_EQ(loaded[1].status, HeroStatus::Locked);
    EXPECT_EQ(loaded[1].level, 3);
    EXPECT_EQ(loaded[2].status, HeroStatus::Equipped);
    EXPECT_EQ(loaded[2].level, 1);
    EXPECT_EQ(loaded[3].status, HeroStatus::Locked);
    EXPECT_EQ(loaded[3].level, 1);
    // Repair works field by field: the bad level falls back to 1 while the valid status stays.
    EXPECT_EQ(loaded[4].status, HeroStatus::Equipped);
    EXPECT_EQ(loaded[4].level, 1);
    // One line per damaged entry, not per bad field: of the eight entries only Kuro is sound, and
    // Sir Bramble counts once although both its status and level are wrong.
    EXPECT_EQ(log.Count("Damaged hero state"), 7);
    EXPECT_EQ(RawString("HeroStates.damaged"), stored);
    EXPECT_EQ(RawString(kKey), stored);
}

TEST(HeroRosterStoreOnDisk, ASavedRosterSurvivesARestart) {
    // Declared before the runtimes, so it is destroyed last and the files stay until the second
    // runtime has closed.
    meta_testing::TempFolder folder;
    engine::RuntimeOptions options;
    options.preferencesDir = folder.path().string();
    {
        // Save and Load take no runtime, so this object only has to exist for them to reach its
        // store. Its block ends before the second one opens the folder.
        engine::Runtime first(options);
        HeroRosterStore::Save({{"Wizard", HeroStatus::Equipped, 5}});
    }
    engine::Runtime second(options);
    const std::vector<PlayerCharacterState> loaded = HeroRosterStore::Load({});
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].characterName, "Wizard");
    EXPECT_EQ(loaded[0].level, 5);
}

// Converting straight to the wrapper throws on bad entries instead of patching them, so the
// leniency belongs to Load and not to the JSON conversion.
TEST(HeroRosterStoreJson, StrictReadingRefusesWhatLoadRepairs) {
    for (const char* bad :
         {R"({"heroStates":[{"characterName":"Pip","status":3}]})",
          R"({"heroStates":[{"characterName":"Pip","level":"high"}]})", R"({"heroStates":[1]})"}) {
        EXPECT_ANY_THROW(nlohmann::json::parse(bad).get<game::HeroStatesWrapper>()) << bad;
    }
    const auto ok = nlohmann::json::parse(R"({"heroStates":[{"characterName":"Pip","status":1,"level":2}]})")
                        .get<game::HeroStatesWrapper>();
    ASSERT_EQ(ok.heroStates.size(), 1u);
    EXPECT_EQ(ok.heroStates[0].status, HeroStatus::Unlocked);
}

}  // namespace
