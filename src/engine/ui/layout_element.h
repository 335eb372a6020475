#pragma once
// What a child tells the layout group that places it.
//
// A child's preferred size is, in this order: a LayoutElement's preferred values where set (>= 0),
// then what a component with ILayoutSource reports (a Text's text size), then its current size.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class ILayoutSource {
public:
    virtual ~ILayoutSource() = default;
    // The size the component would like, given the width it will get (<= 0: unconstrained).
    virtual Vec2 PreferredLayoutSize(float width) = 0;
};

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;  // the group leaves this child where it is and skips it
    float preferredWidth = -1;  // < 0: not set
    float preferredHeight = -1;
    float flexibleWidth = 0;  // share of leftover space when the group expands children
    float flexibleHeight = 0;
};

}  // namespace engine::ui
