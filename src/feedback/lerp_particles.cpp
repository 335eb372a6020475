/*
 * Draws a system's particles to a destination object and bounces that object when particles end.
 * EmitAtLocation places the emitter and records the point; LateUpdate then blends each particle's
 * own motion into a path to the destination. Arrivals are noticed only as a fall in the live count
 * since the previous call.
 */
#include "feedback/lerp_particles.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "feedback/feedback_manager.h"
#include "feedback/ui_point.h"
#include "framework/pause_state.h"

namespace game {

engine::ParticleSystem* LerpParticles::System() const {
    if (engine::ParticleSystem* ps = particleSystemToEmitFrom.Get()) return ps;
    return GetComponent<engine::ParticleSystem>();
}

void LerpParticles::EmitAtLocation(engine::Vec3 positionToEmitFrom, int particleCountToEmit) {
    const engine::Camera* view = viewCamera.Get();
    const engine::Camera* main = engine::Camera::Main();
    // With a separate view camera, the point is moved to where that camera shows the same screen
    // position, keeping the given depth.
    if (view && main && view != main) {
        const float z = positionToEmitFrom.z;
        positionToEmitFrom = view->ScreenToWorld(main->WorldToScreen(positionToEmitFrom), z);
    }
    transform().SetPosition(positionToEmitFrom);
    // Stored after the conversion, as LateUpdate uses it as the start of the path.
    particleSystemEmitPosition = positionToEmitFrom;
    engine::ParticleSystem* ps = System();
    if (!ps) return;
    if (&ps->gameObject() != &gameObject()) ps->transform().SetPosition(positionToEmitFrom);
    if (particleCountToEmit > 0) ps->Emit(particleCountToEmit);
}

engine::Vec3 LerpParticles::DestinationPoint() const {
    const engine::GameObject* destination = particleDestination.Get();
    if (!destination) return {};
    // A UI object's position is not a world point, so it is converted for the view camera.
    if (destination->GetComponent<engine::ui::RectTransform>())
        return UiObjectToWorld(*destination, viewCamera.Get());
    return destination->transform().position();
}

void LerpParticles::LateUpdate() {
    engine::GameObject* destination = particleDestination.Get();
    engine::ParticleSystem* ps = System();
    if (!destination || !ps) return;
    std::vector<engine::Particle>& particles = ps->particles();
    const int live = static_cast<int>(particles.size());
    // Real time, so the cooldown lasts the same at any frame rate and game speed.
    scaleCooldown -= scene().time().unscaledDeltaTime();

    engine::Vec3 target = DestinationPoint();
    engine::Vec3 emitFrom = particleSystemEmitPosition;
    // Particles of a local system hold positions in its own space, so both ends of the path must
    // be brought there.
    if (ps->simulationSpace == engine::SimulationSpace::Local) {
        target = ps->transform().InverseTransformPoint(target);
        emitFrom = ps->transform().InverseTransformPoint(emitFrom);
    }
    const float d = particleDelayBeforeLerp;
    for (engine::Particle& p : particles) {
        // Age from 0 at birth to 1 at the end; a particle without a lifetime counts as finished.
        const float t = p.startLifetime > 0 ? 1 - p.remainingLifetime / p.startLifetime : 1;
        const float toward = engine::Clamp01(t);
        engine::Vec3 chase;
        if (useLocalparticlePosition) {
            chase = engine::Vec3::Lerp(p.position, target, toward);
            if ((target - p.position).Length() < kArriveDistance) p.remainingLifetime = 0;
        } else {
            chase = engine::Vec3::Lerp(emitFrom, target, toward);
        }
        // Holds the pull back at first. With d = 0.5, k stays 0 until t = 1/3, is 0.5 at t = 2/3
        // and reaches 1 at t = 1.
        const float k = engine::Clamp01(t * (1 + d) - d);
        p.position = engine::Vec3::Lerp(p.position, chase, k);
        // The particle's own velocity fades as the pull takes over, so the two do not compete.
        p.velocity *= 1 - k;
    }

    // Only totals are compared, so several particles ending together give one bounce.
    if (live < aliveParticlesLastFrame && scaleOnParticleDestination && !framework::PauseState::IsPaused() &&
        scaleCooldown <= 0) {
        FeedbackManager::Scale(destination, kBounceSeconds, 1, false);
        scaleCooldown = kScaleCooldown;
        ++bounces_;
    }
    // Updated even when no bounce was allowed, so a drop during a pause or cooldown is not made up
    // later.
    aliveParticlesLastFrame = live;
}

}  // namespace game
