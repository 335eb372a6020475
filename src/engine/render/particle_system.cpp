/*
 * Advances particles on the CPU and turns the live ones into quads. Play and Stop mostly set
 * flags; Simulate does the work in a fixed order: age and move the living, drop the dead, then
 * walk the emission clock through the step and end playback once nothing is left. Emission goes
 * through Emit, which enforces the particle cap, to EmitOne, which draws the start values. Submit
 * reads the resulting list and changes no simulation state.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/texture_cache.h"

namespace engine {

// The ends may come in either order: {6, 3} draws from 3 to 6. Equal ends use up no random number,
// so turning a constant into a range shifts later draws of a seeded run.
float FloatRange::Draw() const {
    return min == max ? min : Random::Range(std::min(min, max), std::max(min, max));
}

void ParticleSystem::SetBurst(int count) {
    // Replaces earlier bursts, so a second call leaves just its own count.
    bursts = {ParticleBurst{0, count}};
    rateOverTime = 0;
    looping = false;
}

void ParticleSystem::OnEnable() {
    RegisterDrawSource();
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    UnregisterDrawSource();
    particles_.clear();
    // Playback ends here without Finish, so disabling the object does not trigger stopAction.
    playing_ = emitting_ = startPending_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        // This system plays only as a member of the list, since the branch returns right after.
        for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>()) ps->Play(false);
        return;
    }
    // A system that stopped emitting but still has live particles passes this test and restarts
    // its clock.
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    startPending_ = true;
    time_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
            ps->Stop(false, behavior);
        return;
    }
    emitting_ = false;
    startPending_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
    // While particles remain, playing_ stays set so that Simulate can reach Finish when the last
    // one dies.
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
            ps->Clear(false);
        return;
    }
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // The cap is checked before each particle; what does not fit is dropped, not owed. A negative
    // maxParticles counts as 0.
    for (int i = 0; i < count && particleCount() < std::max(maxParticles, 0); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Particle p;
    // Direction 90 with spread 90 gives angles from 45 to 135. The order of the draws in this
    // method is part of what makes a seeded run repeat.
    float angle = direction + (spread > 0 ? Random::Range(-spread * 0.5f, spread * 0.5f) : 0.0f);
    Vec3 offset;
    if (radius > 0) {
        // Uniform over the disc: the square root keeps the centre from crowding.
        float r = radius * std::sqrt(Random::Value());
        float a = Random::Range(0.0f, 360.0f) * kDeg2Rad;
        offset = {r * std::cos(a), r * std::sin(a), 0};
    }
    float speed = startSpeed.Draw();
    Vec3 dir{std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad), 0};
    // World space fixes the object's position and rotation into the particle at birth. Local space
    // stores untransformed values, and WorldPosition applies the transform later.
    if (simulationSpace == SimulationSpace::World) {
        float rot = transform().rotation();
        p.position = transform().position() + RotateZ(offset, rot);
        p.velocity = RotateZ(dir, rot) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The floor keeps a zero or negative draw from making a particle that is born dead.
    p.startLifetime = std::max(startLifetime.Draw(), 0.0001f);
    p.remainingLifetime = p.startLifetime;
    p.startSize = std::max(startSize.Draw(), 0.0f);
    p.startColor = startColor;
    p.rotation = startRotation.Draw();
    p.angularVelocity = angularVelocity.Draw();
    particles_.push_back(p);
}

// Takes bursts at time 0 or earlier; EmitBetween leaves exactly these out, so no burst fires twice
// in a loop.
void ParticleSystem::EmitLoopStart() {
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0) Emit(b.count);
}

// The interval excludes its start: a burst at 0.5 fires in the step from 0.4 to 0.5, not in the
// one from 0.5 to 0.6.
void ParticleSystem::EmitBetween(float from, float to) {
    for (const ParticleBurst& b : bursts)
        if (b.time > 0 && b.time > from && b.time <= to) Emit(b.count);
    if (rateOverTime > 0 && to > from) {
        // Whole particles are emitted and the fraction kept. At 10 per second and steps of 0.016,
        // each step adds 0.16; the seventh reaches 1.12, emits one and carries 0.12.
        rateCarry_ += rateOverTime * (to - from);
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) dt = 0;  // also catches NaN
    // Move and age the particles already alive.
    float keep = 1.0f - Clamp01(drag * dt);
    // Velocity changes before position, so gravity and drag already count in this step's move.
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Runs even for a step of 0, so particles that game code ended by setting remainingLifetime to
    // 0 go too.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     particles_.end());

    // Emission follows movement, so new particles keep their start position and full lifetime
    // until the next step.
    if (emitting_) {
        // The floor makes the loop below advance even when duration is 0.
        const float loop = std::max(duration, 0.0001f);
        if (startPending_) {
            // Bursts at time 0 fire on the first step after Play, even a step of length 0.
            startPending_ = false;
            EmitLoopStart();
        }
        float remaining = dt;
        // One step may cross several loop ends. With duration 1, time 0.9 and a step of 0.3, it
        // covers 0.9 to 1, fires the loop-start bursts, then covers 0 to 0.2.
        while (emitting_) {
            float from = time_;
            bool reachesEnd = remaining >= loop - from;
            float to = reachesEnd ? loop : from + remaining;
            EmitBetween(from, to);
            remaining = reachesEnd ? remaining - (loop - from) : 0.0f;
            time_ = to;
            if (!reachesEnd) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            time_ = 0;
            EmitLoopStart();
            // Ending exactly on the boundary has already fired the next loop's time-0 bursts; the
            // next step starts from 0 and excludes them.
            if (remaining <= 0) break;
        }
    }
    // Finish waits for both the end of emission and the last particle.
    if (playing_ && !emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
    playing_ = false;
    if (stopAction == StopAction::Destroy)
        scene().Destroy(gameObject());
    else if (stopAction == StopAction::Disable)
        gameObject().SetActive(false);
}

void ParticleSystem::Update() {
    const Time& t = scene().time();
    Simulate(useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == SimulationSpace::World) return p.position;
    const Transform& t = transform();
    // Scale comes before rotation, so it acts along the object's own axes.
    return t.position() + RotateZ(Vec3::Scale(p.position, t.lossyScale()), t.rotation());
}

void ParticleSystem::Submit(DrawList& list, const RenderView& view) {
    if (particles_.empty() || !view.textures || !view.Sees(gameObject())) return;
    float ppu = view.PixelsPerUnit();
    float scale = 1;
    if (simulationSpace == SimulationSpace::Local) {
        Vec3 s = transform().lossyScale();
        // The larger axis scales both sides, so particles stay square under uneven scale.
        scale = std::max(std::fabs(s.x), std::fabs(s.y));
    }
    // One texture serves the whole system, rasterised for the largest start size.
    float largest = 0;
    for (const Particle& p : particles_) largest = std::max(largest, p.startSize);
    const Texture* tex =
        sprite.empty() ? &view.textures->SoftCircle()
                       : &view.textures->Sprite(sprite, static_cast<int>(std::ceil(largest * scale * ppu)));
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};  // target space, y down
    for (const Particle& p : particles_) {
        float age = p.Age01();
        Color c = p.startColor;
        if (colorOverLifetimeEnabled) c = c * colorOverLifetime.Evaluate(age);
        if (c.a <= 0) continue;
        float size = p.startSize * scale;
        if (sizeOverLifetimeEnabled) size *= Lerp(sizeOverLifetimeStart, sizeOverLifetimeEnd, age);
        float half = size * 0.5f * ppu;
        if (half <= 0) continue;
        Vec2 centre = view.WorldToTarget(WorldPosition(p));
        // Counter-clockwise in the world is clockwise on the y-down target.
        float r = -p.rotation * kDeg2Rad, cs = std::cos(r) * half, sn = std::sin(r) * half;
        DrawQuad q;
        q.texture = tex;
        // cs and sn already include half, so an unrotated particle with half 8 gets corners 8
        // pixels from its centre on each axis.
        for (int i = 0; i < 4; ++i) {
            Vec2 k = corner[i];
            q.v[i] = {centre + Vec2{k.x * cs - k.y * sn, k.x * sn + k.y * cs}, uvs[i], c};
        }
        q.blend = blend;
        q.layer = sortingLayer;
        q.order = sortingOrder;
        list.Add(q);
    }
}

}  // namespace engine
