#pragma once
// Inside of the tween library; game code uses TweenHandle and TweenManager instead.
//
// A TweenNode is one tween's timeline: [delay][loop 0][loop 1]... A value tween renders its Track
// at a point of a loop; a sequence renders its steps. Time moves forward by consuming the frame's
// delta: a loop that ends hands what is left of the delta to the next loop, and a sequence hands
// each step the part of the delta that lies past the step's start, in start order, so short steps
// one after the other all finish within one long frame and each reads its start value after the
// step before it has ended. Moving backwards (the reversed loops of a yoyo sequence) places each
// step at its point instead and runs no callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine::detail {

// The value a value tween drives: reads the start from the target, writes blends of start and end.
class Track {
public:
    virtual ~Track() = default;
    // Reads the start value; with `relative` the end value is taken as an offset from it.
    virtual void Capture(bool relative) = 0;
    // Writes start + (end - start) * weight; weight 0 gives the start and 1 exactly the end.
    virtual void Apply(float weight) = 0;
};

class TweenNode;

// A group of tweens run side by side from `start`, or a pause, or a callback.
struct Step {
    double start = 0;   // seconds from the start of a loop of the sequence
    double length = 0;  // at least the longest child; an interval sets it directly
    std::vector<std::shared_ptr<TweenNode>> children;
    std::function<void()> callback;  // runs once per loop, when the loop reaches `start`
    bool fired = false;
};

class TweenNode {
public:
    enum class Kind : std::uint8_t { Value, Sequence };

    explicit TweenNode(Kind kind) : kind_(kind) {}
    ~TweenNode();
    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;

    Kind kind() const { return kind_; }
    bool isSequence() const { return kind_ == Kind::Sequence; }

    // ---- settings ----
    void SetDuration(float seconds) { duration_ = seconds; }
    void SetTrack(std::unique_ptr<Track> track) { track_ = std::move(track); }
    void SetTarget(Object* target);
    void SetEase(Ease ease, float overshoot);
    void SetCurve(const AnimationCurve& curve);
    void SetDelay(float seconds) { delay_ = seconds; }
    void SetLoops(int loops, LoopType type);
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }
    void SetRelative(bool relative) { relative_ = relative; }
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // ---- building a sequence (before it starts) ----
    // Each returns false, after logging why, when the request cannot be honoured.
    bool Add(const std::shared_ptr<TweenNode>& child, double atTime, bool join);
    bool AddAppend(const std::shared_ptr<TweenNode>& child) { return Add(child, sequenceLength_, false); }
    void AddInterval(double seconds);
    void AddPrependInterval(double seconds);
    void AddCallback(double atTime, std::function<void()> callback);
    // Whether steps may still be added; logs why not when they may not.
    bool CanBuild() const;
    double loopLength() const { return isSequence() ? sequenceLength_ : duration_; }
    // Delay plus all loops; infinity when looping forever.
    double Span() const;

    // ---- state ----
    TweenNode* parent() const { return parent_; }
    bool unscaled() const { return unscaled_; }
    bool paused() const { return paused_; }
    bool everTicked() const { return everTicked_; }
    int loops() const { return loops_; }
    // Killed or finished, itself or through the sequence holding it.
    bool Dead() const;
    // Whether this tween, or any tween inside it, belongs to `target`.
    bool Involves(const Object* target) const;

    // ---- control of an outermost tween ----
    void Tick(double dt);  // dt in seconds, >= 0
    void Complete();
    void Kill(bool complete);
    void Restart();
    void SetPaused(bool paused) { paused_ = paused; }

private:
    // Forward in time with callbacks; returns the part of dt left over once the tween has ended.
    double AdvanceBy(double dt);
    // Places the tween at local time p without running callbacks (backward moves, rewinds).
    void SeekTo(double p);
    // Back to the start of the timeline: values of started parts to their start, per-loop flags cleared.
    void Rewind();
    void InsertStep(Step step);
    void Begin();
    void Capture();
    void BeginLoop();
    bool TargetGone() const { return hasTarget_ && !target_; }
    // Writes the state at `loopTime` into loop `loop`; a sequence with `events` runs steps forward.
    void Render(std::int64_t loop, double loopTime, bool events);
    double SequenceTime(std::int64_t loop, double loopTime) const;
    void RunStepsForward(double t);
    void PlaceSteps(double t);
    void FinishRoot();

    Kind kind_;
    // settings
    float duration_ = 0;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::Linear;
    float overshoot_ = kDefaultOvershoot;
    std::unique_ptr<AnimationCurve> curve_;
    bool unscaled_ = false;
    bool relative_ = false;
    bool hasTarget_ = false;
    Handle<Object> target_;
    std::unique_ptr<Track> track_;
    std::vector<Step> steps_;
    int lastStep_ = -1;  // the step Join adds to
    double sequenceLength_ = 0;
    TweenNode* parent_ = nullptr;  // the sequence that owns this one; it clears this when it dies

    // state
    double elapsed_ = 0;  // local time, delay included
    std::int64_t loop_ = 0;
    double loopTime_ = 0;
    double lastSequenceTime_ = 0;
    bool loopDone_ = false;  // loop_ has ended and the next one has not begun
    bool captured_ = false;  // start value read (once; loops and rewinds keep it)
    bool started_ = false;   // began in the current loop of the sequence holding it
    bool complete_ = false;  // at the end of its timeline
    bool completeFired_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool busy_ = false;  // inside its own update: a Complete asked now waits until the update is over
    bool completeRequested_ = false;
    bool everTicked_ = false;
};

}  // namespace engine::detail
