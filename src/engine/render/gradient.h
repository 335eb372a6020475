#pragma once
// A colour gradient over [0, 1]: colour keys and alpha keys, each linearly interpolated between
// keys and held flat before the first and after the last, as particle colours over lifetime and
// trail colours use them.
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

class Gradient {
public:
    // White, opaque everywhere.
    Gradient() = default;
    // Keys need not be sorted; times are clamped to [0, 1]. Empty lists mean white / opaque.
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // From one colour (with its alpha) to another.
    static Gradient FromTo(Color start, Color end);

    Color Evaluate(float t) const;
    const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }

private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};

}  // namespace engine
