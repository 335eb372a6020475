/*
 * Computes once, at construction, the largest centred box of canvas proportions that fits the
 * output, then maps points through it. Window points go to output pixels first and into the box
 * second; CanvasToWindow runs the same steps backwards.
 */
#include "engine/render/viewport.h"

#include <algorithm>

#include "engine/render/draw_source.h"

namespace engine {

Viewport::Viewport() : Viewport(kCanvasWidth, kCanvasHeight, kCanvasWidth, kCanvasHeight) {}

Viewport::Viewport(int windowW, int windowH, int outputW, int outputH)
    : windowW_(std::max(windowW, 1)),
      windowH_(std::max(windowH, 1)),
      outputW_(std::max(outputW, 1)),
      outputH_(std::max(outputH, 1)) {
    // The smaller ratio wins, so the canvas fits both ways and the bars fall on the other axis.
    scale_ =
        std::min(static_cast<float>(outputW_) / kCanvasWidth, static_cast<float>(outputH_) / kCanvasHeight);
    letterbox_.w = std::max(1, RoundToInt(kCanvasWidth * scale_));
    letterbox_.h = std::max(1, RoundToInt(kCanvasHeight * scale_));
    // Integer halving puts an odd pixel on the far side: output 1000 and box 801 give x = 99, with
    // 100 left over.
    letterbox_.x = (outputW_ - letterbox_.w) / 2;
    letterbox_.y = (outputH_ - letterbox_.h) / 2;
}

Vec2 Viewport::WindowToCanvas(Vec2 window) const {
    // Window coordinates to drawable pixels (they differ on high-DPI screens), then into the box.
    float px = window.x * outputW_ / windowW_, py = window.y * outputH_ / windowH_;
    // Points in the bars are not clamped: they come out negative or past the canvas size, which
    // OnCanvas detects.
    return {(px - letterbox_.x) * kCanvasWidth / letterbox_.w,
            (py - letterbox_.y) * kCanvasHeight / letterbox_.h};
}

Vec2 Viewport::CanvasToWindow(Vec2 canvas) const {
    float px = letterbox_.x + canvas.x * letterbox_.w / kCanvasWidth;
    float py = letterbox_.y + canvas.y * letterbox_.h / kCanvasHeight;
    return {px * windowW_ / outputW_, py * windowH_ / outputH_};
}

Vec2 Viewport::NormalizedToCanvas(Vec2 normalized) const {
    return WindowToCanvas({normalized.x * windowW_, normalized.y * windowH_});
}

bool Viewport::OnCanvas(Vec2 canvas) {
    return canvas.x >= 0 && canvas.y >= 0 && canvas.x < kCanvasWidth && canvas.y < kCanvasHeight;
}

}  // namespace engine
