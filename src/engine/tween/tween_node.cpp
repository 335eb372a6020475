/*
 * Runs one tween's timeline, and a sequence does so by running its children's. Building fills a
 * list of steps sorted by start. An outermost tween's tick goes through AdvanceBy, which spends
 * the delta on delay and loops and calls Render; for a sequence, Render either advances the
 * children through the same function or places them with SeekTo, which runs no callbacks. User
 * callbacks can kill the tween at many points, so the code tests for death after them before going
 * on. Start values are captured once and survive loops and rewinds.
 */
#include "engine/tween/tween_node.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine::detail {

namespace {
// Times closer than this are one time: frame deltas summed in float must end a tween on the frame
// where their sum reaches its length, not one frame later because of a rounding error.
constexpr double kEpsilon = 1e-6;
}  // namespace

TweenNode::~TweenNode() {
    // Children can outlive their sequence only inside a caller's brief lock of a handle; they must
    // then read as dead, not reach back into freed memory.
    for (Step& s : steps_)
        for (auto& c : s.children) {
            // Marking the direct children is enough: anything deeper finds the killed flag when
            // Dead climbs through its parents.
            c->parent_ = nullptr;
            c->killed_ = true;
        }
}

void TweenNode::SetTarget(Object* target) {
    // Remembers that a target was given, so an empty handle later means a destroyed target and not
    // a tween that never had one.
    hasTarget_ = target != nullptr;
    target_ = target;
}

void TweenNode::SetEase(Ease ease, float overshoot) {
    ease_ = ease;
    overshoot_ = overshoot;
    // Evaluation prefers a curve over the ease, so the old curve must go for the new ease to show.
    curve_.reset();
}

void TweenNode::SetCurve(const AnimationCurve& curve) {
    curve_ = std::make_unique<AnimationCurve>(curve);
}

void TweenNode::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and is stored as -1; 0 becomes 1, so a tween plays at least
    // once.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
}

// With a delay of 0.5, a length of 2 and 3 loops the span is 6.5 seconds. The delay is counted
// once, not per loop.
double TweenNode::Span() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(delay_) + loopLength() * loops_;
}

bool TweenNode::Dead() const {
    for (const TweenNode* n = this; n; n = n->parent_)
        if (n->killed_) return true;
    return false;
}

bool TweenNode::Involves(const Object* target) const {
    // Without the flag, a tween that has no target would match a null argument.
    if (hasTarget_ && target_.Get() == target) return true;
    for (const Step& s : steps_)
        for (const auto& c : s.children)
            if (c->Involves(target)) return true;
    return false;
}

// ---- building ----

bool TweenNode::CanBuild() const {
    if (!isSequence()) {
        Log::Warning("Only a sequence can take steps; the step is ignored");
        return false;
    }
    if (everTicked_) {
        Log::Warning("A sequence cannot change once it has started; the step is ignored");
        return false;
    }
    return true;
}

void TweenNode::InsertStep(Step step) {
    // upper_bound puts a step after those with an equal start, so steps at the same time run in
    // the order they were added.
    auto at = std::upper_bound(steps_.begin(), steps_.end(), step.start,
                               [](double t, const Step& s) { return t < s.start; });
    sequenceLength_ = std::max(sequenceLength_, step.start + step.length);
    // The index is taken before the insertion, which invalidates the iterator. Join later adds to
    // this step, even if it is an interval or a callback.
    lastStep_ = static_cast<int>(at - steps_.begin());
    steps_.insert(at, std::move(step));
}

// Checks everything before it changes the child's parent. Appending a 1 second tween and joining
// one of 2 seconds gives a single step of length 2, so the next append starts at 2.
bool TweenNode::Add(const std::shared_ptr<TweenNode>& child, double atTime, bool join) {
    if (!CanBuild()) return false;
    if (!child || child->Dead()) {
        Log::Warning("A finished or killed tween cannot be added to a sequence");
        return false;
    }
    if (child->parent_) {
        Log::Warning("The tween already belongs to a sequence; it is not added again");
        return false;
    }
    if (child->everTicked_) {
        Log::Warning("A tween that has started cannot be added to a sequence");
        return false;
    }
    // Climbing from this sequence to its outermost parent finds indirect cycles too, which would
    // make Involves and Span's owners recurse without end.
    for (const TweenNode* n = this; n; n = n->parent_)
        if (n == child.get()) {
            Log::Warning("A sequence cannot contain itself");
            return false;
        }
    // Has to happen before the span is taken, or the step and the whole sequence would become
    // infinitely long.
    if (child->loops_ < 0) {
        Log::Warning("A tween that loops forever cannot play inside a sequence; it plays once");
        child->loops_ = 1;
    }
    child->parent_ = this;
    const double span = child->Span();
    if (join && lastStep_ >= 0) {
        Step& s = steps_[static_cast<std::size_t>(lastStep_)];
        s.children.push_back(child);
        s.length = std::max(s.length, span);
        sequenceLength_ = std::max(sequenceLength_, s.start + s.length);
        return true;
    }
    Step s;
    // A join with no earlier step has nothing to run beside, so it opens a step at 0.
    s.start = join ? 0.0 : atTime;
    s.length = span;
    s.children.push_back(child);
    InsertStep(std::move(s));
    return true;
}

// The step has no children; it only moves the sequence's end, where the next append will start.
void TweenNode::AddInterval(double seconds) {
    if (!CanBuild()) return;
    Step s;
    s.start = sequenceLength_;
    s.length = seconds;
    InsertStep(std::move(s));
}

void TweenNode::AddPrependInterval(double seconds) {
    if (!CanBuild()) return;
    // All starts move by the same amount, so the sort order and the index used by Join stay valid.
    for (Step& s : steps_) s.start += seconds;
    sequenceLength_ += seconds;
}

// The step has length 0, yet a late one still extends the sequence: a callback at 3 in a 2 second
// sequence makes it 3 seconds long.
void TweenNode::AddCallback(double atTime, std::function<void()> callback) {
    if (!CanBuild()) return;
    Step s;
    s.start = atTime;
    s.callback = std::move(callback);
    InsertStep(std::move(s));
}

// ---- control of an outermost tween ----

void TweenNode::Tick(double dt) {
    // Set even when the delta is 0: from the first tick on, the sequence takes no more steps and
    // the tween cannot be nested.
    everTicked_ = true;
    if (TargetGone()) {
        killed_ = true;  // quietly: the callbacks may belong to what is gone
        return;
    }
    if (dt <= 0 && started_) return;  // nothing moves; leave the values alone
    // While this is set, Complete only leaves a request and Restart refuses, so a callback cannot
    // re-enter the timeline halfway through an update.
    busy_ = true;
    AdvanceBy(dt);
    busy_ = false;
    if (killed_) return;
    if (complete_) {
        FinishRoot();
    } else if (completeRequested_) {
        completeRequested_ = false;
        Complete();
    }
}

// The flag goes up first, so a Kill made from onKill returns at once. A natural end therefore runs
// onComplete and then onKill.
void TweenNode::FinishRoot() {
    killed_ = true;
    if (onKill) onKill();
}

void TweenNode::Complete() {
    if (Dead()) return;
    if (parent_) {
        Log::Warning("A tween inside a sequence is completed through its sequence");
        return;
    }
    if (busy_) {
        completeRequested_ = true;  // finish once the update running now is over
        return;
    }
    everTicked_ = true;
    if (TargetGone()) {
        killed_ = true;
        return;
    }
    // An endless tween is cut to end with its current loop: at loop index 4 the count becomes 5.
    // This precedes the call to Span, which would otherwise be infinite.
    if (loops_ < 0) loops_ = static_cast<int>(std::min<std::int64_t>(loop_ + 1, INT_MAX));
    busy_ = true;
    // The extra second makes sure that rounding cannot leave the tween just short of its end; the
    // surplus is dropped.
    AdvanceBy(Span() - elapsed_ + 1.0);
    busy_ = false;
    if (!killed_ && complete_) FinishRoot();
}

void TweenNode::Kill(bool complete) {
    if (Dead()) return;
    if (parent_) {
        Log::Warning("A tween inside a sequence is killed through its sequence");
        return;
    }
    // Complete runs onKill itself through FinishRoot, so this path returns before the call below.
    if (complete) {
        Complete();
        return;
    }
    killed_ = true;
    if (TargetGone()) return;
    if (onKill) onKill();
}

// Replays from the captured start value and waits through the delay again; onStart runs again too.
// A finished tween counts as dead and cannot be restarted.
void TweenNode::Restart() {
    if (Dead()) return;
    if (parent_) {
        Log::Warning("A tween inside a sequence is restarted through its sequence");
        return;
    }
    if (busy_) {
        Log::Warning("A tween cannot restart itself from its own callbacks");
        return;
    }
    Rewind();
    paused_ = false;
}

// ---- timeline ----

void TweenNode::Capture() {
    // Set for sequences and trackless tweens as well, because SeekTo uses it to tell whether a
    // tween has ever been reached.
    captured_ = true;
    if (track_ && !TargetGone()) track_->Capture(relative_);
}

void TweenNode::Begin() {
    started_ = true;
    if (!captured_) Capture();
    // AdvanceBy would never leave its loop here, since an instant loop uses up no time.
    if (loops_ < 0 && loopLength() <= kEpsilon) {
        Log::Warning("A tween of length 0 cannot loop forever; it plays once");
        loops_ = 1;
    }
    if (onStart) onStart();
}

// Prepares a sequence for each loop after the first. Value tweens need nothing, as Render works
// out their value from the loop and time alone.
void TweenNode::BeginLoop() {
    if (!isSequence()) return;
    if (loopType_ == LoopType::Yoyo && (loop_ & 1)) {
        lastSequenceTime_ = sequenceLength_;  // a backward loop places its steps; nothing to reset
        return;
    }
    // A forward loop plays every step again: start values back in reverse order, so the earliest
    // step's start value is the one left written, and every callback armed again.
    for (auto s = steps_.rbegin(); s != steps_.rend(); ++s) {
        s->fired = false;
        for (auto c = s->children.rbegin(); c != s->children.rend(); ++c) (*c)->Rewind();
    }
    lastSequenceTime_ = 0;
}

void TweenNode::Rewind() {
    if (isSequence()) {
        for (auto s = steps_.rbegin(); s != steps_.rend(); ++s) {
            s->fired = false;
            for (auto c = s->children.rbegin(); c != s->children.rend(); ++c) (*c)->Rewind();
        }
    } else if (captured_ && track_ && !TargetGone()) {
        // Weight 0 writes the start value back. A tween that never captured has changed nothing,
        // so it is left alone.
        track_->Apply(0.0f);
    }
    elapsed_ = 0;
    loop_ = 0;
    loopTime_ = 0;
    lastSequenceTime_ = 0;
    loopDone_ = false;
    started_ = false;
    complete_ = false;
    completeFired_ = false;
}

// Spends dt on the delay, then on loop after loop, until it runs out or the tween ends. With a
// length of 1, a loop time of 0.9 and a dt of 0.3, the loop ends after 0.1 and the next one
// receives 0.2.
double TweenNode::AdvanceBy(double dt) {
    if (complete_) return dt;
    if (elapsed_ < delay_) {
        const double wait = delay_ - elapsed_;
        if (dt < wait - kEpsilon) {
            elapsed_ += dt;
            return 0;
        }
        dt = std::max(0.0, dt - wait);
        elapsed_ = delay_;
    }
    const double length = loopLength();
    const bool instant = length <= kEpsilon;
    if (!started_) {
        if (dt <= 0 && !instant) return 0;  // just past the delay: start when time moves on
        Begin();
        if (Dead()) return 0;
    }
    for (;;) {
        // A finished loop waits in this state until more time arrives, so a frame that lands
        // exactly on a loop's end shows the end value and not the next loop's start.
        if (loopDone_) {
            if (loops_ < 0 || loop_ + 1 < loops_) {
                if (dt <= 0 && !instant) return 0;
                // Loops of length 0 are not played one by one: straight to the last.
                loop_ = instant && loops_ > 0 ? loops_ - 1 : loop_ + 1;
                loopTime_ = 0;
                loopDone_ = false;
                BeginLoop();
                continue;
            }
            loopDone_ = false;  // the loop count shrank (Complete of an endless tween): end here
        } else {
            const double room = length - loopTime_;
            const bool ends = dt >= room - kEpsilon;
            if (ends) {
                // The tolerance may end a loop when dt is slightly less than the room left, so the
                // remainder is kept from going negative.
                dt = std::max(0.0, dt - room);
                loopTime_ = length;
            } else {
                loopTime_ += dt;
                dt = 0;
            }
            // Derived from the loop and its time instead of summed, so it agrees with them; a
            // parent sequence compares it with its own time to find the child's next delta.
            elapsed_ = delay_ + static_cast<double>(loop_) * length + loopTime_;
            Render(loop_, loopTime_, true);
            if (isSequence() && Dead()) return 0;
            if (onUpdate) {
                onUpdate();
                if (Dead()) return 0;
            }
            if (!ends) return 0;
            if (onStepComplete) {
                onStepComplete();
                if (Dead()) return 0;
            }
            if (loops_ < 0 || loop_ + 1 < loops_) {
                loopDone_ = true;
                continue;
            }
        }
        complete_ = true;
        elapsed_ = Span();
        // An eased sequence can step back and make this tween incomplete again; the flag stops a
        // second onComplete in the same pass. Rewind clears it.
        if (!completeFired_) {
            completeFired_ = true;
            if (onComplete) onComplete();
        }
        return dt;
    }
}

// With a delay of 0.5, a length of 2 and 3 loops, p = 3.5 leaves x = 3, which is loop 1 at time 1.
void TweenNode::SeekTo(double p) {
    const double span = Span();
    p = std::clamp(p, 0.0, span);
    elapsed_ = p;
    if (!captured_ && p <= delay_) {
        loop_ = 0;
        loopTime_ = 0;
        loopDone_ = false;
        complete_ = false;
        return;  // never started: nothing of it is on screen
    }
    if (!captured_) Capture();
    complete_ = std::isfinite(span) && p >= span - kEpsilon;
    const double length = loopLength();
    const double x = std::max(0.0, p - delay_);
    std::int64_t loop = 0;
    double t = length;
    if (length > kEpsilon) {
        loop = static_cast<std::int64_t>(std::floor(x / length));
        // At the very end the division gives one loop too many: p = 6.5 in that example yields 3,
        // which is brought back to loop 2 at time 2.
        if (loops_ >= 0 && loop >= loops_) loop = loops_ - 1;
        t = std::clamp(x - static_cast<double>(loop) * length, 0.0, length);
    } else if (loops_ > 0) {
        loop = loops_ - 1;
    }
    loop_ = loop;
    loopTime_ = t;
    loopDone_ = !complete_ && length > kEpsilon && t >= length - kEpsilon;
    Render(loop, t, false);
}

void TweenNode::Render(std::int64_t loop, double loopTime, bool events) {
    const bool backwards = loopType_ == LoopType::Yoyo && (loop & 1);
    if (!isSequence()) {
        if (!track_ || TargetGone()) return;  // a delayed call or pause; or the target is gone
        const double length = duration_;
        float p = length > kEpsilon ? static_cast<float>(loopTime / length) : 1.0f;
        // Mirrored before the ease is applied, so a backward loop retraces the same curve: a
        // quarter of the way in, it evaluates at 0.75.
        if (backwards) p = 1.0f - p;
        const float e = curve_ ? curve_->Evaluate(p) : Evaluate(ease_, p, overshoot_);
        // Each incremental loop starts where the last one ended: loop 2 at an eased 0.5 gives
        // weight 2.5. A sequence does not use this and repeats its steps as with Restart.
        track_->Apply(loopType_ == LoopType::Incremental ? static_cast<float>(loop) + e : e);
        return;
    }
    const double t = SequenceTime(loop, loopTime);
    // An ease that swings back can lower t within a forward loop; those updates place the steps
    // and run no callbacks.
    if (events && !backwards && t >= lastSequenceTime_)
        RunStepsForward(t);
    else
        PlaceSteps(t);
    lastSequenceTime_ = t;
}

double TweenNode::SequenceTime(std::int64_t loop, double loopTime) const {
    const double length = sequenceLength_;
    double t = loopTime;
    if (loopType_ == LoopType::Yoyo && (loop & 1)) t = length - loopTime;
    if (curve_ || ease_ != Ease::Linear) {
        const float p = length > kEpsilon ? static_cast<float>(t / length) : 1.0f;
        const float e = curve_ ? curve_->Evaluate(p) : Evaluate(ease_, p, overshoot_);
        // Steps exist only between 0 and the sequence's length, so overshoot is cut off here,
        // unlike for a value tween: an eased 1.1 on a 4 second sequence stays at 4.
        t = length * std::clamp(static_cast<double>(e), 0.0, 1.0);
    }
    return t;
}

// Visits the reached steps from the first on every update; the fired and complete flags keep
// finished ones from running again. For a step starting at 1, with t = 1.4 and a child at 0.1, the
// child advances by 0.3.
void TweenNode::RunStepsForward(double t) {
    for (Step& s : steps_) {
        if (s.start > t + kEpsilon) break;  // steps are sorted by start
        if (s.callback && !s.fired) {
            s.fired = true;
            s.callback();
            if (Dead()) return;
        }
        const double local = t - s.start;
        for (const auto& c : s.children) {
            if (c->complete_) continue;
            const double span = c->Span();
            const double target = std::min(local, span);
            const double d = target - c->elapsed_;
            // The second test lets through a child with no time left to spend, such as one of
            // length 0, which must still begin and complete.
            if (d > 0 || target >= span - kEpsilon) {
                c->AdvanceBy(std::max(d, 0.0));
                if (Dead()) return;
            }
        }
    }
}

void TweenNode::PlaceSteps(double t) {
    // Steps not reached go back to their start first, latest first; then the reached ones are
    // placed in start order, so each value ends up as the timeline holds it at t.
    for (std::size_t i = steps_.size(); i-- > 0;) {
        Step& s = steps_[i];
        if (s.start <= t + kEpsilon) continue;
        // Suppose x goes from 0 to 1 in the first second and from 1 to 2 in the next, both linear.
        // Going back to t = 0.25, the later tween writes 1 first and the earlier one then writes
        // 0.25; the opposite order would leave 1.
        for (auto c = s.children.rbegin(); c != s.children.rend(); ++c) (*c)->SeekTo(0);
    }
    for (Step& s : steps_) {
        if (s.start > t + kEpsilon) break;
        for (const auto& c : s.children) c->SeekTo(t - s.start);
    }
}

}  // namespace engine::detail
