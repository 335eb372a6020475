/*
 * Attaches components to objects and finds them again by type. AddComponent works out at compile
 * time which per-frame hooks a type overrides, and Attach stores the component and registers it
 * with the scene under that mask. The lookups go through dynamic_cast in order of attachment, so
 * asking for a base class also finds derived components. The searches through children and parents
 * build on the same object links that SetParent maintains.
 */
#pragma once
// A scene object: a transform, children and components, nothing more. Owned by its Scene; create
// one with Scene::CreateObject or Scene::Instantiate and end it with Scene::Destroy.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // see Layers in engine/render/layers.h

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the world position unless worldPositionStays is false.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    GameObject* FindChild(std::string_view childName) const;  // direct children, then deeper

    // Destroy was asked for; the object still exists until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }
    // Survives scene loads (root objects only; children follow their root).
    void KeepOnLoad();
    bool keptOnLoad() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Looks at this object first, then at each ancestor, whether or not they are active.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> c, std::uint8_t hooks);
    // Recomputes activeInHierarchy_ from the parent's state and passes a change on to components
    // and children.
    void RefreshActive(bool parentActive);
    template <class T>
    void Collect(std::vector<T*>& out, bool includeInactive) const;

    Scene& scene_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    // Plain links that own nothing; SetParent changes a child's parent_ and both parents' lists
    // together.
    std::vector<GameObject*> children_;
    // Owns the components. Each lives in its own allocation, so references to them survive growth
    // of the vector.
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's activeInHierarchy_, so a query need not climb
    // the tree.
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool keepOnLoad_ = false;
};

namespace detail {
// The address of an inherited member has the type of the class that declares it, so the comparison
// fails exactly when T or a base below Component overrides the hook. Overriding Update and
// FixedUpdate gives 1 | 4 = 5. The bits must match Component::Hooks, and an override must be
// public and not overloaded or this will not compile.
template <class T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= 1;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= 2;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= 4;
    return h;
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    // In an active object outside a build, this activates the component before the caller gets the
    // reference, so whatever activation needs must come through the constructor arguments.
    Attach(std::move(c), detail::HooksOf<T>());
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::Collect(std::vector<T*>& out, bool includeInactive) const {
    // An inactive object ends the search of its whole branch, since its descendants are inactive
    // in the hierarchy too.
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* child : children_) child->Collect(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> all;
    Collect(all, includeInactive);
    // First in Collect's order: this object's own components, then each child's subtree in turn.
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> all;
    Collect(all, includeInactive);
    return all;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

// Defined here because component.h only forward-declares GameObject.
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
