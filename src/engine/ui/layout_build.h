#pragma once
// The pieces screen layouts are built from in code: a placed child rect, a box of colour and an
// icon. Positions are in the parent's units; `anchor` is the parent's point the child is placed
// from and `pivot` the child's own point that sits there. Boxes and icons let the pointer through
// (set raycastTarget where one should catch it).
#include <string>

#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

inline constexpr Vec2 kCentre{0.5f, 0.5f};

GameObject& Node(GameObject& parent, std::string name, Vec2 at, Vec2 size, Vec2 anchor = kCentre,
                 Vec2 pivot = kCentre);
Image& Box(GameObject& parent, std::string name, Vec2 at, Vec2 size, Color color, float cornerRadius,
           Vec2 anchor = kCentre);
// A sprite with its aspect kept; an empty sprite is set later.
Image& Icon(GameObject& parent, std::string name, std::string sprite, Vec2 at, float size,
            Vec2 anchor = kCentre);

}  // namespace engine::ui
