#pragma once
// ScaleEffect: the scale bounce FeedbackManager::Scale gives a target. Added to the target on its
// first bounce; it takes the target's scale when it is created as baseScale, and removes itself
// 2 s of game time after its last bounce ended (the next bounce adds a fresh one).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ScaleEffect : public engine::Component {
public:
    static constexpr float kLingerSeconds = 2;

    engine::Vec3 baseScale{1, 1, 1};

    void Awake() override;
    // Stops a running bounce, resets the target to baseScale and bounces it over `duration`
    // seconds (game time, or real time with unscaledTime): each frame the scale is baseScale times
    // the bounce curve at the progress, raised to the power scaleMultiplier.
    void Play(float duration, float scaleMultiplier, bool unscaledTime);
    bool isBouncing() const { return bouncing_; }
    // Its linger is over and it goes at the end of this frame.
    bool leaving() const { return leaving_; }

    void Update() override;

private:
    void ApplyAt(float remaining);

    float duration_ = 0;
    float multiplier_ = 1;
    float remaining_ = 0;
    float linger_ = 0;
    bool unscaled_ = false;
    bool bouncing_ = false;
    bool leaving_ = false;
};

}  // namespace game
