/*
 * Turns the positions of the run's heroes into one framing per frame. LateUpdate gathers the
 * finite positions, computes a target point and size from them, and moves the cameras part of the
 * way there. NeededSize does the battle sizing without touching any state, and card framing then
 * overrides its size and height. The camera handles are filled by ResolveCameras, at creation and
 * again before use.
 */
#include "camera/camera_follower.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "camera/camera_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/runtime.h"
#include "run/game_manager.h"

namespace game {

void CameraFollower::OnAwake() {
    // Replaces whatever centerOffset was authored with, so the battle offset has to be set through
    // centerOffsetNormal.
    centerOffset = centerOffsetNormal;
    ResolveCameras();
}

void CameraFollower::ResolveCameras() {
    // Each handle is looked up only while unset, so an assigned camera is kept. The second lookup
    // depends on the first having succeeded.
    if (!mainCamera) {
        engine::Camera* main = engine::Camera::Main();
        if (!main) main = GetComponent<engine::Camera>();
        mainCamera = main;
    }
    if (!secondCamera && mainCamera) {
        const auto& children = mainCamera->gameObject().children();
        if (!children.empty()) secondCamera = children.front()->GetComponent<engine::Camera>();
    }
}

void CameraFollower::RaiseSizeBounds(float amount) {
    // A NaN added here would stay in both bounds for good, and every later comparison against them
    // would be false.
    if (!std::isfinite(amount)) {
        engine::Log::Warning("CameraFollower: size bounds not raised by a non-finite amount");
        return;
    }
    minSize += amount;
    maxSize += amount;
}

float CameraFollower::NeededSize(std::span<const engine::Vec3> positions, float margin, float aspect,
                                 float minSize, float maxSize) {
    if (positions.empty()) return minSize;
    // The box grows from the first position, not from 0, so a team far from the origin does not
    // get the origin framed with it.
    float minX = positions.front().x, maxX = minX;
    float minY = positions.front().y, maxY = minY;
    for (const engine::Vec3& p : positions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Written as a negation so that a NaN aspect is replaced too.
    if (!(aspect > 0)) aspect = 1;
    // Orthographic size is half the view's height, hence the halves. With a box 6 wide and 4 high,
    // aspect 0.5 and margin 2, the width needs 3 / 0.5 = 6, the height 2, and the result is 8.
    const float needed = margin + std::max((maxX - minX) / 2 / aspect, (maxY - minY) / 2);
    if (needed < minSize) return minSize;
    if (needed > maxSize) return maxSize;
    return needed;
}

void CameraFollower::LateUpdate() {
    // The placement zoom shows the whole tower; the framing waits for the zoom back to battle.
    if (const CameraController* controller = CameraController::Existing();
        controller && controller->isActiveAndEnabled() && controller->IsZoomedIn)
        return;
    const GameManager* gm = GameManager::Existing();
    if (!gm) return;

    std::vector<engine::Vec3> positions;
    positions.reserve(gm->CreatedCharacters.size());
    for (const engine::Handle<CharacterBase>& hero : gm->CreatedCharacters) {
        const CharacterBase* h = hero.Get();
        if (!h || (h->IsDead && !includeDead)) continue;
        const engine::Vec3 p = h->transform().position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // a broken unit must not wreck the view
        positions.push_back(p);
    }
    if (positions.empty()) return;

    ResolveCameras();
    engine::Camera* main = mainCamera.Get();
    if (!main) return;

    const float dt = engine::Runtime::Current().time().unscaledDeltaTime();

    // The average follows where most heroes stand, while the size comes from the outermost ones.
    engine::Vec3 average;
    for (const engine::Vec3& p : positions) average = average + p;
    average = average / static_cast<float>(positions.size());

    float needed = NeededSize(positions, margin, engine::Camera::aspect(), minSize, maxSize);
    engine::Vec2 target{average.x + centerOffset.x, average.y + centerOffset.y};
    if (cardFraming_ && cardBandHalfHeight > 0) {
        float low = positions.front().y, high = low;
        for (const engine::Vec3& p : positions) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        // The band is narrower than the screen: the view may open up to twice as far as in battle.
        constexpr float kSpriteReach = 1;
        // The band covers cardBandHalfHeight of the half view, so the size is the team's half
        // height divided by that share. For y from 0 to 2 and a share of 0.3 this is (1 + 1) /
        // 0.3, about 6.67.
        const float bandNeeded = ((high - low) / 2 + kSpriteReach) / cardBandHalfHeight;
        needed = std::min(std::max(needed, bandNeeded), 2 * maxSize);
        // Uses the final size, because the band's distance from the middle grows with it. At size
        // 6.67 and centre -0.68 the camera aims about 4.53 above the team's middle, which puts the
        // team low on the screen. centerOffset.y plays no part here.
        target.y = (low + high) / 2 - cardBandCentre * needed;
    }

    engine::Transform& camera = main->transform();
    engine::Vec3 at = camera.position();
    // Clamped so that a long frame lands on the target instead of overshooting it. At speed 5 a
    // frame of 0.02 s covers a tenth of the distance.
    const float move = engine::Clamp01(dt * positionLerpSpeed);
    at.x = engine::Lerp(at.x, target.x, move);
    at.y = engine::Lerp(at.y, target.y, move);
    at.z = engine::Lerp(at.z, centerOffset.z, move);
    camera.SetPosition(at);

    const float zoom = engine::Clamp01(dt * zoomLerpSpeed);
    main->orthographicSize = engine::Lerp(main->orthographicSize, needed, zoom);
    // Starts from the size just written, so this camera is a step ahead: from 10 towards 5 at 0.1,
    // the main camera gets 9.5 and this one 9.05.
    if (engine::Camera* second = secondCamera.Get())
        second->orthographicSize = engine::Lerp(main->orthographicSize, needed, zoom);
}

}  // namespace game
