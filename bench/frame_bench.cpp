// One whole frame step of the engine with a crowd: objects with an Update component, running tweens
// and routines waiting on timers. The budget is 0.5 ms per frame for 1,000 of each on one core.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/runtime.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace {

using namespace engine;

class Drifter : public Component {
public:
    void Update() override {
        Vec3 p = transform().localPosition;
        p.x += 0.01f * Runtime::Current().time().deltaTime();
        transform().localPosition = p;
    }
};

// Waits in long timed steps so it stays waiting while measured.
Routine Patrol(int* laps) {
    for (;;) {
        co_await WaitSeconds(30.0f);
        ++*laps;
    }
}

void BM_FrameStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Runtime runtime;
    Scene& scene = runtime.scene();
    int laps = 0;
    for (int i = 0; i < count; ++i) {
        GameObject& o = scene.CreateObject("unit");
        Drifter& d = o.AddComponent<Drifter>();
        runtime.tweens().Scale(o, 1.5f, 0.5f + 0.001f * static_cast<float>(i)).SetLoops(-1, LoopType::Yoyo);
        d.StartRoutine(Patrol(&laps));
    }
    runtime.Step(1.0 / 60.0);  // first frame runs the Starts
    for (auto _ : state) {
        runtime.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(laps);
    state.counters["objects"] = count;
}
BENCHMARK(BM_FrameStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
