#pragma once
// Image: a sprite (by TextureCache name) or a solid colour filling its rect.
//
// Types: Simple (one quad, optionally keeping the sprite's aspect), Sliced (nine-slice: corners
// keep their size while the rect stretches) and Filled (only a part shows: a horizontal or vertical
// bar, or a radial sweep, as fillAmount says). cornerRadius > 0 with no sprite draws a rounded
// rectangle from a generated texture, sliced so the corners stay round at any size.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/image_geometry.h"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type : std::uint8_t { Simple, Sliced, Filled };

    Image() = default;
    explicit Image(std::string sprite, Color color = Color::White());

    // Tintable: a sprite by name ("coin"); empty draws the solid colour.
    void SetSprite(std::string_view spriteName) override;
    const std::string& sprite() const { return sprite_; }

    Type type = Type::Simple;
    bool preserveAspect = false;  // Simple and Filled: fit the sprite's aspect inside the rect
    // Filled.
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;         // see FillOrigin
    float fillAmount = 1;       // 0..1
    bool fillClockwise = true;  // Radial360
    // Sliced: border widths drawn (local units) and the same borders as shares of the sprite
    // (0..0.5 each). A rounded rectangle sets both itself.
    Borders sliceBorder;
    Borders sliceBorderUv;
    bool fillCenter = true;
    // Sliced borders are drawn at sliceBorder / pixelsPerUnitMultiplier: above 1 thins them.
    float pixelsPerUnitMultiplier = 1;
    // Rounded rectangle (no sprite): corner radius in local units; 0 is a plain rectangle.
    float cornerRadius = 0;

    // Adopts the sprite's aspect ratio, keeping the current height. Needs a renderer to know the
    // sprite; headless it does nothing.
    void SetNativeSize();

    void Populate(const GraphicDraw& draw) override;

private:
    const Texture* SpriteTexture(const GraphicDraw& draw, float pixels);
    const Texture* RoundedTexture(const GraphicDraw& draw, int radiusPixels);

    std::string sprite_;
    const Texture* cachedTexture_ = nullptr;
    std::uint64_t cachedCacheId_ = 0;
    int cachedBucket_ = 0;
};

}  // namespace engine::ui
