/*
 * Plays the states of a shared AnimatorController on a GameObject and its children. Each update
 * takes at most one transition, moves the time within the current state, fires the events crossed
 * on the way and then writes the pose to transforms and tintables. State changes go through Enter,
 * which raises a generation counter; event delivery compares that counter to notice that a
 * receiver has changed the state under it. Targets are bound lazily, on the first step after a
 * controller is set, and parameters live in an array indexed like the controller's own list.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/tintable.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Returned by Resolve after it has warned. Checked accepts it silently, so one misspelt name does
// not cause a second warning about an id.
constexpr int kUnknownName = -2;
// A pathological frame (huge speed on a tiny loop) must not spin: past this many passes in one
// update the remaining passes are skipped without their events.
constexpr int kMaxPassesPerUpdate = 1000;

bool IsTriggerType(AnimParamType t) {
    return t == AnimParamType::Trigger;
}
bool IsBoolType(AnimParamType t) {
    return t == AnimParamType::Bool;
}
// Wider than IsBoolType: GetBool may read whether a trigger is still pending, while SetBool
// refuses to write one.
bool IsBoolOrTrigger(AnimParamType t) {
    return t == AnimParamType::Bool || t == AnimParamType::Trigger;
}
bool IsFloatType(AnimParamType t) {
    return t == AnimParamType::Float;
}
bool IsIntType(AnimParamType t) {
    return t == AnimParamType::Int;
}

// Gives currentStateName something that outlives the call to return a reference to when there is
// no state.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

// Writes the track's channels at time t into out[0..3].
void Sample(const AnimTrack& track, float t, float* out) {
    const std::size_t n = track.times.size();
    std::size_t k = 0;
    float f = 0;
    // Times before the first key hold the first key's values, and times past the last key hold the
    // last.
    if (n > 1 && t > track.times.front()) {
        if (t >= track.times.back()) {
            k = n - 1;
        } else {
            // upper_bound finds the first key after t, so the one before it is the key at or
            // before t. With keys at 0, 0.5 and 1 and t = 0.6 it finds index 2, so k is 1 and f is
            // 0.1 / 0.5 = 0.2. A stepped track leaves f at 0.
            k = static_cast<std::size_t>(std::upper_bound(track.times.begin(), track.times.end(), t) -
                                         track.times.begin()) -
                1;
            if (track.interpolation == AnimInterpolation::Linear)
                f = (t - track.times[k]) / (track.times[k + 1] - track.times[k]);
        }
    }
    const float* a = &track.values[k * AnimTrack::kChannels];
    // Besides saving work, this keeps the code below from reading past the last key: f is only
    // non-zero when key k + 1 exists.
    if (f == 0) {
        for (int c = 0; c < AnimTrack::kChannels; ++c) out[c] = a[c];
        return;
    }
    const float* b = a + AnimTrack::kChannels;
    for (int c = 0; c < AnimTrack::kChannels; ++c) out[c] = a[c] + (b[c] - a[c]) * f;
}

// The key a stepped track shows at time t.
std::size_t SteppedKey(const AnimTrack& track, float t) {
    auto it = std::upper_bound(track.times.begin(), track.times.end(), t);
    return it == track.times.begin() ? 0 : static_cast<std::size_t>(it - track.times.begin()) - 1;
}

// Walks down a slash-separated path of child names. An empty path is the root itself, empty parts
// are skipped ("a//b" equals "a/b"), the first child wins among equal names, and a missing part
// gives null.
GameObject* FollowPath(GameObject& root, std::string_view path) {
    GameObject* at = &root;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        GameObject* next = nullptr;
        for (GameObject* child : at->children()) {
            if (child->name == part) {
                next = child;
                break;
            }
        }
        at = next;
    }
    return at;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // A null controller becomes the empty one, so the other methods can use controller_ without a
    // null check.
    controller_ = controller ? std::move(controller) : AnimatorController::Empty();
    // The bound targets are indexed by the old controller's paths, so they must be dropped and
    // bound again before the next pose.
    bound_ = false;
    targets_.clear();
    // Sized for the state with the most tracks, so a track index fits whichever state is entered
    // later.
    lastSprite_.assign(controller_->maxTracksPerState(), -1);
    ResetToDefault();
}

// Also clears pending triggers and, because it goes through Enter, counts as a state change even
// when the default state was already playing.
void Animator::ResetToDefault() {
    const auto& params = controller_->parameters();
    values_.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        values_[i].f = params[i].defaultFloat;
        values_[i].i = params[i].defaultInt;
        values_[i].b = params[i].defaultBool;
    }
    state_ = -1;
    Enter(controller_->defaultState(), 0);
}

void Animator::Enter(int stateId, float normalizedTime) {
    // Raised even when the same state is entered again, so FireRange can tell a restart from an
    // undisturbed state; comparing state ids would miss it.
    ++generation_;
    state_ = stateId;
    loops_ = 0;
    local_ = 0;
    finished_ = false;
    // No key has index -1, so the next pose sets every sprite again, even if the new state's track
    // starts on the same key number.
    std::fill(lastSprite_.begin(), lastSprite_.end(), -1);
    if (state_ < 0) return;
    const AnimState& s = controller_->states()[state_];
    if (!(normalizedTime > 0)) return;  // also NaN
    // A normalized time of 2.25 on a 2 second loop becomes 2 finished passes and a local time of
    // 0.5. A state that does not loop is clamped to its end, so the same value gives 2 seconds.
    if (s.loop) {
        float passes = std::floor(normalizedTime);
        loops_ = static_cast<std::int64_t>(passes);
        local_ = (normalizedTime - passes) * s.length;
    } else {
        local_ = std::min(normalizedTime, 1.0f) * s.length;
    }
}

void Animator::OnDisable() {
    if (!keepStateOnDisable) ResetToDefault();
}

// --- States --------------------------------------------------------------------------------------

bool Animator::HasState(std::string_view stateName) const {
    return controller_->FindState(stateName) >= 0;
}

int Animator::StateId(std::string_view stateName) const {
    return controller_->FindState(stateName);
}

void Animator::Play(std::string_view stateName) {
    int id = controller_->FindState(stateName);
    if (id < 0) return WarnOnce("no state named", stateName);
    Play(id);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    int id = controller_->FindState(stateName);
    if (id < 0) return WarnOnce("no state named", stateName);
    Play(id, normalizedTime);
}

void Animator::Play(int stateId) {
    // Asking for the state already playing does not restart it, so this can be called every frame;
    // the overload with a time does restart. The second test lets a negative id reach the warning
    // even while no state is active.
    if (stateId == state_ && stateId >= 0) return;
    Play(stateId, 0);
}

void Animator::Play(int stateId, float normalizedTime) {
    if (stateId < 0 || stateId >= static_cast<int>(controller_->states().size()))
        return WarnOnce("no state with id", std::to_string(stateId));
    Enter(stateId, normalizedTime);
}

const std::string& Animator::currentStateName() const {
    return state_ < 0 ? EmptyString() : controller_->states()[state_].name;
}

bool Animator::IsInState(std::string_view stateName) const {
    return state_ >= 0 && state_ == controller_->FindState(stateName);
}

float Animator::normalizedTime() const {
    if (state_ < 0) return 0;
    const AnimState& s = controller_->states()[state_];
    // A state without length counts as complete, which satisfies exit times up to 1 and avoids a
    // division by zero.
    if (s.length <= 0) return 1;
    // Whole passes plus the fraction of the current one: 3 passes and 0.5 s into a 2 second loop
    // give 3.25. An exit time of 2 on a loop therefore waits for two full passes.
    return static_cast<float>(loops_) + local_ / s.length;
}

float Animator::currentStateLength() const {
    return state_ < 0 ? 0 : controller_->states()[state_].length;
}

float Animator::StateLength(std::string_view stateName) const {
    int id = controller_->FindState(stateName);
    if (id < 0) {
        WarnOnce("no state named", stateName);
        return 0;
    }
    return controller_->states()[id].length;
}

// --- Parameters ----------------------------------------------------------------------------------

int Animator::ParameterId(std::string_view parameterName) const {
    return controller_->FindParameter(parameterName);
}

int Animator::Resolve(std::string_view name) const {
    int id = controller_->FindParameter(name);
    if (id >= 0) return id;
    WarnOnce("no parameter named", name);
    return kUnknownName;
}

// The one gate to values_ for the setters and getters: null means the id or type was wrong and the
// matter was already reported, so setters do nothing and getters return false or zero.
const Animator::Value* Animator::Checked(int id, bool (*accepts)(AnimParamType), const char* what) const {
    if (id == kUnknownName) return nullptr;
    const auto& params = controller_->parameters();
    if (id < 0 || id >= static_cast<int>(params.size())) {
        WarnOnce("no parameter with id", std::to_string(id));
        return nullptr;
    }
    if (!accepts(params[id].type)) {
        WarnOnce(what, params[id].name);
        return nullptr;
    }
    return &values_[id];
}

Animator::Value* Animator::Checked(int id, bool (*accepts)(AnimParamType), const char* what) {
    // Casting const away is sound here because this overload only runs on a non-const Animator,
    // which owns the value.
    return const_cast<Value*>(static_cast<const Animator*>(this)->Checked(id, accepts, what));
}

void Animator::SetTrigger(int id) {
    // Stays set until a transition that tests it is taken, or until ResetTrigger or ResetToDefault
    // clears it.
    if (Value* v = Checked(id, IsTriggerType, "not a trigger parameter:")) v->b = true;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = Checked(id, IsTriggerType, "not a trigger parameter:")) v->b = false;
}
void Animator::SetBool(int id, bool value) {
    if (Value* v = Checked(id, IsBoolType, "not a bool parameter:")) v->b = value;
}
void Animator::SetFloat(int id, float value) {
    if (Value* v = Checked(id, IsFloatType, "not a float parameter:")) v->f = value;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = Checked(id, IsIntType, "not an int parameter:")) v->i = value;
}
bool Animator::GetBool(int id) const {
    const Value* v = Checked(id, IsBoolOrTrigger, "not a bool parameter:");
    return v && v->b;
}
float Animator::GetFloat(int id) const {
    const Value* v = Checked(id, IsFloatType, "not a float parameter:");
    return v ? v->f : 0.0f;
}
int Animator::GetInteger(int id) const {
    const Value* v = Checked(id, IsIntType, "not an int parameter:");
    return v ? v->i : 0;
}

// --- Events --------------------------------------------------------------------------------------

int Animator::AddEventListener(EventListener listener) {
    int id = nextListenerId_++;
    // Held by pointer so that a listener which adds another one while running is not moved when
    // the vector grows.
    listeners_.push_back(std::make_unique<Listener>(Listener{id, std::move(listener)}));
    return id;
}

void Animator::RemoveEventListener(int listenerId) {
    // Only marked here, because the listener may be removing itself from inside its own call.
    // Erasing then would destroy the running function and shift the indices Dispatch is walking;
    // the outermost Dispatch erases it instead.
    for (auto& l : listeners_)
        if (l->id == listenerId) l->active = false;
    if (dispatching_ == 0)
        std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return !l->active; });
}

void Animator::Dispatch(std::string_view eventName) {
    // A depth rather than a flag, since a receiver may cause another event to be dispatched. Only
    // the outermost call may clean up.
    ++dispatching_;
    // Index loops over the counts at the start: receivers may add components or listeners while we
    // walk them; those hear the next event, not this one.
    const auto& components = gameObject().components();
    const std::size_t componentCount = components.size(), listenerCount = listeners_.size();
    for (std::size_t i = 0; i < componentCount && i < components.size(); ++i)
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(components[i].get()))
            r->OnAnimationEvent(eventName);
    for (std::size_t i = 0; i < listenerCount; ++i) {
        Listener* l = listeners_[i].get();
        if (l->active && l->fn) l->fn(eventName);
    }
    if (--dispatching_ == 0)
        std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return !l->active; });
}

// Fires the events from `from` up to `to`, in order, leaving out one exactly at `to` unless
// inclusiveEnd is set; the next step starts there and fires it, so it is heard once. Returns false
// when a receiver changed the state, after which the caller must not touch the playback time. The
// binary search relies on events sorted by time.
bool Animator::FireRange(float from, float to, bool inclusiveEnd) {
    const std::vector<AnimEventKey>& events = controller_->states()[state_].events;
    if (events.empty()) return true;
    auto it = std::lower_bound(events.begin(), events.end(), from,
                               [](const AnimEventKey& e, float t) { return e.time < t; });
    if (it == events.end() || it->time > to || (!inclusiveEnd && it->time >= to)) return true;
    // A receiver may swap the controller; keep this one (and the events we walk) alive.
    std::shared_ptr<const AnimatorController> keep = controller_;
    const std::uint32_t generation = generation_;
    for (; it != events.end(); ++it) {
        if (it->time > to || (!inclusiveEnd && it->time >= to)) break;
        Dispatch(it->name);
        if (generation_ != generation) return false;
    }
    return true;
}

// --- Frame step ----------------------------------------------------------------------------------

void Animator::Update() {
    const Time& t = scene().time();
    Advance(updateMode == UpdateMode::UnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

void Animator::Advance(float seconds) {
    if (state_ < 0) return;
    if (!bound_) Bind();
    // Transitions are judged on the time reached by the previous step. If one is taken, the new
    // state gets this step's whole time, which is why the state is only looked up afterwards.
    EvaluateTransitions();
    const AnimState& s = controller_->states()[state_];
    // The factors multiply: 0.02 s at animator speed 2, state speed 0.5 and a parameter value of 3
    // moves the state by 0.06 s.
    float step = seconds * speed * s.speed;
    if (s.speedParameter >= 0) step *= values_[s.speedParameter].f;
    if (!(step > 0) || !std::isfinite(step)) step = 0;  // negative, NaN or endless: stand still
    AdvanceTime(step);
    // If a receiver changed the state meanwhile, this shows the new state where it was placed.
    ApplyPose();
}

// All conditions must hold together. With none, the exit time alone decides, and with neither the
// transition is taken at the next evaluation.
bool Animator::TransitionHolds(const AnimTransition& t) const {
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (const AnimCondition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const AnimParamType type = controller_->parameters()[c.parameter].type;
        bool ok = false;
        switch (c.op) {
            case AnimConditionOp::IsSet:
                ok = v.b;
                break;
            case AnimConditionOp::IsNotSet:
                ok = !v.b;
                break;
            case AnimConditionOp::Greater:
                ok = type == AnimParamType::Int ? v.i > c.intValue : v.f > c.threshold;
                break;
            case AnimConditionOp::Less:
                ok = type == AnimParamType::Int ? v.i < c.intValue : v.f < c.threshold;
                break;
            case AnimConditionOp::Equals:
                ok = v.i == c.intValue;
                break;
            case AnimConditionOp::NotEquals:
                ok = v.i != c.intValue;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::EvaluateTransitions() {
    const auto& all = controller_->transitions();
    auto take = [&](const AnimTransition& t) {
        // Consumes only the triggers this transition tested; others stay pending for a later one.
        // Without this the same trigger would fire again on the next update.
        for (const AnimCondition& c : t.conditions)
            if (controller_->parameters()[c.parameter].type == AnimParamType::Trigger)
                values_[c.parameter].b = false;
        Enter(t.to, 0);
    };
    // Any-state transitions come before the state's own, and within each list the first that holds
    // wins.
    for (int index : controller_->anyStateTransitions()) {
        const AnimTransition& t = all[index];
        // Without this skip, a condition that stays true would re-enter its own target on every
        // update and hold it at the start.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (TransitionHolds(t)) return take(t);
    }
    for (int index : controller_->states()[state_].transitions) {
        const AnimTransition& t = all[index];
        if (TransitionHolds(t)) return take(t);
    }
}

void Animator::AdvanceTime(float step) {
    const AnimState& s = controller_->states()[state_];
    if (!s.loop) {
        // Once the end is reached the state stands still and its end events are not repeated;
        // Enter clears the flag.
        if (finished_) return;
        float next = std::min(local_ + step, s.length);
        bool reachesEnd = next >= s.length;
        float from = local_;
        // Time and finished flag are stored before the events fire. A receiver may call Play, and
        // writing them afterwards would overwrite the new state's position.
        local_ = next;
        if (reachesEnd) finished_ = true;
        FireRange(from, next, reachesEnd);
        return;
    }
    float remaining = step;
    // Each turn either ends inside the current pass or completes it and carries the rest over. At
    // 0.9 of a 1 second loop, a step of 0.3 fires 0.9 to 1.0 with the end included, then 0 to 0.2,
    // and stops at 0.2.
    for (int passes = 0;; ++passes) {
        float end = local_ + remaining;
        if (end < s.length) {
            float from = local_;
            local_ = end;
            FireRange(from, end, false);
            return;
        }
        if (passes >= kMaxPassesPerUpdate) {
            // Skip the rest quietly; land where the time would have landed.
            local_ = std::fmod(end, s.length);
            loops_ += static_cast<std::int64_t>(end / s.length);
            return;
        }
        float from = local_;
        remaining = end - s.length;
        local_ = 0;
        ++loops_;
        // On a state change the remaining time is dropped: it belonged to the old state, and s may
        // refer to a controller that has been released.
        if (!FireRange(from, s.length, true)) return;
    }
}

void Animator::Bind() {
    // Set even if some paths are not found: those are not searched again until SetController, so
    // children created later under such a path stay unanimated.
    bound_ = true;
    const auto& paths = controller_->paths();
    targets_.assign(paths.size(), BoundTarget{});
    // Collected first so that a missing tintable is only reported for paths whose tracks need one.
    std::vector<bool> needsTint(paths.size(), false);
    for (const AnimState& s : controller_->states())
        for (const AnimTrack& t : s.tracks)
            if (t.property == AnimProperty::Color || t.property == AnimProperty::Sprite)
                needsTint[t.target] = true;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        GameObject* target = FollowPath(gameObject(), paths[i]);
        if (!target) {
            WarnOnce("no child at the animated path", paths[i]);
            continue;
        }
        targets_[i].object = Handle<GameObject>(target);
        if (!needsTint[i]) continue;
        if (Tintable* tint = target->GetComponent<Tintable>()) {
            targets_[i].tint = tint;
            // The tintable is kept as a plain interface pointer, so a handle to the same component
            // as an Object tells whether it still exists. Check it before using tint.
            targets_[i].tintLife = Handle<Object>(dynamic_cast<Object*>(tint));
        } else {
            WarnOnce("no tintable drawable for the colour or sprite tracks at",
                     paths[i].empty() ? std::string_view("(self)") : paths[i]);
        }
    }
}

void Animator::ApplyPose() {
    if (state_ < 0) return;
    if (!bound_) Bind();  // a receiver may have swapped the controller during this step
    const AnimState& s = controller_->states()[state_];
    const float t = local_;
    for (std::size_t i = 0; i < s.tracks.size(); ++i) {
        const AnimTrack& track = s.tracks[i];
        const BoundTarget& b = targets_[track.target];
        GameObject* go = b.object.Get();
        // The target was missing when bound or has been destroyed since; the other tracks still
        // apply.
        if (!go) continue;
        // One bit per channel: 1 for x or red, 2 for y or green, 4 for blue, 8 for alpha. A
        // position track with mask 2 moves y and leaves x to whatever else sets it.
        const std::uint8_t m = track.channels;
        if (track.property == AnimProperty::Sprite) {
            if (!b.tintLife) continue;
            int key = static_cast<int>(SteppedKey(track, t));
            if (lastSprite_[i] == key) continue;  // a sprite change costs a lookup: only on change
            lastSprite_[i] = key;
            b.tint->SetSprite(track.sprites[key]);
            continue;
        }
        float v[AnimTrack::kChannels];
        Sample(track, t, v);
        Transform& tr = go->transform();
        switch (track.property) {
            case AnimProperty::LocalPosition:
                if (m & 1) tr.localPosition.x = v[0];
                if (m & 2) tr.localPosition.y = v[1];
                break;
            case AnimProperty::LocalScale:
                if (m & 1) tr.localScale.x = v[0];
                if (m & 2) tr.localScale.y = v[1];
                break;
            case AnimProperty::LocalRotation:
                tr.localRotation = v[0];
                break;
            case AnimProperty::Color: {
                if (!b.tintLife) break;
                // Starts from the current colour so that channels outside the mask keep their
                // value.
                Color c = b.tint->color();
                if (m & 1) c.r = v[0];
                if (m & 2) c.g = v[1];
                if (m & 4) c.b = v[2];
                if (m & 8) c.a = v[3];
                b.tint->SetColor(c);
                break;
            }
            case AnimProperty::Sprite:
                break;
        }
    }
}

// --- Diagnostics ---------------------------------------------------------------------------------

std::string Animator::Describe() const {
    std::string who = "Animator on \"" + gameObject().name + "\"";
    if (!controller_->name().empty()) who += " (controller \"" + controller_->name() + "\")";
    return who;
}

void Animator::WarnOnce(std::string_view what, std::string_view name) const {
    // Compared without building strings: a missing name asked for every frame must stay cheap.
    for (const Warned& w : warned_)
        if (w.what == what && w.name == name) return;
    // Entries are kept when the controller changes, so the same complaint about the same name is
    // logged once per Animator.
    warned_.push_back(Warned{std::string(what), std::string(name)});
    Log::Warning("{}: {} \"{}\"", Describe(), what, name);
}

}  // namespace engine
