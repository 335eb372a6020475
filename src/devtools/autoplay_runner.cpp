/*
 * Drives the runtime frame by frame and watches DevTester::Runs grow to count finished runs. A new
 * DevTester marks the start of a run and resets its timers; a new record starts a wait for the
 * scene reload. While a run is in progress, limits on frozen frames, run length and wave length
 * decide whether it has stalled, in which case a loss is recorded here and the scene reloaded.
 */
#include "devtools/autoplay_runner.h"

#include <string>

#include "devtools/dev_tester.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "run/main_scene_parts.h"
#include "run/wave_manager.h"

namespace game {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Adding 0.5 rounds to the nearest frame, so an inexact 1/60 cannot lose one: 10 s gives 600
// frames.
long long Frames(double seconds) {
    return static_cast<long long>(seconds / kFrame + 0.5);
}

// A run the loop ends: a loss, in the wave it stood in.
void RecordStalledRun(int run, int runs, const std::string& reason, double gameSeconds) {
    // result keeps its default of false, which makes the run a loss. Without a tester the coins,
    // team, talents and picks stay at their defaults too.
    TestInfo info;
    if (const DevTester* tester = DevTester::Existing()) info = tester->RunSoFar();
    info.stalled = true;
    if (const WaveManager* waves = WaveManager::Existing()) {
        info.level = waves->loadedLevel;
        info.wave = waves->currentWaveIndex;
    }
    engine::Log::Error(
        "Auto-play run {} of {} stalled ({}) after {:.1f} s of game time in wave {} of \"{}\": "
        "counted as a loss",
        run, runs, reason, gameSeconds, info.wave, info.level);
    DevTester::Record(std::move(info));
}

// Normal speed, so that the next scene's tester can count its scaled delay.
void ResetClock(engine::Time& time) {
    time.SetTimeScale(1);
    time.SetFixedDeltaTime(engine::Time::kDefaultFixedDelta);
}

}  // namespace

AutoPlayResult PlayAutoRuns(engine::Runtime& runtime, int runs, const AutoPlayLimits& limits,
                            const std::function<void(int run)>& afterRun) {
    AutoPlayResult result;
    engine::Time& time = runtime.time();
    // Records made before this call are subtracted from the count, so they do not count towards
    // the requested runs.
    const std::size_t recordedBefore = DevTester::Runs.size();
    const double startTime = time.time();
    const long long maxStillFrames = Frames(limits.maxStillSeconds);
    // The run cap is also kept in frames, because game time hardly advances while the clock is
    // slowed or often stopped. The default 1200 s gives 72000 frames.
    const long long maxRunFrames = Frames(limits.maxGameSecondsPerRun);
    const long long graceFrames = Frames(limits.reloadGraceSeconds);

    engine::Handle<DevTester> tester;  // the tester of the run being played
    double runStart = time.time();
    int wave = -1;  // the wave the run stands in, and since when
    double waveStart = runStart;
    // framesSinceRecord is -1 while no reload is awaited, and otherwise the number of frames since
    // the last record.
    long long runFrames = 0, stillFrames = 0, framesSinceRecord = -1;

    auto reload = [&] {
        ResetClock(time);
        runtime.scene().Load(kMainSceneName);
    };

    while (result.runs < runs) {
        runtime.Step(kFrame);
        ++result.frames;

        const int recorded = static_cast<int>(DevTester::Runs.size() - recordedBefore);
        const bool newRecord = recorded > result.runs;
        if (newRecord) {
            // One step may record several runs; each gets its callback, but none beyond the
            // requested number.
            for (int n = result.runs + 1; n <= recorded && n <= runs; ++n)
                if (afterRun) afterRun(n);
            result.runs = recorded;
            framesSinceRecord = 0;
        }
        // A new scene's tester starts the next run (the reload may come in the recording frame).
        if (DevTester* current = DevTester::Existing(); current && tester != current) {
            // This comes after the record check so that a reload in the recording frame clears the
            // wait that was just begun.
            tester = current;
            runStart = waveStart = time.time();
            wave = -1;
            runFrames = stillFrames = 0;
            framesSinceRecord = -1;
        }
        // Going back to the loop condition here ends the loop right after the last record, without
        // waiting for a reload.
        if (newRecord) continue;
        ++runFrames;
        stillFrames = time.timeScale() == 0 ? stillFrames + 1 : 0;

        if (framesSinceRecord >= 0) {
            // Recorded, waiting for the popup's scene reload.
            if (++framesSinceRecord > graceFrames) {
                engine::Log::Warning(
                    "Auto-play: no scene reload {:.0f} s after run {} was recorded; reloading",
                    limits.reloadGraceSeconds, result.runs);
                // Without this the next frame would be past the grace period as well and load the
                // scene again.
                framesSinceRecord = -1;
                reload();
            }
            // The stall checks are skipped during the wait, or a popup that freezes the clock
            // could get a finished run recorded a second time as a loss.
            continue;
        }

        if (const WaveManager* waves = WaveManager::Existing(); waves && waves->currentWaveIndex != wave) {
            wave = waves->currentWaveIndex;
            waveStart = time.time();
        }
        std::string stall;
        const double played = time.time() - runStart;
        if (stillFrames > maxStillFrames)
            stall = "the clock stood still at time scale 0";
        else if (played > limits.maxGameSecondsPerRun || runFrames > maxRunFrames)
            stall = "no end within the game time cap";
        else if (time.time() - waveStart > limits.maxGameSecondsPerWave)
            stall = "no wave ended within the wave time cap";
        if (stall.empty()) continue;

        RecordStalledRun(result.runs + 1, runs, stall, played);
        ++result.stalled;
        // Counting the stalled run now keeps the next step from taking it for a new record and
        // calling afterRun twice.
        result.runs = static_cast<int>(DevTester::Runs.size() - recordedBefore);
        if (afterRun) afterRun(result.runs);
        // The old tester may still be found after this, so the timers are cleared here and not
        // left to the arrival of a new one.
        runFrames = stillFrames = 0;
        runStart = waveStart = time.time();
        wave = -1;
        if (result.runs < runs) reload();
    }
    result.gameSeconds = time.time() - startTime;
    return result;
}

}  // namespace game
