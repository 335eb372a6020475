#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double realDelta) {
    double real = std::clamp(realDelta, 0.0, static_cast<double>(maximumDeltaTime_));
    unscaledDeltaTime_ = static_cast<float>(real);
    const double scale = static_cast<double>(timeScale_) * slowMotion_;
    deltaTime_ = static_cast<float>(real * scale);
    unscaledTime_ += real;
    time_ += real * scale;
    ++frameCount_;
}

bool Time::NextFixedStep() {
    // Small tolerance so that 0.02 s steps line up with 1/60 s frames without drifting a step late.
    if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-7) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    const double scale = static_cast<double>(timeScale_) * slowMotion_;
    fixedUnscaledTime_ += scale > 0 ? fixedDeltaTime_ / scale : 0.0;
    inFixedStep_ = true;
    return true;
}

}  // namespace engine
