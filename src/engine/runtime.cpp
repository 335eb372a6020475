/*
 * Builds the engine services, publishes the object as the process's current runtime and advances
 * everything frame by frame. The options are completed before the services are made from them. The
 * scene is built last, since it takes the clocks, routines and catalog, and is torn down first so
 * that its objects can still reach the services.
 */
#include "engine/runtime.h"

#include <cstdlib>

#include "engine/analytics/analytics.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/resources.h"
#include "engine/resources/shipped_paths.h"
#include "engine/tween/tween_manager.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), routines_(time_) {
    if (g_current) {
        Log::Error("A second Runtime was created while one exists");
        std::abort();
    }
    // Current() already answers while the services below are being constructed, but the accessor
    // of a service is usable only once the line that creates it has run.
    g_current = this;
    if (options_.dataDir.empty()) options_.dataDir = Shipped().dataDir;
    preferences_ = std::make_unique<Preferences>(
        options_.preferencesDir,
        options_.preferencesReadOnly ? Preferences::Access::ReadOnly : Preferences::Access::ReadWrite);
    resources_ = std::make_unique<Resources>(options_.dataDir);
    physics_ = std::make_unique<PhysicsWorld>();
    tweens_ = std::make_unique<TweenManager>();
    input_ = std::make_unique<Input>();
    audio_ = std::make_unique<Audio>(options_.headless);
    haptics_ = std::make_unique<Haptics>();
    // Reports stay on this machine, beside the save data; a store in memory keeps none.
    analytics_ = std::make_unique<Analytics>(options_.preferencesDir);
    scene_ = std::make_unique<Scene>(time_, routines_, catalog_);
}

Runtime::~Runtime() {
    scene_->Clear();
    routines_.StopAll();
    scene_.reset();
    renderer_.reset();
    if (preferences_) preferences_->Flush();
    // Cleared after the scene, routines and renderer are shut down, so code they run can still
    // call Current(). The remaining members are destroyed after this body, when Current() would
    // abort.
    g_current = nullptr;
}

Runtime& Runtime::Current() {
    if (!g_current) {
        Log::Error("No Runtime exists");
        std::abort();
    }
    return *g_current;
}

bool Runtime::Exists() {
    return g_current != nullptr;
}

void Runtime::SetRenderer(std::unique_ptr<FrameRenderer> renderer) {
    renderer_ = std::move(renderer);
}

void Runtime::Step(double realDelta) {
    time_.BeginFrame(realDelta);
    input_->BeginFrame();
    while (time_.NextFixedStep()) {
        scene_->RunFixedUpdate();
        physics_->Step(time_.fixedDeltaTime());
        routines_.TickFixedStep();
    }
    time_.EndFixedSteps();
    scene_->RunUpdate();
    routines_.TickFrame();
    tweens_->Tick(time_.deltaTime(), time_.unscaledDeltaTime());
    scene_->RunLateUpdate();
    if (renderer_) renderer_->Render(*scene_);
    routines_.TickEndOfFrame();
    scene_->RunEndOfFrame();
}

}  // namespace engine
