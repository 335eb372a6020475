#pragma once
// LerpParticles: particles that fly freely for the first part of their life and are then pulled in
// to a destination (coins from a killed enemy into the coin counter), which bounces as they arrive.
//
// Each frame, after the particle system has moved its particles (LateUpdate), every live particle
// of age fraction t (0 born .. 1 at the end of its life) is pulled towards a chase point C:
//   useLocalparticlePosition: C = the particle's own position moved the fraction t to the
//     destination, and a particle closer than kArriveDistance dies (it has arrived); right for
//     particles emitted at many places;
//   otherwise: C = particleSystemEmitPosition moved the fraction t to the destination.
// It moves the fraction k = clamp01(t * (1 + d) - d) of the way to C, d = particleDelayBeforeLerp.
// When fewer particles live than in the frame before, scaleOnParticleDestination is set and the run
// is not paused, the destination bounces (FeedbackManager::Scale(destination, 0.35, 1, false)),
// at most once per kScaleCooldown seconds of real time.
//
// A destination with a RectTransform is a HUD element: it is followed through viewCamera, the
// camera that draws these particles (the main camera when not set). Positions given to
// EmitAtLocation are battlefield points as the main camera shows them; they are carried into
// viewCamera's view, so particles drawn over the HUD start where the enemy stands on screen.
// A particle's own velocity fades as the pull takes over (times 1 - k each frame), so it lands on
// the destination instead of hovering beside it.
// Nothing happens without a destination. The work is a pass over the live particles in place; it
// allocates nothing per frame.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

namespace game {

class LerpParticles : public engine::Component {
public:
    static constexpr float kArriveDistance = 0.1f;
    static constexpr float kScaleCooldown = 0.15f;
    static constexpr float kBounceSeconds = 0.35f;

    bool useLocalparticlePosition = false;
    float particleDelayBeforeLerp = 0;
    engine::Handle<engine::GameObject> particleDestination;
    bool scaleOnParticleDestination = false;
    // Its own particle system when not set.
    engine::Handle<engine::ParticleSystem> particleSystemToEmitFrom;
    engine::Handle<engine::Camera> viewCamera;
    int aliveParticlesLastFrame = 0;
    engine::Vec3 particleSystemEmitPosition;
    float scaleCooldown = 0;

    // Moves this object (and the particle system's) to the point, keeps it as the emit position
    // and emits that many particles there.
    void EmitAtLocation(engine::Vec3 positionToEmitFrom, int particleCountToEmit);

    // The destination in world space now.
    engine::Vec3 DestinationPoint() const;
    int bounceCount() const { return bounces_; }

    void LateUpdate() override;

private:
    engine::ParticleSystem* System() const;
    int bounces_ = 0;
};

}  // namespace game
