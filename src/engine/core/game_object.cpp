/*
 * Keeps an object's place in the tree and its effective active state, and passes changes of that
 * state to the scene and the routine scheduler. SetActive and SetParent both end in RefreshActive,
 * which walks down the subtree. While the scene's building_ count is above zero, activations are
 * held back here. The Component members that need the full object and scene types are defined here
 * too.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
    Component& ref = *c;
    // The owner is set before the scene sees the component, because gameObject(), transform() and
    // scene() all dereference it.
    ref.owner_ = this;
    ref.hooks_ = hooks;
    components_.push_back(std::move(c));
    scene_.Register(ref, hooks);
    if (scene_.building_ == 0 && activeInHierarchy_) scene_.ComponentActivated(ref);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through this value, so if it has not changed the
    // subtree needs no visit. Switching on a child of an inactive parent stops here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    bool live = scene_.building_ == 0;
    // Indexing stays valid if a call below attaches a component and the vector reallocates; an
    // iterator would not.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now) {
            if (live) scene_.ComponentActivated(c);
        } else {
            scene_.ComponentDeactivated(c);
            // Deactivating the object ends its components' routines, whereas SetEnabled(false)
            // leaves them running.
            scene_.routines().StopAllFor(&c);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so parenting an object to itself is refused as well as
    // to a descendant; either would make a loop in the tree.
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("Cannot parent {} under its own child", name);
            return;
        }
    }
    // Read before the links change, so that the same position and rotation can be set again under
    // the new parent.
    Vec3 world = transform_.position();
    float worldRot = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        transform_.SetPosition(world);
        transform_.SetRotation(worldRot);
    }
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Each child's subtree is searched in full before the next child's, so a deep match under the
// first child wins over a grandchild under the second.
GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName) return c;
    for (GameObject* c : children_)
        if (GameObject* deeper = c->FindChild(childName)) return deeper;
    return nullptr;
}

void GameObject::KeepOnLoad() {
    if (parent_) {
        Log::Warning("KeepOnLoad only works on root objects: {}", name);
        return;
    }
    keepOnLoad_ = true;
}

// Only the root's flag counts: a kept object that is later given a parent follows its new root.
bool GameObject::keptOnLoad() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->keepOnLoad_;
}

// ---- Component pieces that need the object and scene ----

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is stored either way; only the notice to the scene is skipped.
    if (!owner_->activeInHierarchy_ || owner_->scene_.building_ > 0) return;
    if (enabled)
        owner_->scene_.ComponentActivated(*this);
    else
        owner_->scene_.ComponentDeactivated(*this);
}

// True once OnEnable has been sent and until OnDisable matches it, which can lag behind the
// enabled and active flags.
bool Component::isActiveAndEnabled() const { return enableSent_; }

// The scheduler runs the routine up to its first wait before this returns. An inactive or doomed
// owner gives an empty handle.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_->activeInHierarchy_ || owner_->destroyRequested_) {
        Log::Warning("Routine not started: {} is inactive", owner_->name);
        return {};
    }
    return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle) scene().routines().Stop(handle.id());
}

void Component::StopAllRoutines() { scene().routines().StopAllFor(this); }

}  // namespace engine
