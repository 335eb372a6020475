/*
 * Stateless arithmetic for a scroll view, each result depending only on its arguments.
 * ContentOffset runs AxisOffset once per enabled axis and leaves the other at its default, while
 * SmoothDamp and Decelerate each advance a motion by one time step. SmoothDamp also writes the new
 * speed back through its reference, so the caller must keep one velocity per axis.
 */
#include "engine/ui/scroll_math.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

float AxisOffset(float viewMin, float viewMax, float contentMin, float contentMax, float pivot) {
    float viewSize = viewMax - viewMin, contentSize = contentMax - contentMin;
    // Pads short content to the view's size first. View 0..100, content 20..60 and pivot 1 give
    // -40..60, so the result is 40 and the top edges meet.
    if (contentSize < viewSize) {
        float grow = viewSize - contentSize;
        contentMin -= grow * pivot;
        contentMax += grow * (1 - pivot);
    }
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0;
}

}  // namespace

Vec2 ContentOffset(const Rect& view, const Rect& content, Vec2 pivot, bool horizontal, bool vertical) {
    Vec2 off;
    if (horizontal) off.x = AxisOffset(view.min.x, view.max.x, content.min.x, content.max.x, pivot.x);
    if (vertical) off.y = AxisOffset(view.min.y, view.max.y, content.min.y, content.max.y, pivot.y);
    return off;
}

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // An overstretch of 100 in a view of 100 gives k = 1.55 and a result of about 35.5.
    float k = std::fabs(overStretching) * 0.55f / viewSize + 1;
    return (1 - 1 / k) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * deltaTime;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);  // exp(-x), close enough
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

float Decelerate(float velocity, float decelerationRate, float deltaTime) {
    // The power makes the loss independent of frame rate: two half steps equal one whole step.
    velocity *= std::pow(Clamp01(decelerationRate), deltaTime);
    return std::fabs(velocity) < 1 ? 0.0f : velocity;
}

}  // namespace engine::ui
