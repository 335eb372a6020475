/*
 * Builds tweens and drives them from one owning list. The public makers wrap a property in a
 * getter and a setter, pass both through one template that builds a value node around a typed
 * track, and hand the node to the list. Sequences and delayed calls enter the same list without a
 * track. The per-frame update walks the list by index, and dead or nested entries are erased only
 * at its end, so callbacks that add or kill tweens never shift an entry the loop has yet to reach.
 * Until that sweep, other walks must skip such entries themselves.
 */
#include "engine/tween/tween_manager.h"

#include <cmath>

#include "engine/animation/tintable.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_node.h"

namespace engine {

namespace {

// Returns b itself at weight 1, because a + (b - a) rounds in float: from 100000000 to 1 the
// formula would give 0. Weights outside 0 to 1 are extrapolated, which incremental loops need:
// from 10 to 14 at weight 2.5 gives 20.
float Mix(float a, float b, float w) {
    return w == 1.0f ? b : a + (b - a) * w;
}
Vec2 Mix(Vec2 a, Vec2 b, float w) {
    return {Mix(a.x, b.x, w), Mix(a.y, b.y, w)};
}
Vec3 Mix(Vec3 a, Vec3 b, float w) {
    return {Mix(a.x, b.x, w), Mix(a.y, b.y, w), Mix(a.z, b.z, w)};
}
Color Mix(Color a, Color b, float w) {
    return {Mix(a.r, b.r, w), Mix(a.g, b.g, w), Mix(a.b, b.b, w), Mix(a.a, b.a, w)};
}

// These overloads let ValueTrack add an offset to a start value with one spelling for each of its
// types; Color is summed channel by channel, alpha included and without clamping.
float Add(float a, float b) {
    return a + b;
}
Vec2 Add(Vec2 a, Vec2 b) {
    return a + b;
}
Vec3 Add(Vec3 a, Vec3 b) {
    return a + b;
}
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// Joins a typed getter and setter to the untyped Track interface, so a node can run its timeline
// without knowing the value's type. Capture has to come before Apply; until then both ends are
// value-initialised.
template <class T>
class ValueTrack final : public detail::Track {
public:
    ValueTrack(std::function<T()> getter, std::function<void(T)> setter, T endValue)
        : getter_(std::move(getter)), setter_(std::move(setter)), endSetting_(endValue) {}

    void Capture(bool relative) override {
        start_ = getter_();
        // A relative tween treats the setting as an offset: a start of 3 with a setting of 2 ends
        // at 5. The setting stays in its own field, so working out the end never overwrites it.
        end_ = relative ? Add(start_, endSetting_) : endSetting_;
    }
    void Apply(float weight) override { setter_(Mix(start_, end_, weight)); }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T endSetting_;
    T start_{};
    T end_{};
};

// Turns a negative, infinite or NaN time into 0 and logs it, since a single such value would spoil
// the sums on the node's timeline. The text in `what` opens the log message.
float CheckedDuration(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::Warning("{} of {} s is not a valid time; using 0", what, seconds);
    return 0;
}

// Replaces a bad delta silently, unlike CheckedDuration, because it runs twice per frame. A NaN
// fails the finite test and becomes 0.
double CheckedDelta(float delta) {
    return std::isfinite(delta) && delta > 0 ? delta : 0.0;
}

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Adopt(std::shared_ptr<detail::TweenNode> node) {
    // The handle is made first, because the push moves the node away and leaves the local pointer
    // empty.
    TweenHandle handle(node);
    tweens_.push_back(std::move(node));
    return handle;
}

// Common path of the value tweens: it checks the accessors, builds the node and gives it to the
// list. The default ease is read here, so a later SetDefaultEase leaves existing tweens alone.
template <class T>
TweenHandle TweenManager::MakeTo(Object* target, std::function<T()> getter, std::function<void(T)> setter,
                                 T endValue, float duration) {
    // Refusing here means Capture and Apply need no test of their own, as calling an empty
    // std::function throws.
    if (!getter || !setter) {
        Log::Error("A value tween needs both a getter and a setter; no tween is made");
        return {};
    }
    auto node = std::make_shared<detail::TweenNode>(detail::TweenNode::Kind::Value);
    node->SetDuration(CheckedDuration(duration, "A tween duration"));
    node->SetTrack(std::make_unique<ValueTrack<T>>(std::move(getter), std::move(setter), endValue));
    node->SetTarget(target);
    node->SetEase(defaultEase_, kDefaultOvershoot);
    return Adopt(std::move(node));
}

TweenHandle TweenManager::To(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                             float endValue, float duration) {
    return MakeTo<float>(target, std::move(getter), std::move(setter), endValue, duration);
}

TweenHandle TweenManager::To(Object* target, std::function<Vec2()> getter, std::function<void(Vec2)> setter,
                             Vec2 endValue, float duration) {
    return MakeTo<Vec2>(target, std::move(getter), std::move(setter), endValue, duration);
}

TweenHandle TweenManager::To(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                             Vec3 endValue, float duration) {
    return MakeTo<Vec3>(target, std::move(getter), std::move(setter), endValue, duration);
}

TweenHandle TweenManager::To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
                             Color endValue, float duration) {
    return MakeTo<Color>(target, std::move(getter), std::move(setter), endValue, duration);
}

// The start is a constant held by the getter, so no object is read. An empty onValue is caught by
// the setter check in MakeTo.
TweenHandle TweenManager::Value(Object* target, float from, float to, float duration,
                                std::function<void(float)> onValue) {
    return MakeTo<float>(
        target, [from] { return from; }, std::move(onValue), to, duration);
}

// The accessors below capture the object itself: a tween calls them only while its target lives.

TweenHandle TweenManager::Move(GameObject& object, Vec3 endWorldPosition, float duration) {
    // The lambdas take a copy of this pointer; capturing the reference parameter itself would
    // leave them tied to a call that has returned.
    GameObject* o = &object;
    return MakeTo<Vec3>(
        o, [o] { return o->transform().position(); }, [o](Vec3 v) { o->transform().SetPosition(v); },
        endWorldPosition, duration);
}

TweenHandle TweenManager::MoveLocal(GameObject& object, Vec3 endLocalPosition, float duration) {
    GameObject* o = &object;
    return MakeTo<Vec3>(
        o, [o] { return o->transform().localPosition; }, [o](Vec3 v) { o->transform().localPosition = v; },
        endLocalPosition, duration);
}

TweenHandle TweenManager::Scale(GameObject& object, Vec3 endLocalScale, float duration) {
    GameObject* o = &object;
    return MakeTo<Vec3>(
        o, [o] { return o->transform().localScale; }, [o](Vec3 v) { o->transform().localScale = v; },
        endLocalScale, duration);
}

TweenHandle TweenManager::Scale(GameObject& object, float endLocalScale, float duration) {
    return Scale(object, Vec3{endLocalScale, endLocalScale, endLocalScale}, duration);
}

TweenHandle TweenManager::Rotate(GameObject& object, float endWorldDegrees, float duration) {
    GameObject* o = &object;
    return MakeTo<float>(
        o, [o] { return o->transform().rotation(); }, [o](float d) { o->transform().SetRotation(d); },
        endWorldDegrees, duration);
}

TweenHandle TweenManager::RotateLocal(GameObject& object, float endLocalDegrees, float duration) {
    GameObject* o = &object;
    return MakeTo<float>(
        o, [o] { return o->transform().localRotation; }, [o](float d) { o->transform().localRotation = d; },
        endLocalDegrees, duration);
}

// The drawable interface carries no lifetime, so the cast looks for the Object in the same
// instance and makes it the target. The accessors still go through the interface.
TweenHandle TweenManager::Tint(Tintable& drawable, Color endColor, float duration) {
    auto* owner = dynamic_cast<Object*>(&drawable);
    if (!owner) {
        Log::Error("A colour tween needs a drawable that is an engine object; no tween is made");
        return {};
    }
    Tintable* d = &drawable;
    return MakeTo<Color>(
        owner, [d] { return d->color(); }, [d](Color c) { d->SetColor(c); }, endColor, duration);
}

TweenHandle TweenManager::Fade(Tintable& drawable, float endAlpha, float duration) {
    auto* owner = dynamic_cast<Object*>(&drawable);
    if (!owner) {
        Log::Error("A fade needs a drawable that is an engine object; no tween is made");
        return {};
    }
    Tintable* d = &drawable;
    // Each write takes the colour as it stands and replaces its alpha only, so red, green and blue
    // changes made elsewhere during the fade survive. A Tint running at the same time also writes
    // alpha, and whichever updates later in the frame wins.
    return MakeTo<float>(
        owner, [d] { return d->color().a; }, [d](float a) { d->SetColor(d->color().WithAlpha(a)); }, endAlpha,
        duration);
}

// The default ease is not applied here: a new sequence keeps the node's linear ease, so its steps
// run at their own pace unless the caller sets another.
TweenHandle TweenManager::Sequence() {
    return Adopt(std::make_shared<detail::TweenNode>(detail::TweenNode::Kind::Sequence));
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> callback, bool unscaled) {
    // A value tween with nothing to drive: its length is the delay, its completion the call.
    auto node = std::make_shared<detail::TweenNode>(detail::TweenNode::Kind::Value);
    // The delay is stored as the duration, not as the node's delay. A duration of 0 counts as
    // instant, so the call comes at the next Tick even if that frame's delta is 0.
    node->SetDuration(CheckedDuration(delay, "A delayed call's delay"));
    node->SetUnscaled(unscaled);
    node->onComplete = std::move(callback);
    return Adopt(std::move(node));
}

// A tween in the middle of its own update only notes a completing kill and finishes when that
// update ends; it is still counted here.
int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // By index over the tweens that exist now: callbacks run by the kills may add tweens.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Test before taking a reference: most tweens are not the target's, and this runs per hit.
        const detail::TweenNode& probe = *tweens_[i];
        // Nested tweens are skipped because their sequence answers for them: Involves searches its
        // steps, and Kill refuses a tween that has a parent.
        if (probe.Dead() || probe.parent() || !probe.Involves(target)) continue;
        std::shared_ptr<detail::TweenNode> t = tweens_[i];  // kept alive through its callbacks
        t->Kill(complete);
        ++killed;
    }
    return killed;
}

// The dead and nested tests are needed because such entries stay in the list until the next Tick
// sweeps them out.
bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    for (const auto& t : tweens_)
        if (!t->Dead() && !t->parent() && t->Involves(target)) return true;
    return false;
}

// Works over the count taken at the start, so tweens made by the kill callbacks survive.
int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The copy holds the node through its callbacks, even if they make the list reallocate.
        std::shared_ptr<detail::TweenNode> t = tweens_[i];
        if (t->Dead() || t->parent()) continue;
        t->Kill(complete);
        ++killed;
    }
    return killed;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (const auto& t : tweens_)
        if (!t->Dead() && !t->parent()) ++count;
    return count;
}

void TweenManager::Tick(float scaledDelta, float unscaledDelta) {
    const double scaled = CheckedDelta(scaledDelta);
    const double unscaled = CheckedDelta(unscaledDelta);
    // Only the tweens that exist as the tick begins: those made by callbacks wait for the next one.
    // Indexing (not iterators or references) because callbacks may grow the list.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A plain pointer is enough here: list growth moves the shared pointers, not the nodes,
        // and entries are erased after the loop.
        detail::TweenNode* t = tweens_[i].get();
        // A paused tween is skipped before its node sees the tick, so it does not notice a
        // destroyed target until it is resumed.
        if (t->parent() || t->paused() || t->Dead()) continue;
        t->Tick(t->unscaled() ? unscaled : scaled);
    }
    // A tween added to a sequence leaves this list here; the sequence's step holds its own shared
    // pointer to it and keeps it alive.
    std::erase_if(tweens_,
                  [](const std::shared_ptr<detail::TweenNode>& t) { return t->parent() || t->Dead(); });
}

}  // namespace engine
