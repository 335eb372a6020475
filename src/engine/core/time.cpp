#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double realDelta) {
    double real = std::clamp(realDelta, 0.0, static_cast<double>(maximumDeltaTime_));
    unscaledDeltaTime_ = static_cast<float>(real);
    deltaTime_ = static_cast<float>(real * timeScale_);
    unscaledTime_ += real;
    time_ += real * timeScale_;
    ++frameCount_;
}

bool Time::NextFixedStep() {
    // Small tolerance so that 0.02 s steps line up with 1/60 s frames without drifting a step late.
    if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-7) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    fixedUnscaledTime_ += timeScale_ > 0 ? fixedDeltaTime_ / timeScale_ : 0.0;
    inFixedStep_ = true;
    return true;
}

}  // namespace engine
