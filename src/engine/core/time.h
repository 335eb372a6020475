#pragma once
// The frame clock. Scaled time stops at time scale 0; unscaled time always runs.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kDefaultFixedDelta = 0.02f;

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // Clocks of the physics steps; inside a fixed step they read the step being run.
    double fixedTime() const { return fixedTime_; }
    double fixedUnscaledTime() const { return fixedUnscaledTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // A second factor on scaled time for short presentation effects (a hit-stop), kept apart from
    // the time scale so that code saving and restoring timeScale() never picks it up. 1: none.
    float slowMotion() const { return slowMotion_; }
    void SetSlowMotion(float factor) { slowMotion_ = factor < 0 ? 0 : (factor > 1 ? 1 : factor); }
    // Length of one physics step in scaled seconds.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0001f ? seconds : 0.0001f; }
    // A stalled frame advances at most this much, so the simulation cannot explode.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Engine side: the frame loop advances the clocks.
    void BeginFrame(double realDelta);
    // True while another fixed step is due this frame; advances the fixed clocks when it is.
    bool NextFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }

private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedUnscaledTime_ = 0;
    std::uint64_t frameCount_ = 0;
    float timeScale_ = 1;
    float slowMotion_ = 1;
    float fixedDeltaTime_ = kDefaultFixedDelta;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = 60;
    bool inFixedStep_ = false;
};

}  // namespace engine
