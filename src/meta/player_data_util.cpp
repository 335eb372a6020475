/*
 * Maps typed player values onto prefixed entries of the preferences store and sets aside entries
 * whose kind does not match. A read fetches the store and builds the key, then lets
 * SetAsideIfNotKind compare kinds; on a mismatch the stored text goes through KeepDamaged, the
 * result through ReportDamaged, and the caller gets its default. Writes do no kind check, so they
 * simply replace whatever the key held. The class keeps no state: the store is looked up again on
 * each call.
 */
#include "meta/player_data_util.h"

#include <system_error>

#include "engine/runtime.h"

namespace game {

namespace {

// A damaged entry is backed up at most this many times; past that the newest damage is only logged.
constexpr int kMaxBackups = 50;

}  // namespace

std::string PlayerDataUtil::Key(std::string_view id) {
    std::string key(kKeyPrefix);
    key.append(id);
    return key;
}

// Quiet on purpose: the backup helpers run inside reads that have already called Store(), so a
// missing Runtime is logged once and not again for each helper.
engine::Preferences* PlayerDataUtil::StoreIfAny() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current().preferences() : nullptr;
}

engine::Preferences* PlayerDataUtil::Store() {
    engine::Preferences* store = StoreIfAny();
    if (!store) engine::Log::Error("No runtime exists: the player data store cannot be reached");
    return store;
}

bool PlayerDataUtil::GetBool(std::string_view id, bool defaultValue) {
    engine::Preferences* store = Store();
    // HasKey is asked first because the read below falls back to 0, which would turn an absent key
    // into false even when the default is true.
    const std::string key = Key(id);
    if (!store || !store->HasKey(key) || SetAsideIfNotKind(key, engine::Preferences::Kind::Int))
        return defaultValue;
    return store->GetInt(key, 0) == 1;
}

void PlayerDataUtil::SetBool(std::string_view id, bool value) {
    SetInt(id, value ? 1 : 0);
}

int PlayerDataUtil::GetInt(std::string_view id, int defaultValue) {
    engine::Preferences* store = Store();
    const std::string key = Key(id);
    // An absent key passes this check, since it has no kind to mismatch; the store's own fallback
    // then supplies the default.
    if (!store || SetAsideIfNotKind(key, engine::Preferences::Kind::Int)) return defaultValue;
    return store->GetInt(key, defaultValue);
}

void PlayerDataUtil::SetInt(std::string_view id, int value) {
    if (engine::Preferences* store = Store()) store->SetInt(Key(id), value);
}

float PlayerDataUtil::GetFloat(std::string_view id, float defaultValue) {
    engine::Preferences* store = Store();
    const std::string key = Key(id);
    // Kinds are not converted: an int stored under a float id counts as damaged and yields the
    // default.
    if (!store || SetAsideIfNotKind(key, engine::Preferences::Kind::Float)) return defaultValue;
    return store->GetFloat(key, defaultValue);
}

void PlayerDataUtil::SetFloat(std::string_view id, float value) {
    if (engine::Preferences* store = Store()) store->SetFloat(Key(id), value);
}

std::string PlayerDataUtil::GetString(std::string_view id, std::string_view defaultValue) {
    engine::Preferences* store = Store();
    const std::string key = Key(id);
    if (!store || SetAsideIfNotKind(key, engine::Preferences::Kind::String)) return std::string(defaultValue);
    return store->GetString(key, defaultValue);
}

void PlayerDataUtil::SetString(std::string_view id, std::string_view value) {
    if (engine::Preferences* store = Store()) store->SetString(Key(id), value);
}

std::string PlayerDataUtil::KeepDamaged(std::string_view storeKey, std::string_view text) {
    engine::Preferences* store = StoreIfAny();
    if (!store || text.empty()) return {};
    const std::string base = std::string(storeKey) + std::string(kDamagedSuffix);
    for (int n = 1; n <= kMaxBackups; ++n) {
        // For "PlayerData:A" the names tried are "PlayerData:A.damaged", "PlayerData:A.damaged-2"
        // and so on up to "-50". The first free name, or the first one already holding this text,
        // ends the search.
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (!store->HasKey(candidate)) {
            store->SetString(candidate, text);
            return candidate;
        }
        // The same damage seen again (the entry is re-read every start until it is rewritten).
        if (store->GetString(candidate, "") == text) return candidate;
    }
    engine::Log::Error("Too many backups of damaged player data under \"{}\": this one is not kept",
                       storeKey);
    return {};
}

bool PlayerDataUtil::SetAsideIfNotKind(std::string_view storeKey, engine::Preferences::Kind wanted) {
    engine::Preferences* store = StoreIfAny();
    const std::optional<engine::Preferences::Kind> kind = store ? store->KindOf(storeKey) : std::nullopt;
    if (!kind || *kind == wanted) return false;
    auto name = [](engine::Preferences::Kind k) {
        switch (k) {
            case engine::Preferences::Kind::Int:
                return "an int";
            case engine::Preferences::Kind::Float:
                return "a float";
            case engine::Preferences::Kind::String:
                return "text";
            default:
                return "a number this build cannot read";
        }
    };
    const std::string reason = std::string("it holds ") + name(*kind) + " where " + name(wanted) + " belongs";
    // KeepDamaged runs as an argument, so the copy is made before the log line names it. The entry
    // itself stays in place; an empty backup key makes the report leave out the part about kept
    // text.
    ReportDamaged(storeKey, reason, KeepDamaged(storeKey, store->StoredText(storeKey).value_or("")));
    return true;
}

void PlayerDataUtil::ReportDamaged(std::string_view storeKey, std::string_view reason,
                                   std::string_view backupKey) {
    if (backupKey.empty()) {
        engine::Log::Error("Damaged player data under \"{}\" ({}): using the default", storeKey, reason);
    } else {
        engine::Log::Error(
            "Damaged player data under \"{}\" ({}): using the default; the stored text is kept "
            "under \"{}\"",
            storeKey, reason, backupKey);
    }
}

void PlayerDataUtil::DeveloperReset(const std::filesystem::path& persistentDataDir) {
    if (engine::Preferences* store = Store()) {
        // The backups live in the same store, so they go too.
        store->DeleteAll();
        store->Flush();
    }
    // An empty path would make "Worlds" relative to the working directory and delete an unrelated
    // folder there.
    if (persistentDataDir.empty()) return;
    const std::filesystem::path worlds = persistentDataDir / "Worlds";
    // The error_code overloads report a file system failure through ec instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(worlds, ec)) return;
    std::filesystem::remove_all(worlds, ec);
    if (ec) engine::Log::Error("Could not delete \"{}\": {}", worlds.string(), ec.message());
}

}  // namespace game
