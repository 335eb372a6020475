#pragma once
// Canvas: the root of a screen-space UI, at the 1080 x 1920 reference size.
//
// The canvas object's RectTransform is sized to the reference size and placed so that canvas space
// (origin bottom-left, y up) is the world space of a root canvas object. Each frame the renderer
// asks the canvas for quads (it is a DrawSource); the canvas walks its active hierarchy in order,
// so later siblings draw over earlier ones, folding in CanvasGroup alpha and RectMask clipping.
// Every quad goes out on the canvas's sorting layer and order.
//
// A canvas with no camera draws in the renderer's overlay pass; with a camera, in that camera's
// pass, sorted together with the world objects that camera draws.
//
// A Canvas below another canvas draws with its parent unless overrideSorting is set; then it draws
// its subtree itself, on its own sorting layer and order, and is raycast on its own.
//
// A WorldSpace canvas (a unit's health bar) lives in the world instead: its root rect is what its
// RectTransform says (local units, usually scaled down by the object's Transform), placed by the
// world transform of its object, and drawn in every camera pass that sees its object's layer. It
// takes no part in raycasts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/draw_source.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_math.h"

namespace engine {
class Camera;
class TextureCache;
}  // namespace engine

namespace engine::ui {

class RectTransform;

class Canvas : public Component, public DrawSource {
public:
    static constexpr Vec2 kReferenceSize{static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight)};

    enum class RenderMode : std::uint8_t { ScreenSpace, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpace;

    SortingLayer sortingLayer = SortingLayer::UI;
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    Handle<Camera> worldCamera;    // null: the overlay pass
    bool raycastEnabled = true;    // false: the pointer passes through every graphic of this canvas

    // By name ("Default", "Game", "UI", "MoreUI"); unknown names warn and pick Default.
    void SetSortingLayerName(std::string_view name);

    RectTransform& rectTransform() const;
    // A canvas at the top (no enabled canvas above it).
    bool isRootCanvas() const;
    // The topmost enabled canvas above (this one when it is a root).
    Canvas* rootCanvas();
    // Whether this canvas draws in the world (its root canvas's mode decides).
    bool isWorldSpace();
    // Whether this canvas draws and raycasts its own subtree (root, or nested with overrideSorting).
    bool drawsItself() const { return isRootCanvas() || overrideSorting; }

    // Every quad this canvas would submit, without a renderer: tests and tools read geometry with a
    // null cache (sprites then come out untextured). A world-space canvas needs the camera pass's
    // view to project through; without one its quads come out in world units (y up).
    void BuildQuads(DrawList& list, TextureCache* textures, const RenderView* view = nullptr);
    // Graphics under a canvas point that catch the pointer, topmost first.
    void RaycastInto(Vec2 canvasPoint, std::vector<RaycastResult>& out);

    // Enabled screen-space canvases that draw themselves, in drawing order (bottom first): sorting
    // layer, then order, then the order they were enabled in.
    static std::vector<Canvas*> InDrawOrder();
    // Every hit under a canvas point across all canvases, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vec2 canvasPoint);
    // The topmost hit, or an empty result.
    static RaycastResult Raycast(Vec2 canvasPoint);

    ~Canvas() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Submit(DrawList& list, const RenderView& view) override;

private:
    static constexpr std::size_t kNotRegistered = ~std::size_t{0};
    void ApplyRootPlacement(bool drawing);
    void Register();
    void Unregister();
    unsigned long long enableSerial_ = 0;
    std::size_t registryIndex_ = kNotRegistered;  // place in the list of enabled canvases
};

// A new UI object with a RectTransform, under `parent` (null: a scene root), on its parent's object
// layer (the UI layer for a root).
GameObject& CreateUiObject(Scene& scene, std::string name, GameObject* parent);
// A new root object holding a Canvas (and its RectTransform).
Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);

}  // namespace engine::ui
