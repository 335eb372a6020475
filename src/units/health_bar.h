#pragma once
// HealthBar: the small bar that floats over a unit (enemy, hero or summon) while its health
// changes, and fades away when it stops changing.
//
// It is a world-space canvas (engine::ui::Canvas in WorldSpace mode) on a child of the unit: a dark
// backing, a filled image (horizontal fill, left origin) and a CanvasGroup whose alpha fades the
// whole bar. Build() makes that hierarchy and returns the component on its root.
//
// Timing, the same for every unit:
//   Show(hideAfter)  restarts the fade-in: from the current alpha to 1 over kFadeSeconds of real
//                    time, linearly, ending exactly on 1; and restarts the hide timer: after
//                    `hideAfter` seconds of scaled (game) time, a fade from the then current alpha
//                    to 0 over kFadeSeconds of real time.
//   Hide()           alpha 0 at once, fades and timer stopped.
// The fades and the timer are routines of this component, so they end with it; calls made while
// its object is inactive set the alpha at once instead (nothing can run on an inactive object).
//
// Colour by fill ratio: green (0, 1, 0, 1) at 0.75 and above, yellow (1, 0.92156863,
// 0.015686275, 1) from 0.4 up to 0.75, red (1, 0, 0, 1) below 0.4.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
namespace ui {
class Canvas;
class CanvasGroup;
class Image;
}  // namespace ui
}  // namespace engine

namespace game {

class HealthBar : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr engine::Color kGreen{0, 1, 0, 1};
    static constexpr engine::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr engine::Color kRed{1, 0, 0, 1};

    // Set by Build (or by whoever authors a bar by hand).
    engine::Handle<engine::ui::Canvas> canvas;
    engine::Handle<engine::ui::Image> fill;        // the filled image
    engine::Handle<engine::ui::CanvasGroup> group;  // fades the whole bar

    struct Options {
        engine::Vec3 localPosition{0, 1.1f, 0};  // above the unit's origin, in the unit's local units
        engine::Vec2 size{1.0f, 0.14f};          // world units at the unit's scale 1
        int sortingOrder = 32000;                // on the sorting layer "Game", above the units
    };
    // Builds a bar named "HealthBar" under `unit` and returns it. The bar starts hidden (alpha 0)
    // and full.
    static HealthBar& Build(engine::GameObject& unit, const Options& options);
    static HealthBar& Build(engine::GameObject& unit) { return Build(unit, Options{}); }

    // The colour of a fill ratio (see the class comment); the ratio is not clamped here.
    static engine::Color ColorFor(float ratio);

    // Fill = ratio clamped to [0, 1], coloured by the clamped ratio. Returns the clamped ratio.
    float SetFill(float ratio);
    float fillAmount() const;

    // See the class comment.
    void Show(float hideAfter);
    void Hide();
    // Alpha at once, without touching fades or the timer.
    void SetAlpha(float alpha);
    float alpha() const;

    // Whether a fade (in or out) or the hide timer is running.
    bool fading() const;
    bool hideTimerRunning() const;

    void OnDisable() override;

private:
    engine::Routine FadeTo(float target);
    engine::Routine HideAfter(float seconds);
    void StartFade(float target);

    engine::RoutineHandle fade_;
    engine::RoutineHandle hideTimer_;
};

}  // namespace game
