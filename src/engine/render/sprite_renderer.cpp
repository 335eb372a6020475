/*
 * Turns a sprite's transform, size and material into at most two quads per view: an additive halo
 * when the glow value is positive, then the sprite itself. Submit projects the result of
 * WorldCorners to target pixels, picks a raster size from the covered area and fetches the texture
 * from the view's cache. The texture pointer is kept between calls and looked up again when the
 * name, cache or size bucket changes.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/layers.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
// The halo drawn for "_Glow": larger than the sprite and stronger as the value grows.
constexpr float kGlowBaseScale = 1.35f;
// At glow 5 the halo is 1.35 + 0.4 = 1.75 times the sprite's size, with alpha factor 0.9.
constexpr float kGlowScalePerUnit = 0.08f;
// Caps the halo at 2.15 times the sprite. Its alpha factor is already full from about 5.6, so
// beyond that just the size grows.
constexpr float kGlowMaxValue = 10.0f;
constexpr float kGlowAlphaPerUnit = 0.18f;
}  // namespace

SpriteRenderer::SpriteRenderer(std::string sprite, Vec2 size_) : size(size_), sprite_(std::move(sprite)) {}

void SpriteRenderer::SetSprite(std::string_view spriteName) {
    if (spriteName == sprite_) return;
    sprite_ = std::string(spriteName);
    // The cached pointer belongs to the old name, and the checks in Submit compare only cache and
    // bucket.
    cachedTexture_ = nullptr;
    cachedCacheId_ = 0;
}

void SpriteRenderer::SetSortingLayerName(std::string_view name) {
    sortingLayer = SortingLayerFromName(name);
}

std::string_view SpriteRenderer::sortingLayerName() const {
    return SortingLayerName(sortingLayer);
}

std::array<Vec3, 4> SpriteRenderer::WorldCorners() const {
    const Transform& t = transform();
    Vec3 pos = t.position(), scale = t.lossyScale();
    float rot = t.rotation();
    // A width of 2 with pivot 0.25 spans -0.5 to 1.5 around the transform's position.
    float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    auto place = [&](float x, float y) {
        Vec3 local{x * scale.x, y * scale.y, 0};
        Vec3 w = pos + RotateZ(local, rot);
        w.z = pos.z;
        return w;
    };
    return {place(x0, y0), place(x1, y0), place(x1, y1), place(x0, y1)};
}

void SpriteRenderer::Submit(DrawList& list, const RenderView& view) {
    if (sprite_.empty() || !view.textures || !view.Sees(gameObject())) return;
    if (color_.a <= 0 && material_.GetFloat(kGlowProperty) <= 0) return;
    auto corners = WorldCorners();
    Vec2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = view.WorldToTarget(corners[i]);

    // Rasterise at the size the sprite covers on the target.
    float ppu = view.PixelsPerUnit();
    Vec3 scale = transform().lossyScale();
    float pixels = std::max(std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)) * ppu;
    int bucket = TextureCache::SizeBucket(static_cast<int>(std::ceil(pixels)));
    // Cache ids are not reused, so a pointer from a destroyed cache fails this test before it is
    // used. Small size changes, such as 50 to 60 pixels, stay in bucket 64 and skip the lookup.
    if (!cachedTexture_ || cachedCacheId_ != view.textures->id() || cachedBucket_ != bucket) {
        cachedTexture_ = &view.textures->Sprite(sprite_, bucket);
        cachedCacheId_ = view.textures->id();
        cachedBucket_ = bucket;
    }

    float glow = std::min(material_.GetFloat(kGlowProperty), kGlowMaxValue);
    if (glow > 0) {
        // A soft additive disc behind the sprite, centred on it and turned with it.
        Vec2 centre = (px[0] + px[2]) * 0.5f;
        float k = kGlowBaseScale + kGlowScalePerUnit * glow;
        // The sprite's own mean colour, tinted, so a golden coin glows gold.
        Color tint = cachedTexture_->averageColor() * color_;
        // WithAlpha replaces the mean alpha, so empty areas of the picture do not dim the halo;
        // the sprite's own alpha still fades it.
        Color c = tint.WithAlpha(Clamp01(kGlowAlphaPerUnit * glow) * std::max(color_.a, 0.0f));
        DrawQuad halo;
        halo.texture = &view.textures->SoftCircle();
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int from[4] = {3, 2, 1, 0};  // target top-left, top-right, bottom-right, bottom-left
        for (int i = 0; i < 4; ++i) halo.v[i] = {centre + (px[from[i]] - centre) * k, uvs[i], c};
        halo.blend = BlendMode::Additive;
        halo.layer = sortingLayer;
        halo.order = sortingOrder;
        list.Add(halo);
    }
    if (color_.a <= 0) return;

    // Flipping swaps texture coordinates and leaves the corners alone, so the pivot stays put.
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    DrawQuad q;
    q.texture = cachedTexture_;
    // Corners run from bottom-left in the world, while the quad starts at the top-left, hence the
    // reversed indices.
    q.v[0] = {px[3], {u0, v0}, color_};
    q.v[1] = {px[2], {u1, v0}, color_};
    q.v[2] = {px[1], {u1, v1}, color_};
    q.v[3] = {px[0], {u0, v1}, color_};
    q.flash = material_.flash;
    q.blend = material_.blend;
    q.layer = sortingLayer;
    q.order = sortingOrder;
    list.Add(q);
}

}  // namespace engine
