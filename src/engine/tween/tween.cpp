/*
 * Forwards calls on a handle to the tween node it refers to weakly. Most go through Live, whose
 * shared pointer keeps the node alive for the length of the call, or is null and turns the call
 * into a no-op. Setters return a copy of the handle that refers to the same node, so a chain
 * configures one tween. Times given by callers are checked here before they reach the node.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_node.h"

namespace engine {

namespace {

// A time that must be finite and not negative; anything else is logged and read as 0.
float CheckedTime(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::Warning("Tween {} {} is not a valid time; using 0", what, seconds);
    return 0;
}

// Climbs from a step to its outermost sequence, as sequences can be nested; `n` must not be null.
const detail::TweenNode* RootOf(const detail::TweenNode* n) {
    while (n->parent()) n = n->parent();
    return n;
}

}  // namespace

std::shared_ptr<detail::TweenNode> TweenHandle::Live() const {
    auto n = node_.lock();
    return n && !n->Dead() ? n : nullptr;
}

bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}

bool TweenHandle::IsPlaying() const {
    auto n = Live();
    // The pause flag is read at the root, because Pause and Play refuse a tween that has a parent.
    return n && !RootOf(n.get())->paused();
}

bool TweenHandle::IsSequence() const {
    // Skips the Live test, so the handle of a dead sequence still answers true for as long as its
    // node exists.
    auto n = node_.lock();
    return n && n->isSequence();
}

float TweenHandle::Duration(bool includeLoops) const {
    auto n = Live();
    if (!n) return 0;
    if (!includeLoops) return static_cast<float>(n->loopLength());
    // Must come before the product: a 0.5-second loop with loops() at -1 would otherwise report
    // -0.5.
    if (n->loops() < 0) return -1;
    return static_cast<float>(n->loopLength() * n->loops());
}

TweenHandle TweenHandle::SetEase(Ease ease, float overshoot) const {
    // A NaN or infinite overshoot would carry through the Back formulas into their results, so the
    // default replaces it.
    if (auto n = Live()) n->SetEase(ease, std::isfinite(overshoot) ? overshoot : kDefaultOvershoot);
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    if (auto n = Live()) {
        // An empty curve evaluates to 0 at every time, which would hold the tween at its start
        // value.
        if (curve.empty())
            Log::Warning("An empty curve cannot ease a tween; the ease is kept");
        else
            n->SetCurve(curve);
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto n = Live()) n->SetDelay(CheckedTime(seconds, "delay"));
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (auto n = Live()) {
        if (loops == 0) Log::Warning("A tween cannot loop 0 times; it plays once");
        n->SetLoops(loops, type);
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) const {
    if (auto n = Live()) n->SetUnscaled(unscaled);
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (auto n = Live()) n->SetRelative(relative);
    return *this;
}

TweenHandle TweenHandle::SetTarget(Object* target) const {
    if (auto n = Live()) n->SetTarget(target);
    return *this;
}

TweenHandle TweenHandle::OnStart(std::function<void()> callback) const {
    if (auto n = Live()) n->onStart = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (auto n = Live()) n->onUpdate = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnStepComplete(std::function<void()> callback) const {
    if (auto n = Live()) n->onStepComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (auto n = Live()) n->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnKill(std::function<void()> callback) const {
    if (auto n = Live()) n->onKill = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::Append(const TweenHandle& tween) const {
    // Uses lock() and not Live(), so a dead tween or a null pointer can reach the node, here as in
    // Join and Insert; the node's add methods have to handle both.
    if (auto n = Live()) n->AddAppend(tween.node_.lock());
    return *this;
}

TweenHandle TweenHandle::Join(const TweenHandle& tween) const {
    // The last argument tells Join from Insert: true with a time of 0 here, false with the checked
    // time there.
    if (auto n = Live()) n->Add(tween.node_.lock(), 0, true);
    return *this;
}

TweenHandle TweenHandle::Insert(float atTime, const TweenHandle& tween) const {
    if (auto n = Live()) n->Add(tween.node_.lock(), CheckedTime(atTime, "insert time"), false);
    return *this;
}

TweenHandle TweenHandle::AppendInterval(float seconds) const {
    if (auto n = Live()) n->AddInterval(CheckedTime(seconds, "interval"));
    return *this;
}

TweenHandle TweenHandle::PrependInterval(float seconds) const {
    if (auto n = Live()) n->AddPrependInterval(CheckedTime(seconds, "interval"));
    return *this;
}

TweenHandle TweenHandle::AppendCallback(std::function<void()> callback) const {
    // The sequence's present length is the callback's time: after 0.3 seconds of steps it is
    // placed at 0.3.
    if (auto n = Live()) n->AddCallback(n->isSequence() ? n->loopLength() : 0.0, std::move(callback));
    return *this;
}

TweenHandle TweenHandle::InsertCallback(float atTime, std::function<void()> callback) const {
    if (auto n = Live()) n->AddCallback(CheckedTime(atTime, "callback time"), std::move(callback));
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (auto n = Live()) n->Kill(complete);
}

void TweenHandle::Complete() const {
    if (auto n = Live()) n->Complete();
}

void TweenHandle::Pause() const {
    if (auto n = Live()) {
        // IsPlaying looks only at the root's flag, so a nested tween gets a warning and its own
        // flag is left alone.
        if (n->parent())
            Log::Warning("A tween inside a sequence is paused through its sequence");
        else
            n->SetPaused(true);
    }
}

void TweenHandle::Play() const {
    if (auto n = Live()) {
        if (n->parent())
            Log::Warning("A tween inside a sequence is played through its sequence");
        else
            n->SetPaused(false);
    }
}

void TweenHandle::Restart() const {
    if (auto n = Live()) n->Restart();
}

bool TweenHandle::operator==(const TweenHandle& other) const {
    // Compares ownership, not addresses, so two handles to the same node stay equal after it is
    // gone and do not match a later node. Two empty handles are equal.
    return !node_.owner_before(other.node_) && !other.node_.owner_before(node_);
}

}  // namespace engine
