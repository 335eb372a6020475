#pragma once
// UiBurst: a sparkle burst on a canvas, the UI's particle system. Its child images fly out from
// its centre in a ring, shrink and fade, in real time (the screens that burst hold the game frozen).
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/layout_build.h"

namespace engine {
class GameObject;
}

namespace game {

class UiBurst : public engine::Component {
public:
    static constexpr float kSeconds = 0.55f;
    float distance = 190;  // canvas units the sparks travel
    void Play();
};

// A burst of `sparks` "spark" images of the colour under `parent`, placed at `at` from the
// parent's `anchor` point; it shows nothing until played.
UiBurst& AddUiBurst(engine::GameObject& parent, std::string name, engine::Vec2 at, engine::Color color,
                    engine::Vec2 anchor = engine::ui::kCentre, int sparks = 12);

}  // namespace game
