#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

struct RoutineScheduler::Entry {
    std::uint64_t id = 0;
    Routine::Handle h;
    const Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;  // empty for engine-owned routines
    std::uint64_t frameSet = 0;            // frame in which the current wait began
    double carry = 0;                      // overshoot of the last timed wait
    // The current wait's kind and, for a timed wait, its time left and whether a hold can pause
    // it, copied out of the coroutine frame: a pass over a crowd's routines then reads only this
    // entry for most of them.
    Wait::Kind kind = Wait::Kind::None;
    bool holdable = false;
    double remaining = 0;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};

void Routine::promise_type::unhandled_exception() {
    Log::Error("A routine ended with an exception");
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> waiter) {
    RoutineScheduler* s = waiter.promise().scheduler;
    const RoutineScheduler::Entry* parent = s ? s->Find(waiter.promise().id) : nullptr;
    if (!s || !parent) return false;
    Component* owner = const_cast<Component*>(parent->owner);
    RoutineHandle child = s->Start(owner, std::move(*this));
    if (!s->IsRunning(child.id())) return false;  // finished at once: carry on without suspending
    Wait w = Wait::Of(Wait::Kind::Routine);
    w.routine = child.id();
    waiter.promise().wait = std::move(w);
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto s = scheduler_.lock();
    return s && *s && (*s)->IsRunning(id_);
}

RoutineScheduler::RoutineScheduler(const Time& time)
    : time_(time), self_(std::make_shared<RoutineScheduler*>(this)) {}

RoutineScheduler::~RoutineScheduler() {
    *self_ = nullptr;
    for (auto& e : entries_)
        if (e->h) e->h.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    auto e = std::make_unique<Entry>();
    ++waiting_[static_cast<std::size_t>(e->kind)];
    e->id = nextId_++;
    e->h = h;
    e->owner = owner;
    if (owner) {
        e->ownerLife = owner->Life();
        ++ownedCounts_[owner];
    }
    h.promise().scheduler = this;
    h.promise().id = e->id;
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    RoutineHandle handle(ref.id, self_);
    Resume(ref);
    return handle;
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
    // Ids grow with the position in the list, so a binary search finds the entry.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
    return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    const Entry* e = Find(id);
    return e && !e->done && !e->stopRequested;
}

std::size_t RoutineScheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const auto& e) { return !e->done && !e->stopRequested; });
}

void RoutineScheduler::Finish(Entry& e) {
    e.done = true;
    --waiting_[static_cast<std::size_t>(e.kind)];
    ++finished_;
    if (e.ownerLife) {
        auto it = ownedCounts_.find(e.owner);
        if (it != ownedCounts_.end() && --it->second == 0) ownedCounts_.erase(it);
    }
    if (e.h) {
        e.h.destroy();
        e.h = {};
    }
}

void RoutineScheduler::Stop(std::uint64_t id) {
    Entry* e = Find(id);
    if (!e || e->done) return;
    if (e->running) {
        e->stopRequested = true;  // destroyed when its resume returns
    } else {
        Finish(*e);
    }
}

void RoutineScheduler::StopAllFor(const Component* owner) {
    if (!ownedCounts_.contains(owner)) return;
    for (auto& e : entries_)
        if (e->owner == owner && e->ownerLife) Stop(e->id);
}

void RoutineScheduler::StopAll() {
    for (auto& e : entries_) Stop(e->id);
}

void RoutineScheduler::Resume(Entry& e) {
    e.h.promise().wait = Wait{};
    e.running = true;
    ++running_;
    e.h.resume();
    --running_;
    e.running = false;
    if (e.stopRequested || e.h.done()) {
        Finish(e);
        return;
    }
    e.frameSet = time_.frameCount();
    Wait& w = e.h.promise().wait;
    if (w.kind == Wait::Kind::None) w.kind = Wait::Kind::NextFrame;
    --waiting_[static_cast<std::size_t>(e.kind)];
    ++waiting_[static_cast<std::size_t>(w.kind)];
    e.kind = w.kind;
    e.holdable = static_cast<bool>(w.condition);
    // The last timed wait's overshoot shortens this one, so chains of waits do not drift.
    e.remaining = w.remaining - std::min(e.carry, w.remaining);
    e.carry = 0;
}

void RoutineScheduler::Tick(Wait::Kind phase) {
    // The after-physics and end-of-frame passes look only for routines waiting on them; in a battle
    // there are seldom any, and a crowd's routines are not read for nothing.
    const bool phaseOnly = phase == Wait::Kind::EndOfFrame || phase == Wait::Kind::FixedStep;
    if (phaseOnly && waiting_[static_cast<std::size_t>(phase)] == 0) {
        if (running_ == 0) Compact();
        return;
    }
    const std::size_t count = entries_.size();  // routines started during the pass wait for the next
    const std::uint64_t frame = time_.frameCount();
    const float dt = time_.deltaTime();
    const float udt = time_.unscaledDeltaTime();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.done) continue;
        bool ready = false;
        if (phaseOnly) {
            ready = e.kind == phase;
        } else {
            if (e.frameSet >= frame) continue;  // the wait began this frame
            switch (e.kind) {
                case Wait::Kind::NextFrame:
                    ready = true;
                    break;
                case Wait::Kind::ScaledSeconds:
                case Wait::Kind::RealSeconds: {
                    const Wait& w = e.h.promise().wait;
                    if (e.holdable && w.condition()) break;  // held: this frame does not count
                    e.remaining -= e.kind == Wait::Kind::ScaledSeconds ? dt : udt;
                    if (e.remaining <= kTimeEpsilon) {
                        ready = true;
                        e.carry = std::max(0.0, -e.remaining);
                    }
                    break;
                }
                case Wait::Kind::Until: {
                    const Wait& w = e.h.promise().wait;
                    ready = !w.condition || w.condition();
                    break;
                }
                case Wait::Kind::PerFrame: {
                    const Wait& w = e.h.promise().wait;
                    ready = !w.step || w.step(dt, udt);
                    break;
                }
                case Wait::Kind::Routine:
                    ready = !IsRunning(e.h.promise().wait.routine);
                    break;
                default:
                    break;
            }
        }
        if (!ready) continue;
        // An owner's destroy stops its routines; this catches one that went some other way.
        if (e.ownerLife && !e.ownerLife->alive) {
            Finish(e);
            continue;
        }
        Resume(e);
    }
    if (running_ == 0) Compact();
}

void RoutineScheduler::TickFrame() {
    Tick(Wait::Kind::NextFrame);
}
void RoutineScheduler::TickFixedStep() {
    Tick(Wait::Kind::FixedStep);
}
void RoutineScheduler::TickEndOfFrame() {
    Tick(Wait::Kind::EndOfFrame);
}

void RoutineScheduler::Compact() {
    if (finished_ == 0) return;
    finished_ = 0;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->done; });
}

}  // namespace engine
