// The frame cost of the coins a battle throws at the counter: a stream of kills, three homing coins
// each, so that about `live` coins fly at once, with and without the homing pass. The homing pass
// works on the live particles in place: its cost grows with the coins in the air, not the kills,
// and it allocates nothing per frame.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "feedback/lerp_particles.h"

namespace {

using namespace engine;

void RunCoins(benchmark::State& state, bool homing) {
    const int live = static_cast<int>(state.range(0));
    Runtime runtime;
    Scene& scene = runtime.scene();
    GameObject& counter = scene.CreateObject("Counter");
    counter.transform().SetPosition({6, 30, 0});
    GameObject& coins = scene.CreateObject("CoinBurst");
    auto& ps = coins.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.maxParticles = 2 * live + 16;
    ps.startLifetime = 1.2f;
    ps.startSpeed = {4, 7};
    ps.gravity = 6;
    game::LerpParticles* lerp = nullptr;
    if (homing) {
        lerp = &coins.AddComponent<game::LerpParticles>();
        lerp->particleDestination = &counter;
        lerp->scaleOnParticleDestination = true;
        lerp->useLocalparticlePosition = true;
        lerp->particleDelayBeforeLerp = 0.6f;
    }
    // Kills per frame that keep about `live` coins in the air for their 1.2 s.
    const double killsPerFrame = live / (3 * 1.2 * 60.0);
    double owed = 0;
    auto frame = [&](int i) {
        owed += killsPerFrame;
        for (; owed >= 1; owed -= 1) {
            const Vec3 at{static_cast<float>(i % 13) - 6, 12 + static_cast<float>(i % 7), 0};
            if (lerp)
                lerp->EmitAtLocation(at, 3);
            else {
                coins.transform().SetPosition(at);
                ps.Emit(3);
            }
        }
        runtime.Step(1.0 / 60.0);
    };
    int i = 0;
    for (; i < 240; ++i) frame(i);  // fill the air first
    for (auto _ : state) {
        frame(i++);
        benchmark::ClobberMemory();
    }
    state.counters["coins"] = ps.particleCount();
}

void BM_CoinsFrame(benchmark::State& state) {
    RunCoins(state, false);
}
void BM_HomingCoinsFrame(benchmark::State& state) {
    RunCoins(state, true);
}
BENCHMARK(BM_CoinsFrame)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomingCoinsFrame)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
