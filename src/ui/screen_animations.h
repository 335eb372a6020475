#pragma once
// The shared screen animations: the animator controller every screen element plays by default,
// and the small adapter that lets its alpha tracks fade a whole screen.
//
// The controller is the named resource "Animations/ScreenElement" (an animator controller in the
// JSON form of engine/animation/animator_controller.h). Its states animate the element's root
// object (path ""): "localPosition" in canvas units, "localScale" and "alpha". An element's root
// rests at local (0, 0), scale 1, alpha 1, so every state keys all three. Open states end with the
// event "OpenAnimationComplete", close states with "CloseAnimationComplete" (see
// ui_element_base.h). States:
//
//   Idle              the default state: the resting pose
//   Shown             the resting pose, ending at once (an element that opens without motion)
//   PopupSlideOpen    slides up from below, settles with a slight overshoot, fades in (0.35 s)
//   PopupSlideClosed  slides down and fades out (0.25 s)
//   FadeOpen          fades in where it rests (0.25 s); FadeClosed fades out (0.2 s)
//   PopOpen           grows from 0.85 past 1 and settles, fading in (0.3 s); PopClosed shrinks
//                     to 0.85 and fades out (0.2 s)
#include <memory>
#include <string_view>

#include "engine/animation/animator_controller.h"
#include "engine/animation/tintable.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/canvas_group.h"

namespace game {

inline constexpr std::string_view kScreenAnimationsResource = "Animations/ScreenElement";

namespace screen_states {
inline constexpr std::string_view kIdle = "Idle";
inline constexpr std::string_view kShown = "Shown";
inline constexpr std::string_view kPopupSlideOpen = "PopupSlideOpen";
inline constexpr std::string_view kPopupSlideClosed = "PopupSlideClosed";
inline constexpr std::string_view kFadeOpen = "FadeOpen";
inline constexpr std::string_view kFadeClosed = "FadeClosed";
inline constexpr std::string_view kPopOpen = "PopOpen";
inline constexpr std::string_view kPopClosed = "PopClosed";
}  // namespace screen_states

// The shared screen controller from the current Runtime's resources, loaded once per Runtime and
// shared. Null, with an error line, when there is no Runtime or the resource is missing, malformed
// or empty.
std::shared_ptr<const engine::AnimatorController> DefaultScreenAnimations();

// A Tintable whose alpha is the alpha of the CanvasGroup on the same object (the colour channels
// read white and are ignored), so that an animator's "alpha" track fades a whole screen. An
// animator recolours the first Tintable on its target object: add this before any Image there.
class CanvasGroupFader : public engine::Component, public engine::Tintable {
public:
    engine::Color color() const override;
    void SetColor(engine::Color c) override;
    void SetSprite(std::string_view /*spriteName*/) override {}

private:
    engine::ui::CanvasGroup* Group() const;
    mutable engine::Handle<engine::ui::CanvasGroup> group_;
};

}  // namespace game
