#pragma once
// Graphic: the base of everything a canvas draws (Image, Text) and of every raycast target.
//
// A graphic needs a RectTransform on its object (one is added at Awake when missing). It draws
// only as part of a Canvas above it; the canvas walks its hierarchy each frame and asks each
// enabled graphic for quads (Populate). A graphic with raycastTarget set catches the pointer over
// its rect; see EventSystem.
#include <array>

#include "engine/animation/tintable.h"
#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_source.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/rect_math.h"

namespace engine {
class TextureCache;
}

namespace engine::ui {

class RectTransform;

// What a graphic draws with in one canvas pass. Valid only during Populate.
struct GraphicDraw {
    DrawList* list = nullptr;
    TextureCache* textures = nullptr;  // null without a renderer: quads come out untextured
    Affine2 toCanvas;                  // the graphic's local space -> canvas space
    Rect rect;                         // the graphic's rect in its local space, up to date
    float alpha = 1;                   // canvas groups above, multiplied
    SortingLayer layer = SortingLayer::UI;
    int order = 0;
    bool clipped = false;
    Rect clip;  // target pixels (min top-left), when clipped
    float canvasHeight = 1920;
    // World-space canvases: toCanvas maps to world units, projected through the camera pass's view
    // (left in world units, y up, when there is none).
    bool worldSpace = false;
    const RenderView* view = nullptr;

    // Adds one quad given in local space. `color` is used as is (the graphic folds alpha in).
    void Quad(const Texture* texture, const QuadGeom& q, Color color) const;
    // Target pixels per local unit along the longer axis: what sprites and texts rasterise for.
    float PixelScale() const;
    // A point of the graphic's local space in target pixels.
    Vec2 ToTarget(Vec2 local) const;
};

class Graphic : public Component, public Tintable {
public:
    bool raycastTarget = true;

    // Tintable: the authored colour; alpha included.
    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    void SetSprite(std::string_view /*spriteName*/) override {}
    void SetAlpha(float a) { color_.a = a; }

    // A look laid over the colour by selectables (a button's pressed or disabled state), so that
    // the authored colour stays what game code set: the colour is desaturated by stateDesaturate
    // (0..1) and then multiplied by stateTint.
    Color stateTint = Color::White();
    float stateDesaturate = 0;
    // The colour drawn, before canvas-group alpha.
    Color DisplayColor() const;

    // The object's rect transform (added, with a warning, if it went missing).
    RectTransform& rectTransform() const;
    // Whether a point in local space hits this graphic (its rect by default).
    virtual bool HitTest(Vec2 local) const;

    // Adds this frame's quads. Called by the canvas pass with the graphic's placement.
    virtual void Populate(const GraphicDraw& draw) = 0;

    // Subclasses that override these must call them.
    void Awake() override;
    void OnDestroy() override;

private:
    Color color_ = Color::White();
};

}  // namespace engine::ui
