#pragma once
// The preferences store: int, float and string values by key, kept in one SQLite file.
//
// Keys share one namespace: a key holds one value of one type at a time, and reading it as another
// type gives the caller's default (with one warning per key). Every Set and Delete is committed to
// the database at once, so the game being killed right after it loses nothing; Flush() also forces
// the file to the disk itself, against a power loss. Reads are served from an in-memory copy of the
// whole store and never touch SQLite.
//
// A store file that is not a readable preferences database (garbage, truncated, someone else's
// tables, or a schema newer than this build knows) is kept aside untouched, with its SQLite side
// files, as "preferences.db.damaged-N" (N never reuses an existing backup), and a fresh store is
// started. When no file can be used at all (the folder cannot be created, the file is locked or
// unwritable, the backup cannot be made), the store lives in memory for this run and the file is
// left alone. Each of these is logged as an error naming the file and the cause.
//
// One game per folder: the store holds an advisory lock on "preferences.lock" beside the file
// while it lives. A store that finds the lock taken by another process opens nothing and touches
// nothing (heldElsewhere()), so the game can refuse to start. A store file that can be read but
// not written (a read-only file or folder) is read into memory and never touched (readOnly()):
// the player plays with its values, and progress is not saved. A write the file refuses for a
// moment (another program holding it) waits a few milliseconds at most, stays in memory and is
// retried with the next write or flush; it is reported, never dropped silently.
//
// Single-threaded: call from the game thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
public:
    static constexpr const char* kFileName = "preferences.db";

    // How the file is opened. ReadOnly opens it as a file this process may not write (what a
    // read-only file or folder gives), so that case can be met even by a user allowed to write.
    enum class Access { ReadWrite, ReadOnly };

    // `folder` empty: an in-memory store that nothing persists (tests, headless runs).
    // Otherwise the database is `folder`/preferences.db; the folder is created when missing.
    explicit Preferences(std::string folder, Access access = Access::ReadWrite);
    ~Preferences();  // flushes
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The per-user folder the game keeps its preferences in (created by SDL when missing), ending in
    // a path separator; empty, with an error logged, when the platform gives none.
    static std::string DefaultFolder();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Replaces whatever the key held, whatever its type. An empty key is refused with an error.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;

    // What a key holds. Unreadable: a row this build cannot take as its kind without changing it
    // (an int beyond the int range, a float beyond the float range); every typed read of it gives
    // the default, and it stays in the file until the key is set.
    enum class Kind { Int, Float, String, Unreadable };
    std::optional<Kind> KindOf(std::string_view key) const;
    // The entry as text whatever its kind (a number printed, an unreadable row as it was stored),
    // so a caller can keep a copy of an entry it cannot use; nullopt when the key is absent.
    std::optional<std::string> StoredText(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Makes sure every write so far is in the database file itself, on disk. No-op in memory.
    void Flush();

    // True when values reach a file; false for the in-memory store (asked for or fallen back to).
    bool persistent() const { return static_cast<bool>(db_); }
    // Another process holds this folder's lock: nothing was opened or read.
    bool heldElsewhere() const { return heldElsewhere_; }
    // The file's values were read but the file cannot be written: nothing this run sets is saved.
    bool readOnly() const { return readOnly_; }
    // Keys whose last write did not reach the file yet (retried with the next write or flush).
    std::size_t pendingWrites() const { return pending_.size(); }
    // Unique per store made in this process (an address may be reused), for caches kept beside it.
    const unsigned long long serial = [] {
        static unsigned long long last = 0;
        return ++last;
    }();
    // The database file in use; empty for the in-memory store.
    const std::string& filePath() const { return filePath_; }

private:
    struct Unreadable {
        std::string stored;
    };
    using Value = std::variant<int, float, std::string, Unreadable>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    enum class OpenResult { Ok, Damaged, Unavailable };

    OpenResult Open(const std::string& path, std::string& error);
    OpenResult PrepareSchema(std::string& error);
    OpenResult LoadAll(std::string& error);
    bool KeepDamagedFile(const std::string& path);
    void Close();

    const Value* Find(std::string_view key, int wantedIndex, const char* wantedType) const;
    void Store(std::string_view key, Value value);
    void Write(std::string_view key, const Value& value);
    bool Exec(const char* sql, std::string_view what);
    void ReportWriteError(std::string_view what);
    bool TakeFolderLock(const std::string& folder);
    bool OpenReadOnly(const std::string& path);
    void RetryPending();

    std::string filePath_;
    Access access_;
    int lockFd_ = -1;
    bool heldElsewhere_ = false;
    bool readOnly_ = false;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> pending_;
    std::unique_ptr<sqlite3, DatabaseCloser> db_;  // null for the in-memory store
    Statement upsert_;
    Statement erase_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> cache_;
    // Keys already warned about for a type mismatch, so a hot read does not flood the log.
    mutable std::unordered_set<std::string, KeyHash, std::equal_to<>> mismatchWarned_;
};

}  // namespace engine
