#pragma once
// RectMask: clips everything below it to its rect (the axis-aligned bounds of its world corners),
// for drawing and for the pointer alike. Scroll view viewports carry one.
#include "engine/core/component.h"

namespace engine::ui {

class RectMask : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine::ui
