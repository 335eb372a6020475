#pragma once
// Routines: timed behaviour written as C++20 coroutines.
//
//   Routine Blink(Handle<SpriteRenderer> s) {          // parameters by value
//       for (int i = 0; i < 3; ++i) { co_await WaitSeconds(0.1f); ... }
//   }
//   component.StartRoutine(Blink(sprite));
//
// A routine runs at once up to its first wait, then the scheduler resumes it when the wait is over.
// It is owned by a component: destroying the component or deactivating its object destroys the
// coroutine frame (its locals are cleaned up; code after the wait never runs).
#include <array>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;
class RoutineScheduler;
class Time;

// What a suspended routine waits for.
struct Wait {
    enum class Kind : std::uint8_t {
        None,
        NextFrame,      // the routine pass of the next frame
        ScaledSeconds,  // scaled time; stands still at time scale 0, and while `condition` holds if set
        RealSeconds,    // unscaled time
        Until,          // checked once per frame
        EndOfFrame,     // after rendering, this same frame
        FixedStep,      // after the next physics step
        Routine,        // until another routine has ended
        PerFrame,       // step(scaledDelta, realDelta) each frame until it returns true
    };
    Kind kind = Kind::None;
    double remaining = 0;
    std::function<bool()> condition;
    std::function<bool(float, float)> step;
    std::uint64_t routine = 0;

    static Wait Of(Kind k, double seconds = 0) {
        Wait w;
        w.kind = k;
        w.remaining = seconds;
        return w;
    }
};

class Routine {
public:
    struct promise_type {
        Wait wait;
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

    // co_await Routine: run it on the same owner and wait for it to end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> waiter);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// A reference to a started routine, for stopping it or waiting on it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint64_t id, std::weak_ptr<RoutineScheduler*> scheduler) : id_(id), scheduler_(std::move(scheduler)) {}
    std::uint64_t id() const { return id_; }
    bool IsRunning() const;
    explicit operator bool() const { return id_ != 0; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> waiter) const noexcept {
        Wait w = Wait::Of(Wait::Kind::Routine);
        w.routine = id_;
        waiter.promise().wait = std::move(w);
    }
    void await_resume() const noexcept {}

private:
    std::uint64_t id_ = 0;
    std::weak_ptr<RoutineScheduler*> scheduler_;
};

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return {Wait::Of(Wait::Kind::NextFrame)}; }
inline detail::WaitAwaiter WaitSeconds(float seconds) { return {Wait::Of(Wait::Kind::ScaledSeconds, seconds)}; }
// Scaled seconds that count only in frames in which `held` is false (a game-level pause). Like every
// timed wait it carries its overshoot into the next timed wait.
inline detail::WaitAwaiter WaitSecondsUnlessHeld(float seconds, std::function<bool()> held) {
    Wait w = Wait::Of(Wait::Kind::ScaledSeconds, seconds);
    w.condition = std::move(held);
    return {std::move(w)};
}
inline detail::WaitAwaiter WaitRealSeconds(float seconds) { return {Wait::Of(Wait::Kind::RealSeconds, seconds)}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    Wait w = Wait::Of(Wait::Kind::Until);
    w.condition = std::move(condition);
    return {std::move(w)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}
inline detail::WaitAwaiter EndOfFrame() { return {Wait::Of(Wait::Kind::EndOfFrame)}; }
inline detail::WaitAwaiter NextFixedStep() { return {Wait::Of(Wait::Kind::FixedStep)}; }
// A custom per-frame wait: step(scaledDelta, realDelta) returns true when the wait is over.
inline detail::WaitAwaiter WaitPerFrame(std::function<bool(float, float)> step) {
    Wait w = Wait::Of(Wait::Kind::PerFrame);
    w.step = std::move(step);
    return {std::move(w)};
}

// Runs every routine of the runtime. Ticked by Runtime::Step; tests may tick it by hand.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine owned by `owner` and runs it to its first wait. A null owner means the
    // routine lives until it ends or is stopped (used for engine-owned helpers).
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAllFor(const Component* owner);
    void StopAll();
    bool IsRunning(std::uint64_t id) const;
    std::size_t Count() const;

    // The frame's passes, called by Runtime::Step in frame order.
    void TickFrame();
    void TickFixedStep();
    void TickEndOfFrame();

private:
    struct Entry;
    void Resume(Entry& e);
    void Finish(Entry& e);
    void Compact();
    Entry* Find(std::uint64_t id) const;
    void Tick(Wait::Kind phase);
    friend class Routine;

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    // Unfinished routines per owning component, so that destroying or deactivating one of the
    // many components that own none costs no walk over every routine.
    std::unordered_map<const Component*, std::size_t> ownedCounts_;
    std::uint64_t nextId_ = 1;
    int running_ = 0;  // depth of resumes under way; stops inside them are deferred
    // Unfinished routines by the kind of their wait (a new one counts as None until its first
    // wait), and routines finished since the list was last compacted.
    std::array<std::size_t, static_cast<std::size_t>(Wait::Kind::PerFrame) + 1> waiting_{};
    std::size_t finished_ = 0;
    std::shared_ptr<RoutineScheduler*> self_;
};

}  // namespace engine
