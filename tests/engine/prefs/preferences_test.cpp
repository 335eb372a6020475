/*
 * Exercises the Preferences key-value store through its public calls, and goes round it with raw
 * SQLite and plain file access to inspect or upset what lies on disk. The first group runs every
 * test on an in-memory store and on a file store, where Restart closes and reopens the folder so
 * that later reads come from the file. The remaining groups deal with folders on disk: locking,
 * read-only access, damage, and processes that die mid-run. Order matters: a store is closed
 * before its file is altered from outside, and a LogCapture starts before the calls whose messages
 * it must see.
 */
#include "engine/prefs/preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A folder of its own per test, removed afterwards.
class TempFolder {
public:
    // Works only while a test is running, since googletest has no current test info outside one;
    // fixture members meet this because the fixture is built per test.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side apart, and the counter keeps
        // two folders of one test apart.
        std::string name = std::string("garrivon-prefs-") + info->test_suite_name() + "-" + info->name() +
                           "-" + std::to_string(::getpid()) + "-" + std::to_string(++made_);
        // Parameterised tests have slashes in their names: "Stores/PreferencesTest" becomes
        // "Stores_PreferencesTest", which stays one folder level instead of two.
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = fs::temp_directory_path() / name;
        // An earlier process with the same id may have left a folder of this name, and the test
        // must start from an empty one.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code, a failed removal does not throw; an exception leaving a destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    static inline int made_ = 0;  // several folders in one test
    fs::path path_;
};

// A file that cannot be opened gives an empty string, just as an empty file does, so existence has
// to be checked separately where it matters.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content and creates the file if needed, but not the folder it sits in.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The generator is fully specified by the C++ standard, so a given seed yields the same bytes on
// every run and a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// Runs SQL on a database file directly, as another program (or a hand) would.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening creates the file when it is absent, which ForeignDatabase relies on. A failed ASSERT
    // leaves only this function, so the caller has to look at HasFatalFailure itself.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The text is copied before SQLite's buffer is freed, and the result is asserted only after
    // the close, because a failed ASSERT returns at once and would leave the database open.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// The int the file itself holds under `key` (-1 when none), read past the store.
int IntInFile(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    int value = -1;
    // Opened read-only so that looking at a file can neither create nor change it.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // If the table is missing the statement stays null, the step does not return a row, and
        // the result remains -1.
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a connection even when opening fails, so the close stands outside
    // the condition.
    sqlite3_close(db);
    return value;
}

using Stored = std::variant<int, float, std::string>;

// One key with its value; the alternative held by the variant decides which setter Put uses and
// which getter ExpectHolds uses.
struct Entry {
    std::string key;
    Stored value;
};

void Put(Preferences& p, const Entry& e) {
    if (const int* i = std::get_if<int>(&e.value))
        p.SetInt(e.key, *i);
    else if (const float* f = std::get_if<float>(&e.value))
        p.SetFloat(e.key, *f);
    else
        p.SetString(e.key, std::get<std::string>(e.value));
}

// Reads the entry back with its own type and checks it bit for bit (NaN included).
void ExpectHolds(const Preferences& p, const Entry& e) {
    // Names the key in any failure below, since the callers run this in loops over many entries.
    SCOPED_TRACE("key '" + e.key + "'");
    EXPECT_TRUE(p.HasKey(e.key));
    if (const int* i = std::get_if<int>(&e.value)) {
        // The default must differ from the expected value, or a read that fell back to it would
        // pass: an expected 1 is read with default 2, anything else with default 1.
        EXPECT_EQ(p.GetInt(e.key, *i == 1 ? 2 : 1), *i);
    } else if (const float* f = std::get_if<float>(&e.value)) {
        // NaN compares unequal even to itself, so it needs isnan rather than EXPECT_EQ.
        const float got = p.GetFloat(e.key, 12345.0f);
        if (std::isnan(*f))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, *f);
        // The sign is compared separately because -0.0f == 0.0f holds, so a lost minus sign would
        // otherwise go unnoticed.
        EXPECT_EQ(std::signbit(got), std::signbit(*f));
    } else {
        EXPECT_EQ(p.GetString(e.key, "<default>"), std::get<std::string>(e.value));
    }
}

// Edge values shared by many tests, built once and kept for the life of the process. Strings with
// an embedded nul are given with their length (3 and 12), because without it "key\0with nul" would
// be cut to "key". Other tests delete the entry "zero" and the first entry by design, so a change
// to those two affects them as well.
const std::vector<Entry>& SampleEntries() {
    static const std::vector<Entry> entries = {
        {"PlayerData:selectedLevelIdx", 3},
        {"zero", 0},
        {"negative", -750},
        {"int max", std::numeric_limits<int>::max()},
        {"int min", std::numeric_limits<int>::min()},
        {"EnemyHealthBoostPerWin", 1.66f},
        {"odd float", 0.7383271f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"negative zero", -0.0f},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"HeroStates", std::string(R"({"heroStates":[{"characterName":"Knight","status":2,"level":1}]})")},
        {"empty text", std::string()},
        {"unicode", std::string("H\xc3\xa9ros \xe2\x9a\x94")},
        {"embedded nul", std::string("a\0b", 3)},
        {std::string("key\0with nul", 12), 9},
    };
    return entries;
}

// Every behaviour of the store is checked on both stores: the in-memory one and the file one.
class PreferencesTest : public ::testing::TestWithParam<bool> {
protected:
    bool onFile() const { return GetParam(); }
    // The memory variant passes an empty folder name; EveryTypeRoundTrips checks through
    // persistent() that this choice has the intended effect.
    std::string folder() const { return onFile() ? dir.path().string() : std::string(); }
    std::unique_ptr<Preferences> Open() const { return std::make_unique<Preferences>(folder()); }
    // The file store as the next run of the game sees it; the in-memory store stays as it is.
    void Restart(std::unique_ptr<Preferences>& p) const {
        // Reopening an in-memory store would lose its contents, so in that variant the checks
        // after a restart simply run again on the same object.
        if (!onFile()) return;
        // The old store must be gone before the new one opens: a folder already held by a live
        // store is refused, as OneStorePerFolderTheSecondTouchesNothing shows.
        p.reset();
        p = Open();
    }

    TempFolder dir;
};

// Bool() supplies false and true, and the lambda turns them into readable names such as
// EveryTypeRoundTrips/Memory and EveryTypeRoundTrips/File.
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(PreferencesTest, EveryTypeRoundTrips) {
    LogCapture log;
    auto p = Open();
    EXPECT_EQ(p->persistent(), onFile());
    for (const Entry& e : SampleEntries()) Put(*p, e);
    // Checked once before the restart and once after it, so a failure tells whether a value was
    // lost while held or on its way through the file.
    for (const Entry& e : SampleEntries()) ExpectHolds(*p, e);
    Restart(p);
    for (const Entry& e : SampleEntries()) ExpectHolds(*p, e);
    // Extreme values such as NaN or the smallest int are ordinary data, so storing and loading
    // them must not raise complaints.
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
    EXPECT_FALSE(log.Contains("", LogLevel::Warning));
}

TEST_P(PreferencesTest, AbsentKeyGivesTheCallersDefault) {
    auto p = Open();
    EXPECT_FALSE(p->HasKey("Tutorial1_Completed"));
    // Without a default from the caller, GetInt gives 0 and, further down, GetString gives an
    // empty string.
    EXPECT_EQ(p->GetInt("Tutorial1_Completed"), 0);
    EXPECT_EQ(p->GetInt("Tutorial1_Completed", 7), 7);
    EXPECT_EQ(p->GetFloat("EnemyHealthBoostPerWin", 1.0f), 1.0f);
    EXPECT_EQ(p->GetString("HeroStates"), "");
    EXPECT_EQ(p->GetString("HeroStates", "none"), "none");
}

TEST_P(PreferencesTest, ReadingAnotherTypeGivesTheDefaultAndSettingReplacesTheType) {
    LogCapture log;
    auto p = Open();
    p->SetInt("shared", 3);
    EXPECT_EQ(p->GetFloat("shared", 1.5f), 1.5f);
    EXPECT_EQ(p->GetString("shared", "d"), "d");
    // The two mismatched reads must leave the stored int as it was.
    EXPECT_EQ(p->GetInt("shared", 0), 3);
    EXPECT_EQ(log.Count("'shared'"), 1) << "a mismatch is reported once per key, not on every read";
    // The single report describes the first mismatch, the read as a float, not the later read as a
    // string.
    EXPECT_TRUE(log.Contains("holds an int but is read as a float", LogLevel::Warning));

    // The new kind must replace the old one along with the value. Reading back after a restart
    // shows that the file does not still hold the key as an int.
    p->SetString("shared", "three");
    Restart(p);
    EXPECT_EQ(p->GetInt("shared", -1), -1);
    EXPECT_EQ(p->GetFloat("shared", -1.0f), -1.0f);
    EXPECT_EQ(p->GetString("shared"), "three");

    p->SetFloat("shared", 2.5f);
    Restart(p);
    EXPECT_EQ(p->GetFloat("shared"), 2.5f);
    EXPECT_EQ(p->GetString("shared", "gone"), "gone");
}

TEST_P(PreferencesTest, DeletedKeysStayDeleted) {
    auto p = Open();
    p->SetInt("a", 1);
    p->SetFloat("b", 2.0f);
    p->SetString("c", "3");
    // Deleted before the restart, so the checks that follow also prove that the row has left the
    // file.
    p->DeleteKey("b");
    p->DeleteKey("never set");  // harmless
    Restart(p);
    EXPECT_TRUE(p->HasKey("a"));
    EXPECT_FALSE(p->HasKey("b"));
    EXPECT_EQ(p->GetFloat("b", 9.0f), 9.0f);
    EXPECT_TRUE(p->HasKey("c"));

    p->DeleteAll();
    EXPECT_FALSE(p->HasKey("a"));
    EXPECT_FALSE(p->HasKey("c"));
    // The same absence is checked again from disk: clearing only the values in memory would bring
    // the keys back here.
    Restart(p);
    EXPECT_FALSE(p->HasKey("a"));
    EXPECT_FALSE(p->HasKey("c"));
    p->SetInt("a", 5);  // the store is still usable after clearing it
    Restart(p);
    EXPECT_EQ(p->GetInt("a"), 5);
}

TEST_P(PreferencesTest, KeysAndValuesAreDataNotSql) {
    // Quotes, semicolons, comment marks and parameter-like text such as ?1 would break or change a
    // statement assembled by pasting strings together. Each entry must come back unchanged.
    const std::vector<Entry> hostile = {
        {"it's", std::string("O'Brien said \"hi\"; bye")},
        {"'); DROP TABLE prefs; --", std::string("'); DROP TABLE prefs; --")},
        {"\"; DELETE FROM prefs WHERE 1=1; --", 42},
        {"x' OR '1'='1", 1.25f},
        {"semi;colon", std::string(";;;")},
        {"percent %s %d ?1 ?2 :name @v $v", std::string("?1 ?2 ?3")},
    };
    auto p = Open();
    p->SetInt("bystander", 7);
    for (const Entry& e : hostile) Put(*p, e);
    Restart(p);
    for (const Entry& e : hostile) ExpectHolds(*p, e);
    EXPECT_EQ(p->GetInt("bystander"), 7);
    EXPECT_FALSE(p->HasKey("x"));
    // Pasted between quotes into a DELETE, this key would turn the condition into one that is true
    // for every row; the bystander below shows that only the exact key goes.
    p->DeleteKey("x' OR '1'='1");
    Restart(p);
    EXPECT_FALSE(p->HasKey("x' OR '1'='1"));
    EXPECT_EQ(p->GetInt("bystander"), 7) << "deleting a key must not delete others";
}

TEST_P(PreferencesTest, EmptyKeyIsRefused) {
    LogCapture log;
    auto p = Open();
    // The write is reported and dropped, not stored under an empty name, so the read below gives
    // its own default of -2.
    p->SetInt("", 4);
    EXPECT_TRUE(log.Contains("empty key", LogLevel::Error));
    EXPECT_FALSE(p->HasKey(""));
    EXPECT_EQ(p->GetInt("", -2), -2);
}

// The on-disk store itself: restarts, crashes, damage and unwritable places.
class PreferencesFileTest : public ::testing::Test {
protected:
    // These two helpers spell out the file names expected of the store: the main file, and
    // numbered backups such as preferences.db.damaged-1.
    fs::path file() const { return dir.path() / "preferences.db"; }
    fs::path backup(int n) const { return dir.path() / ("preferences.db.damaged-" + std::to_string(n)); }
    TempFolder dir;
};

TEST_F(PreferencesFileTest, CreatesTheFolderAndTheFile) {
    // Neither level exists yet, so the store has to create the whole chain of folders and not just
    // the last one.
    const fs::path nested = dir.path() / "a" / "b";
    {
        Preferences p(nested.string());
        EXPECT_TRUE(p.persistent());
        EXPECT_EQ(fs::path(p.filePath()), nested / "preferences.db");
        p.SetInt("k", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(nested / "preferences.db"));
}

TEST_F(PreferencesFileTest, FlushLeavesEverythingInTheDatabaseFileItself) {
    Preferences p(dir.path().string());
    for (const Entry& e : SampleEntries()) Put(p, e);
    p.Flush();
    // Only the main file is copied: whatever still sat in SQLite's side files would be lost.
    TempFolder copy;
    // The first store stays open during the copy, so it is Flush, and not the work done on
    // closing, that must have moved the data into the main file.
    const fs::path elsewhere = copy.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(file(), elsewhere / "preferences.db");
    Preferences q(elsewhere.string());
    for (const Entry& e : SampleEntries()) ExpectHolds(q, e);
}

TEST_F(PreferencesFileTest, UnreadableRowsAreSkippedAndTheRestLoads) {
    { Preferences(dir.path().string()).SetInt("good", 1); }
    // Kind 0 marks an int row and kind 1 a float row, while 9 is no known kind. 9000000000 lies
    // beyond the int maximum of 2147483647, and 1e300 beyond the largest float, about 3.4e38. The
    // store that wrote "good" is a temporary, already closed when this runs.
    RunSql(file(),
           "INSERT INTO prefs(key, kind, value) VALUES ('text as int', 0, 'abc'), ('unknown kind', 9, 1), "
           "('huge', 0, 9000000000), ('float as text', 1, 'x'), ('huge float', 1, 1e300);");
    LogCapture log;
    Preferences p(dir.path().string());
    EXPECT_TRUE(p.persistent());
    EXPECT_EQ(p.GetInt("good"), 1);
    // Rows whose value has the wrong type or whose kind is unknown are not loaded at all, unlike
    // the out-of-range numbers below, which stay visible through KindOf and StoredText.
    EXPECT_FALSE(p.HasKey("text as int"));
    EXPECT_FALSE(p.HasKey("unknown kind"));
    EXPECT_FALSE(p.HasKey("float as text"));
    // A number beyond its kind's range is neither clamped nor wrapped: it is held as it was stored,
    // for the reader to keep aside, and every typed read gives the default.
    EXPECT_EQ(p.GetInt("huge", 5), 5);
    EXPECT_EQ(p.KindOf("huge"), Preferences::Kind::Unreadable);
    EXPECT_EQ(p.StoredText("huge"), "9000000000");
    EXPECT_EQ(p.GetFloat("huge float", 2.0f), 2.0f);
    EXPECT_EQ(p.KindOf("huge float"), Preferences::Kind::Unreadable);
    EXPECT_EQ(p.StoredText("huge float"), "1e+300");
    EXPECT_EQ(p.KindOf("good"), Preferences::Kind::Int);
    EXPECT_EQ(p.StoredText("good"), "1");
    // An absent key gives an empty result, which keeps it distinct from a key that is present but
    // Unreadable.
    EXPECT_FALSE(p.KindOf("absent"));
    EXPECT_TRUE(log.Contains("'text as int' is skipped", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'unknown kind' is skipped", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'huge' holds 9000000000, beyond the int range", LogLevel::Warning));
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
    EXPECT_FALSE(fs::exists(backup(1))) << "a readable file with odd rows is not damaged";
}

TEST_F(PreferencesFileTest, OneStorePerFolderTheSecondTouchesNothing) {
    // Stays alive for the whole test and so keeps its hold on the folder while the second store
    // tries to open it.
    Preferences first(dir.path().string());
    first.SetInt("coins", 4260);
    LogCapture log;
    Preferences second(dir.path().string());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_FALSE(second.persistent());
    EXPECT_FALSE(second.HasKey("coins"));
    second.SetInt("coins", 1);  // stays in that store's memory
    EXPECT_TRUE(log.Contains("is in use by another copy of the game", LogLevel::Error));
    EXPECT_FALSE(first.heldElsewhere());
    first.Flush();
    // Still the first store's value: the 1 set through the second store did not reach the file.
    EXPECT_EQ(IntInFile(file(), "coins"), 4260);
}

TEST_F(PreferencesFileTest, AWriteTheFileRefusesForAMomentIsKeptAndRetried) {
    Preferences p(dir.path().string());
    p.SetInt("before", 1);
    // Another program holds the file's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &other), SQLITE_OK);
    // From here until the COMMIT, no other connection can write to the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    p.SetInt("coins", 4260);
    // The new value can be read at once even though the file has not taken it yet; pendingWrites
    // counts what is still owed.
    EXPECT_EQ(p.GetInt("coins"), 4260);
    EXPECT_EQ(p.pendingWrites(), 1u);
    EXPECT_TRUE(log.Contains("could not set 'coins' (kept, retried later)", LogLevel::Error));
    // Nothing was changed in this transaction, so the COMMIT only releases the lock.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    p.SetInt("after", 2);  // the held write goes through with the next one
    EXPECT_EQ(p.pendingWrites(), 0u);
    p.Flush();
    EXPECT_EQ(IntInFile(file(), "coins"), 4260);
    EXPECT_EQ(IntInFile(file(), "after"), 2);
}

TEST_F(PreferencesFileTest, AFileThatCannotBeWrittenIsPlayedFromAndNeverTouched) {
    {
        Preferences seed(dir.path().string());
        for (const Entry& e : SampleEntries()) Put(seed, e);
        seed.SetInt("coins", 4260);
    }
    // Taken after the seeding store has closed, so the snapshot holds everything and nothing else
    // is left to alter the file.
    const std::string before = ReadBytes(file());
    {
        LogCapture log;
        Preferences p(dir.path().string(), Preferences::Access::ReadOnly);
        EXPECT_TRUE(p.readOnly());
        EXPECT_FALSE(p.persistent());
        EXPECT_TRUE(log.Contains("progress cannot be saved this run", LogLevel::Error));
        for (const Entry& e : SampleEntries()) ExpectHolds(p, e);
        EXPECT_EQ(p.GetInt("coins"), 4260);
        // The run goes on in memory: what it sets reads back, nothing waits for the file.
        p.SetInt("coins", 5000);
        p.SetString("new", "value");
        // Removes the key from this run's view only; the later store at the end must still find
        // it.
        p.DeleteKey(SampleEntries().front().key);
        EXPECT_EQ(p.GetInt("coins"), 5000);
        EXPECT_EQ(p.GetString("new"), "value");
        EXPECT_FALSE(p.HasKey(SampleEntries().front().key));
        EXPECT_EQ(p.pendingWrites(), 0u);
        // The hardest case for the promise that the file is untouched: even clearing everything
        // and then flushing must not reach it.
        p.DeleteAll();
        p.Flush();
    }
    EXPECT_EQ(ReadBytes(file()), before);
    EXPECT_EQ(IntInFile(file(), "coins"), 4260);
    EXPECT_FALSE(fs::exists(backup(1)));
    // A later run that may write finds every earned value where it was.
    Preferences later(dir.path().string());
    EXPECT_FALSE(later.readOnly());
    for (const Entry& e : SampleEntries()) ExpectHolds(later, e);
}

TEST_F(PreferencesFileTest, ADamagedFileThatCannotBeWrittenIsLeftWhereItIs) {
    WriteBytes(file(), RandomBytes(4096, 7));
    // The bytes are compared again at the end, because a read-only run may neither repair the file
    // nor move it aside.
    const std::string before = ReadBytes(file());
    LogCapture log;
    {
        Preferences p(dir.path().string(), Preferences::Access::ReadOnly);
        // Read-only mode means playing from values that were loaded. Nothing could be loaded here,
        // so the store counts as neither read-only nor persistent.
        EXPECT_FALSE(p.readOnly());
        EXPECT_FALSE(p.persistent());
        p.SetInt("coins", 1);
        EXPECT_EQ(p.GetInt("coins"), 1);
    }
    EXPECT_TRUE(log.Contains(file().string(), LogLevel::Error));
    EXPECT_EQ(ReadBytes(file()), before);
    EXPECT_FALSE(fs::exists(backup(1)));
}

TEST_F(PreferencesFileTest, FolderThatCannotBeCreatedFallsBackToMemory) {
    // A plain file in the middle of the path makes creating the folder fail whatever rights the
    // user running the tests has.
    WriteBytes(dir.path() / "plain file", "not a folder");
    const fs::path impossible = dir.path() / "plain file" / "prefs";
    LogCapture log;
    Preferences p(impossible.string());
    EXPECT_FALSE(p.persistent());
    // With no file behind the store there is no path to report.
    EXPECT_TRUE(p.filePath().empty());
    EXPECT_TRUE(log.Contains("plain file", LogLevel::Error));
    EXPECT_TRUE(log.Contains("in memory", LogLevel::Error));
    p.SetString("still", "works");
    EXPECT_EQ(p.GetString("still"), "works");
    p.Flush();
}

TEST_F(PreferencesFileTest, FileThatCannotBeOpenedIsLeftAloneAndTheStoreLivesInMemory) {
    fs::create_directories(file());  // a folder where the database should be
    LogCapture log;
    Preferences p(dir.path().string());
    EXPECT_FALSE(p.persistent());
    EXPECT_TRUE(log.Contains(file().string(), LogLevel::Error));
    // Being unable to open the path is handled differently from damage: whatever occupies it stays
    // in place and no backup is made.
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_FALSE(fs::exists(backup(1)));
    p.SetInt("k", 2);
    EXPECT_EQ(p.GetInt("k"), 2);
}

// How a store file can be damaged. Each is kept aside and replaced by a working fresh store.
struct Damage {
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    // Gets the folder as well as the file, because some kinds of damage begin with a genuine store
    // created in that folder.
    void (*make)(const fs::path& folder, const fs::path& file);
    const char* expectedCause;  // part of the error line
};

// Random bytes lack the header every SQLite file starts with, so the file is turned down as a
// whole.
void RandomGarbage(const fs::path&, const fs::path& file) {
    WriteBytes(file, RandomBytes(4096, 1));
}

void TruncatedStore(const fs::path& folder, const fs::path& file) {
    {
        Preferences p(folder.string());
        // 400 values of 200 characters make at least 80,000 bytes, so the file spans many pages
        // and passes the size check below. Cutting it in half keeps the valid header but loses
        // pages the header still accounts for.
        for (int i = 0; i < 400; ++i) p.SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    const std::string whole = ReadBytes(file);
    ASSERT_GT(whole.size(), 20000u);
    WriteBytes(file, whole.substr(0, whole.size() / 2));
}

// A perfectly valid SQLite file that belongs to something else; it must be recognised by its
// tables, not by its format.
void ForeignDatabase(const fs::path&, const fs::path& file) {
    RunSql(file, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES ('tune');");
}

void NewerSchema(const fs::path& folder, const fs::path& file) {
    { Preferences(folder.string()).SetInt("from the future", 1); }
    // Stands for a file written by a later release, whose layout this code cannot know; the store
    // must not go on to read its rows.
    RunSql(file, "UPDATE schema_version SET version = 99;");
}

void MissingTable(const fs::path& folder, const fs::path& file) {
    { Preferences(folder.string()).SetInt("k", 1); }
    // The version table stays behind, so a check of the version alone would not notice this
    // damage.
    RunSql(file, "DROP TABLE prefs;");
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class PreferencesDamageTest : public PreferencesFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PreferencesDamageTest, DamagedFileIsKeptAsideAndAFreshStoreStarts) {
    GetParam().make(dir.path(), file());
    // An ASSERT that fails inside a damage function returns from that function only, so the test
    // has to stop itself here.
    if (HasFatalFailure()) return;
    const std::string original = ReadBytes(file());

    LogCapture log;
    {
        Preferences p(dir.path().string());
        EXPECT_TRUE(p.persistent());
        EXPECT_TRUE(log.Contains(file().string(), LogLevel::Error));
        EXPECT_TRUE(log.Contains(GetParam().expectedCause, LogLevel::Error));
        EXPECT_TRUE(log.Contains(backup(1).string(), LogLevel::Error)) << "the player is told where it went";
        // Keys from the NewerSchema and TruncatedStore files; the fresh store must start empty and
        // not with whatever could be rescued.
        EXPECT_FALSE(p.HasKey("from the future"));
        EXPECT_FALSE(p.HasKey("key1"));
        p.SetInt("after", 11);
    }
    ASSERT_TRUE(fs::exists(backup(1)));
    // The backup must match byte for byte, so the failed attempt to open the file may not alter it
    // before it is moved.
    EXPECT_EQ(ReadBytes(backup(1)), original);
    log.Clear();
    Preferences again(dir.path().string());
    EXPECT_FALSE(log.Contains("", LogLevel::Error)) << "the fresh store opens cleanly on the next run";
    EXPECT_EQ(again.GetInt("after"), 11);
    // The second run found a sound file, so it had no reason to set another one aside.
    EXPECT_FALSE(fs::exists(backup(2)));
}

// "file is not a database", "malformed" and "no such table" are SQLite's own wording, passed
// through into the error line; the other two causes do not come from SQLite.
INSTANTIATE_TEST_SUITE_P(Kinds, PreferencesDamageTest,
                         ::testing::Values(Damage{"RandomBytes", RandomGarbage, "file is not a database"},
                                           Damage{"Truncated", TruncatedStore, "malformed"},
                                           Damage{"ForeignTables", ForeignDatabase,
                                                  "not a preferences database"},
                                           Damage{"NewerSchema", NewerSchema, "schema version 99"},
                                           Damage{"MissingTable", MissingTable, "no such table"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesFileTest, SecondDamageDoesNotOverwriteTheFirstBackup) {
    const std::string first = RandomBytes(3000, 7);
    const std::string second = RandomBytes(5000, 8);
    // Opening a store on these bytes moves them to damaged-1. The second garbage then goes to the
    // original path, with another size and seed so that the two backups cannot be confused.
    WriteBytes(file(), first);
    { Preferences p(dir.path().string()); }
    WriteBytes(file(), second);
    {
        LogCapture log;
        Preferences p(dir.path().string());
        EXPECT_TRUE(log.Contains(backup(2).string(), LogLevel::Error));
        EXPECT_TRUE(p.persistent());
    }
    EXPECT_EQ(ReadBytes(backup(1)), first);
    EXPECT_EQ(ReadBytes(backup(2)), second);
}

TEST_F(PreferencesFileTest, BackupNamesInUseBySideFilesAreSkipped) {
    // The side log of an older backup whose main file the player removed: mixing a new backup with
    // it would make that backup unreadable.
    const fs::path staleLog = dir.path() / "preferences.db.damaged-1-wal";
    WriteBytes(staleLog, "old log");
    const std::string garbage = RandomBytes(2048, 3);
    WriteBytes(file(), garbage);
    Preferences p(dir.path().string());
    EXPECT_TRUE(p.persistent());
    // Number 1 is passed over although its main file name is free, because its -wal name is taken;
    // the backup goes to number 2 instead.
    EXPECT_FALSE(fs::exists(backup(1)));
    EXPECT_EQ(ReadBytes(backup(2)), garbage);
    EXPECT_EQ(ReadBytes(staleLog), "old log");
}

// The game may be killed right after a write: what was set must be in the file already.
using PreferencesCrashDeathTest = PreferencesFileTest;

// Suites with names ending in DeathTest are run by googletest before the others.
TEST_F(PreferencesCrashDeathTest, WritesSurviveAProcessThatDiesWithoutClosingTheStore) {
    const std::string folder = dir.path().string();
    // The block runs in a child process, so its abrupt end leaves this one alive to open the same
    // folder and read what the child left behind.
    EXPECT_EXIT(
        {
            Preferences p(folder);
            for (const Entry& e : SampleEntries()) Put(p, e);
            p.DeleteKey("zero");
            std::_Exit(0);  // no destructor, no flush
        },
        ::testing::ExitedWithCode(0), "");
    Preferences p(folder);
    for (const Entry& e : SampleEntries())
        if (e.key != "zero") ExpectHolds(p, e);
    // Deletions have to be as durable as writes, so the removed key may not reappear after the
    // crash.
    EXPECT_FALSE(p.HasKey("zero"));
}

TEST_F(PreferencesCrashDeathTest, DamagedFileKeepsItsSideFilesWithIt) {
    const std::string folder = dir.path().string();
    // A process that dies leaves its latest writes in the side log only.
    EXPECT_EXIT(
        {
            Preferences p(folder);
            p.SetInt("only in the log", 1);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const fs::path wal = dir.path() / "preferences.db-wal";
    ASSERT_TRUE(fs::exists(wal));
    // Read before the next store opens, since opening is what moves the log away.
    const std::string log = ReadBytes(wal);
    ASSERT_FALSE(log.empty());
    // Only the main file is ruined. The log beside it is still intact and has to follow it into
    // the backup, or it would be left lying next to the fresh database.
    WriteBytes(file(), RandomBytes(4096, 5));

    Preferences p(dir.path().string());
    EXPECT_TRUE(p.persistent());
    EXPECT_FALSE(p.HasKey("only in the log"));
    const fs::path keptLog = dir.path() / "preferences.db.damaged-1-wal";
    ASSERT_TRUE(fs::exists(keptLog));
    EXPECT_EQ(ReadBytes(keptLog), log);
}

TEST(PreferencesDefaultFolderTest, IsTheUsersDataFolderForTheGame) {
    TempFolder home;
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_DATA_HOME", home.path().string().c_str(), 1);
    const std::string folder = Preferences::DefaultFolder();
    // Restored before the checks, so that even a failing test leaves the environment as it was for
    // those that follow; a variable that was unset is unset again.
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    // rfind with position 0 can match only at the very start, so this tests that the folder lies
    // under the given home.
    EXPECT_EQ(folder.rfind(home.path().string(), 0), 0u) << folder;
    EXPECT_NE(folder.find("Garrivon"), std::string::npos);
    // The home began empty, so the folder can exist only because DefaultFolder created it.
    EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
