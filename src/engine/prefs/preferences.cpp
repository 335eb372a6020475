/*
 * Keeps typed key-value settings in memory and mirrors them to an SQLite file, so the getters
 * never touch the disk. The constructor locks the folder, opens the file, checks or creates its
 * tables and loads the readable rows into cache_; if that fails the object still works, from
 * memory or with the values of a read-only file. A set or delete changes cache_ and, while db_ is
 * open, the file too. Keys whose write failed wait in pending_ for the next set or flush. The
 * destructor flushes, closes the database and then gives up the lock.
 */
#include "engine/prefs/preferences.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The longest a write waits for a file another program holds: a frame is 16 ms.
constexpr int kBusyTimeoutMs = 4;

// The file format. Raise it with a migration in MigrationFrom when the tables change.
constexpr int kSchemaVersion = 1;

// Stored in the `kind` column; fixed forever, independent of the Value variant's order.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// The transaction makes creation all or nothing: a crash inside it leaves a file without tables,
// which the next run fills. The literal version has to equal kSchemaVersion, because a file
// created here does not pass through the migration loop in the same opening.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE schema_version(version INTEGER NOT NULL);"
    "INSERT INTO schema_version(version) VALUES (1);"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
    "COMMIT;";

// SQL that brings a store from `version` to version + 1; null when there is no such step.
const char* MigrationFrom(int version) {
    // A step must hold its own transaction and raise the number in schema_version itself, since
    // the caller only executes the text and rolls back if it fails.
    switch (version) {
        default:
            return nullptr;
    }
}

// The cases follow the order of the alternatives in Value, with Unreadable last.
const char* TypeName(size_t variantIndex) {
    switch (variantIndex) {
        case 0:
            return "an int";
        case 1:
            return "a float";
        case 2:
            return "a string";
        default:
            return "an unreadable entry";
    }
}

// If the alternatives of Value are reordered, this switch has to change and the stored numbers
// must not. Unreadable would come out as a string, but the setters that feed Write make only the
// other three.
int StoredKindOf(size_t variantIndex) {
    switch (variantIndex) {
        case 0:
            return kKindInt;
        case 1:
            return kKindFloat;
        default:
            return kKindString;
    }
}

// The connection's message describes its latest call, so this must run before another SQLite call
// replaces it. Without a handle only the general text for rc is left.
std::string Describe(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (SQLite error {})", message, rc);
}

}  // namespace

void Preferences::StatementDeleter::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}
void Preferences::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

// Ends in one of three states. With the file open for writing, db_ and filePath_ are set. With a
// file that can only be read, cache_ holds its values, readOnly_ is set and db_ is null. Otherwise
// the object starts empty and what is set lasts only as long as it does. The writing methods test
// db_, which covers the last two states.
Preferences::Preferences(std::string folder, Access access) : access_(access) {
    if (folder.empty()) return;  // in memory by request

    std::error_code ec;
    const fs::path dir(folder);
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        Log::Error("Preferences folder '{}' cannot be created ({}); preferences stay in memory for this run",
                   folder, ec ? ec.message() : "not a directory");
        return;
    }
    const std::string path = (dir / kFileName).string();
    // Asked for before the database is touched, so a second copy of the game stops here and cannot
    // rename or write a file in use.
    if (!TakeFolderLock(folder)) return;
    filePath_ = path;  // named in the lines logged while opening
    std::string error;
    OpenResult result = Open(path, error);
    if (result == OpenResult::Damaged) {
        Log::Error("Preferences file '{}' is damaged: {}", path, error);
        // Open has closed the database by now; a connection still open would go on using the
        // renamed file.
        if (!KeepDamagedFile(path)) {
            Log::Error("Preferences file '{}' is left untouched; preferences stay in memory for this run",
                       path);
            filePath_.clear();
            return;
        }
        // The path is free now, so this creates a new file. A second failure of any kind falls
        // through to the read-only attempt and then to memory only.
        result = Open(path, error);
        if (result == OpenResult::Ok) Log::Warning("Started a fresh preferences file '{}'", path);
    }
    if (result != OpenResult::Ok && OpenReadOnly(path)) {
        Log::Error(
            "Preferences file '{}' can be read but not written ({}): progress cannot be saved this run", path,
            error);
        filePath_.clear();
        return;
    }
    if (result != OpenResult::Ok) {
        Log::Error("Preferences file '{}' cannot be opened: {}; preferences stay in memory for this run",
                   path, error);
        filePath_.clear();
    }
}

Preferences::~Preferences() {
    // Flush needs the open database, and the lock goes last so that another copy cannot open the
    // file while this one is still closing it.
    Flush();
    Close();
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

bool Preferences::TakeFolderLock(const std::string& folder) {
    const std::string lockPath = (fs::path(folder) / "preferences.lock").string();
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, which could
    // hold the lock after the game has ended.
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that takes no new file cannot be written either: the read-only path serves it.
    if (lockFd_ < 0) return true;
    // LOCK_NB makes a held lock fail at once instead of waiting for the other copy to quit. On
    // success the descriptor stays open, because closing it gives up the lock.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(lockFd_);
    lockFd_ = -1;
    heldElsewhere_ = true;
    Log::Error("Preferences folder '{}' is in use by another copy of the game; its file is left alone",
               folder);
    return false;
}

bool Preferences::OpenReadOnly(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    // A plain read first, so a side log left by a crash is read too; a folder too locked down for
    // SQLite's shared-memory file is then read as an unchanging file.
    const std::string immutable = "file:" + path + "?immutable=1";
    for (const std::string& name : {path, immutable}) {
        sqlite3* raw = nullptr;
        // Only the second name needs SQLITE_OPEN_URI; without it SQLite would take the file:
        // prefix and the query as part of a file name.
        const int flags = SQLITE_OPEN_READONLY | (name == path ? 0 : SQLITE_OPEN_URI);
        const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
        db_.reset(raw);
        std::string error;
        bool loaded = false;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
            // PrepareSchema is left out because it may create tables, migrate and switch the
            // journal mode, all of which write. LoadAll by itself fails if the prefs table or one
            // of its columns is missing.
            loaded = LoadAll(error) == OpenResult::Ok;
        }
        // Only the values are kept: the file itself is never touched again this run.
        Close();
        if (loaded) {
            readOnly_ = true;
            return true;
        }
        // A read that broke off midway leaves rows behind, which must not pass for the contents of
        // the file.
        cache_.clear();
    }
    return false;
}

std::string Preferences::DefaultFolder() {
    std::unique_ptr<char, decltype(&SDL_free)> path(SDL_GetPrefPath("Garrivon", "Garrivon"), &SDL_free);
    if (!path) {
        Log::Error("The platform gives no per-user preferences folder: {}", SDL_GetError());
        // Given to the constructor, an empty folder means preferences in memory only.
        return {};
    }
    return std::string(path.get());
}

// Leaves db_ open only when it returns Ok; otherwise the connection is closed and error says why.
// Unavailable leaves the file in place, while Damaged sends the constructor to KeepDamagedFile.
Preferences::OpenResult Preferences::Open(const std::string& path, std::string& error) {
    Close();
    sqlite3* raw = nullptr;
    const int flags =
        access_ == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    db_.reset(raw);  // a failed open still hands back a handle that must be closed
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before Close frees it.
        error = Describe(raw, rc);
        Close();
        return OpenResult::Unavailable;
    }
    // SQLite quietly opens a file it may not write for reading only; every write would then fail.
    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        // Access::ReadOnly also ends here, as its connection is read-only by request. The
        // constructor then goes on to OpenReadOnly, and the schema work and the moving aside of a
        // damaged file are not reached.
        error = "the file is read-only";
        Close();
        return OpenResult::Unavailable;
    }
    // From here on result codes carry detail above the low byte, which is why MeansDamaged masks
    // them.
    sqlite3_extended_result_codes(db_.get(), 1);
    // Until the file proves to be ours, closing must not fold SQLite's side log into it: a damaged
    // file is kept aside exactly as it was found.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another program may hold the file for a moment; a frame never waits longer than this.
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);

    // LoadAll queries the prefs table, so the schema has to be created or checked first.
    OpenResult result = PrepareSchema(error);
    if (result == OpenResult::Ok) result = LoadAll(error);
    if (result != OpenResult::Ok) {
        Close();
        cache_.clear();
        return result;
    }
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

namespace {

// Whether a failure while reading the file means the file itself is bad (as opposed to the disk,
// the folder's permissions or a lock, which a later run may not meet). Only these lead to moving
// the file aside, so an unknown failure leaves the player's file alone.
bool MeansDamaged(int rc) {
    // The low byte of an extended code is the primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT. SQLITE_BUSY and SQLITE_IOERR take the default, so a locked file
    // or a disk error does not get the file moved.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // our fixed SQL failing: tables or columns are not ours
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Checks integrity, lists the tables, creates or migrates them, sets the journal mode and last
// prepares the two statements that Write and DeleteKey reuse. An early return leaves the cleanup
// to Open. The reading statements are finalized with their blocks, so none is still running when
// tables are created or the journal mode changes.
Preferences::OpenResult Preferences::PrepareSchema(std::string& error) {
    sqlite3* db = db_.get();
    auto fail = [&](int rc) {
        error = Describe(db, rc);
        return MeansDamaged(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    // Reads every page, so a truncated or scribbled file is caught now rather than on some later read.
    {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
        // Takes ownership before rc is looked at, so each return below finalizes the statement.
        Statement check(raw);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(raw);
        if (rc != SQLITE_ROW) return fail(rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string verdict = text ? text : "";
        if (verdict != "ok") {
            error = fmt::format("integrity check failed: {}", verdict);
            return OpenResult::Damaged;
        }
    }

    std::set<std::string> tables;
    {
        sqlite3_stmt* raw = nullptr;
        // The backslash makes the underscore literal. Unescaped it would match any character, and
        // a foreign table named sqliteX would be hidden along with SQLite's own.
        int rc = sqlite3_prepare_v2(
            db,
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
            -1, &raw, nullptr);
        Statement list(raw);
        if (rc != SQLITE_OK) return fail(rc);
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            tables.insert(name ? name : "");
        }
        // The loop ends on any code but a row, so an error must be told apart from the normal end:
        // a list cut short could make a file look empty and get new tables created in it.
        if (rc != SQLITE_DONE) return fail(rc);
    }

    // A file without tables, such as one just made by opening it, gets the schema. One that has
    // tables but no schema_version is taken for another program's database.
    if (!tables.contains("schema_version")) {
        if (!tables.empty()) {
            error = fmt::format("not a preferences database (it holds a table '{}')", *tables.begin());
            return OpenResult::Damaged;
        }
        char* message = nullptr;
        const int rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message);
        if (message) sqlite3_free(message);
        if (rc != SQLITE_OK) {
            // Described before the rollback, which would replace the connection's message. If
            // BEGIN itself failed there is nothing to roll back, and the result of ROLLBACK is
            // ignored.
            OpenResult r = fail(rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return r;
        }
    } else {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT version FROM schema_version", -1, &raw, nullptr);
        Statement read(raw);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(raw);
        if (rc != SQLITE_ROW) {
            // SQLITE_DONE means that the table is there but holds no row; other codes are read
            // errors.
            if (rc != SQLITE_DONE) return fail(rc);
            error = "the schema version is missing";
            return OpenResult::Damaged;
        }
        if (sqlite3_column_type(raw, 0) != SQLITE_INTEGER) {
            error = "the schema version is not a number";
            return OpenResult::Damaged;
        }
        const sqlite3_int64 version = sqlite3_column_int64(raw, 0);
        // Only one row was fetched, so the statement is still reading; finalizing it lets the
        // migrations change the tables.
        read.reset();
        if (version > kSchemaVersion) {
            error =
                fmt::format("schema version {} is newer than this build reads ({})", version, kSchemaVersion);
            return OpenResult::Damaged;
        }
        // A file at version 1 skips the loop while kSchemaVersion is 1. One at 0 fails on the
        // first pass, as steps start from version 1; the same test keeps a large negative number
        // from being narrowed to int.
        for (sqlite3_int64 v = version; v < kSchemaVersion; ++v) {
            const char* step = v >= 1 ? MigrationFrom(static_cast<int>(v)) : nullptr;
            if (!step) {
                error = fmt::format("no migration from schema version {}", v);
                return OpenResult::Damaged;
            }
            if (const int mrc = sqlite3_exec(db, step, nullptr, nullptr, nullptr); mrc != SQLITE_OK) {
                OpenResult r = fail(mrc);
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return r;
            }
            Log::Info("Preferences file migrated from schema version {} to {}", v, v + 1);
        }
    }

    // Each commit then reaches the operating system at once (a crash of the game loses nothing)
    // without an fsync per write, which would stall a frame; Flush() forces the disk.
    char* message = nullptr;
    int rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr,
                          &message);
    if (message) sqlite3_free(message);
    if (rc != SQLITE_OK) return fail(rc);

    sqlite3_stmt* raw = nullptr;
    // Preparing this also checks the table: if prefs lacks one of these columns it fails with
    // SQLITE_ERROR, and the file counts as damaged.
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &raw, nullptr);
    upsert_.reset(raw);
    if (rc != SQLITE_OK) return fail(rc);
    raw = nullptr;
    rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &raw, nullptr);
    erase_.reset(raw);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

// A row of unexpected shape is skipped or kept as Unreadable and does not fail the load; an SQLite
// error does. Rows read before the error stay in cache_, and the callers clear them.
Preferences::OpenResult Preferences::LoadAll(std::string& error) {
    sqlite3* db = db_.get();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
    Statement select(raw);
    auto fail = [&](int code) {
        error = Describe(db, code);
        return MeansDamaged(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);

    cache_.clear();
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // Keys and strings are read with their byte length, so a zero byte inside them survives.
        // SQLite gives a null pointer for a blob of length 0, hence the empty literal.
        const auto* keyText = static_cast<const char*>(sqlite3_column_blob(raw, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
        const sqlite3_int64 kind = sqlite3_column_int64(raw, 1);
        const int type = sqlite3_column_type(raw, 2);
        // A row this build cannot read is skipped, not dropped: it stays in the file until the key is set.
        auto skip = [&](const char* why) {
            Log::Warning("Preferences file '{}': entry '{}' is skipped ({})", filePath_, key, why);
        };
        if (kind == kKindInt) {
            if (type != SQLITE_INTEGER) {
                skip("an int entry without an integer value");
                continue;
            }
            const sqlite3_int64 v = sqlite3_column_int64(raw, 2);
            if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) {
                // Clamped or wrapped, it would be written back as a different number.
                Log::Warning("Preferences entry '{}' holds {}, beyond the int range; it is not read", key, v);
                // Unreadable keeps the number as text for StoredText, while the typed getters
                // return their default. 3000000000, for example, is above the int maximum of
                // 2147483647.
                cache_.insert_or_assign(std::move(key), Value(Unreadable{std::to_string(v)}));
                continue;
            }
            cache_.insert_or_assign(std::move(key), Value(static_cast<int>(v)));
        } else if (kind == kKindFloat) {
            // SQLite keeps NaN as NULL.
            if (type == SQLITE_NULL) {
                cache_.insert_or_assign(std::move(key), Value(std::numeric_limits<float>::quiet_NaN()));
            } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                const double d = sqlite3_column_double(raw, 2);
                // The finite test lets a stored infinity through as a float infinity, while 1e39,
                // above the float maximum of about 3.4e38, becomes Unreadable.
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                    Log::Warning("Preferences entry '{}' holds {}, beyond the float range; it is not read",
                                 key, d);
                    cache_.insert_or_assign(std::move(key), Value(Unreadable{fmt::format("{}", d)}));
                    continue;
                }
                cache_.insert_or_assign(std::move(key), Value(static_cast<float>(d)));
            } else {
                skip("a float entry without a number");
            }
        } else if (kind == kKindString) {
            if (type != SQLITE_TEXT && type != SQLITE_BLOB) {
                skip("a string entry without text");
                continue;
            }
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(raw, 2));
            cache_.insert_or_assign(
                std::move(key),
                Value(std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(raw, 2)))));
        } else {
            skip("unknown kind");
        }
    }
    if (rc != SQLITE_DONE) return fail(rc);
    return OpenResult::Ok;
}

// Renames the file and its side files to the first free number: if damaged-1 is taken, the new
// name ends in damaged-2. The database must be closed before this call.
bool Preferences::KeepDamagedFile(const std::string& path) {
    std::error_code ec;
    std::string backup;
    for (int n = 1;; ++n) {
        backup = fmt::format("{}.damaged-{}", path, n);
        // A backup's side files count too, so no set of old files is ever mixed with a new one.
        if (!fs::exists(backup, ec) && !fs::exists(backup + "-wal", ec) && !fs::exists(backup + "-shm", ec) &&
            !fs::exists(backup + "-journal", ec))
            break;
    }
    fs::rename(path, backup, ec);
    if (ec) {
        Log::Error("Damaged preferences file '{}' cannot be kept aside as '{}': {}", path, backup,
                   ec.message());
        return false;
    }
    // SQLite's side files belong to the damaged file: left in place, a fresh store would replay them.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        if (!fs::exists(path + side, ec)) continue;
        fs::rename(path + side, backup + side, ec);
        if (ec) {
            Log::Error("Preferences side file '{}' cannot be kept aside: {}", path + side, ec.message());
            return false;
        }
    }
    Log::Error("Damaged preferences file '{}' is kept as '{}'", path, backup);
    return true;
}

// The statements go before their connection, because sqlite3_close_v2 puts off the real closing
// while one is left. With nothing open this does nothing, which Open relies on at its start.
void Preferences::Close() {
    upsert_.reset();
    erase_.reset();
    db_.reset();
}

// Types are not converted: an int 5 read through GetFloat gives the default, not 5.0. The warning
// comes once for a key, so a read repeated in each frame does not flood the log. No getter asks
// for the index of Unreadable, so such entries give the default too.
const Preferences::Value* Preferences::Find(std::string_view key, int wantedIndex,
                                            const char* wantedType) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return nullptr;
    if (static_cast<int>(it->second.index()) != wantedIndex) {
        if (!mismatchWarned_.contains(key)) {
            mismatchWarned_.emplace(key);
            Log::Warning("Preference '{}' holds {} but is read as {}; the default is returned", key,
                         TypeName(it->second.index()), wantedType);
        }
        return nullptr;
    }
    return &it->second;
}

// The index passed to Find must be that of the type given to std::get, which throws on a mismatch.
int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key, 0, "an int");
    return v ? std::get<int>(*v) : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key, 1, "a float");
    return v ? std::get<float>(*v) : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key, 2, "a string");
    return v ? std::get<std::string>(*v) : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
    Store(key, Value(value));
}
void Preferences::SetFloat(std::string_view key, float value) {
    Store(key, Value(value));
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Store(key, Value(std::string(value)));
}

void Preferences::Store(std::string_view key, Value value) {
    if (key.empty()) {
        Log::Error("Preferences: a value cannot be stored under an empty key");
        return;
    }
    // Held writes go first. If this key is among them, its old value may reach the file just
    // before the new one replaces it.
    RetryPending();
    Write(key, value);
    // Kept even when the write failed, so this run still sees what the game set.
    auto it = cache_.find(key);
    if (it != cache_.end())
        it->second = std::move(value);
    else
        cache_.emplace(std::string(key), std::move(value));
}

void Preferences::Write(std::string_view key, const Value& value) {
    if (!db_) return;
    sqlite3_stmt* s = upsert_.get();
    sqlite3_reset(s);
    // SQLITE_STATIC means that SQLite makes no copy, so key and value must stay alive until the
    // step is done; clearing the bindings afterwards drops the pointers.
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(s, 2, StoredKindOf(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        // emplace gives false for a key already waiting, so only its first failure is logged. Just
        // the key is kept, since RetryPending takes the newest value from cache_.
        if (pending_.emplace(key).second)
            ReportWriteError(fmt::format("set '{}' (kept, retried later)", key));
        return;
    }
    pending_.erase(std::string(key));
}

void Preferences::RetryPending() {
    if (!db_ || pending_.empty()) return;
    // Write erases from pending_ when it succeeds, so the loop walks a copy.
    const std::vector<std::string> keys(pending_.begin(), pending_.end());
    for (const std::string& key : keys) {
        const auto it = cache_.find(key);
        // The key was deleted after its write had failed, so nothing is left to write.
        if (it == cache_.end()) {
            pending_.erase(key);
            continue;
        }
        Write(key, it->second);
        // Stopping at the first failure bounds the delay: with three keys waiting on a locked
        // file, one busy timeout is spent here, not three.
        if (pending_.contains(key)) return;  // still held: try again later
        Log::Info("Preferences file '{}': the delayed write of '{}' went through", filePath_, key);
    }
}

// True also for an Unreadable entry, for which the getters return the default. A row that LoadAll
// skipped is not in cache_ and counts as absent.
bool Preferences::HasKey(std::string_view key) const {
    return cache_.find(key) != cache_.end();
}

std::optional<Preferences::Kind> Preferences::KindOf(std::string_view key) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    switch (it->second.index()) {
        case 0:
            return Kind::Int;
        case 1:
            return Kind::Float;
        case 2:
            return Kind::String;
        default:
            return Kind::Unreadable;
    }
}

std::optional<std::string> Preferences::StoredText(std::string_view key) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    // The last branch serves Unreadable and returns the text saved by LoadAll, so the number in
    // the file can be shown although it fits no type here.
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<V, float>)
                return fmt::format("{}", v);
            else if constexpr (std::is_same_v<V, std::string>)
                return v;
            else
                return v.stored;
        },
        it->second);
}

void Preferences::DeleteKey(std::string_view key) {
    const auto it = cache_.find(key);
    // A row that LoadAll skipped ends here and stays in the file, whereas DeleteAll removes such
    // rows as well.
    if (it == cache_.end()) return;
    cache_.erase(it);
    if (!db_) return;
    sqlite3_stmt* s = erase_.get();
    sqlite3_reset(s);
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) ReportWriteError(fmt::format("delete '{}'", key));
}

void Preferences::DeleteAll() {
    // pending_ needs no clearing: the next RetryPending finds its keys gone from cache_ and drops
    // them.
    cache_.clear();
    if (db_) Exec("DELETE FROM prefs", "delete every key");
}

void Preferences::Flush() {
    if (!db_) return;
    // Held writes go first, so that they are in the log before it is copied.
    RetryPending();
    int walFrames = 0;
    int checkpointed = 0;
    // Copies the log into the main file, syncs it and cuts the log to zero length. If another
    // connection is in the way this fails after the busy timeout, and the committed data stays in
    // the log.
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &walFrames, &checkpointed);
    if (rc != SQLITE_OK) ReportWriteError("flush");
}

// The caller must have tested db_, which is used here without a check.
bool Preferences::Exec(const char* sql, std::string_view what) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    ReportWriteError(what);
    return false;
}

// Code and text come from the connection, so no other statement may run on it between the failure
// and this call.
void Preferences::ReportWriteError(std::string_view what) {
    Log::Error("Preferences file '{}': could not {}: {}", filePath_, what,
               Describe(db_.get(), sqlite3_extended_errcode(db_.get())));
}

}  // namespace engine
