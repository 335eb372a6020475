#pragma once
// Components: behaviour attached to a scene object, ticked by the frame loop.
//
// Lifecycle, in the order the engine calls it:
//   Awake      once, when the object is first active in the hierarchy (after a template is built whole)
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before the component's first FixedUpdate or Update
//   FixedUpdate / Update / LateUpdate   while active and enabled (see Runtime::Step for the order)
//   OnDisable  each time it stops being active and enabled, and before OnDestroy
//   OnDestroy  once, when the object is destroyed at the end of a frame
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Scene;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Routines run on this component and end with it (destroy, or its object deactivated).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics trigger events, delivered to every component of both objects after the step.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

private:
    friend class GameObject;
    friend class Scene;
    enum Hooks : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false;   // OnEnable sent and not yet matched by OnDisable
    bool startQueued_ = false;  // in the scene's list of components whose Start is due
    // The owner's destroy was asked for; the passes read this instead of the object, which lies in
    // another cache line.
    bool ownerGoing_ = false;
    std::uint8_t hooks_ = 0;
};

}  // namespace engine
