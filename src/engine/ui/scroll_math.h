#pragma once
// Pure maths of scroll views: bounds offsets, rubber-band overscroll, spring-back and inertia.
#include "engine/ui/rect_math.h"

namespace engine::ui {

// How far the content must move (per axis) to sit inside the view again, 0 when it already does.
// Content smaller than the view is treated as view-sized, pinned by the content's pivot, so short
// content rests at its pivot's side (the top for a pivot y of 1). Only the enabled axes count.
Vec2 ContentOffset(const Rect& view, const Rect& content, Vec2 contentPivot, bool horizontal, bool vertical);

// The displacement shown for an overscroll of `overStretching` when dragging past the edge of a
// view of size `viewSize`: it grows ever more slowly and never reaches viewSize.
float RubberDelta(float overStretching, float viewSize);

// A critically damped spring towards target; `velocity` is carried between calls. smoothTime is
// roughly the time to get there, deltaTime must be > 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

// Inertia: velocity after `deltaTime` seconds of deceleration, where decelerationRate is the share
// of speed kept per second (0.135 keeps 13.5 %). Speeds below 1 px/s stop.
float Decelerate(float velocity, float decelerationRate, float deltaTime);

}  // namespace engine::ui
