/*
 * Turns pointer events into a pressed flag and onClick calls, and eases the button's look toward
 * its state in each Update. The pointer handlers never draw: Update reads the flag through
 * TargetLook, moves shown_ one step that way, and ApplyLook writes the result out. OnEnable and
 * OnDisable skip the fade and set a look at once.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

bool Button::IsInteractable() const {
    return interactable_ && GroupStateOf(gameObject()).interactable;
}

void Button::Click() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) {
    // Unconditional, so a button locked in mid-press does not stay pressed.
    pressed_ = false;
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Button::Look Button::TargetLook() const {
    if (!IsInteractable()) return {disabledColor, disabledDesaturate, 1};
    if (pressed_) return {pressedColor, 0, pressedScale};
    return {normalColor, 0, 1};
}

void Button::ApplyLook(const Look& look) {
    shown_ = look;
    if (Graphic* g = targetGraphic.Get()) {
        g->stateTint = look.tint;
        g->stateDesaturate = look.desaturate;
    }
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->visualScale = look.scale;
}

void Button::OnEnable() {
    ApplyLook(TargetLook());
}

void Button::OnDisable() {
    // The event system skips disabled components when it sends OnPointerUp, so the press is
    // dropped here.
    pressed_ = false;
    ApplyLook({Color::White(), 0, 1});  // a disabled component leaves no look behind
}

void Button::Update() {
    Look want = TargetLook();
    float dt = scene().time().unscaledDeltaTime();
    // Linear fades: a full change of a colour channel, or the whole press shrink, takes fadeDuration.
    float step = fadeDuration > 0 ? dt / fadeDuration : 1e9f;
    // The shrink is scaled to its own distance: at the defaults a 0.016 s frame gives step 0.2 and
    // scaleStep 0.012, so 1 to 0.94 takes five frames. The 0.01 floor keeps the scale moving when
    // pressedScale is 1.
    float scaleStep = step * std::max(0.01f, std::fabs(1 - pressedScale));
    Look now;
    now.tint = {MoveTowards(shown_.tint.r, want.tint.r, step), MoveTowards(shown_.tint.g, want.tint.g, step),
                MoveTowards(shown_.tint.b, want.tint.b, step), MoveTowards(shown_.tint.a, want.tint.a, step)};
    now.desaturate = MoveTowards(shown_.desaturate, want.desaturate, step);
    now.scale = MoveTowards(shown_.scale, want.scale, scaleStep);
    ApplyLook(now);
}

}  // namespace engine::ui
