#pragma once
// What an animator (or a tween) can recolour or re-sprite without knowing the drawable's type.
// Sprite renderers and UI images implement it; the animator finds it on the animated object.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color color() const = 0;
    virtual void SetColor(Color c) = 0;
    // A sprite by its name in the texture cache (an icon name such as "coin").
    virtual void SetSprite(std::string_view spriteName) = 0;
};

}  // namespace engine
