#pragma once
// The sparkle an offer plays as a card turns face up: gold rays fade in turning behind the spot,
// a ring of sparks bursts out, and the rays fade away again. Built as a reveal sequence, so an
// offer only calls PlaySequence() on it.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/layout_build.h"

namespace engine {
class GameObject;
}

namespace game {

class UISequenceAnimator;

// Under `parent`, at `at` from its `anchor` point; the rays are `raysSize` across.
UISequenceAnimator& AddOfferSparkle(engine::GameObject& parent, std::string name, engine::Vec2 at,
                                    float raysSize, engine::Color color,
                                    engine::Vec2 anchor = engine::ui::kCentre);

}  // namespace game
