#pragma once
// CloudLooper: a cloud of the level map drifting back and forth forever. When first shown it moves
// by startXOffset along x (so clouds built at one spot spread out), then glides `distance` units
// along `direction` in `duration` seconds and back, over and over.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class CloudLooper : public engine::Component {
public:
    float distance = 20;
    float duration = 10;
    engine::Vec2 direction{-1, 0};
    float startXOffset = 0;

    void OnEnable() override;

private:
    bool started_ = false;
};

}  // namespace game
