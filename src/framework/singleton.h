#pragma once
// Singleton components: one class-level instance per concrete class T, reached as T::Instance().
//
//   class WaveManager : public framework::Singleton<WaveManager> {
//       void OnAwake() override { ... }      // creation work; Awake itself belongs to the base
//   };
//   if (WaveManager* waves = WaveManager::Instance()) waves->...;
//
// The kinds differ in how Instance() resolves while no instance is set:
//   Singleton<T>        the first active T in the scene; none: error "No instance of {T} found in scene!"
//   SingletonScene<T>   every T, inactive ones too; the one kept is sent its creation hook, so an
//                       inactive instance still initialises; none: error
//   SingletonCreate<T>  the active Ts; none: a new scene object named ClassName<T>() with a T on it
//   SingletonLoad<T>    as SingletonCreate, but builds the template "Singletons/" + ClassName<T>()
//                       from the scene's Catalog; the instance's Init() runs once, on first resolution
// Several found: the first is kept, the scene objects of the others are destroyed, and the error
// "More than 1 singleton exists: {T}" is logged (not for Singleton<T>, which takes the first).
//
// At creation (Awake) a component registers itself as the instance. If another instance is
// registered, the newcomer destroys its own scene object (a Singleton<T> quietly, the other kinds
// with the "More than 1 singleton exists" error), gets no OnEnable and no OnAwake. SingletonCreate and
// SingletonLoad instances are kept across scene loads. Awake is final so that no derived class can
// skip the registration: put creation work in OnAwake().
//
// The class-level reference is a Handle: it is never cleared, a destroyed instance reads as none and
// the next Instance() resolves again. Instance() returns a non-owning pointer for immediate use; keep
// a Handle<T> when it has to outlive the frame. Game thread only; Instance() needs a live Runtime
// (without one it logs an error and yields nullptr). Debug builds (no NDEBUG) log each resolution.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/type_name.h"

namespace framework {

namespace detail {

// Info line written only by debug builds.
inline void DebugLine([[maybe_unused]] const std::string& text) {
#ifndef NDEBUG
    engine::Log::Info(text);
#endif
}

// What the component kinds share: the creation hook and the removal of duplicates.
class SingletonComponent : public engine::Component {
public:
    // Registers this component as its class's instance, or removes it as a duplicate; then, for
    // the registered one only, OnAwake(). Runs once however often it is sent.
    void Awake() final;

    // True once this component lost to another instance and is on its way out.
    bool destroyedAsDuplicate() const { return duplicate_; }

protected:
    // Creation work of the instance that stays. Runs once, after registration.
    virtual void OnAwake() {}

    // Ends this duplicate at the end of the frame: its scene object, or only this component when
    // `kept` lives on the same object (so that the kept instance survives). Also disables it, so
    // that it receives no OnEnable.
    void DestroyAsDuplicate(const engine::Component& kept);

    // The scene of the current Runtime, or nullptr with an error when no Runtime exists.
    static engine::Scene* CurrentScene(const std::string& typeName);

private:
    // Returns false when this component is a duplicate and has been removed.
    virtual bool Register() = 0;

    bool creationSent_ = false;
    bool duplicate_ = false;
};

enum class Resolution { FindInScene, Create, Load };

// The three kinds that complain about duplicates, told apart by how they resolve.
template <class T, Resolution R>
class ReportingSingleton : public SingletonComponent {
public:
    static T* Instance();
    // The instance if one is set and alive; never resolves, creates or logs.
    static T* Existing() { return instance_.Get(); }

private:
    bool Register() final;
    static T* ResolveUnset(engine::Scene& scene);
    static T* LoadTemplate(engine::Scene& scene);
    static void SendInit(T& instance);

    inline static engine::Handle<T> instance_;
    bool initSent_ = false;  // SingletonLoad only
};

}  // namespace detail

// A scene manager found in the scene; not kept across scene loads.
template <class T>
class Singleton : public detail::SingletonComponent {
public:
    static T* Instance();
    // The instance if one is set and alive; never resolves or logs.
    static T* Existing() { return instance_.Get(); }

private:
    bool Register() final;
    inline static engine::Handle<T> instance_;
};

// A scene object found among all objects, inactive ones included; not kept across scene loads.
template <class T>
class SingletonScene : public detail::ReportingSingleton<T, detail::Resolution::FindInScene> {};

// Created on demand when the scene has none; kept across scene loads.
template <class T>
class SingletonCreate : public detail::ReportingSingleton<T, detail::Resolution::Create> {};

// Built from the template "Singletons/" + class name when the scene has none; kept across scene loads.
template <class T>
class SingletonLoad : public detail::ReportingSingleton<T, detail::Resolution::Load> {
public:
    // Sent once per instance, the first time Instance() returns it (found, or built from the
    // template), after its Awake.
    virtual void Init() {}
};

// ---- implementation ----

template <class T>
T* Singleton<T>::Instance() {
    static_assert(std::is_base_of_v<Singleton<T>, T>, "T must derive from Singleton<T>");
    if (T* instance = instance_.Get()) return instance;
    engine::Scene* scene = CurrentScene(TypeName<T>());
    if (!scene) return nullptr;
    T* found = scene->FindObjectOfType<T>();
    if (!found) {
        engine::Log::Error("No instance of {} found in scene!", TypeName<T>());
        return nullptr;
    }
    instance_ = found;
    return found;
}

template <class T>
bool Singleton<T>::Register() {
    T* self = static_cast<T*>(this);
    if (T* other = instance_.Get(); other && other != self) {
        DestroyAsDuplicate(*other);
        return false;
    }
    instance_ = self;
    return true;
}

template <class T, detail::Resolution R>
T* detail::ReportingSingleton<T, R>::Instance() {
    static_assert(std::is_base_of_v<ReportingSingleton, T>,
                  "T must derive from SingletonScene<T>, SingletonCreate<T> or SingletonLoad<T>");
    T* instance = instance_.Get();
    if (!instance) {
        engine::Scene* scene = CurrentScene(TypeName<T>());
        if (!scene) return nullptr;
        instance = ResolveUnset(*scene);
        if (!instance) return nullptr;
    }
    if constexpr (R == Resolution::Load) SendInit(*instance);
    return instance;
}

template <class T, detail::Resolution R>
T* detail::ReportingSingleton<T, R>::ResolveUnset(engine::Scene& scene) {
    const std::vector<T*> found = scene.FindObjectsOfType<T>(R == Resolution::FindInScene);
    T* chosen = nullptr;
    if (found.size() > 1) {
        chosen = found.front();
        for (std::size_t i = 1; i < found.size(); ++i) found[i]->DestroyAsDuplicate(*chosen);
        engine::Log::Error("More than 1 singleton exists: " + TypeName<T>());
    } else if (found.size() == 1) {
        chosen = found.front();
        if constexpr (R == Resolution::FindInScene)
            DebugLine("SingletonScene: Found " + TypeName<T>() + " in the scene");
    }

    if (!chosen) {
        if constexpr (R == Resolution::FindInScene) {
            engine::Log::Error("Could not find singleton of type: " + TypeName<T>());
            return nullptr;
        } else if constexpr (R == Resolution::Create) {
            DebugLine("SingletonCreate: Create " + ClassName<T>());
            T& created = scene.CreateObject(ClassName<T>()).template AddComponent<T>();
            instance_ = &created;
            // Created while a template is being built, the new root would never be woken by the
            // engine: register it now (a no-op when the engine already did).
            created.Awake();
            return &created;
        } else {
            return LoadTemplate(scene);
        }
    }
    instance_ = chosen;
    // An inactive instance has had no Awake yet; it initialises now (and only once).
    if constexpr (R == Resolution::FindInScene) chosen->Awake();
    return chosen;
}

template <class T, detail::Resolution R>
T* detail::ReportingSingleton<T, R>::LoadTemplate(engine::Scene& scene) {
    const std::string path = "Singletons/" + ClassName<T>();
    DebugLine("SingletonLoad: Loading " + path);
    // Checked first so that a missing template reads as one line, ours.
    engine::GameObject* root = scene.catalog().FindTemplate(path) ? scene.Instantiate(path) : nullptr;
    if (!root) {
        engine::Log::Error("Could not find singleton prefab " + path);
        return nullptr;
    }
    root->name = ClassName<T>();
    T* instance = root->GetComponentInChildren<T>(true);
    if (!instance) {
        engine::Log::Error("Singleton prefab " + path + " has no " + TypeName<T>() + " component");
        scene.Destroy(*root);
        return nullptr;
    }
    instance_ = instance;
    instance->Awake();  // normally already run by Instantiate; not when built inside another build
    return instance;
}

template <class T, detail::Resolution R>
void detail::ReportingSingleton<T, R>::SendInit(T& instance) {
    ReportingSingleton& base = instance;
    if (base.initSent_) return;
    base.initSent_ = true;  // first, so that an Init reading Instance() does not recurse
    instance.Init();
}

template <class T, detail::Resolution R>
bool detail::ReportingSingleton<T, R>::Register() {
    T* self = static_cast<T*>(this);
    if (T* other = instance_.Get(); other && other != self) {
        engine::Log::Error("More than 1 singleton exists: " + TypeName<T>());
        DestroyAsDuplicate(*other);
        return false;
    }
    instance_ = self;
    if constexpr (R != Resolution::FindInScene) gameObject().KeepOnLoad();
    return true;
}

}  // namespace framework
