/*
 * Carries scene objects and their components from building through waking, starting and per-frame
 * passes to deferred destruction and scene loads. Builders add to objects_ while building_ is
 * raised, so Wake sees a complete hierarchy; Start follows at the head of a later fixed or normal
 * update. Destroy only marks and queues, and FlushDestroys, reached from RunEndOfFrame,
 * ExecuteLoad and Clear, runs the teardown callbacks and then frees the memory. In between,
 * destroyRequested_ and ownerGoing_ keep doomed items out of passes and searches.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

void Catalog::RegisterTemplate(std::string name, TemplateBuilder builder) {
    templates_[std::move(name)] = std::move(builder);
}
void Catalog::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

// The pointer leads into a map node, so registering other names leaves it valid; registering the
// same name again replaces the builder behind it.
const Catalog::TemplateBuilder* Catalog::FindTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}
const Catalog::SceneBuilder* Catalog::FindScene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

Scene::Scene(Time& time, RoutineScheduler& routines, const Catalog& catalog)
    : time_(time), routines_(routines), catalog_(catalog) {}

// Clearing here lets OnDisable and OnDestroy run while the scene's members still exist.
Scene::~Scene() {
    Clear();
}

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // A child built under an inactive parent starts inactive, so Wake passes over it.
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return o;
}

GameObject* Scene::Instantiate(std::string_view templateName, GameObject* parent) {
    const Catalog::TemplateBuilder* builder = catalog_.FindTemplate(templateName);
    if (!builder) {
        Log::Error("No template named \"{}\"", templateName);
        return nullptr;
    }
    GameObject& root = CreateObject(std::string(templateName), parent);
    // A depth, not a flag: a template that instantiates another goes from 1 to 2 and back to 1, so
    // the inner call skips Wake and the outermost one wakes its whole tree.
    ++building_;
    (*builder)(root);
    --building_;
    if (building_ == 0) Wake(root);
    return &root;
}

GameObject* Scene::Instantiate(std::string_view templateName, Vec3 position, GameObject* parent) {
    const Catalog::TemplateBuilder* builder = catalog_.FindTemplate(templateName);
    if (!builder) {
        Log::Error("No template named \"{}\"", templateName);
        return nullptr;
    }
    GameObject& root = CreateObject(std::string(templateName), parent);
    // Set before the builder runs, so both the builder and Awake can read the position.
    root.transform().SetPosition(position);
    ++building_;
    (*builder)(root);
    --building_;
    if (building_ == 0) Wake(root);
    return &root;
}

void Scene::Register(Component& c, std::uint8_t hooks) {
    // MarkDestroy has already walked this object, so a late component must mark itself; otherwise
    // its pointer would stay in the pass lists after the object is deleted.
    if (c.owner_->destroyRequested_) {
        c.ownerGoing_ = true;
        marked_.Add(&c);
    }
    if (hooks & Component::kUpdate) updaters_.push_back(&c);
    if (hooks & Component::kLateUpdate) lateUpdaters_.push_back(&c);
    if (hooks & Component::kFixedUpdate) fixedUpdaters_.push_back(&c);
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void Scene::Wake(GameObject& root) {
    if (!root.activeInHierarchy_ || root.destroyRequested_) return;
    // Indexed, with the size read again each time, because an Awake or OnEnable that adds
    // components or children may reallocate these vectors; the additions are visited too.
    for (std::size_t i = 0; i < root.components_.size(); ++i) ComponentActivated(*root.components_[i]);
    for (std::size_t i = 0; i < root.children_.size(); ++i) Wake(*root.children_[i]);
}

void Scene::ComponentActivated(Component& c) {
    if (c.owner_->destroyRequested_) return;
    if (!c.awoken_) {
        // Set before the call, so that re-entry from inside Awake cannot run it twice.
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have disabled the component or its object.
    if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.enableSent_) {
        c.enableSent_ = true;
        c.OnEnable();
        // One left waiting for its first enable starts now.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    }
}

void Scene::ComponentDeactivated(Component& c) {
    // OnDisable only answers an earlier OnEnable, so Teardown may call this on components that are
    // already disabled.
    if (!c.enableSent_) return;
    c.enableSent_ = false;
    c.OnDisable();
}

void Scene::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> pending;
    // Swapped out so that a Start which queues more components does not change the vector being
    // walked.
    pending.swap(pendingStart_);
    for (Component* c : pending) {
        c->startQueued_ = false;
        if (c->ownerGoing_) continue;
        // A component not yet enabled leaves the list until it is (ComponentActivated queues it
        // again): a battle keeps thousands of hidden parts that would be read on every pass.
        if (!c->enableSent_) continue;
        c->started_ = true;
        c->Start();
    }
    // Components added or enabled by a Start wait for the next pass, already in pendingStart_.
}

template <class F>
void Scene::RunPass(std::vector<Component*>& list, F&& call) {
    const std::size_t count = list.size();  // components added during the pass begin next pass
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Tested just before each call, so a component disabled or destroyed by an earlier one in
        // the same pass is skipped. The loop relies on FlushDestroys and Clear, which shrink the
        // lists, not running inside a pass.
        if (!c->started_ || !c->enableSent_ || c->ownerGoing_) continue;
        call(*c);
    }
}

void Scene::RunFixedUpdate() {
    RunStarts();
    RunPass(fixedUpdaters_, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
    RunStarts();
    if (!delayed_.empty()) {
        // Scaled time, so the countdowns stand still at time scale 0. A delay of 0.05 s with 0.02
        // s frames leaves 0.03, 0.01, then -0.01, and expires in the third frame.
        const double dt = time_.deltaTime();
        for (auto& d : delayed_) {
            d.remaining -= dt;
            // Called without a delay, Destroy appends nothing to delayed_, so this loop stays
            // valid. Running before the updaters, it also denies an expired object its Update this
            // frame.
            if (d.remaining <= 0 && d.object) Destroy(*d.object);
        }
        std::erase_if(delayed_, [](const DelayedDestroy& d) { return d.remaining <= 0 || !d.object; });
    }
    RunPass(updaters_, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
    // No RunStarts here: a component added during Update gets no LateUpdate until a later pass has
    // started it.
    RunPass(lateUpdaters_, [](Component& c) { c.LateUpdate(); });
}

void Scene::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        delayed_.push_back({Handle<GameObject>(&object), delay});
        return;
    }
    // Also returns for a descendant of a marked object, since MarkDestroy covers the whole
    // subtree.
    if (object.destroyRequested_) return;
    MarkDestroy(object);
    destroyQueue_.push_back(&object);
}

void Scene::MarkDestroy(GameObject& o) {
    o.destroyRequested_ = true;
    // Whatever gets flagged must also enter marked_, because the sweep in FlushDestroys asks the
    // filter first and would keep a pointer it does not hold.
    marked_.Add(&o);
    for (const auto& c : o.components_) {
        c->ownerGoing_ = true;
        marked_.Add(c.get());
    }
    for (GameObject* c : o.children_) MarkDestroy(*c);
}

void Scene::DestroyComponent(Component& component) {
    // The component is not flagged, so it still takes part in passes until the flush. A second
    // entry would point to freed memory once the first was handled.
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), &component) ==
        componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(&component);
}

void Scene::Teardown(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        ComponentDeactivated(c);
        routines_.StopAllFor(&c);
    }
    // A separate loop, so that every component of the object is disabled and its routines stopped
    // before the first OnDestroy. Components that never awoke get none.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.awoken_) c.OnDestroy();
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) Teardown(*o.children_[i]);
}

void Scene::FlushDestroys() {
    bool any = false;
    // OnDestroy may destroy more objects; keep going until nothing is left.
    for (int guard = 0; (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) && guard < 64; ++guard) {
        std::vector<GameObject*> batch;
        // Destroys requested by the callbacks below land in the emptied queue and form the next
        // round.
        batch.swap(destroyQueue_);
        // A parent that stays loses its destroyed children in one sweep per batch: the container
        // of a battle holds hundreds of children, and a search per destroyed child adds up.
        std::vector<GameObject*> keptParents;
        for (GameObject* o : batch) {
            Teardown(*o);
            if (o->parent_ && !o->parent_->destroyRequested_) keptParents.push_back(o->parent_);
            any = true;
        }
        // Three destroyed children of one parent list it three times; sorting and removing
        // duplicates leaves one sweep.
        std::sort(keptParents.begin(), keptParents.end());
        keptParents.erase(std::unique(keptParents.begin(), keptParents.end()), keptParents.end());
        for (GameObject* p : keptParents)
            std::erase_if(p->children_, [](const GameObject* c) { return c->destroyRequested_; });
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (c->owner_->destroyRequested_) continue;  // goes with its object
            ComponentDeactivated(*c);
            routines_.StopAllFor(c);
            if (c->awoken_) c->OnDestroy();
            auto gone = [c](Component* x) { return x == c; };
            // The raw pointers must leave the lists before the component is freed from its owner
            // below.
            std::erase_if(updaters_, gone);
            std::erase_if(lateUpdaters_, gone);
            std::erase_if(fixedUpdaters_, gone);
            std::erase_if(pendingStart_, gone);
            std::erase_if(c->owner_->components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    // Removed components have already left the lists, so only destroyed objects need the sweep.
    if (!any) return;
    // The lists hold every object and updating component of the scene: the filter spares reading
    // each one's memory to find the few that go. Marks made while the objects are deleted wait for
    // the next sweep.
    const PointerFilter marked = marked_;
    marked_.Clear();
    // The filter only rules pointers out; the flag decides.
    auto dead = [&marked](Component* c) { return marked.MayHold(c) && c->ownerGoing_; };
    // The component lists go before objects_, because the test reads ownerGoing_ from memory that
    // the objects own.
    std::erase_if(updaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(objects_, [&marked](const std::unique_ptr<GameObject>& o) {
        return marked.MayHold(o.get()) && o->destroyRequested_;
    });
}

void Scene::Load(std::string sceneName) {
    // A second request before the end of the frame replaces the first.
    pendingLoad_ = std::move(sceneName);
}

void Scene::ExecuteLoad() {
    std::string target;
    // Emptied before building, so a Load called by the builder or an Awake stays pending for the
    // next end of frame.
    target.swap(pendingLoad_);
    const Catalog::SceneBuilder* builder = catalog_.FindScene(target);
    if (!builder) {
        Log::Error("No scene named \"{}\"", target);
        // An unknown name leaves the current scene running untouched.
        return;
    }
    for (const auto& o : objects_)
        if (!o->parent_ && !o->keepOnLoad_) Destroy(*o);
    FlushDestroys();
    delayed_.clear();
    name_ = target;
    ++loadCount_;
    // New objects are appended, so with 2 kept and 5 built the scan below covers indices 2 to 6
    // and does not wake kept objects again.
    const std::size_t before = objects_.size();
    ++building_;
    (*builder)(*this);
    --building_;
    // Collected before waking, since an Awake may create objects and grow objects_.
    std::vector<GameObject*> roots;
    for (std::size_t i = before; i < objects_.size(); ++i)
        if (!objects_[i]->parent_) roots.push_back(objects_[i].get());
    for (GameObject* r : roots) Wake(*r);
}

void Scene::RunEndOfFrame() {
    FlushDestroys();
    if (!pendingLoad_.empty()) ExecuteLoad();
}

void Scene::Clear() {
    // Destroy only marks and queues, so objects_ does not change under this loop.
    for (const auto& o : objects_)
        if (!o->parent_) Destroy(*o);
    FlushDestroys();
    // Objects created by callbacks during the flush may remain; they are dropped here without
    // teardown.
    objects_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    pendingStart_.clear();
    delayed_.clear();
}

GameObject* Scene::Find(std::string_view objectName) const {
    // A linear scan in creation order: the oldest match wins, and an object marked for destruction
    // is hidden at once.
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->name == objectName) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

}  // namespace engine
