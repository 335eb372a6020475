#pragma once
// FileManager: saving and loading JSON files, with an optional light obfuscation (Base64). The
// player's progress does not go through it (see meta/player_data.h); it serves tools and any
// file-shaped data.
//
// A type T is written through `void to_json(nlohmann::ordered_json&, const T&)` and read through
// `void from_json(const nlohmann::json&, T&)`, the same pair PlayerDataUtil uses. Failures are
// error lines and safe results (false, the empty default); nothing throws. Game thread only.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"
#include "meta/player_data_util.h"

namespace game {

class FileManager {
public:
    // Creates or overwrites the file at `path` with `text` (replaced by EncryptString(text) when
    // `encrypt`). False, with an error line, when the file cannot be written.
    static bool SaveText(const std::filesystem::path& path, std::string_view text, bool encrypt);

    // The text is `obj` itself when it is a string, else its compact JSON.
    template <class T>
    static bool SaveFile(const std::filesystem::path& path, const T& obj, bool encrypt) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return SaveText(path, std::string_view(obj), encrypt);
        } else {
            return SaveText(path, PlayerDataUtil::ToJson(obj), encrypt);
        }
    }

    // The whole text of the file, decrypted when `decrypt`; nullopt when the file does not exist
    // (quietly) or cannot be read (with an error line).
    static std::optional<std::string> LoadText(const std::filesystem::path& path, bool decrypt);

    // The file parsed into a T; T's empty default when the file does not exist, and also, with an
    // error line naming the file, when its text is not a T.
    template <class T>
    static T LoadFile(const std::filesystem::path& path, bool decrypt) {
        std::optional<std::string> text = LoadText(path, decrypt);
        if (!text) return T{};
        std::string error;
        if (std::optional<T> value = PlayerDataUtil::ParseJson<T>(*text, error)) return std::move(*value);
        engine::Log::Error("Could not read \"{}\": {}", path.string(), error);
        return T{};
    }

    // Base64 of the ASCII bytes of `s`; characters outside ASCII become "?" first (each byte of a
    // multi-byte UTF-8 character is one "?").
    static std::string EncryptString(std::string_view s);
    // Base64-decodes `s` and reads the bytes as ASCII (bytes above 127 become "?"). Text that is
    // not valid Base64 logs "Could not decrypt: " followed by the reason and yields "".
    static std::string DecryptString(std::string_view s);

    // Creates the directory `path` when missing, then deletes path + fileName when it exists.
    // False, with an error line, when either step fails.
    static bool DeleteFile(const std::filesystem::path& path, std::string_view fileName);
};

}  // namespace game
