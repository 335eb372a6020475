#pragma once
// FeedbackManager: the game's feedback toolkit, reached through class-level calls.
//
//   FeedbackManager::Scale(counter, 0.35f, 1, false);      // a scale bounce (adds a ScaleEffect)
//   FeedbackManager::Punch(FeedbackManager::Impact::Heavy); // shake + hit-stop for a big moment
//   FeedbackManager::Shake(0.35f, 0.3f);                     // or each on its own
//   FeedbackManager::HitStop(0.06f);
//
// Shake moves the main camera's view (Camera::viewOffset) by up to `amplitude` world units,
// fading out over `seconds` of real time; the UI does not move. A new shake while one runs keeps
// the stronger of the two. Hit-stop slows game time almost to a stop (Time::SetSlowMotion) for
// `seconds` of real time, never for longer than kMaxHitStop, and a new one waits kHitStopGap after
// the last so a burst of kills does not stutter the battle. Neither touches the time scale that
// offers and the speed button set.
//
// Reduce motion (the player's setting, applied by the settings) turns shake, hit-stop and the hit
// flashes off; switching it on ends a running shake or hit-stop at once.
//
// The component ticks on real time and is created on first use (SingletonCreate), kept across
// scene loads. Game thread only.
#include "engine/core/handle.h"
#include "engine/tween/easing.h"
#include "framework/singleton.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class FeedbackManager : public framework::SingletonCreate<FeedbackManager> {
public:
    enum class Impact {
        Light,  // a chain forming: a short nudge, no stop
        Heavy,  // a boss blow, a kamikaze blast
        Huge,   // a meteor
    };
    static constexpr float kMaxHitStop = 0.2f;
    static constexpr float kHitStopGap = 0.25f;
    static constexpr float kHitStopSlowMotion = 0.05f;

    // Nothing for a null or inactive target. Otherwise the target's ScaleEffect (added when
    // missing) bounces it; see ScaleEffect::Play.
    static void Scale(engine::GameObject* target, float duration, float scaleMultiplier, bool unscaledTime);
    // The bounce's shape over its progress 0..1, as a factor on the base scale (1 at both ends).
    static const engine::AnimationCurve& BounceCurve();

    static void Shake(float amplitude, float seconds);
    static void HitStop(float seconds);
    static void Punch(Impact impact);

    static bool reduceMotion() { return reduceMotion_; }
    static void SetReduceMotion(bool on);

    // The running effects, for tests and the developer overlay.
    bool isShaking() const { return shakeLeft_ > 0; }
    bool isHitStopping() const { return hitStopping_; }
    float shakeAmplitude() const { return shakeAmplitude_; }

    void Update() override;
    void OnDestroy() override;

private:
    void StartShake(float amplitude, float seconds);
    void StartHitStop(float seconds);
    void EndShake();
    void EndHitStop();

    inline static bool reduceMotion_ = false;

    engine::Handle<engine::Camera> shaken_;
    float shakeAmplitude_ = 0;
    float shakeDuration_ = 0;
    float shakeLeft_ = 0;
    float shakeClock_ = 0;
    float hitStopLeft_ = 0;
    float hitStopGapLeft_ = 0;
    bool hitStopping_ = false;
};

}  // namespace game
