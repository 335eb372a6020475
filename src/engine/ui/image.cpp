/*
 * Draws a sprite, a rounded rectangle or a plain colour as quads. Populate chooses the texture and
 * borders, fits the rect to the sprite's aspect if asked, then lets the image type decide which
 * geometry helper cuts the quads. The sprite's texture is remembered between frames and looked up
 * again when the name, the texture cache or the size bucket changes.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_cache.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_textures.h"

namespace engine::ui {

Image::Image(std::string sprite, Color c) : sprite_(std::move(sprite)) {
    SetColor(c);
}

void Image::SetSprite(std::string_view spriteName) {
    if (spriteName == sprite_) return;
    sprite_ = std::string(spriteName);
    // SpriteTexture does not compare names, so without this reset the previous sprite would go on
    // being drawn.
    cachedTexture_ = nullptr;
    cachedCacheId_ = 0;
}

const Texture* Image::SpriteTexture(const GraphicDraw& draw, float pixels) {
    if (!draw.textures) return nullptr;
    int bucket = TextureCache::SizeBucket(static_cast<int>(std::ceil(std::max(1.0f, pixels))));
    // The pointer belongs to one texture cache, so a different cache id forces a new lookup.
    if (!cachedTexture_ || cachedCacheId_ != draw.textures->id() || cachedBucket_ != bucket) {
        cachedTexture_ = &draw.textures->Sprite(sprite_, bucket);
        cachedCacheId_ = draw.textures->id();
        cachedBucket_ = bucket;
    }
    return cachedTexture_;
}

const Texture* Image::RoundedTexture(const GraphicDraw& draw, int radiusPixels) {
    return draw.textures ? RoundedRectTexture(*draw.textures, radiusPixels) : nullptr;
}

void Image::SetNativeSize() {
    TextureCache* cache = TextureCache::Active();
    if (sprite_.empty() || !cache) return;
    // The 256 is just a requested size, as the result is used for its proportions: a 200 by 50
    // texture on a rect 100 high gives a width of 400.
    const Texture& t = cache->Sprite(sprite_, 256);
    if (t.width() <= 0 || t.height() <= 0) return;
    RectTransform& rt = rectTransform();
    float h = rt.size().y;
    rt.SetSize({h * static_cast<float>(t.width()) / static_cast<float>(t.height()), h});
}

void Image::Populate(const GraphicDraw& draw) {
    Color c = DisplayColor();
    c.a *= draw.alpha;
    if (c.a <= 0) return;
    const Rect rect = draw.rect;
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const float scale = draw.PixelScale();
    const UvRect fullUv;

    const Texture* tex = nullptr;
    bool rounded = false;
    Borders border = sliceBorder, uvBorder = sliceBorderUv;
    // A multiplier of zero or less is ignored. Only the drawn widths change: a border of 20 with
    // multiplier 2 is drawn 10 wide from the same share of the sprite.
    if (pixelsPerUnitMultiplier > 0 && pixelsPerUnitMultiplier != 1) {
        const float k = 1 / pixelsPerUnitMultiplier;
        border = {border.left * k, border.bottom * k, border.right * k, border.top * k};
    }
    if (!sprite_.empty()) {
        tex = SpriteTexture(draw, std::max(rect.width(), rect.height()) * scale);
    } else if (cornerRadius > 0) {
        // Never rounder than the rect allows: a radius past half the short side makes a pill.
        float radius = std::min(cornerRadius, std::min(rect.width(), rect.height()) * 0.5f);
        int px = RoundedRadiusBucket(radius * scale);
        tex = RoundedTexture(draw, px);
        rounded = true;
        // The share takes the texture as 2 * px + 2 wide: for px = 10 each corner covers 10/22 of
        // it, leaving a thin middle to stretch. The drawn border uses the exact radius, so
        // rounding px to a bucket does not alter the shape's size.
        float share = static_cast<float>(px) / static_cast<float>(px * 2 + 2);
        border = {radius, radius, radius, radius};
        uvBorder = {share, share, share, share};
    }

    Rect shown = rect;
    if (preserveAspect && tex && type != Type::Sliced && tex->width() > 0 && tex->height() > 0)
        shown =
            PreserveAspectRect(rect, {static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                               rectTransform().pivot());

    if (type == Type::Filled) {
        bool linear = fillMethod != FillMethod::Radial360;
        if (rounded && linear) {
            // A rounded bar grows as a shorter rounded bar, so its moving end stays round.
            auto part = FilledQuads(shown, fullUv, fillMethod, fillOrigin, fillAmount, fillClockwise);
            if (part.empty()) return;
            // A linear fill yields a single quad whose corner 3 is the rect's minimum and corner 1
            // its maximum. A bar 200 wide filled to 0.25 becomes a rect 50 wide, and SlicedQuads
            // narrows the corners if they no longer fit.
            Rect r{part[0].pos[3], part[0].pos[1]};
            for (const QuadGeom& q : SlicedQuads(r, fullUv, border, uvBorder, true)) draw.Quad(tex, q, c);
            return;
        }
        for (const QuadGeom& q :
             FilledQuads(shown, fullUv, fillMethod, fillOrigin, fillAmount, fillClockwise))
            draw.Quad(tex, q, c);
        return;
    }
    if (type == Type::Sliced || rounded) {
        // With no borders the whole rect is the centre cell, so this shortcut draws it even when
        // fillCenter is false.
        if (border.IsZero()) {
            draw.Quad(tex, SimpleQuad(shown, fullUv), c);
            return;
        }
        for (const QuadGeom& q : SlicedQuads(shown, fullUv, border, uvBorder, fillCenter))
            draw.Quad(tex, q, c);
        return;
    }
    draw.Quad(tex, SimpleQuad(shown, fullUv), c);
}

}  // namespace engine::ui
