#pragma once
// CameraController: horizontal drag-to-pan of the battle view and its zoom presets (a scene
// singleton, one per game scene).
//
// Pan: a press that does not start on the UI begins a drag; moving the pointer moves targetPos.x
// by -dragSensitivity world units per canvas pixel. On release the drag's speed carries on as
// momentum, a soft spring pushes targetPos.x back inside [minX, maxX], and after returnDelay the
// target eases back to originalX. Each frame the x of the controller's own object (the camera)
// eases towards targetPos.x; y and z are left alone. Pan, momentum and return run in scaled time,
// so they stand still while the time scale is 0.
//
// Zoom: ZoomTo tweens the orthographic size of `cameras` over zoomDuration (ease-out-quad, real
// time). The placement zoom is for the three-card offer and sets GameManager::isPaused: it frames
// the tower grid inside placementBand, the part of the screen the hand leaves free, as large as the
// band allows, so that its cells are big enough to aim a card at (about 75 px a cell in a 540 x 960
// window). Without a grid it zooms out to size 20. ZoomOutToBattle undoes it and brings the
// camera's height back. The battle size dynamicZoomSize starts at zoomOutSize and grows by
// zoomIncrement with every widening of the tower grid.
//
// Authored values may be changed until the first frame (Start), which takes the object's position
// as targetPos, its x as originalX and zoomOutSize as dynamicZoomSize; a zoom call made earlier
// does that first. Game thread only.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "framework/singleton.h"

namespace game {

class CameraController : public framework::Singleton<CameraController> {
public:
    // Battle size added per widening of the grid, world units.
    static constexpr float zoomIncrement = 1.2f;
    // Orthographic size of the placement zoom when there is no tower grid to frame.
    static constexpr float placementZoomSize = 20;

    // A horizontal band of the screen, as shares of its height from the bottom (0) to the top (1).
    struct ScreenBand {
        float bottom = 0;
        float top = 1;
    };
    // What the placement zoom does to the camera: its orthographic size and height.
    struct PlacementView {
        float size = placementZoomSize;
        float y = 0;
    };
    // The view that shows the box (world units) whole inside `band`, centred in it, with `padding`
    // world units kept free around the box: the smallest size that fits the box's height in the
    // band and its width, measured from cameraX, in the screen (`aspect`: width over height).
    static PlacementView FramePlacement(engine::Vec2 boxMin, engine::Vec2 boxMax, float cameraX,
                                        ScreenBand band, float aspect, float padding);

    // ---- authored ----
    // The cameras whose sizes the zooms change (the main camera and the UI camera). Empty at Start:
    // the camera on this object and the camera on its first child.
    std::vector<engine::Handle<engine::Camera>> cameras;
    float zoomOutSize = 6.5f;        // starting battle size
    float zoomDuration = 0.3f;       // seconds
    float dragSensitivity = 0.005f;  // world units per canvas pixel
    float smoothing = 8;             // per second: easing of the camera's x and of the release speed
    float minX = -5;                 // pan limits of the camera's x
    float maxX = 5;
    float inertiaMultiplier = 0.5f;  // share of the release speed carried on as momentum
    float bounceStrength = 1;
    float bounceDamping = 6;
    bool returnToOrigin = true;  // return to originalX after a drag
    float returnDelay = 0.3f;    // seconds after release before the return
    float returnSpeed = 2;       // per second; doubled while zoomed in
    // Where the tower goes during placement: above the hand's banner, below the HUD's top bar. The
    // hand sets the bottom from its banner when it opens.
    ScreenBand placementBand{0.42f, 0.83f};
    float placementPadding = 0.2f;  // world units kept free around the tower

    // ---- state ----
    float dynamicZoomSize = 6.5f;  // the current battle size
    bool IsZoomedIn = false;       // the placement zoom is on
    engine::Vec3 targetPos;        // the position the camera eases to (only x is used)
    float originalX = 0;           // the camera's start x
    engine::Vec2 dragOrigin;       // the pointer position last seen during the drag, canvas pixels
    bool isDragging = false;
    float velocity = 0;         // world units per second of the current drag
    float releaseVelocity = 0;  // momentum left from the last release
    float timeSinceRelease = 0;
    bool isReturning = false;

    // Frames the tower for placement (see above), sets IsZoomedIn and the run's isPaused.
    void ZoomInToPlacement();
    // Zooms back to dynamicZoomSize, clears IsZoomedIn and the run's isPaused, and puts every hero's
    // sprites back on the sorting layer "Game" and every room's picture on "Default". What the
    // three-card offer's completion calls to give the battle back.
    void ZoomOutToBattle();
    // dynamicZoomSize += zoomIncrement and zooms to it. While the placement zoom is on only the
    // battle size grows; ZoomOutToBattle then zooms to it.
    void IncreaseZoomOut();
    // Tweens each camera's size from its current size to `size` (world units, above 0; anything
    // else is refused with a warning), replacing a zoom still running.
    void ZoomTo(float size);
    // Puts the camera back at originalX, keeping the target's y and z; drag, momentum and return
    // end.
    void SetStartPosition();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EnsureStarted();
    void HandleDrag(float dt);
    void MomentumAndBounce(float dt);
    void Return(float dt, float speed);
    void MoveCamera(float dt);
    bool PressStartedOnUI() const;
    void MoveHeightTo(float y);

    float heightBeforePlacement_ = 0;

    bool started_ = false;
    std::vector<engine::TweenHandle> zooms_;
};

// Puts a CameraFollower and a CameraController on the main camera of every later build of the game
// scene, authored for its battlefield (battle size and lowest framing size = the scene's camera
// size), and connects the tower grid's widening (GridManager::increaseZoomOut, when nobody has) to
// the battle zoom and the follower's size bounds. Called by the game's content registration; may
// run again.
void RegisterCameraContent();

}  // namespace game
