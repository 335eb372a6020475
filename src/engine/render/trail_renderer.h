#pragma once
// A fading ribbon behind a moving object. Points are recorded in LateUpdate (after the frame's
// movement) whenever the object has moved minVertexDistance since the last one, and dropped once
// older than `time`. Width and colour follow a point's age: startWidth and colorGradient(0) at the
// object, endWidth and colorGradient(1) at `time` seconds old.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/gradient.h"

namespace engine {

class TrailRenderer : public Component, public DrawSource {
public:
    float time = 0.4f;                      // seconds a point lives
    float startWidth = 0.3f, endWidth = 0;  // world units
    Gradient colorGradient = Gradient::FromTo(Color::White(), Color::White().WithAlpha(0));
    float minVertexDistance = 0.1f;  // world units
    bool emitting = true;
    bool useUnscaledTime = false;
    BlendMode blend = BlendMode::Alpha;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;

    // Drops every recorded point (after a teleport, so no streak crosses the screen).
    void Clear() { points_.clear(); }
    int pointCount() const { return static_cast<int>(points_.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Submit(DrawList& list, const RenderView& view) override;

private:
    struct Point {
        Vec3 position;
        double born;
    };
    double Now() const;

    std::vector<Point> points_;
};

}  // namespace engine
