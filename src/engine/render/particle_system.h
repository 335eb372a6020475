#pragma once
// Particle systems: bursts and streams of short-lived sprites (sparks, dust, coins, heals).
//
// A system plays for `duration` seconds (then loops, or stops emitting), emitting `rateOverTime`
// particles per second plus the `bursts` at their times. Each particle starts at the object's
// position (within `radius`), flies along `direction` +- spread/2 (turned by the object's world
// rotation) at a speed from `startSpeed`, falls with `gravity` and lives `startLifetime` seconds;
// colour and size may change over its life. Every random draw goes through engine::Random, so a
// seeded run repeats exactly.
//
// Simulation runs in Update on scene time (or real time with useUnscaledTime), headless too;
// drawing happens only with a renderer. With playOnAwake the system plays each time it becomes
// enabled; disabling it stops and clears it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/gradient.h"

namespace engine {

// A closed range drawn uniformly; min == max gives that constant without drawing.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float constant) : min(constant), max(constant) {}
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float Draw() const;
};

struct ParticleBurst {
    float time = 0;  // seconds into each loop of the system
    int count = 10;
};

struct Particle {
    Vec3 position;                // world units, in the system's simulation space
    Vec3 velocity;                // world units per second, same space
    float remainingLifetime = 0;  // seconds; at 0 or below the particle is removed at the next update
    float startLifetime = 0;
    float startSize = 0;  // world units across
    Color startColor;
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
    // 0 when born, 1 at the end of its life.
    float Age01() const { return startLifetime > 0 ? Clamp01(1 - remainingLifetime / startLifetime) : 1; }
};

enum class SimulationSpace { World, Local };       // Local: particles follow the object as it moves
enum class StopAction { None, Disable, Destroy };  // what happens to the object when playback ends
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component, public DrawSource {
public:
    // --- Playback ---
    float duration = 1;  // seconds of one loop; readable by game code to time effects
    bool looping = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::World;
    StopAction stopAction = StopAction::None;

    // --- Start values ---
    FloatRange startLifetime{1};
    FloatRange startSpeed{2, 4};
    FloatRange startSize{0.3f, 0.5f};
    FloatRange startRotation{0};
    FloatRange angularVelocity{0};
    Color startColor = Color::White();
    float gravity = 0;  // world units per second squared, downwards
    float drag = 0;     // share of the velocity lost per second, [0, 1]

    // --- Emission and shape ---
    float rateOverTime = 0;  // particles per second
    std::vector<ParticleBurst> bursts;
    float direction = 90;  // degrees counter-clockwise from +x
    float spread = 360;    // full cone angle, degrees
    float radius = 0;      // particles start anywhere within this distance of the centre

    // --- Over lifetime ---
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;  // multiplies the start colour
    bool sizeOverLifetimeEnabled = false;
    float sizeOverLifetimeStart = 1, sizeOverLifetimeEnd = 0;  // multipliers of the start size

    // --- Drawing ---
    std::string sprite;  // empty: a soft white disc
    BlendMode blend = BlendMode::Alpha;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;

    // One-shot burst: count particles at time 0, no stream, not looping.
    void SetBurst(int count);

    // Starts playback from time 0 unless already emitting (a stopped or finished system restarts;
    // its live particles stay). withChildren: every system in the object's active hierarchy.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);  // removes the live particles
    // Emits count particles now, playing or not (up to maxParticles).
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Emitting or with live particles.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // seconds into the current loop

    // The live particles; game effects may move them or end them (remainingLifetime = 0).
    std::vector<Particle>& particles() { return particles_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's world position, whatever the simulation space.
    Vec3 WorldPosition(const Particle& p) const;

    // Advances the simulation by dt seconds (Update does this with the frame's delta).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Submit(DrawList& list, const RenderView& view) override;

private:
    void EmitOne();
    void EmitLoopStart();                    // bursts at time 0
    void EmitBetween(float from, float to);  // later bursts in (from, to] and the stream
    void Finish();

    std::vector<Particle> particles_;
    float time_ = 0;
    float rateCarry_ = 0;  // fractional particles owed by the stream
    bool playing_ = false;
    bool emitting_ = false;
    bool startPending_ = false;  // bursts at time 0 are due on the first simulated step
};

}  // namespace engine
