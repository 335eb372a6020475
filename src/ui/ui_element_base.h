#pragma once
// Screen elements: the components every screen of the game derives from.
//
//   UI_Panel    a full screen; exactly one is shown at a time
//   UI_Popup    a dialog over the panel; at most one is shown at a time
//   UI_Overlay  a bar beside the panel; any number at a time
//
// An element is shown while its scene object is active; CanvasController (canvas_controller.h)
// activates and deactivates it. Each time it becomes active its show behaviour runs: the
// element's Animator (found on its own object) plays the open state `aOpen()` and the screen
// animation is counted in CanvasController::AnimationCount until the state's end event calls
// OpenAnimationComplete(). Closing plays `aClose()` and deactivates the object when its end event
// calls CloseAnimationComplete(). The two events are the animation events named
// kOpenAnimationCompleteEvent and kCloseAnimationCompleteEvent; an element receives them as an
// AnimationEventReceiver on its own object. An element without an animator opens and closes at once.
//
// Deriving screens put their own show and hide code in OnShow() / OnHide(), which run after the
// element's own behaviour (OnEnable and OnDisable are final so that it cannot be skipped). A screen
// that overrides one Close overload should add `using UI_ElementBase::Close;` to keep the other.
//
// Callbacks are plain std::function values; one that touches a scene object must hold it by
// Handle. Game thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class UI_ElementBase : public engine::Component, public engine::AnimationEventReceiver {
public:
    using Callback = std::function<void()>;

    // A close name that means "close at once, without an animation".
    static constexpr std::string_view kSkipAnimation = "SKIPANIMATION";
    // The animation events that end the open and close states.
    static constexpr std::string_view kOpenAnimationCompleteEvent = "OpenAnimationComplete";
    static constexpr std::string_view kCloseAnimationCompleteEvent = "CloseAnimationComplete";

    // The element's own open and close states, authored per element; may be empty.
    std::string animOpenName;
    std::string animCloseName;
    // The fallbacks used when the element's own names are empty.
    std::string defaultAnimOpenName = "PopupSlideOpen";
    std::string defaultAnimCloseName = "PopupSlideClosed";
    // animOpenName if set, else defaultAnimOpenName (and the same for closing).
    const std::string& aOpen() const { return animOpenName.empty() ? defaultAnimOpenName : animOpenName; }
    const std::string& aClose() const { return animCloseName.empty() ? defaultAnimCloseName : animCloseName; }

    // The element's animator, looked up on its own object at the first show; may stay empty.
    engine::Handle<engine::Animator> anim;
    // Run once, in order, when the element has next finished closing; added to by
    // CanvasController::Open. Kept while the element is hidden without a close.
    std::vector<Callback> onCloseAction;
    // The callback given to the current Close.
    Callback onAnimationComplete;
    // Per-element hooks of UIQueue: the first is run (and removed) at each completed close.
    std::vector<Callback> onCloseQueueAction;

    // Close with no callback (for close buttons).
    virtual void Close();
    // Plays the close state and deactivates the element at its end, then runs onComplete and the
    // onCloseAction callbacks. Panels and popups without their own close name close at once.
    virtual void Close(Callback onComplete);
    // Ends a counted open animation (the open state's end event).
    virtual void OpenAnimationComplete();
    // Ends the close: uncounts the close animation, deactivates the object, runs onAnimationComplete,
    // then the onCloseAction callbacks, then (panels and popups) the first onCloseQueueAction hook.
    virtual void CloseAnimationComplete();
    // Hides at once every other element of the same kind (through CanvasController::CloseAll...).
    virtual void CloseOtherElements() = 0;

    // The show behaviour, then OnShow().
    void OnEnable() final;
    // Gives back any screen animation still counted (an open or close cut short by a deactivation,
    // so that the interaction blocker cannot stay up), then OnHide().
    void OnDisable() final;
    // Routes the two end events to OpenAnimationComplete and CloseAnimationComplete.
    void OnAnimationEvent(std::string_view eventName) override;

    // Screen animations of this element counted now and not yet given back.
    int countedAnimations() const { return counted_; }

protected:
    // Each time the element is shown, after the show behaviour.
    virtual void OnShow() {}
    // Each time the element is hidden (deactivated or destroyed).
    virtual void OnHide() {}

    // Whether this element's animations count in AnimationCount (overlays may opt out).
    virtual bool CountsAnimations() const { return true; }
    // Whether Close ends at once without playing aClose().
    virtual bool SkipsCloseAnimation() const;
    // Whether CloseAnimationComplete gives back a counted close animation.
    virtual bool CloseAnimationWasCounted() const;
    // Whether a completed close runs the first onCloseQueueAction hook.
    virtual bool RunsQueueHooks() const { return true; }

    // The animator, looked up on this object when not yet known.
    engine::Animator* ResolveAnimator();
    // AnimationCount + 1, remembered by this element.
    void CountAnimation();
    // AnimationCount - 1, no longer remembered.
    void UncountAnimation();

private:
    int counted_ = 0;
};

class UI_Panel : public UI_ElementBase {
public:
    void CloseOtherElements() override;
};

class UI_Popup : public UI_ElementBase {
public:
    void CloseOtherElements() override;
};

class UI_Overlay : public UI_ElementBase {
public:
    // Whether this overlay's animations count in AnimationCount (and so raise the blocker).
    bool useInteractionBlocker = true;

    void CloseOtherElements() override;

protected:
    bool CountsAnimations() const override { return useInteractionBlocker; }
    // An overlay falls back to the default close state; it skips only when it has no animator or
    // the close name is SKIPANIMATION or empty.
    bool SkipsCloseAnimation() const override;
    bool CloseAnimationWasCounted() const override;
    bool RunsQueueHooks() const override { return false; }
};

}  // namespace game
