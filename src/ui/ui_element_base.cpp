#include "ui/ui_element_base.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "ui/canvas_controller.h"

namespace game {

namespace {

// A state the element's animator lacks would never send its end event: the animation would stay
// counted and the blocker up. Such a state is reported and treated as ended at once.
bool HasStateOrWarn(engine::Animator& animator, const std::string& state, const std::string& element) {
    if (animator.HasState(state)) return true;
    engine::Log::Warning("Screen element {} has no animation state \"{}\"; it is skipped", element, state);
    return false;
}

}  // namespace

engine::Animator* UI_ElementBase::ResolveAnimator() {
    if (!anim) anim = GetComponent<engine::Animator>();
    return anim.Get();
}

void UI_ElementBase::CountAnimation() {
    ++counted_;
    CanvasController::SetAnimationCount(CanvasController::AnimationCount() + 1);
}

void UI_ElementBase::UncountAnimation() {
    if (counted_ > 0) --counted_;
    CanvasController::SetAnimationCount(CanvasController::AnimationCount() - 1);
}

void UI_ElementBase::OnEnable() {
    engine::Animator* animator = ResolveAnimator();
    if (!animator) {
        OpenAnimationComplete();
    } else {
        // Counted before playing, so that an open state ending in its first step finds it counted.
        if (CountsAnimations()) CountAnimation();
        if (HasStateOrWarn(*animator, aOpen(), gameObject().name)) {
            animator->Play(aOpen(), 0);
            // The first pose shows at once: no frame of the element at rest before it slides in.
            animator->Advance(0);
        } else {
            OpenAnimationComplete();
        }
    }
    if (isActiveAndEnabled()) OnShow();
}

void UI_ElementBase::OnDisable() {
    // An animation cut short by a deactivation never sends its end event.
    while (counted_ > 0) UncountAnimation();
    OnHide();
}

void UI_ElementBase::OnAnimationEvent(std::string_view eventName) {
    if (eventName == kOpenAnimationCompleteEvent) {
        OpenAnimationComplete();
    } else if (eventName == kCloseAnimationCompleteEvent) {
        CloseAnimationComplete();
    }
}

void UI_ElementBase::Close() {
    Close(Callback{});
}

bool UI_ElementBase::SkipsCloseAnimation() const {
    return !anim || aClose() == kSkipAnimation || animCloseName.empty();
}

bool UI_ElementBase::CloseAnimationWasCounted() const {
    return anim && aClose() != kSkipAnimation && !animCloseName.empty();
}

void UI_ElementBase::Close(Callback onComplete) {
    onAnimationComplete = std::move(onComplete);
    ResolveAnimator();
    if (SkipsCloseAnimation()) {
        CloseAnimationComplete();
        return;
    }
    // Counted first, for the same reason as opening.
    if (CountsAnimations()) CountAnimation();
    engine::Animator& animator = *anim;
    if (!HasStateOrWarn(animator, aClose(), gameObject().name)) {
        CloseAnimationComplete();
        return;
    }
    animator.Play(aClose(), 0);
    animator.Advance(0);
}

void UI_ElementBase::OpenAnimationComplete() {
    if (anim && CountsAnimations()) UncountAnimation();
}

void UI_ElementBase::CloseAnimationComplete() {
    // The component may be destroyed by what the callbacks do: everything after the deactivation
    // works from locals.
    engine::Handle<UI_ElementBase> self(this);
    if (CloseAnimationWasCounted() && CountsAnimations()) UncountAnimation();
    gameObject().SetActive(false);
    if (!self) return;
    if (onAnimationComplete) {
        Callback done = std::move(onAnimationComplete);
        onAnimationComplete = nullptr;
        done();
        if (!self) return;
    }
    if (!onCloseAction.empty()) {
        // Cleared before running, so that a callback which opens this element again keeps the
        // callback that opening adds.
        std::vector<Callback> actions = std::move(onCloseAction);
        onCloseAction.clear();
        for (Callback& action : actions)
            if (action) action();
        if (!self) return;
    }
    if (RunsQueueHooks() && !onCloseQueueAction.empty()) {
        Callback hook = std::move(onCloseQueueAction.front());
        onCloseQueueAction.erase(onCloseQueueAction.begin());
        if (hook) hook();
    }
}

void UI_Panel::CloseOtherElements() {
    CanvasController::CloseAllPanels();
}

void UI_Popup::CloseOtherElements() {
    CanvasController::CloseAllPopups();
}

void UI_Overlay::CloseOtherElements() {
    CanvasController::CloseAllOverlays();
}

bool UI_Overlay::SkipsCloseAnimation() const {
    return !anim || aClose() == kSkipAnimation || aClose().empty();
}

bool UI_Overlay::CloseAnimationWasCounted() const {
    return anim && useInteractionBlocker && aClose() != kSkipAnimation && !aClose().empty();
}

}  // namespace game
