#pragma once
// Button: raises onClick when clicked while interactable, and shows its state on its target
// graphic: darker while pressed (and shrunk a little), grey when not interactable. The looks fade
// in unscaled time, so buttons respond while the game is paused.
//
// The look is laid over the graphic's own colour (Graphic::stateTint), so game code may set the
// colour freely; the press shrink uses RectTransform::visualScale, so scale tweens stay free too.
// A button is interactable when its own flag is set and no CanvasGroup above it says otherwise.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    UiEvent<> onClick;

    // The graphic that shows the state; the first Graphic on the button's object when unset.
    Handle<Graphic> targetGraphic;

    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.8f};
    float disabledDesaturate = 1;  // how grey a disabled button turns (0..1)
    float pressedScale = 0.94f;    // 1: no shrink
    float fadeDuration = 0.08f;    // seconds, unscaled

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // The flag and every CanvasGroup above.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    // Raises onClick as a click would (if interactable). For tools and the auto-player.
    void Click();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Look {
        Color tint;
        float desaturate;
        float scale;
    };
    Look TargetLook() const;
    void ApplyLook(const Look& look);

    bool interactable_ = true;
    bool pressed_ = false;
    Look shown_{Color::White(), 0, 1};
};

}  // namespace engine::ui
