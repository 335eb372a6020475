#pragma once
// PlayerDataUtil: the typed layer over the preferences store that every persistent player value
// goes through. The key given to each accessor is an id; the store key is "PlayerData:" + id.
//
// Stored forms (fixed: saves made by earlier builds must keep reading the same way):
//   bool    an int: true is 1, false is 0; on reading only a stored 1 is true
//   int     an int          float   a float          string  a string
//   object  the compact JSON text of its fields (field names as keys, declaration order, enums as
//           integers, no whitespace)
// An absent key gives the caller's default.
//
// An object type W is written and read through two functions found by argument-dependent lookup,
// declared next to W:
//   void to_json(nlohmann::ordered_json& j, const W& w);  // every field, in declaration order
//   void from_json(const nlohmann::json& j, W& w);        // throws on a malformed field
// The reader may leave a missing field at its initializer; it must throw for anything it cannot
// take (a field of the wrong type, a value out of range).
//
// An entry that cannot be read back is a damaged entry: a stored object that is not JSON or does
// not fit W (a number out of its range included), or an entry of the wrong kind (an int where an
// object or a float belongs, text where an int belongs, a number the store could not read). The
// read logs an error naming the key, yields the default for that value only, and keeps the damaged
// entry's text under a backup key (KeepDamaged) before anything can be written under the key, so
// that nothing the player earned is lost. A read never rewrites the entry itself; the next write of
// that value replaces it.
//
// Without a Runtime there is no store: reads give the default and writes are dropped, with an
// error line. Game thread only.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"

namespace game {

class PlayerDataUtil {
public:
    static constexpr std::string_view kKeyPrefix = "PlayerData:";
    // Appended to a damaged entry's key for the first backup of it; later ones add "-2", "-3", ...
    static constexpr std::string_view kDamagedSuffix = ".damaged";

    // "PlayerData:" + id.
    static std::string Key(std::string_view id);

    // The Runtime's store, or null with an error line when no Runtime exists.
    static engine::Preferences* Store();
    // The Runtime's store, or null; never logs.
    static engine::Preferences* StoreIfAny();

    static bool GetBool(std::string_view id, bool defaultValue);
    static void SetBool(std::string_view id, bool value);
    static int GetInt(std::string_view id, int defaultValue);
    static void SetInt(std::string_view id, int value);
    static float GetFloat(std::string_view id, float defaultValue);
    static void SetFloat(std::string_view id, float value);
    static std::string GetString(std::string_view id, std::string_view defaultValue);
    static void SetString(std::string_view id, std::string_view value);

    // A fresh object: parsed from the stored text, or, when the key is absent or the entry damaged,
    // from the JSON of `defaultValue` (so the caller never shares the default instance).
    template <class W>
    static W GetObject(std::string_view id, const W& defaultValue) {
        return ReadObjectAt(Key(id), defaultValue);
    }
    template <class W>
    static void SetObject(std::string_view id, const W& value) {
        WriteObjectAt(Key(id), value);
    }

    // The same under a raw store key (no prefix), for the few entries stored outside the prefix.
    template <class W>
    static W ReadObjectAt(std::string_view storeKey, const W& defaultValue);
    template <class W>
    static void WriteObjectAt(std::string_view storeKey, const W& value);

    // The stored form of an object: compact JSON, fields in declaration order.
    template <class W>
    static std::string ToJson(const W& value) {
        nlohmann::ordered_json j;
        to_json(j, value);
        return j.dump();
    }
    // Parses the stored form; nullopt with the reason in `error` when the text is not JSON or does
    // not fit W. Never throws.
    template <class W>
    static std::optional<W> ParseJson(std::string_view text, std::string& error);

    // Keeps `text`, the damaged content of `storeKey`, under storeKey + ".damaged" (or the first
    // free "-N" variant: an older backup is never overwritten). When a backup with the same text
    // already exists nothing is written. Returns the backup key holding the text; empty when there
    // is no store or the text is empty (nothing worth keeping).
    static std::string KeepDamaged(std::string_view storeKey, std::string_view text);

    // Whether `storeKey` holds an entry of another kind than `wanted`. If so it is a damaged entry:
    // kept aside and reported (above), and the caller uses its default. False when the key is
    // absent or of the wanted kind.
    static bool SetAsideIfNotKind(std::string_view storeKey, engine::Preferences::Kind wanted);

    // Developer reset: deletes every key of the store, flushes it, and removes the folder "Worlds"
    // under `persistentDataDir` with its contents when it exists. Never offered to the player.
    static void DeveloperReset(const std::filesystem::path& persistentDataDir);

private:
    static void ReportDamaged(std::string_view storeKey, std::string_view reason, std::string_view backupKey);
};

template <class W>
std::optional<W> PlayerDataUtil::ParseJson(std::string_view text, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    try {
        W value{};
        from_json(j, value);
        return value;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

template <class W>
W PlayerDataUtil::ReadObjectAt(std::string_view storeKey, const W& defaultValue) {
    std::string error;
    if (engine::Preferences* store = Store();
        store && store->HasKey(storeKey) && !SetAsideIfNotKind(storeKey, engine::Preferences::Kind::String)) {
        const std::string text = store->GetString(storeKey, "");
        if (std::optional<W> parsed = ParseJson<W>(text, error)) return std::move(*parsed);
        ReportDamaged(storeKey, error, KeepDamaged(storeKey, text));
    }
    // The default goes through its own stored form, so the caller gets a separate instance.
    if (std::optional<W> fresh = ParseJson<W>(ToJson(defaultValue), error)) return std::move(*fresh);
    engine::Log::Error("The default of \"{}\" does not read back from its JSON ({})", storeKey, error);
    return defaultValue;
}

template <class W>
void PlayerDataUtil::WriteObjectAt(std::string_view storeKey, const W& value) {
    if (engine::Preferences* store = Store()) store->SetString(storeKey, ToJson(value));
}

}  // namespace game
