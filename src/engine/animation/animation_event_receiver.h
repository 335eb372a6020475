#pragma once
// Implemented by components that want the animation events of an Animator on their own object
// (a hero's AnimEvent_AttackHit, a screen's open animation reaching its end).
#include <string_view>

namespace engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Called from the Animator's update, once per event crossed. The receiver may play states,
    // set parameters or destroy objects; the animator stops delivering the rest of the frame's
    // events if the state was changed.
    virtual void OnAnimationEvent(std::string_view eventName) = 0;
};

}  // namespace engine
