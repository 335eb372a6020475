#pragma once
// Singleton data assets: authored configuration with one class-level instance, reached as
// T::Instance().
//
//   struct CurrencyIcons : framework::SingletonAssetCustom<CurrencyIcons> { std::vector<std::string> icons;
//   }; void from_json(const nlohmann::json& j, CurrencyIcons& c);   // found by ADL, as Resources needs
//
// Instance() loads the named resource ClassName<T>() ("CurrencyIcons", no namespace) through the
// Runtime's Resources on first use, then calls the instance's Init() once. A missing or unreadable
// asset logs "Could not find singleton asset " + name and yields null; the next Instance() tries
// again. Debug builds (no NDEBUG) log each load.
//
// Ownership: Resources shares its parsed assets as const, so the singleton keeps its own mutable
// copy (T must be copyable), which is what Init() and OnValueChanged() work on. Reach the asset
// through Instance(), not through Resources::LoadAsset, or you get the copy that Init never saw.
// The copy lives as long as the Resources entry it came from: when that entry is dropped (the
// Runtime ends, or RegisterJson replaces the resource) the next Instance() loads and inits afresh.
// Game thread only; Instance() needs a live Runtime (without one it logs an error and yields null).
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "framework/singleton.h"
#include "framework/type_name.h"

namespace framework {

template <class T>
class SingletonAsset {
public:
    virtual ~SingletonAsset() = default;

    // The shared instance, or null while the asset is missing.
    static std::shared_ptr<T> Instance();
    // The instance if it is loaded and current; never loads or logs.
    static std::shared_ptr<T> Existing();

    // Sent once per loaded instance, right after it was loaded and before Instance() returns it.
    virtual void Init() {}

    // The named resource Instance() loads: the class name; T may hide this to live in a folder.
    static const std::string& AssetName() { return ClassName<T>(); }

protected:
    SingletonAsset() = default;
    SingletonAsset(const SingletonAsset&) = default;
    SingletonAsset& operator=(const SingletonAsset&) = default;

private:
    inline static std::shared_ptr<T> instance_;
    inline static std::weak_ptr<const T> source_;  // the Resources entry the copy was made from
};

// A singleton asset that can be told its values changed.
template <class T>
class SingletonAssetCustom : public SingletonAsset<T> {
public:
    // Called by whoever changes the asset's values while the game runs (tools, tests, setters of
    // the asset itself); empty by default.
    virtual void OnValueChanged() {}
};

template <class T>
std::shared_ptr<T> SingletonAsset<T>::Existing() {
    if (source_.expired()) return nullptr;
    return instance_;
}

template <class T>
std::shared_ptr<T> SingletonAsset<T>::Instance() {
    static_assert(std::is_base_of_v<SingletonAsset<T>, T>, "T must derive from SingletonAsset<T>");
    static_assert(std::is_copy_constructible_v<T>,
                  "a singleton asset keeps its own copy: T must be copyable");
    if (std::shared_ptr<T> current = Existing()) return current;
    instance_.reset();
    const std::string& name = T::AssetName();
    if (!engine::Runtime::Exists()) {
        engine::Log::Error("No runtime exists: cannot load the singleton asset " + name);
        return nullptr;
    }
    detail::DebugLine("SingletonAsset: Loading " + name);
    std::shared_ptr<const T> loaded = engine::Runtime::Current().resources().template LoadAsset<T>(name);
    if (!loaded) {
        engine::Log::Error("Could not find singleton asset " + name);
        return nullptr;
    }
    source_ = loaded;
    instance_ = std::make_shared<T>(*loaded);
    std::shared_ptr<T> instance = instance_;  // Init may read Instance(); it sees this same copy
    instance->Init();
    return instance;
}

}  // namespace framework
