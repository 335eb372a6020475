#pragma once
// Named resources and the shipped-data folder.
//
// A named resource is a path without extension under dataDir/resources, written with '/' whatever
// the platform ("Characters/BalanceDatabase" is dataDir/resources/Characters/BalanceDatabase.json).
// Names must stay inside that folder: an absolute name or one with a ".." part is refused with an
// error. A resource registered in memory (RegisterJson) hides the file of the same name.
//
// Every failure is one error line naming the file and the cause, and an empty result; nothing
// throws. Single-threaded: call from the game thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace engine {

class Resources {
public:
    // `dataDir` is the shipped-data folder: wave files directly in it, named resources in its
    // "resources" subfolder. Nothing is read until asked for.
    explicit Resources(std::string dataDir);

    const std::string& dataDir() const { return dataDir_; }

    // The JSON of a named resource (a copy): the registered one, else the parsed file.
    // nullopt with an error when the name is refused, the file is missing or it is not JSON.
    std::optional<nlohmann::json> LoadJson(std::string_view name);

    // Whether LoadJson(name) would find something; quiet when it would not (a refused name still
    // logs an error). For resources that may legitimately be absent.
    bool HasJson(std::string_view name) const;

    // The file of a named resource with the given extension ("png", "wav"), when it exists;
    // quiet when it does not. For resources that are not JSON (sprites, sounds).
    std::optional<std::filesystem::path> FindFile(std::string_view name, std::string_view extension) const;

    // The whole text of a file directly in (or below) the shipped-data folder, such as
    // "level1_waves.json"; nullopt with an error when it is missing or the name is refused.
    std::optional<std::string> ReadDataFile(std::string_view fileName);

    // A data asset of type T parsed from the named resource through T's from_json (found by ADL).
    // One instance per name and type is kept and shared; the result is null, with an error naming
    // the file and the JSON error, when the resource is missing or does not fit T. Failures are not
    // kept, so a later call tries again.
    template <class T>
    std::shared_ptr<const T> LoadAsset(std::string_view name);
    // As LoadAsset, but quiet (null) when the resource does not exist.
    template <class T>
    std::shared_ptr<const T> LoadAssetIfExists(std::string_view name);

    // Makes `value` the resource `name` from now on, over any file; cached assets of that name are
    // dropped so the next LoadAsset reads the new value. Refused names are logged and ignored.
    void RegisterJson(std::string name, nlohmann::json value);

private:
    struct AssetKey {
        std::type_index type;
        std::string name;
        bool operator<(const AssetKey& o) const {
            return type != o.type ? type < o.type : name < o.name;
        }
    };

    // The path of `name` + `extension` under the resources folder, or nullopt (logged) for a refused name.
    std::optional<std::filesystem::path> ResourcePath(std::string_view name, std::string_view extension) const;
    std::string SourceOf(std::string_view name) const;  // for error lines: the file, or "registered"
    void ReportAssetError(std::string_view name, const char* typeName, const char* message) const;

    std::string dataDir_;
    std::map<std::string, nlohmann::json, std::less<>> registered_;
    std::map<AssetKey, std::shared_ptr<const void>> assets_;
};

template <class T>
std::shared_ptr<const T> Resources::LoadAsset(std::string_view name) {
    AssetKey key{std::type_index(typeid(T)), std::string(name)};
    if (auto it = assets_.find(key); it != assets_.end()) return std::static_pointer_cast<const T>(it->second);
    std::optional<nlohmann::json> json = LoadJson(name);
    if (!json) return nullptr;
    try {
        auto asset = std::make_shared<const T>(json->template get<T>());
        assets_.emplace(std::move(key), asset);
        return asset;
    } catch (const std::exception& e) {  // json type errors, and whatever a from_json throws
        ReportAssetError(name, typeid(T).name(), e.what());
        return nullptr;
    }
}

template <class T>
std::shared_ptr<const T> Resources::LoadAssetIfExists(std::string_view name) {
    AssetKey key{std::type_index(typeid(T)), std::string(name)};
    if (auto it = assets_.find(key); it != assets_.end()) return std::static_pointer_cast<const T>(it->second);
    if (!HasJson(name)) return nullptr;
    return LoadAsset<T>(name);
}

}  // namespace engine
