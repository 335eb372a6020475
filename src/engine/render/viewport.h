#pragma once
// Where the canvas (kCanvasWidth x kCanvasHeight target pixels) sits in the window: scaled to fit
// whole, centred, the rest letterboxed. Converts window positions (mouse events, in window
// coordinates) and normalised touch positions to canvas pixels for input.
#include "engine/core/math.h"

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

class Viewport {
public:
    // A window exactly the canvas size: every conversion is the identity.
    Viewport();
    // windowW/H: the window in window coordinates (what mouse events use); outputW/H: its
    // drawable size in pixels (larger on high-DPI screens). Sizes below 1 are taken as 1.
    Viewport(int windowW, int windowH, int outputW, int outputH);

    // The canvas's place in the drawable, output pixels.
    const PixelRect& letterbox() const { return letterbox_; }
    // Output pixels per canvas pixel.
    float scale() const { return scale_; }

    Vec2 WindowToCanvas(Vec2 window) const;
    Vec2 CanvasToWindow(Vec2 canvas) const;
    // Touch positions come normalised to [0, 1] across the window.
    Vec2 NormalizedToCanvas(Vec2 normalized) const;
    // Whether a canvas point lies on the canvas (not in the letterbox bars).
    static bool OnCanvas(Vec2 canvas);

private:
    int windowW_, windowH_, outputW_, outputH_;
    PixelRect letterbox_;
    float scale_;
};

}  // namespace engine
