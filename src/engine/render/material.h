#pragma once
// What a sprite is drawn with, beyond its texture and colour: the hit-flash amount, the blend mode
// and named float properties that effects read and write ("_Glow" draws a soft additive halo
// around the sprite; other names are kept for the game and not drawn). A value type: a renderer
// holds its own instance, so changing one renderer's material never changes another's.
#include <map>
#include <string>
#include <string_view>

#include "engine/render/draw_list.h"

namespace engine {

struct Material {
    std::string name = "Sprite";
    float flash = 0;  // 0..1, how far the sprite is blended towards white
    BlendMode blend = BlendMode::Alpha;

    // 0 when the property was never set.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    bool HasFloat(std::string_view property) const;
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    // The white hit-flash material: flash 1.
    static Material Flash();

private:
    std::map<std::string, float, std::less<>> floats_;
};

// The material property that draws a glow halo when above 0.
inline constexpr std::string_view kGlowProperty = "_Glow";

}  // namespace engine
