#pragma once
// Draws one sprite at its object's transform (world position, z rotation, lossy scale) for every
// camera that sees the object's layer. Works headless as plain state: nothing is loaded or drawn
// without a renderer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/animation/tintable.h"
#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"

namespace engine {

class Texture;

class SpriteRenderer : public Component, public Tintable, public DrawSource {
public:
    // sprite: a TextureCache name ("coin"); empty draws nothing. size: world units at scale 1.
    explicit SpriteRenderer(std::string sprite = {}, Vec2 size = {1, 1});

    // Tintable: colour (with alpha) multiplies the sprite's pixels.
    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    void SetSprite(std::string_view spriteName) override;
    const std::string& sprite() const { return sprite_; }

    Vec2 size{1, 1};         // world units at scale 1; negative components mirror
    Vec2 pivot{0.5f, 0.5f};  // the point on the sprite at the transform's position, [0, 1] from bottom-left
    bool flipX = false, flipY = false;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;

    // By name ("Default", "Game", "UI", "MoreUI"); unknown names warn and pick Default.
    void SetSortingLayerName(std::string_view name);
    std::string_view sortingLayerName() const;

    // The renderer's own material instance; change it in place or replace it whole.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void SetMaterial(Material m) { material_ = std::move(m); }
    float flash() const { return material_.flash; }
    void SetFlash(float amount) { material_.flash = Clamp01(amount); }
    float GetFloat(std::string_view property) const { return material_.GetFloat(property); }
    void SetFloat(std::string_view property, float value) { material_.SetFloat(property, value); }

    // The sprite's corners in world space: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec3, 4> WorldCorners() const;

    void OnEnable() override { RegisterDrawSource(); }
    void OnDisable() override { UnregisterDrawSource(); }
    void Submit(DrawList& list, const RenderView& view) override;

private:
    std::string sprite_;
    Color color_ = Color::White();
    Material material_;
    // The last texture used, valid while the same cache and raster bucket are asked for.
    const Texture* cachedTexture_ = nullptr;
    std::uint64_t cachedCacheId_ = 0;
    int cachedBucket_ = 0;
};

}  // namespace engine
