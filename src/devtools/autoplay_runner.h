#pragma once
// The command line's auto-play loop: steps the runtime at a fixed 1/60 s (nothing depends on the
// wall clock, so a seed and a data folder give the same runs) until a number of runs have been
// recorded in DevTester::Runs. Each run ends by its Victory or Game Over popup reloading the game
// scene; a run that stalls is ended here, counted as a loss, and the scene reloaded.
#include <functional>

namespace engine {
class Runtime;
}

namespace game {

struct AutoPlayLimits {
    // Game (scaled) seconds a run may take before it counts as stalled; a level's waves and their
    // fights take a few minutes of it.
    double maxGameSecondsPerRun = 1200;
    // Game seconds a run may stand in one wave before it counts as stalled: a wave waiting for an
    // enemy nobody reaches never ends, while the run's experience keeps opening offers.
    double maxGameSecondsPerWave = 300;
    // Real (stepped) seconds the clock may stand still at time scale 0 before the run stalls.
    double maxStillSeconds = 60;
    // Real seconds the loop waits for the scene reload after a run was recorded before it
    // reloads the scene itself.
    double reloadGraceSeconds = 10;
};

struct AutoPlayResult {
    int runs = 0;     // runs recorded while the loop ran
    int stalled = 0;  // of those, ended by the loop
    double gameSeconds = 0;
    long long frames = 0;
};

// Plays `runs` runs, the first from the scene already loaded or being loaded. afterRun(n) is
// called once run n (1-based) is recorded.
AutoPlayResult PlayAutoRuns(engine::Runtime& runtime, int runs, const AutoPlayLimits& limits = {},
                            const std::function<void(int run)>& afterRun = {});

}  // namespace game
