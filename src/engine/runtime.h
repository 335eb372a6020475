#pragma once
// The runtime: owns every engine service and drives one frame in a fixed order (Step).
//
// Exactly one Runtime exists at a time; Runtime::Current() reaches it from game code, the way the
// game reaches its clocks and services. Tests build one per test.
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class TweenManager;
class PhysicsWorld;
class Input;
class Audio;
class Preferences;
class Resources;
class Haptics;
class Analytics;

// Draws a frame; the window and offscreen renderers implement it, headless runs have none.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Render(Scene& scene) = 0;
};

struct RuntimeOptions {
    std::string dataDir;         // shipped data (wave files, data/resources); empty: Shipped().dataDir
    std::string preferencesDir;  // where the preferences database lives; empty: in-memory store
    bool headless = true;        // no window, renderer or sound device
    bool preferencesReadOnly = false;  // open the store's file as one this process may not write
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    // One frame, in this order:
    //   1. clocks advance by realDelta (clamped to the maximum delta)
    //   2. input events of the frame are read
    //   3. fixed steps while the fixed clock lags the frame clock: Start for new components,
    //      FixedUpdate, physics step with trigger events, then routines waiting on the fixed step
    //   4. Start for new components, delayed destroys that are due, Update
    //   5. routines (next frame, seconds, until, per-frame waits)
    //   6. tweens
    //   7. LateUpdate
    //   8. render
    //   9. end of frame: end-of-frame routines, destroys, then a pending scene load
    void Step(double realDelta);

    const RuntimeOptions& options() const { return options_; }
    Time& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    Catalog& catalog() { return catalog_; }
    Scene& scene() { return *scene_; }
    TweenManager& tweens() { return *tweens_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    Audio& audio() { return *audio_; }
    Preferences& preferences() { return *preferences_; }
    Resources& resources() { return *resources_; }
    Haptics& haptics() { return *haptics_; }
    Analytics& analytics() { return *analytics_; }
    FrameRenderer* renderer() { return renderer_.get(); }
    void SetRenderer(std::unique_ptr<FrameRenderer> renderer);

private:
    RuntimeOptions options_;
    Time time_;
    Catalog catalog_;
    RoutineScheduler routines_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<FrameRenderer> renderer_;
    std::unique_ptr<Scene> scene_;  // last member: its objects die before the services they use
};

}  // namespace engine
