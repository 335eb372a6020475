/*
 * Pans the camera sideways by dragging and switches it between the battle view and a closer view
 * of the tower for placement. Each frame, input, momentum and the pull back to the start change
 * only targetPos.x, and MoveCamera then eases the transform towards it. Size and height are
 * instead driven by tweens, all kept in zooms_ so that a new zoom can replace the old one.
 * IsZoomedIn decides which of the two modes Update runs, and entering or leaving placement also
 * pauses or resumes the game.
 */
#include "camera/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "camera/camera_follower.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_math.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "units/character.h"
#include "vocab/battlefield_layout.h"

namespace game {

namespace {

// Without a game manager this does nothing, so zooming still works in a scene that has none.
void SetPaused(bool paused) {
    if (GameManager* gm = GameManager::Existing()) gm->isPaused = paused;
}

void PutOnLayer(engine::SpriteRenderer* renderer, engine::SortingLayer layer) {
    if (renderer) renderer->sortingLayer = layer;
}

}  // namespace

void CameraController::Start() {
    EnsureStarted();
}

// Public calls may come before Start, so each entry point goes through here and the first one
// captures the resting position. Fields such as zoomOutSize must be set before that, because
// dynamicZoomSize is copied from it once.
void CameraController::EnsureStarted() {
    if (started_) return;
    started_ = true;
    targetPos = transform().position();
    originalX = targetPos.x;
    dynamicZoomSize = zoomOutSize;
    // Only an empty list is filled: with the camera on this object, then with one on the first
    // child. Later children are not searched.
    if (cameras.empty()) {
        if (auto* own = GetComponent<engine::Camera>()) cameras.emplace_back(own);
        const auto& children = gameObject().children();
        if (!children.empty())
            if (auto* child = children.front()->GetComponent<engine::Camera>()) cameras.emplace_back(child);
    }
}

void CameraController::OnDestroy() {
    for (const engine::TweenHandle& zoom : zooms_) zoom.Kill();
    zooms_.clear();
}

// ---- zoom ----

void CameraController::ZoomTo(float size) {
    EnsureStarted();
    // Refused before the running tweens are killed, so a bad size such as 0 or NaN leaves the
    // current zoom going.
    if (!std::isfinite(size) || size <= 0) {
        engine::Log::Warning("CameraController: refused to zoom to size {}", size);
        return;
    }
    // The list also holds the height tween, so ZoomTo must come before MoveHeightTo; the other way
    // round it would kill the move just started.
    for (const engine::TweenHandle& zoom : zooms_) zoom.Kill();
    zooms_.clear();
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    for (const engine::Handle<engine::Camera>& handle : cameras) {
        engine::Camera* cam = handle.Get();
        if (!cam) continue;
        // The tween ends quietly with its camera, so the raw pointer in the lambdas never dangles.
        zooms_.push_back(tweens
                             .To(
                                 cam, [cam] { return cam->orthographicSize; },
                                 [cam](float v) { cam->orthographicSize = v; }, size, zoomDuration)
                             .SetEase(engine::Ease::OutQuad)
                             .SetUpdate(true));
    }
}

// Finds the size and height that put the padded box inside the band while the camera stays at
// cameraX. Example: a box from (-3, 0) to (3, 8), cameraX 0, band 0.5 to 1, aspect 0.5 and padding
// 1 need 5 / 0.5 = 10 for the height and 4 / 0.5 = 8 for the width, so the size is 10. The height
// is 4 - 0.25 * 2 * 10 = -1: the screen shows -11 to 9, and its upper half, -1 to 9, holds the
// box.
CameraController::PlacementView CameraController::FramePlacement(engine::Vec2 boxMin, engine::Vec2 boxMax,
                                                                 float cameraX, ScreenBand band, float aspect,
                                                                 float padding) {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(aspect > 0)) aspect = 1;
    // Used as a divisor, so the band must have height; ZoomInToPlacement lets through no band
    // thinner than 0.1.
    const float share = band.top - band.bottom;
    const float halfHeight = (boxMax.y - boxMin.y) / 2 + padding;
    // The camera does not centre on the box, so the farther side counts: a box from -2 to 4 seen
    // from 0 needs 4, not 3.
    const float halfWidth = std::max(std::fabs(boxMax.x - cameraX), std::fabs(boxMin.x - cameraX)) + padding;
    PlacementView view;
    // The box's height fills the band (2 * size * share) unless its width fills the screen first.
    view.size = std::max(halfHeight / share, halfWidth / aspect);
    // The band's middle sits (middle - 0.5) of the screen's height above the camera's centre.
    const float middle = (band.top + band.bottom) / 2;
    view.y = (boxMin.y + boxMax.y) / 2 - (middle - 0.5f) * 2 * view.size;
    return view;
}

void CameraController::MoveHeightTo(float y) {
    engine::Transform* t = &transform();
    // The tween ends quietly with the camera, so the raw pointer in the lambdas never dangles.
    zooms_.push_back(engine::Runtime::Current()
                         .tweens()
                         .To(
                             &gameObject(), [t] { return t->position().y; },
                             [t](float v) {
                                 // The position is read afresh on each update and only y is
                                 // replaced, so the sideways movement from MoveCamera is kept.
                                 engine::Vec3 at = t->position();
                                 at.y = v;
                                 t->SetPosition(at);
                             },
                             y, zoomDuration)
                         .SetEase(engine::Ease::OutQuad)
                         .SetUpdate(true));
}

void CameraController::ZoomInToPlacement() {
    EnsureStarted();
    const GridManager* grid = GridManager::Existing();
    const std::optional<GridManager::WorldBox> tower = grid ? grid->CellsWorldBox() : std::nullopt;
    ScreenBand band = placementBand;
    // The negated test also rejects a band with NaN in it. A band of 0.5 to 0.55 fails for being
    // too thin.
    if (!(band.bottom >= 0 && band.top <= 1 && band.top - band.bottom >= 0.1f)) {
        engine::Log::Warning("CameraController: placement band {}..{} is unusable; the whole screen is used",
                             band.bottom, band.top);
        band = {};
    }
    // Recorded only on the way in. A second call during placement would otherwise store the
    // placement height, and zooming out would return there.
    if (!IsZoomedIn) heightBeforePlacement_ = transform().position().y;
    if (!tower) {
        ZoomTo(placementZoomSize);
    } else {
        const PlacementView view = FramePlacement(tower->min, tower->max, originalX, band,
                                                  engine::Camera::aspect(), placementPadding);
        ZoomTo(view.size);
        MoveHeightTo(view.y);
    }
    IsZoomedIn = true;
    SetPaused(true);
}

void CameraController::ZoomOutToBattle() {
    EnsureStarted();
    // Remembered before the flag is cleared: the stored height is meaningful only if a placement
    // view was entered.
    const bool wasZoomedIn = IsZoomedIn;
    ZoomTo(dynamicZoomSize);
    if (wasZoomedIn) MoveHeightTo(heightBeforePlacement_);
    IsZoomedIn = false;
    SetPaused(false);
    const GameManager* gm = GameManager::Existing();
    if (!gm) return;
    // The offer lifted the units above its cards; they go back under the battle's layers.
    for (const engine::Handle<CharacterBase>& handle : gm->CreatedCharacters) {
        // The cast gives null for an empty handle as well as for a character of another type, and
        // both are skipped.
        auto* hero = dynamic_cast<Character*>(handle.Get());
        if (!hero) continue;
        PutOnLayer(hero->presentation().rig().image.Get(), engine::SortingLayer::Game);
        for (const engine::Handle<engine::SpriteRenderer>& sprite : hero->presentation().spriteRenderers())
            PutOnLayer(sprite.Get(), engine::SortingLayer::Game);
    }
    for (const engine::Handle<RoomBase>& handle : gm->CreatedRooms)
        if (auto* room = dynamic_cast<Room*>(handle.Get()))
            PutOnLayer(room->image.Get(), engine::SortingLayer::Default);
}

void CameraController::IncreaseZoomOut() {
    EnsureStarted();
    // The growth adds up from call to call, and SetStartPosition does not undo it.
    dynamicZoomSize += zoomIncrement;
    // Zooming now would throw away the placement view mid-offer; ZoomOutToBattle uses the new size.
    if (!IsZoomedIn) ZoomTo(dynamicZoomSize);
}

void CameraController::SetStartPosition() {
    EnsureStarted();
    targetPos.x = originalX;
    // Target and transform are both set, so the camera jumps instead of easing. These methods
    // change only the x of targetPos, so y and z are still those captured at the start.
    transform().SetPosition({originalX, targetPos.y, targetPos.z});
    isDragging = false;
    isReturning = false;
    velocity = 0;
    releaseVelocity = 0;
}

// ---- pan ----

void CameraController::Update() {
    EnsureStarted();
    const float dt = engine::Runtime::Current().time().deltaTime();
    if (IsZoomedIn) {
        // Dragging is ignored during placement, and the camera heads for originalX at double speed
        // because FramePlacement worked out the width from there.
        Return(dt, returnSpeed * 2);
    } else {
        // Drag comes before momentum, so a release is already coasting in the same frame;
        // MoveCamera runs last to follow the final target.
        HandleDrag(dt);
        MomentumAndBounce(dt);
        if (isReturning && !isDragging && returnToOrigin) Return(dt, returnSpeed);
    }
    MoveCamera(dt);
}

bool CameraController::PressStartedOnUI() const {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    // The event system may not have seen this frame's press yet (update order); then ask the
    // canvases directly, as it will.
    if (events && events->pointer().pressedThisFrame) return events->pressStartedOnUI();
    const engine::Input& input = engine::Runtime::Current().input();
    // The place where the press began is tested, not where the pointer is now, after conversion to
    // the canvas's reference height.
    const engine::Vec2 canvasPoint =
        engine::ui::TargetToCanvas(input.pointerPressPosition(), engine::ui::Canvas::kReferenceSize.y);
    return engine::ui::Canvas::Raycast(canvasPoint).hit();
}

void CameraController::HandleDrag(float dt) {
    const engine::Input& input = engine::Runtime::Current().input();
    if (input.pointerPressedThisFrame()) {
        // A press on the UI belongs to the UI: no drag until the next press.
        if (!PressStartedOnUI()) {
            dragOrigin = input.pointerPosition();
            isDragging = true;
            velocity = 0;
        }
    } else if (isDragging && input.pointerHeld()) {
        const engine::Vec2 pointer = input.pointerPosition();
        // The sign makes the scene follow the finger: 10 to the right at a sensitivity of 0.01
        // moves the target 0.1 to the left.
        const float d = -(pointer.x - dragOrigin.x) * dragSensitivity;
        targetPos.x += d;
        if (dt > 0) velocity = d / dt;  // a frame without time keeps the last speed
        // Moving the origin along makes each d one frame's movement; otherwise the whole drag
        // would be added again every frame.
        dragOrigin = pointer;
    }
    // Checking the held state too ends a drag whose release frame was not seen. A press and
    // release within one frame starts and ends here with zero velocity.
    if (isDragging && (input.pointerReleasedThisFrame() || !input.pointerHeld())) {
        isDragging = false;
        releaseVelocity = velocity;
        timeSinceRelease = 0;
        isReturning = true;
    }
}

void CameraController::MomentumAndBounce(float dt) {
    if (!isDragging && std::fabs(releaseVelocity) > 0.1f) {
        targetPos.x += releaseVelocity * inertiaMultiplier * dt;
        // With dt 0.02 and smoothing 5 a tenth of the speed is lost per frame. The clamp makes a
        // very long frame stop the camera rather than reverse it.
        releaseVelocity = engine::Lerp(releaseVelocity, 0, engine::Clamp01(dt * smoothing));
    }
    const float s = std::sin(static_cast<float>(engine::Runtime::Current().time().time()) * bounceDamping);
    const float spring = engine::Clamp01(dt * bounceDamping);
    float& x = targetPos.x;
    if (x < minX) {
        const float o = minX - x;
        // The spring takes back a share of the overshoot: with minX -5, x -7 and spring 0.1, o is
        // 2 and x moves 0.2 inwards, plus a sine wobble that shrinks with o. The branch for maxX
        // mirrors the signs.
        x += o * spring + bounceStrength * o * s * 0.01f;
    } else if (x > maxX) {
        const float o = x - maxX;
        x += (maxX - x) * spring - bounceStrength * o * s * 0.01f;
    }
}

void CameraController::Return(float dt, float speed) {
    timeSinceRelease += dt;
    // The wait after a release applies only in battle; placement recentres at once.
    if (!IsZoomedIn && timeSinceRelease <= returnDelay) return;
    targetPos.x = engine::Lerp(targetPos.x, originalX, engine::Clamp01(dt * speed));
    // Easing alone only creeps closer, so the last 0.01 is snapped, which also ends the return.
    if (std::fabs(targetPos.x - originalX) < 0.01f) {
        targetPos.x = originalX;
        isReturning = false;
    }
}

void CameraController::MoveCamera(float dt) {
    engine::Transform& t = transform();
    engine::Vec3 at = t.position();
    if (std::isnan(targetPos.x)) {
        engine::Log::Warning("targetPos.x is NaN. Skipping camera move.");
        targetPos.x = at.x;  // recover instead of warning every frame
        return;
    }
    // A second easing on top of the target's own movement. Only x is changed, since y belongs to
    // the height tween.
    at.x = engine::Lerp(at.x, targetPos.x, engine::Clamp01(dt * smoothing));
    t.SetPosition(at);
}

}  // namespace game

// ---- the game scene ----

namespace game {

void RegisterCameraContent() {
    AddMainScenePart("Camera", [](MainSceneRefs& refs) {
        auto& follower = refs.mainCamera.AddComponent<CameraFollower>();
        // The battlefield is laid out for the scene's camera size: framing never goes tighter, so
        // the castle and the enemies coming in stay in view.
        follower.minSize = layout::kCameraSize;
        follower.centerOffsetNormal = {0, layout::kCameraFramingOffset, layout::kCameraPosition.z};
        follower.centerOffsetCard = follower.centerOffsetNormal;
        follower.centerOffset = follower.centerOffsetNormal;

        auto& controller = refs.mainCamera.AddComponent<CameraController>();
        controller.zoomOutSize = layout::kCameraSize;
        // Filled here with both cameras so that they zoom together, and so that EnsureStarted has
        // no need to search for one.
        controller.cameras.clear();
        if (auto* main = refs.mainCamera.GetComponent<engine::Camera>())
            controller.cameras.emplace_back(main);
        if (auto* ui = refs.uiCamera.GetComponent<engine::Camera>()) controller.cameras.emplace_back(ui);
        follower.mainCamera = refs.mainCamera.GetComponent<engine::Camera>();
        follower.secondCamera = refs.uiCamera.GetComponent<engine::Camera>();
    });
    // Set only when empty, so registering again keeps the first hook. The lambda looks up the
    // controller and the follower at each call, so it holds no pointer to a scene's objects and
    // skips whichever is absent.
    if (!GridManager::increaseZoomOut)
        GridManager::increaseZoomOut = [] {
            if (CameraController* controller = CameraController::Existing()) controller->IncreaseZoomOut();
            // The follower has the last word on the size: its bounds grow with the tower too.
            if (CameraFollower* follower = CameraFollower::Existing())
                follower->RaiseSizeBounds(CameraController::zoomIncrement);
        };
}

}  // namespace game
