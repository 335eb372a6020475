#pragma once
// Animator: plays an AnimatorController on its scene object.
//
// Each Update, in this order: the transitions of the current state (and those from "Any") are
// tested once, the first that holds is taken and consumes the triggers it tests; then the state's
// time advances by the frame's delta (scaled, or unscaled in UnscaledTime mode) times
// speed x the state's speed x its speed parameter; the events whose times were crossed fire; and
// the state's tracks are applied to the animated object and its children (transform through
// Transform, colour and sprite through the Tintable found on the target object).
//
// Events: an event at time t fires when the state's time moves from before-or-at t to after it,
// once per loop pass, in time order, also when one long frame crosses several events or loop
// passes. An event at the very end of a state fires when the end is reached. Receivers are the
// components on this object that implement AnimationEventReceiver, then the listeners added here.
//
// Cost: nothing is allocated and no string is compared in Update. The name-taking setters look
// names up; hot callers can resolve ids once (ParameterId, StateId) and use the id overloads.
//
// Disabling the animator (or deactivating its object) resets it to the default state and the
// parameters to their defaults, unless keepStateOnDisable is set.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class GameObject;
class Tintable;

class Animator : public Component {
public:
    enum class UpdateMode : std::uint8_t {
        Normal,        // scaled time: stands still at time scale 0
        UnscaledTime,  // real time: screens animate while the game is frozen
    };
    using EventListener = std::function<void(std::string_view eventName)>;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Replaces the controller (null counts as empty), enters its default state at time 0 and
    // resets every parameter to its default. Child paths are looked up again at the next update.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    float speed = 1;  // multiplies every state's speed; below 0 counts as 0
    UpdateMode updateMode = UpdateMode::Normal;
    bool keepStateOnDisable = false;

    // --- States ------------------------------------------------------------------------------------
    // Names may carry a "Base Layer." prefix. An unknown name logs a warning (once per name) and
    // changes nothing.
    bool HasState(std::string_view stateName) const;
    int StateId(std::string_view stateName) const;  // -1 when absent
    // Enters the state at time 0, unless it is already the current state (then it keeps running):
    // safe to call every frame.
    void Play(std::string_view stateName);
    void Play(int stateId);
    // Jumps to the state at a normalised time (0 start, 1 end), restarting it if it is current.
    // Events at exactly that time fire on the next update.
    void Play(std::string_view stateName, float normalizedTime);
    void Play(int stateId, float normalizedTime);

    int currentState() const { return state_; }   // -1 with an empty controller
    const std::string& currentStateName() const;  // "" with an empty controller
    bool IsInState(std::string_view stateName) const;
    // Passes played so far plus the fraction of this one: 2.25 is a quarter into the third pass
    // of a loop; a finished state reads 1; a state of length 0 reads 1.
    float normalizedTime() const;
    float currentStateLength() const;  // seconds at speed 1; 0 with an empty controller
    // Seconds at speed 1; unknown names log a warning and read 0.
    float StateLength(std::string_view stateName) const;

    // --- Parameters --------------------------------------------------------------------------------
    // Unknown names, ids and mismatched types log a warning (once per name) and change nothing;
    // getters then read false / 0.
    int ParameterId(std::string_view parameterName) const;  // -1 when absent
    void SetTrigger(std::string_view name) { SetTrigger(Resolve(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(Resolve(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(Resolve(name), value); }
    void SetFloat(std::string_view name, float value) { SetFloat(Resolve(name), value); }
    void SetInteger(std::string_view name, int value) { SetInteger(Resolve(name), value); }
    bool GetBool(std::string_view name) const { return GetBool(Resolve(name)); }  // bools and triggers
    float GetFloat(std::string_view name) const { return GetFloat(Resolve(name)); }
    int GetInteger(std::string_view name) const { return GetInteger(Resolve(name)); }
    void SetTrigger(int id);
    void ResetTrigger(int id);
    void SetBool(int id, bool value);
    void SetFloat(int id, float value);
    void SetInteger(int id, int value);
    bool GetBool(int id) const;
    float GetFloat(int id) const;
    int GetInteger(int id) const;

    // --- Events ------------------------------------------------------------------------------------
    // The listener is called for every event this animator fires until it is removed. Removing
    // (or adding) from inside a listener is allowed. Returns an id for RemoveEventListener.
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int listenerId);

    // --- Driving -----------------------------------------------------------------------------------
    // One step as Update does it, by `seconds` of animation time before speeds. Advance(0) right
    // after Play shows the state's first pose at once.
    void Advance(float seconds);
    // Looks the animated child paths and tint targets up again (after the hierarchy changed).
    void Rebind() { bound_ = false; }

    void Update() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct BoundTarget {
        Handle<GameObject> object;
        Tintable* tint = nullptr;
        Handle<Object> tintLife;  // the component behind `tint`
    };
    struct Listener {
        int id;
        EventListener fn;
        bool active = true;
    };
    // Parameter or id lookup for the name overloads; -2 marks an unknown name (already warned).
    int Resolve(std::string_view name) const;
    const Value* Checked(int id, bool (*accepts)(AnimParamType), const char* what) const;
    Value* Checked(int id, bool (*accepts)(AnimParamType), const char* what);
    void ResetToDefault();
    void Enter(int stateId, float normalizedTime);
    void Bind();
    bool TransitionHolds(const AnimTransition& t) const;
    void EvaluateTransitions();
    void AdvanceTime(float step);
    // Fires the current state's events with from <= time < to (<= to when inclusiveEnd). False
    // when a receiver changed the state meanwhile.
    bool FireRange(float from, float to, bool inclusiveEnd);
    void Dispatch(std::string_view eventName);
    void ApplyPose();
    void WarnOnce(std::string_view what, std::string_view name) const;
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> controller_ = AnimatorController::Empty();
    std::vector<Value> values_;
    int state_ = -1;
    float local_ = 0;               // seconds into the current pass, in [0, length]
    std::int64_t loops_ = 0;        // completed passes of a looping state
    bool finished_ = false;         // a non-looping state reached its end and fired its end events
    std::uint32_t generation_ = 0;  // bumps on every state change, so a dispatch can tell
    bool bound_ = false;
    std::vector<BoundTarget> targets_;                  // per controller path
    std::vector<int> lastSprite_;                       // per track of the current state: key shown, -1 none
    std::vector<std::unique_ptr<Listener>> listeners_;  // stable while a listener runs
    int nextListenerId_ = 1;
    int dispatching_ = 0;
    struct Warned {
        std::string what, name;
    };
    mutable std::vector<Warned> warned_;
};

}  // namespace engine
