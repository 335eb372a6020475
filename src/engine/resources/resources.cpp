/*
 * Turns names into files below the data folder and reads them as text or JSON. LoadJson tries the
 * registered values first, then goes through ResourcePath, which applies RefusalOf, and ReadText
 * to the parser. The LoadAsset templates in the header build on LoadJson and HasJson and keep
 * their results in assets_. RegisterJson therefore has to update both registered_ and assets_, or
 * the two would disagree.
 */
#include "engine/resources/resources.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define GARRIVON_HAS_CXXABI 1
#endif

namespace engine {

namespace {

namespace fs = std::filesystem;

// Why `name` may not be used as a path below a data folder, or empty when it may.
std::string RefusalOf(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.find('\0') != std::string_view::npos) return "the name contains a NUL character";
    // Tested by hand because "C:" is an ordinary relative name to std::filesystem outside Windows.
    // It also catches "C:file", which is relative to a drive's current folder.
    const bool driveLetter = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    if (name.front() == '/' || name.front() == '\\' || driveLetter || fs::path(name).is_absolute())
        return "absolute names are not allowed";
    // Both separators count: a name authored on one platform must mean the same on every other.
    size_t start = 0;
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes. For "a/.." the parts
    // are "a" (0 to 1) and ".." (2 to 4). The "<=" allows an empty last part after a trailing
    // separator; start then becomes size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "names may not contain '..'";
        start = end + 1;
    }
    return {};
}

// The whole file, or nullopt when it is not a readable regular file.
std::optional<std::string> ReadText(const fs::path& path) {
    std::error_code ec;
    // The error_code overload reports file system errors as false instead of throwing.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // Binary mode keeps the bytes unchanged, so the byte offset in a JSON error matches the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::string ReadableTypeName(const char* mangled) {
#ifdef GARRIVON_HAS_CXXABI
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it must be released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      &std::free);
    if (status == 0 && plain) return plain.get();
#endif
    return mangled;
}

}  // namespace

Resources::Resources(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::optional<fs::path> Resources::ResourcePath(std::string_view name, std::string_view extension) const {
    // The name is checked before any path is built from it, so LoadJson, HasJson and FindFile
    // share the same rule.
    if (const std::string why = RefusalOf(name); !why.empty()) {
        Log::Error("Resource name '{}' is refused: {}", name, why);
        return std::nullopt;
    }
    std::string file(name);
    if (!extension.empty()) {
        // Accepts "png" and ".png" alike. The extension is appended, never substituted: "v1.2"
        // with "json" becomes "v1.2.json".
        if (extension.front() != '.') file += '.';
        file += extension;
    }
    return fs::path(dataDir_) / "resources" / fs::path(file);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) {
    // No name check is needed for a hit, since RegisterJson refuses bad names before storing them.
    if (auto it = registered_.find(name); it != registered_.end()) return it->second;
    const std::optional<fs::path> path = ResourcePath(name, "json");
    if (!path) return std::nullopt;
    const std::optional<std::string> text = ReadText(*path);
    if (!text) {
        Log::Error("Resource '{}' not found: no readable file '{}'", name, path->string());
        return std::nullopt;
    }
    try {
        // The parser throws on bad input; both handlers turn that into a log line and an empty
        // result. parse_error derives from exception, so it has to be caught first.
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("Resource file '{}' is not valid JSON: {} (byte {})", path->string(), e.what(), e.byte);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Resource file '{}' is not valid JSON: {}", path->string(), e.what());
    }
    return std::nullopt;
}

bool Resources::HasJson(std::string_view name) const {
    if (registered_.find(name) != registered_.end()) return true;
    // Tests only that the file exists, so LoadJson can still fail on its contents.
    return FindFile(name, "json").has_value();
}

std::optional<fs::path> Resources::FindFile(std::string_view name, std::string_view extension) const {
    std::optional<fs::path> path = ResourcePath(name, extension);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
    return path;
}

std::optional<std::string> Resources::ReadDataFile(std::string_view fileName) {
    if (const std::string why = RefusalOf(fileName); !why.empty()) {
        Log::Error("Data file name '{}' is refused: {}", fileName, why);
        return std::nullopt;
    }
    // Unlike ResourcePath, this adds neither the "resources" folder nor an extension, so the
    // caller gives the full file name.
    const fs::path path = fs::path(dataDir_) / fs::path(std::string(fileName));
    std::optional<std::string> text = ReadText(path);
    if (!text) Log::Error("Data file '{}' not found: no readable file '{}'", fileName, path.string());
    return text;
}

void Resources::RegisterJson(std::string name, nlohmann::json value) {
    if (const std::string why = RefusalOf(name); !why.empty()) {
        Log::Error("Resource name '{}' is refused: {}", name, why);
        return;
    }
    // Asset keys sort by type before name, so entries for one name are scattered and the whole map
    // is scanned. It must run before name is moved from below. Callers still holding a dropped
    // asset keep the old value alive through their shared_ptr.
    std::erase_if(assets_, [&](const auto& entry) { return entry.first.name == name; });
    registered_.insert_or_assign(std::move(name), std::move(value));
}

std::string Resources::SourceOf(std::string_view name) const {
    // Looks in the same order as LoadJson, so the message names the source that was really used.
    if (registered_.find(name) != registered_.end()) return fmt::format("registered resource '{}'", name);
    const std::optional<fs::path> path = ResourcePath(name, "json");
    return path ? fmt::format("resource file '{}'", path->string()) : fmt::format("resource '{}'", name);
}

void Resources::ReportAssetError(std::string_view name, const char* typeName, const char* message) const {
    Log::Error("Resource '{}' ({}) does not fit the data asset {}: {}", name, SourceOf(name),
               ReadableTypeName(typeName), message);
}

}  // namespace engine
