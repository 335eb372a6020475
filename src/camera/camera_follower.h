#pragma once
// CameraFollower: keeps the run's heroes in frame (a scene singleton, one per game scene).
//
// Each frame, after the updates (LateUpdate), it eases the main camera's x and y towards the
// heroes' average position plus centerOffset, its z towards centerOffset's z, and its orthographic
// size towards the size that fits the box around the heroes plus margin, clamped to
// [minSize, maxSize]. The second camera (the UI camera, first child of the main camera) eases its
// size from the main camera's new size towards the same value. Easing uses real (unscaled) time,
// so the framing still settles while an offer holds the time scale at 0.
//
// With no hero in play it leaves the cameras alone. While the CameraController's placement zoom is
// on, it stands aside as well, so that the zoomed-out view of the whole tower holds until the zoom
// back to battle.
//
// The component moves the transform of the main camera's object; it may sit on that object or on
// any other. Game thread only.
#include <span>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "framework/singleton.h"

namespace game {

class CameraFollower : public framework::Singleton<CameraFollower> {
public:
    // ---- authored ----
    bool includeDead = false;  // dead heroes still count for the framing
    float minSize = 5;         // bounds of the orthographic size, world units
    float maxSize = 12;
    float margin = 2;                               // added to the size the heroes' box needs
    engine::Vec3 centerOffsetNormal{0, 1.5f, -10};  // framing offset in battle
    engine::Vec3 centerOffsetCard{0, 1.5f, -10};    // framing offset while a card offer is shown
    float positionLerpSpeed = 5;                    // easing rates, per second
    float zoomLerpSpeed = 5;

    // ---- state ----
    engine::Vec3 centerOffset{0, 1.5f, -10};  // the offset in use; centerOffsetNormal at creation
    // Resolved at creation (and again on use while unset): the scene's main camera and the camera
    // on its first child.
    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::Camera> secondCamera;

    // While a swipe offer's card fills the middle of the screen the team is framed in the band
    // below it: the team's box centred at cardBandCentre (a share of the half height, negative is
    // below the middle) and its height, plus a unit for the sprites, within cardBandHalfHeight.
    float cardBandCentre = -0.68f;
    float cardBandHalfHeight = 0.3f;

    // Card framing while a single or devil card offer is shown, and back.
    void ZoomInToPlacement() {
        centerOffset = centerOffsetCard;
        cardFraming_ = true;
    }
    void ZoomNormal() {
        centerOffset = centerOffsetNormal;
        cardFraming_ = false;
    }
    bool cardFraming() const { return cardFraming_; }
    // Moves both size bounds up by `amount` world units: the view grows with the tower. A
    // non-finite amount is refused with a warning.
    void RaiseSizeBounds(float amount);

    // The orthographic size that frames `positions` (x and y): margin + max(box width / 2 / aspect,
    // box height / 2), clamped to [minSize, maxSize] (below minSize gives minSize, otherwise above
    // maxSize gives maxSize). Empty positions give minSize. `aspect` is width over height; at or
    // below 0 it counts as 1.
    static float NeededSize(std::span<const engine::Vec3> positions, float margin, float aspect,
                            float minSize, float maxSize);

    void LateUpdate() override;

protected:
    void OnAwake() override;

private:
    void ResolveCameras();
    bool cardFraming_ = false;
};

}  // namespace game
