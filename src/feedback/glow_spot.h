#pragma once
// GlowSpot: a soft round light or shadow drawn from the shared soft-circle texture. Additive, it is
// a glow (lava, a halo behind the moon); alpha-blended in black, it is the shadow under a unit or
// the castle.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_source.h"

namespace game {

class GlowSpot : public engine::Component, public engine::DrawSource {
public:
    engine::Vec2 size{1, 1};
    engine::Color color{1, 0.6f, 0.2f, 0.6f};
    engine::BlendMode blend = engine::BlendMode::Additive;
    engine::SortingLayer sortingLayer = engine::SortingLayer::Default;
    int sortingOrder = 0;

    void OnEnable() override { RegisterDrawSource(); }
    void OnDisable() override { UnregisterDrawSource(); }
    void Submit(engine::DrawList& list, const engine::RenderView& view) override;
};

}  // namespace game
