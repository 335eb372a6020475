#pragma once
// VorrinHelper: class-level helpers shared by the game's components: the timed waits, the aim
// predictions of projectiles, a few list and hierarchy helpers, and colour fades. No state.
#include <coroutine>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
class SpriteRenderer;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace framework {

// An awaitable for use inside routines: ends once `duration` seconds of scaled time have been
// counted, counting only frames in which the run is not paused (PauseState::IsPaused()). The pause
// is read in the routine pass of each frame. A duration of 0 or less does not wait at all.
class PauseAwareWait {
public:
    explicit PauseAwareWait(float duration) : duration_(duration) {}

    bool await_ready() const noexcept { return !(0.0f < duration_); }
    void await_suspend(std::coroutine_handle<engine::Routine::promise_type> routine);
    void await_resume() const noexcept {}

private:
    float duration_;
};

class VorrinHelper {
public:
    VorrinHelper() = delete;

    // Starts on `owner` a routine that adds up each frame's scaled delta time from 0 until the sum
    // reaches `delay`, then calls `action` (at once when delay is 0 or less). It is the owner's
    // routine: stopping the owner's routines, deactivating or destroying it cancels the call. Empty
    // handle (and a warning from the engine) when the owner is inactive.
    static engine::RoutineHandle RunAfterDelay(engine::Component& owner, float delay,
                                               std::function<void()> action);

    //   co_await VorrinHelper::WaitForSecondsRespectPause(2);
    // Waits 2 s of scaled time during which the run was not paused; see PauseAwareWait.
    static PauseAwareWait WaitForSecondsRespectPause(float duration) { return PauseAwareWait(duration); }

    // ---- aim prediction (world units, seconds) ----
    // Where to aim a straight shot of `projectileSpeed` at an enemy moving with constant velocity:
    // the enemy's position after the later of the two interception times, or its current position
    // when no such time exists or is not positive. With a shot faster than its target the aim is
    // therefore the target's current position; only a target faster than the shot gets a lead.
    static engine::Vec3 PredictInterceptPosition(engine::Vec3 shooterPos, engine::Vec3 enemyPos,
                                                 engine::Vec3 enemyVelocity, float projectileSpeed);
    // Where to lob an arc of apex `arcHeight` above the midpoint: the enemy's position after the
    // rise and fall time under the 2D physics gravity (no gravity scale). The enemy itself when it
    // stands (|v| < 0.01) or is closer than 1, or when there is no gravity. An estimate: the arc
    // actually flown (Projectile::InitWithArc) is steeper and faster.
    static engine::Vec3 PredictArcInterceptPosition(engine::Vec3 shooterPos, engine::Vec3 enemyPos,
                                                    engine::Vec3 enemyVelocity, float arcHeight);

    // ---- lists and hierarchy ----
    // Destroys (at the end of the frame) every child of `parent`, last child first.
    static void DestroyAllChildren(engine::GameObject& parent);
    // A uniformly chosen element (engine::Random), or null with the error "Cannot get a random
    // element from an empty or null list." for a null or empty list. The pointer is into the list.
    template <class T>
    static const T* GetRandom(const std::vector<T>* list);
    template <class T>
    static const T* GetRandom(const std::vector<T>& list) { return GetRandom(&list); }
    // A new list with the elements of `array`.
    template <class T>
    static std::vector<T> ToList(std::span<const T> array) {
        return std::vector<T>(array.begin(), array.end());
    }

    // ---- colour fades (scaled time) ----
    // Nothing (an inactive handle) when the target is null. Otherwise a value tween from 0 to 1 over
    // `duration` sets the colour to the linear blend, t clamped to [0, 1], of the colour the target
    // had when the fade was asked for and targetColor; the tween belongs to the target, so frames
    // after the target is gone are skipped. onComplete (when set) runs at the end.
    static engine::TweenHandle FadeImageToColor(engine::ui::Image* img, engine::Color targetColor,
                                                float duration, std::function<void()> onComplete = {});
    static engine::TweenHandle FadeSpriteToColor(engine::SpriteRenderer* sr, engine::Color targetColor,
                                                 float duration, std::function<void()> onComplete = {});
    // Nothing when the label is null. Sets the label's colour to fromColor, blends to toColor the same
    // way, and at the end destroys the label's scene object when destroyAfter is set.
    static engine::TweenHandle AnimateZavColorTransition(engine::ui::Text* label, engine::Color fromColor,
                                                         engine::Color toColor, float duration,
                                                         bool destroyAfter);
};

template <class T>
const T* VorrinHelper::GetRandom(const std::vector<T>* list) {
    if (!list || list->empty()) {
        engine::Log::Error("Cannot get a random element from an empty or null list.");
        return nullptr;
    }
    return &(*list)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
}

}  // namespace framework
