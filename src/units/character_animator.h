#pragma once
// CharacterAnimator: the hero sprite's idle breathing (a slow squash loop) and its squash and
// stretch on every swing. It animates one transform (spriteTransform; its own object when not
// set) by tweens in unscaled time, so the breathing goes on while the game is frozen.
//
// The spawner switches the component off right after a hero is instantiated, which kills the
// breathing started at creation; PlayAttackAnimation still plays on every swing whether the
// component is on or not (its final resume of the killed breathing then does nothing).
//
// Game thread only. The tweens hold the animated object by handle and end with it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
}

namespace game {

class CharacterAnimator : public engine::Component {
public:
    // The object animated; its own object when not set at creation.
    engine::Handle<engine::GameObject> spriteTransform;
    bool startAnim = true;                // authored: start breathing at creation
    engine::Vec3 originalScale{1, 1, 1};  // taken at creation
    float idleDuration = 0.6f;            // seconds of one breath (half a yoyo loop)

    // Kills a running breath and starts a new one: the scale swings between the rest scale and a
    // squash drawn anew (x and y opposite), ease-in-out-sine, yoyo forever, unscaled time.
    void StartIdleAnimation();
    // Pauses the breathing, then squashes (sx 1.15..1.35, sy 0.65..0.9, tilt -15..15 degrees) over
    // 0.1 s and springs back over 0.1 s; resumes the breathing at the end.
    void PlayAttackAnimation();

    bool idleRunning() const { return idleSequence_.IsActive(); }
    bool attackRunning() const { return attackTween_.IsActive(); }

    void Awake() override;
    void OnDisable() override;

private:
    engine::GameObject* Target() const;

    engine::TweenHandle idleSequence_;
    engine::TweenHandle attackTween_;
};

}  // namespace game
