#pragma once
// The scene: every live scene object, the component passes of the frame, deferred destroys and
// scene loads. Templates and scene builders are registered by name in a Catalog.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/pointer_filter.h"

namespace engine {

class Time;
class RoutineScheduler;

// Builders for templates (prefabs) and scenes, found by name.
class Catalog {
public:
    // A template builder fills in a fresh root object (already named after the template).
    using TemplateBuilder = std::function<void(GameObject& root)>;
    using SceneBuilder = std::function<void(Scene& scene)>;

    void RegisterTemplate(std::string name, TemplateBuilder builder);
    void RegisterScene(std::string name, SceneBuilder builder);
    const TemplateBuilder* FindTemplate(std::string_view name) const;
    const SceneBuilder* FindScene(std::string_view name) const;

private:
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
};

class Scene {
public:
    Scene(Time& time, RoutineScheduler& routines, const Catalog& catalog);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time& time() const { return time_; }
    RoutineScheduler& routines() const { return routines_; }
    const Catalog& catalog() const { return catalog_; }
    const std::string& name() const { return name_; }

    GameObject& CreateObject(std::string objectName, GameObject* parent = nullptr);
    // Builds the named template under parent (or at the root) at a world position. Awake and
    // OnEnable run once the whole template is built. Unknown names log an error and yield null.
    GameObject* Instantiate(std::string_view templateName, Vec3 position, GameObject* parent = nullptr);
    GameObject* Instantiate(std::string_view templateName, GameObject* parent = nullptr);

    // The object (and its children) is destroyed at the end of this frame, or after `delay`
    // seconds of scaled time. Destroying twice is harmless.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(GameObject* object, float delay = 0) {
        if (object) Destroy(*object, delay);
    }
    // Removes one component at the end of this frame.
    void DestroyComponent(Component& component);

    // Replaces every object not kept on load with the named scene, at the end of this frame.
    void Load(std::string sceneName);
    bool loadPending() const { return !pendingLoad_.empty(); }
    // Scene loads begun in this runtime (1 while the first scene is built and running).
    int loadCount() const { return loadCount_; }

    GameObject* Find(std::string_view objectName) const;  // an active object by name
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::size_t objectCount() const { return objects_.size(); }

    // The frame's passes, called by Runtime::Step in frame order.
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();  // delayed destroys, destroys, then a pending scene load
    // Destroys every object, kept ones too (runtime shutdown).
    void Clear();

private:
    friend class GameObject;
    friend class Component;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double remaining;
    };
    void Register(Component& c, std::uint8_t hooks);
    void Wake(GameObject& root);              // Awake/OnEnable over a freshly built hierarchy
    void ComponentActivated(Component& c);    // became active and enabled
    void ComponentDeactivated(Component& c);  // stopped being active and enabled
    void RunStarts();
    void MarkDestroy(GameObject& o);
    void FlushDestroys();
    void Teardown(GameObject& o);
    void ExecuteLoad();
    template <class F>
    void RunPass(std::vector<Component*>& list, F&& call);

    Time& time_;
    RoutineScheduler& routines_;
    const Catalog& catalog_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_, pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Every object whose destroy was asked for and every component on one, since the last sweep.
    PointerFilter marked_;
    std::vector<DelayedDestroy> delayed_;
    std::string pendingLoad_;
    int loadCount_ = 0;
    int building_ = 0;  // > 0 while a template or scene is being built: no Awake yet
    bool needsCompact_ = false;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (const auto& c : o->components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (const auto& c : o->components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

}  // namespace engine
