#pragma once
// Orthographic cameras. A camera looks along -z at the x/y plane from its transform's position
// (rotation is ignored) and shows a box orthographicSize world units above and below its centre,
// as wide as the canvas aspect allows. Screen positions are canvas target pixels: 1080 x 1920,
// origin top-left, y down, the same pixels pointer input reports.
//
// Cameras work headless too (pure math), so game code may project points without a renderer.
// Enabled cameras on active objects register themselves and are drawn in depth order (lower
// first; equal depths in the order they were enabled).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_source.h"
#include "engine/render/layers.h"

namespace engine {

enum class CameraClear { SolidColor, Nothing };

class Camera : public Component {
public:
    ~Camera() override;

    float orthographicSize = 5;  // half the visible height, world units; kept above 0.001 when used
    Color backgroundColor = Color::FromHex(0x1d2330);
    CameraClear clear = CameraClear::SolidColor;  // Nothing: draw over the cameras before
    LayerMask cullingMask = kAllButUI;
    float depth = 0;
    // World units added to where the camera looks from, without moving its transform: a screen
    // shake moves the view while whatever steers the camera keeps its own position.
    Vec2 viewOffset;

    // Width over height of what the camera shows (the canvas aspect).
    static constexpr float aspect() { return static_cast<float>(kCanvasWidth) / kCanvasHeight; }
    float pixelsPerUnit() const;
    // Half the visible width, world units.
    float halfWidth() const { return SafeSize() * aspect(); }

    // World to canvas pixels through the shown view (viewOffset included); z is ignored.
    Vec2 WorldToScreen(Vec3 world) const;
    // Canvas pixels to the world point at height z.
    Vec3 ScreenToWorld(Vec2 screen, float z = 0) const;
    bool Sees(int objectLayer) const { return MaskHas(cullingMask, objectLayer); }

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera in draw order; null when there is none.
    static Camera* Main();
    // Enabled cameras in draw order (depth, then enabling order).
    static std::vector<Camera*> AllCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    float SafeSize() const;
    unsigned long long enableSerial_ = 0;
};

}  // namespace engine
