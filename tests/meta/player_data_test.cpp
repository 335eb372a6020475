/*
 * Drives the catalogue of persistent player values against a preference store and checks defaults,
 * stored text, notifications, caching, damaged entries and the developer reset. Most tests work
 * from both sides: through PlayerData, and past it by reading or planting raw keys in the store.
 * The catalogue's values are static and outlive a runtime, so some tests create runtimes of their
 * own to check that cached data follows the store in use. A list changed in place through value()
 * reaches the store only when Commit or Set is called.
 */
#include "meta/player_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "meta/player_data_util.h"
#include "meta_fixture.h"

namespace {

using game::BottomBarButtons;
using game::CurrencyContainer;
using game::CurrencyType;
using game::PlayerData;
using game::UnlockedTalentCard;
using meta_testing::MetaTest;

using Buttons = std::vector<BottomBarButtons>;

class PlayerDataTest : public MetaTest {};

// ---- a fresh install ----

TEST_F(PlayerDataTest, AFreshInstallReadsEveryDefaultAndWritesNothing) {
    // Holds the catalogue entry by reference, so the loop checks the live value and not a copy of
    // it.
    struct BoolCase {
        const char* name;
        game::BoolData& data;
    };
    const BoolCase onByDefault[] = {
        {"soundEnabled", PlayerData::Settings::SoundEnabled},
        {"musicEnabled", PlayerData::Settings::MusicEnabled},
        {"vibrateEnabled", PlayerData::Settings::VibrateEnabled},
        {"shouldCardsOpen", PlayerData::Tutorials::ShouldCardsOpen},
        {"shouldBuyHero", PlayerData::Tutorials::ShouldBuyHero},
        {"shouldArmoryOpen", PlayerData::Tutorials::ShouldArmoryOpen},
    };
    // dataId is the bare name, while key() adds the prefix under which the store holds it:
    // soundEnabled becomes PlayerData:soundEnabled.
    for (const BoolCase& c : onByDefault) {
        EXPECT_EQ(c.data.dataId, c.name);
        EXPECT_EQ(c.data.key(), std::string("PlayerData:") + c.name);
        EXPECT_TRUE(c.data.value()) << c.name;
    }

    const std::vector<CurrencyContainer>& coins = PlayerData::Currency::CurrencyContainers.value();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0].currencyType, CurrencyType::Coins);
    EXPECT_EQ(coins[0].amount, 750);
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 750);
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 0);
    EXPECT_TRUE(PlayerData::TalentCards::unlockedTalentCards.value().empty());
    EXPECT_EQ(PlayerData::TalentCards::cardsPulled.value(), 0);
    EXPECT_EQ(PlayerData::BottomBar::UnlockedButtons.value(),
              (Buttons{BottomBarButtons::Level, BottomBarButtons::Skills, BottomBarButtons::ArmoryMenu}));

    // Reading never writes: the store is still empty, with no roster either.
    EXPECT_FALSE(Has("HeroStates"));
    // The last id contains a colon of its own, so its full key is
    // PlayerData:BottomBar:UnlockedButtons.
    for (const char* id :
         {"soundEnabled", "currencyContainers", "selectedLevelIdx", "UnlockedUnlockedTalentCardData",
          "talentCardsPulledCount", "BottomBar:UnlockedButtons"})
        EXPECT_FALSE(Has(std::string("PlayerData:") + id)) << id;
    EXPECT_EQ(notifications, 0);
}

TEST_F(PlayerDataTest, TheDefaultInstanceIsNeverHandedOut) {
    // value() gives a mutable reference to the cached list. If the cache shared its storage with
    // the default, this edit would change the 750 that a fresh install starts from.
    PlayerData::Currency::CurrencyContainers.value()[0].amount = 5;  // in place, not stored
    EXPECT_EQ(PlayerData::Currency::CurrencyContainers.defaultValue[0].amount, 750);
    // The same rule one layer down: GetObject has to return a list of its own on each call.
    // Otherwise the 1 written into the first result would show up in the second one or in the
    // defaults passed in.
    const game::DataList<CurrencyContainer> defaults{PlayerData::Currency::CurrencyContainers.defaultValue};
    game::DataList<CurrencyContainer> first = game::PlayerDataUtil::GetObject("currencyContainers", defaults);
    first.list[0].amount = 1;
    EXPECT_EQ(game::PlayerDataUtil::GetObject("currencyContainers", defaults).list[0].amount, 750);
    EXPECT_EQ(defaults.list[0].amount, 750);
}

// ---- stored forms ----

TEST_F(PlayerDataTest, BoolsAreStoredAsOneOrZeroAndOnlyAStoredOneIsTrue) {
    // The fallback of -9 is neither of the stored forms, so a key that was never written could not
    // be taken for 0 or 1.
    PlayerData::Settings::MusicEnabled.Set(false);
    EXPECT_EQ(store().GetInt("PlayerData:musicEnabled", -9), 0);
    PlayerData::Settings::MusicEnabled.Set(true);
    EXPECT_EQ(store().GetInt("PlayerData:musicEnabled", -9), 1);

    // The default of this value is true. A result of false for 2, -1 or 100 therefore shows that
    // the stored number decided, and that an odd number neither counts as true nor brings back the
    // default.
    const struct {
        int stored;
        bool reads;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {100, false}};
    for (const auto& c : cases) {
        // Writing straight to the store also makes each round check that the read follows the new
        // number and does not repeat the one cached in the round before.
        store().SetInt("PlayerData:shouldBuyHero", c.stored);
        EXPECT_EQ(PlayerData::Tutorials::ShouldBuyHero.value(), c.reads) << "stored " << c.stored;
        EXPECT_EQ(game::PlayerDataUtil::GetBool("shouldBuyHero", true), c.reads) << "stored " << c.stored;
    }
}

TEST_F(PlayerDataTest, SettingALevelWritesThePrefixedIntAndNotifiesOnce) {
    PlayerData::Levels::SelectedLevelIdx.Set(3);
    EXPECT_EQ(store().GetInt("PlayerData:selectedLevelIdx", -1), 3);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 3);
    EXPECT_EQ(notifications, 1);  // reading does not notify
}

TEST_F(PlayerDataTest, ObjectsAreStoredAsCompactJsonInFieldOrderWithEnumsAsNumbers) {
    // Commit without a change writes the default, so the first three rows show how defaults look
    // when stored. The button numbers are enum values in list order: Level is 0, Skills 2 and
    // ArmoryMenu 1, which gives [0,2,1]. The last two rows share a key, and the later one replaces
    // the empty list.
    const struct {
        const char* key;
        std::function<void()> write;
        const char* text;
    } cases[] = {
        {"PlayerData:currencyContainers", [] { PlayerData::Currency::CurrencyContainers.Commit(); },
         R"({"list":[{"currencyType":0,"amount":750}]})"},
        {"PlayerData:BottomBar:UnlockedButtons", [] { PlayerData::BottomBar::UnlockedButtons.Commit(); },
         R"({"list":[0,2,1]})"},
        {"PlayerData:UnlockedUnlockedTalentCardData",
         [] { PlayerData::TalentCards::unlockedTalentCards.Commit(); }, R"({"list":[]})"},
        {"PlayerData:UnlockedUnlockedTalentCardData",
         [] {
             PlayerData::TalentCards::unlockedTalentCards.Set(
                 {UnlockedTalentCard{"Rare_Crit", 2}, UnlockedTalentCard{"Common_Health", 0}});
         },
         R"({"list":[{"talentCardId":"Rare_Crit","level":2},{"talentCardId":"Common_Health","level":0}]})"},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_EQ(RawString(c.key), c.text) << c.key;
    }
}

TEST_F(PlayerDataTest, StoredObjectsReadBackAndWriteBackToTheSameText) {
    // Each row passes the value's own list back to its Set, so the test also covers writing a
    // value from itself. The texts differ from the defaults, for example 12345 coins and not 750,
    // so a read that fell back to the default would change the text and fail.
    const struct {
        const char* key;
        std::function<void()> readAndRewrite;
        const char* text;
    } cases[] = {
        {"PlayerData:currencyContainers",
         [] {
             PlayerData::Currency::CurrencyContainers.Set(PlayerData::Currency::CurrencyContainers.value());
         },
         R"({"list":[{"currencyType":0,"amount":12345}]})"},
        {"PlayerData:BottomBar:UnlockedButtons",
         [] { PlayerData::BottomBar::UnlockedButtons.Set(PlayerData::BottomBar::UnlockedButtons.value()); },
         R"({"list":[0,1,2,4]})"},
        {"PlayerData:UnlockedUnlockedTalentCardData",
         [] {
             PlayerData::TalentCards::unlockedTalentCards.Set(
                 PlayerData::TalentCards::unlockedTalentCards.value());
         },
         R"({"list":[{"talentCardId":"Epic_Regen","level":4}]})"},
    };
    for (const auto& c : cases) {
        // Planted past the catalogue, so the following read has to parse this text and cannot
        // answer from an object it already holds.
        store().SetString(c.key, c.text);
        c.readAndRewrite();
        EXPECT_EQ(RawString(c.key), c.text) << c.key;
    }
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 12345);
    EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel("Epic_Regen"), 4);
}

TEST_F(PlayerDataTest, AStoredObjectWithFieldsOutOfOrderOrMissingStillReads) {
    // Spacing and field order do not matter when reading, although writing gives the compact form.
    // The empty second element is kept as a container with amount 0; it is neither dropped nor
    // treated as damage.
    store().SetString("PlayerData:currencyContainers",
                      R"( { "list" : [ {"amount": 40, "currencyType": 0}, {} ] } )");
    const std::vector<CurrencyContainer>& list = PlayerData::Currency::CurrencyContainers.value();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].amount, 40);
    EXPECT_EQ(list[1].amount, 0);
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins),
              40);  // the first container counts
}

// ---- the change notification ----

TEST_F(PlayerDataTest, OnlyNotifyingValuesRunTheSubscribersAndEachWriteRunsThemOnce) {
    // What counts is that a write takes place, not that it changes anything: MusicEnabled is set
    // to its default of true, and selectedLevelIdx gets the same 3 twice, yet each of these writes
    // notifies. The rows from shouldBuyHero on store their values without notifying, and expect 0.
    const struct {
        const char* what;
        std::function<void()> write;
        int notifications;
    } cases[] = {
        {"soundEnabled", [] { PlayerData::Settings::SoundEnabled.Set(false); }, 1},
        {"musicEnabled", [] { PlayerData::Settings::MusicEnabled.Set(true); }, 1},
        {"vibrateEnabled", [] { PlayerData::Settings::VibrateEnabled.Set(false); }, 1},
        {"selectedLevelIdx", [] { PlayerData::Levels::SelectedLevelIdx.Set(3); }, 1},
        {"currencyContainers", [] { PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 1); }, 1},
        {"the same value again", [] { PlayerData::Levels::SelectedLevelIdx.Set(3); }, 1},
        {"shouldBuyHero", [] { PlayerData::Tutorials::ShouldBuyHero.Set(false); }, 0},
        {"shouldCardsOpen", [] { PlayerData::Tutorials::ShouldCardsOpen.Set(false); }, 0},
        {"shouldArmoryOpen", [] { PlayerData::Tutorials::ShouldArmoryOpen.Set(false); }, 0},
        {"talent cards", [] { PlayerData::TalentCards::SetTalentCardId("Common_Crit", 0); }, 0},
        {"cardsPulled", [] { PlayerData::TalentCards::cardsPulled.Set(1); }, 0},
        {"bottom bar", [] { PlayerData::BottomBar::UnlockedButtons.Commit(); }, 0},
    };
    for (const auto& c : cases) {
        // The fixture's counter keeps adding up across writes, so it is cleared before each case
        // to measure that write alone.
        notifications = 0;
        c.write();
        EXPECT_EQ(notifications, c.notifications) << c.what;
    }
}

TEST_F(PlayerDataTest, EverySubscriberRunsOnceAndUnsubscribingStopsIt) {
    int a = 0, b = 0;
    // The ids are kept because Unsubscribe needs them, and each callback has a counter of its own
    // so that the two can be told apart.
    const auto subA = PlayerData::OnValueChanged.Subscribe([&] { ++a; });
    const auto subB = PlayerData::OnValueChanged.Subscribe([&] { ++b; });
    PlayerData::Levels::SelectedLevelIdx.Set(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(PlayerData::OnValueChanged.Unsubscribe(subA));
    // An id is good for one removal. The second attempt reports false and leaves the other
    // subscriber in place, as the next write shows.
    EXPECT_FALSE(PlayerData::OnValueChanged.Unsubscribe(subA));
    PlayerData::Levels::SelectedLevelIdx.Set(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // OnValueChanged outlives this test, while the callback refers to the local b. It has to be
    // removed before the function returns, or a write in a later test would run it on a dead
    // variable.
    PlayerData::OnValueChanged.Unsubscribe(subB);
}

// ---- the cache follows the store ----

TEST_F(PlayerDataTest, AKeyWrittenBehindTheCacheIsSeenByTheNextRead) {
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 0);
    store().SetInt("PlayerData:selectedLevelIdx", 7);  // as the run does without the catalogue
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 7);
    // Deleting the key has to drop the cached 7 as well, so the value returns to its default of 0.
    store().DeleteKey("PlayerData:selectedLevelIdx");
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 0);
}

TEST_F(PlayerDataTest, AListChangedInPlaceIsSharedAndStoredOnlyByCommit) {
    // The reference leads into the cached list itself. The value is not told about the push_back,
    // so the store learns of the change only when Commit is called.
    std::vector<BottomBarButtons>& buttons = PlayerData::BottomBar::UnlockedButtons.value();
    buttons.push_back(BottomBarButtons::Upgrades);
    // Every caller shares the cached list, change included, before it is stored.
    EXPECT_EQ(PlayerData::BottomBar::UnlockedButtons.value().size(), 4u);
    EXPECT_FALSE(Has("PlayerData:BottomBar:UnlockedButtons"));
    // Commit stores the list as it stands at this moment: the default 0, 2, 1 followed by the
    // added Upgrades, which is 3.
    PlayerData::BottomBar::UnlockedButtons.Commit();
    EXPECT_EQ(RawString("PlayerData:BottomBar:UnlockedButtons"), R"({"list":[0,2,1,3]})");
}

TEST(PlayerDataAcrossRuntimes, ACachedValueNeverOutlivesItsStore) {
    {
        // No folder is given, so this store lives in memory and ends with the scope. The static
        // values that have just cached 1750 coins and level 5 live on, and must not carry them
        // into the next runtime.
        engine::Runtime first;
        PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 1000);
        PlayerData::Levels::SelectedLevelIdx.Set(5);
        EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 1750);
    }
    engine::Runtime second;  // a fresh in-memory store: a fresh install
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 750);
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 0);
}

TEST(PlayerDataAcrossRuntimes, ValuesSurviveARestartOnAFileBackedStore) {
    // Declared first so that it is destroyed last, after the runtimes whose store file lies inside
    // it.
    meta_testing::TempFolder folder;
    engine::RuntimeOptions options;
    options.preferencesDir = folder.path().string();
    {
        // The inner scope ends this runtime before the second one opens the same folder. That is
        // what makes the sequence a restart and not two runtimes side by side.
        engine::Runtime first(options);
        // Without a file behind the store the checks after the restart would mean nothing, so the
        // test stops here if the store is not persistent.
        ASSERT_TRUE(first.preferences().persistent());
        PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, -300);
        PlayerData::Tutorials::ShouldBuyHero.Set(false);
        PlayerData::TalentCards::SetTalentCardId("Rare_Health", 1);
    }
    engine::Runtime second(options);
    // 750 to start with, less the 300 taken before the restart.
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 450);
    EXPECT_FALSE(PlayerData::Tutorials::ShouldBuyHero.value());
    EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel("Rare_Health"), 1);
    // Never written in the first run, so it still comes from its default after the restart.
    EXPECT_TRUE(PlayerData::Settings::SoundEnabled.value());
}

TEST(PlayerDataWithoutRuntime, ReadsGiveDefaultsAndWritesAreDroppedWithAnError) {
    // A runtime left alive by another test would give these calls a store to work on, and the test
    // would no longer cover the case it is for.
    ASSERT_FALSE(engine::Runtime::Exists());
    engine::LogCapture log;
    // The catalogue's own default for this id is 0. Getting 4 shows that the fallback comes from
    // the argument of this call.
    EXPECT_EQ(game::PlayerDataUtil::GetInt("selectedLevelIdx", 4), 4);
    game::PlayerDataUtil::SetInt("selectedLevelIdx", 9);
    EXPECT_EQ(game::PlayerDataUtil::GetObject("currencyContainers", game::DataList<int>{{1, 2}}).list,
              (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Contains("No runtime exists", engine::LogLevel::Error));
}

// ---- damaged entries ----

class DamagedEntryTest : public MetaTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for each text in the list below, planted as the currency entry. The first half covers
// the read that finds the damage, the second half a repeated read and then a write.
TEST_P(DamagedEntryTest, OnlyTheDamagedValueFallsBackAndItsTextIsKept) {
    const std::string damaged = GetParam();
    // Two intact neighbours are written first, so that the checks after the read can show that the
    // damage stays confined to one key.
    PlayerData::Levels::SelectedLevelIdx.Set(4);
    PlayerData::TalentCards::SetTalentCardId("Epic_Damage", 2);
    const std::string talentText = RawString("PlayerData:UnlockedUnlockedTalentCardData");
    store().SetString("PlayerData:currencyContainers", damaged);

    engine::LogCapture log;
    // This one read does three things that the checks rely on: it falls back to the default 750,
    // logs an error that names the key, and copies the raw text to the same key with .damaged
    // added.
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 750);
    EXPECT_TRUE(log.Contains("\"PlayerData:currencyContainers\"", engine::LogLevel::Error));
    EXPECT_EQ(RawString("PlayerData:currencyContainers.damaged"), damaged);
    // The read rewrote nothing; the other values are as they were.
    EXPECT_EQ(RawString("PlayerData:currencyContainers"), damaged);
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 4);
    EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel("Epic_Damage"), 2);
    EXPECT_EQ(RawString("PlayerData:UnlockedUnlockedTalentCardData"), talentText);

    // Reading again reports nothing new; the next write replaces the damaged entry.
    log.Clear();
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 750);
    EXPECT_EQ(log.Count("Damaged"), 0);
    // The change starts from the fallback list, so 750 + 10 = 760 is stored. The copy under
    // .damaged stays after the entry itself has been replaced, so the old text is still there.
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 10);
    EXPECT_EQ(RawString("PlayerData:currencyContainers"), R"({"list":[{"currencyType":0,"amount":760}]})");
    EXPECT_EQ(RawString("PlayerData:currencyContainers.damaged"), damaged);
}

// The texts run from broken syntax through valid JSON of the wrong shape to numbers that a 32-bit
// int cannot hold. The last one is 2^32, which would become 0 if cut to 32 bits. That is the
// number of Coins, so the entry would then pass for a valid one with 5 coins.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedEntryTest,
                         ::testing::Values("{\"list\":[{\"currencyType\":0,\"amount\":7", "not json at all",
                                           "null", "[1,2,3]", "{\"list\":5}",
                                           "{\"list\":[{\"amount\":\"lots\"}]}",
                                           "{\"list\":[{\"amount\":1.5}]}", "{\"list\":[7]}",
                                           // beyond an int: never wrapped into another amount
                                           "{\"list\":[{\"currencyType\":0,\"amount\":99999999999}]}",
                                           "{\"list\":[{\"currencyType\":0,\"amount\":1e20}]}",
                                           "{\"list\":[{\"currencyType\":4294967296,\"amount\":5}]}"));

// An entry of another kind than its value is damaged like unreadable text: the default is used,
// and the entry is kept aside before the next write replaces it.
TEST_F(PlayerDataTest, AnEntryOfTheWrongKindIsKeptAsideBeforeItsKeyIsWritten) {
    // plant puts an entry of another type straight into the store, and kept is the text that the
    // copy has to hold. Numbers are kept as text too: the int 4260 as "4260" and the float 0.5 as
    // "0.5".
    struct Case {
        const char* key;
        std::function<void()> plant;
        std::function<void()> readThenWrite;  // checks the default, then writes the value
        const char* kept;
    };
    const Case cases[] = {
        {"PlayerData:currencyContainers", [&] { store().SetInt("PlayerData:currencyContainers", 4260); },
         [] {
             EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 750);
             PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 30);
         },
         "4260"},
        {"PlayerData:selectedLevelIdx", [&] { store().SetString("PlayerData:selectedLevelIdx", "3"); },
         [] {
             EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 0);
             PlayerData::Levels::SelectedLevelIdx.Set(1);
         },
         "3"},
        {"PlayerData:shouldBuyHero", [&] { store().SetFloat("PlayerData:shouldBuyHero", 0.5f); },
         [] {
             EXPECT_TRUE(PlayerData::Tutorials::ShouldBuyHero.value());
             PlayerData::Tutorials::ShouldBuyHero.Set(false);
         },
         "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.plant();
        // Opened after planting and anew for each case, so an error from an earlier case cannot
        // satisfy this one's check.
        engine::LogCapture log;
        c.readThenWrite();
        EXPECT_TRUE(
            log.Contains(std::string("Damaged player data under \"") + c.key, engine::LogLevel::Error));
        // By now the write has replaced the entry, so this text can only be here if it was copied
        // before the key was written.
        EXPECT_EQ(RawString(std::string(c.key) + ".damaged"), c.kept);
    }
}

TEST(PlayerDataAcrossRuntimes, AStoredNumberBeyondItsRangeIsKeptAsideNotWrapped) {
    meta_testing::TempFolder folder;
    engine::RuntimeOptions options;
    options.preferencesDir = folder.path().string();
    {
        engine::Runtime first(options);
        // Creates the row that the UPDATE below changes. Without it the statement would match
        // nothing and still return SQLITE_OK, and the read would give 0 simply because the key is
        // missing.
        PlayerData::Levels::SelectedLevelIdx.Set(2);
    }
    {
        // The number is placed by editing the database file directly, between the two runtimes.
        // The connection is closed again before the second runtime opens the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / "preferences.db").string().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db, "UPDATE prefs SET value = 99999999999 WHERE key = 'PlayerData:selectedLevelIdx'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    engine::Runtime second(options);
    engine::LogCapture log;
    // Cut to 32 bits, 99999999999 would read as level 1215752191. The value falls back to 0
    // instead, and the whole number is kept as text under the .damaged key.
    EXPECT_EQ(PlayerData::Levels::SelectedLevelIdx.value(), 0);
    EXPECT_EQ(second.preferences().GetString("PlayerData:selectedLevelIdx.damaged", ""), "99999999999");
    EXPECT_TRUE(
        log.Contains("Damaged player data under \"PlayerData:selectedLevelIdx\"", engine::LogLevel::Error));
}

TEST_F(PlayerDataTest, AnOlderBackupIsNeverOverwrittenAndTheSameDamageIsKeptOnce) {
    store().SetString("PlayerData:BottomBar:UnlockedButtons", "first damage");
    // Reading is what makes the copy, so each size check is also the step that triggers it after a
    // plant. The 3 is the size of the default list.
    EXPECT_EQ(PlayerData::BottomBar::UnlockedButtons.value().size(), 3u);
    store().SetString("PlayerData:BottomBar:UnlockedButtons", "second damage");
    EXPECT_EQ(PlayerData::BottomBar::UnlockedButtons.value().size(), 3u);
    // The first damage again (as at the next start): already kept, not copied a third time.
    store().SetString("PlayerData:BottomBar:UnlockedButtons", "first damage");
    EXPECT_EQ(PlayerData::BottomBar::UnlockedButtons.value().size(), 3u);

    // The first copy carries no number, and a different text under the same key goes to -2. The
    // third plant equals a copy that is already kept, so no -3 appears.
    EXPECT_EQ(RawString("PlayerData:BottomBar:UnlockedButtons.damaged"), "first damage");
    EXPECT_EQ(RawString("PlayerData:BottomBar:UnlockedButtons.damaged-2"), "second damage");
    EXPECT_FALSE(Has("PlayerData:BottomBar:UnlockedButtons.damaged-3"));
}

// ---- talent cards ----

TEST_F(PlayerDataTest, ATalentLevelNeverDecreasesAndIdsMatchExactly) {
    // The second call asks for a lower level than the one owned and changes nothing, so the stored
    // text still says 3.
    PlayerData::TalentCards::SetTalentCardId("Rare_Damage", 3);
    PlayerData::TalentCards::SetTalentCardId("Rare_Damage", 1);
    EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel("Rare_Damage"), 3);
    EXPECT_EQ(RawString("PlayerData:UnlockedUnlockedTalentCardData"),
              R"({"list":[{"talentCardId":"Rare_Damage","level":3}]})");

    PlayerData::TalentCards::SetTalentCardId("Rare_Damage", 4);
    PlayerData::TalentCards::SetTalentCardId("Common_Crit", 0);
    EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel("Rare_Damage"), 4);
    // Level 0 is an owned card at its first level, while an id that is not owned gives -1. Code
    // that tests for a level above 0 would miss a card that has just been drawn.
    EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel("Common_Crit"), 0);
    EXPECT_TRUE(PlayerData::TalentCards::IsTalentCardUnlocked("Common_Crit"));

    // Ids are compared as exact text, so a different case, a trailing space or an empty id finds
    // nothing.
    for (const char* other : {"rare_damage", "Rare_Damage ", "", "Epic_Crit"}) {
        EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel(other), -1) << '"' << other << '"';
        EXPECT_FALSE(PlayerData::TalentCards::IsTalentCardUnlocked(other)) << '"' << other << '"';
    }
    // First drawn first.
    const auto& cards = PlayerData::TalentCards::unlockedTalentCards.value();
    // Raising Rare_Damage from 3 to 4 changed its entry in place, so there are two entries and not
    // three, and it keeps its position ahead of Common_Crit.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].talentCardId, "Rare_Damage");
    EXPECT_EQ(cards[1].talentCardId, "Common_Crit");
}

TEST_F(PlayerDataTest, TheFirstOfTwoCopiesOfAnIdIsTheOneThatCounts) {
    // SetTalentCardId updates an id that is already in the list, so a list with two copies has to
    // be planted as raw text.
    store().SetString(
        "PlayerData:UnlockedUnlockedTalentCardData",
        R"({"list":[{"talentCardId":"Epic_Crit","level":1},{"talentCardId":"Epic_Crit","level":5}]})");
    EXPECT_EQ(PlayerData::TalentCards::GetTalentCardLevel("Epic_Crit"), 1);
    // The new level is compared with the first copy alone. 2 is above its 1 and is stored there,
    // although the second copy stands at 5, and that copy is left as it was.
    PlayerData::TalentCards::SetTalentCardId("Epic_Crit", 2);
    EXPECT_EQ(RawString("PlayerData:UnlockedUnlockedTalentCardData"),
              R"({"list":[{"talentCardId":"Epic_Crit","level":2},{"talentCardId":"Epic_Crit","level":5}]})");
}

// ---- the developer reset ----

TEST(PlayerDataDeveloperReset, ClearsTheStoreAndTheWorldsFolder) {
    meta_testing::TempFolder folder;
    engine::RuntimeOptions options;
    options.preferencesDir = folder.path().string();
    engine::Runtime runtime(options);
    // A folder with another one inside, so the reset has to remove the whole tree and not just an
    // empty directory.
    std::filesystem::create_directories(folder.path() / "Worlds" / "w1");
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 50);
    // This key lies outside the PlayerData prefix, so its removal shows that the reset empties the
    // whole store and not just the catalogue's keys.
    runtime.preferences().SetInt("Tutorial1_Completed", 1);

    // Called while the runtime still has the store open. The contents go, but the store's file is
    // still there afterwards, and the 800 coins cached by the change above have to give way to the
    // default 750.
    game::PlayerDataUtil::DeveloperReset(folder.path());
    EXPECT_FALSE(runtime.preferences().HasKey("Tutorial1_Completed"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Worlds"));
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 750);
    EXPECT_TRUE(std::filesystem::exists(runtime.preferences().filePath()));
}

}  // namespace
