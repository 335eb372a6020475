#pragma once
// FloatingTextZav: the component on a floating-text template. It pops its text in above a unit,
// lets it drift up and fade, and destroys its object at the end. All of it runs on tweens (and a
// delayed destroy) in scaled time, so the texts freeze while the global time scale is 0.
//
// The template is a plain root object (this component; the tweens move, scale and tilt it) with a
// child holding a world-space canvas and the Text, drawn by the main camera above the units. Font
// sizes are world sizes: a size of 1 stands kWorldUnitsPerFontSize tall.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine::ui {
class Text;
}

namespace game {

class FloatingTextZav : public engine::Component {
public:
    // A size 6 damage number stands 0.72 units tall: about 70 pixels on a phone with the battle camera.
    static constexpr float kWorldUnitsPerFontSize = 0.12f;
    // Canvas pixels per world unit of the text's canvas (its object is scaled down by this).
    static constexpr float kCanvasPixelsPerUnit = 100;
    // Outline width as a share of the font size: thick enough to read over any background.
    static constexpr float kOutlineShare = 0.1f;
    // The colour a banner pulses to and back.
    static constexpr engine::Color kBannerYellow{1, 0.92156863f, 0.015686275f, 1};

    // Its text element; found among the children at Awake when not set by the template.
    engine::Handle<engine::ui::Text> text;

    // A small text. Its final size s is drawn from [1.3, 1.6] for a critical hit, else [0.9, 1.1];
    // it gets the message, colour and size (rotateText: a tilt drawn from [-10, 10] degrees), rises
    // floatDistance over `duration` (ease-out-quad) while fading from alpha 1 to 0 (linear), pops
    // from scale 0 to s in 0.2 s (ease-out-back), and is destroyed `duration` seconds later.
    void Setup(std::string_view message, engine::Color color, float duration, float floatDistance,
               float fontSize, bool rotateText, bool isCrit);
    // A banner: message, colour and size at scale 0; its colour pulses to yellow and back over 4 s
    // (ease-in-out-sine, alpha left alone); it grows to 1.25 in 0.75 s (ease-out-back), waits
    // 0.05 s, then rises floatDistance above its starting height (ease-out-quad) while fading out
    // (ease-in-quad), both over `duration`; then it is destroyed, 0.8 s + duration after Setup2.
    void Setup2(std::string_view message, engine::Color color, float duration, float floatDistance,
                float fontSize);

    void Awake() override;

private:
    // The text element ready for a new message, or null (logged, and the object destroyed).
    engine::ui::Text* Prepare(std::string_view message, engine::Color color, float fontSize, float& duration);

    bool setUp_ = false;  // a text set up again must first stop its earlier tweens
};

}  // namespace game
