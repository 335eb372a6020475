#pragma once
// The four level backgrounds, composed from simple shapes (sky gradients, ridge silhouettes, glows)
// and the icon art (trees, cacti, stars, rocks, fire). Each background is one scene object with the
// whole place below it; it is built inactive, and the run shows one of them
// (GameManager::ShowBackground). Everything draws on the sorting layer "Default" at negative
// orders, below the castle (order 0) and every unit (layer "Game").
//
// The art covers x -30..30 and y 0..60 (see vocab/battlefield_layout.h), so zooming out or panning
// never shows an edge. Nothing here draws a random number: the layout is authored, so a seeded run
// repeats exactly whether or not the backgrounds exist.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_source.h"
#include "vocab/shared_types.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

// A rectangle filled with a vertical gradient, centred on its object, in world units.
class GradientRect : public engine::Component, public engine::DrawSource {
public:
    engine::Vec2 size{1, 1};
    engine::Color top = engine::Color::White();
    engine::Color bottom = engine::Color::White();
    engine::SortingLayer sortingLayer = engine::SortingLayer::Default;
    int sortingOrder = 0;

    void OnEnable() override { RegisterDrawSource(); }
    void OnDisable() override { UnregisterDrawSource(); }
    void Submit(engine::DrawList& list, const engine::RenderView& view) override;
};

// A silhouette of rolling ground: filled from `bottom` up to a ridge line made of sine waves, with
// a vertical gradient from ridgeColor to bottomColor. Local units around its object.
class RidgeBand : public engine::Component, public engine::DrawSource {
public:
    struct Wave {
        float amplitude = 0;   // world units
        float wavelength = 1;  // world units
        float phase = 0;       // radians
    };
    float halfWidth = 30;
    float ridge = 0;  // mean height of the ridge line
    float bottom = -10;
    std::vector<Wave> waves;
    engine::Color ridgeColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::White();
    int columns = 120;
    engine::SortingLayer sortingLayer = engine::SortingLayer::Default;
    int sortingOrder = 0;

    // Height of the ridge line at a local x.
    float RidgeAt(float localX) const;

    void OnEnable() override { RegisterDrawSource(); }
    void OnDisable() override { UnregisterDrawSource(); }
    void Submit(engine::DrawList& list, const engine::RenderView& view) override;
};

// Paints the main camera's clear colour while its object is active: the open field of a level is
// the camera's background, which costs nothing to draw, instead of a screen-sized quad.
class CameraBackdrop : public engine::Component {
public:
    engine::Color color = engine::Color::Black();

    void OnEnable() override;
};

// Builds one background (inactive) under `parent`, named after its kind ("Forest", "Desset",
// "Void", "Volcano").
engine::GameObject& BuildLevelBackground(engine::Scene& scene, BackgroundEnum kind,
                                         engine::GameObject* parent);
// All four, in BackgroundEnum order.
std::vector<engine::GameObject*> BuildLevelBackgrounds(engine::Scene& scene, engine::GameObject* parent);
// The name of a background's scene object.
const char* BackgroundName(BackgroundEnum kind);

}  // namespace game
