/*
 * Runs delayed callbacks, computes aim points for moving targets, destroys child objects and fades
 * colours. Delays are coroutines and fades are tweens, so what either needs in later frames is
 * held by value in the coroutine or in the tween's callbacks. The public fades all pass through
 * FadeColor, which follows its target by handle because the target may be destroyed first. The
 * predictions return the enemy's current position whenever they have no usable flight time.
 */
#include "framework/vorrin_helper.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/pause_state.h"

namespace framework {

namespace {

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle by the time the wait ends.
engine::Routine RunAfterDelayRoutine(float delay, std::function<void()> action) {
    if (delay > 0) {
        // The sum is tested once per frame, so the action runs late by up to a frame: with delay
        // 0.5 and frames of 0.2 the sums are 0.2, 0.4 and 0.6, and the third ends the wait.
        co_await engine::WaitPerFrame([elapsed = 0.0f, delay](float deltaTime, float) mutable {
            elapsed += deltaTime;
            return elapsed >= delay;
        });
    }
    if (action) action();
}

// The colour of `target` blended from its colour at the tween's start to `to`, over `duration`.
// The tween belongs to nothing, so that onComplete runs even when the target went mid-fade; the
// frames after the target is gone are skipped.
template <class T>
engine::TweenHandle FadeColor(T* target, engine::Color to, float duration, std::function<void()> onComplete) {
    // On this path onComplete is dropped, not called.
    if (!target || !engine::Runtime::Exists()) return {};
    // Shared by the update and start callbacks, so the colour re-read when the tween starts is the
    // one the blend uses.
    auto from = std::make_shared<engine::Color>(target->color());
    engine::Handle<T> handle(target);
    return engine::Runtime::Current()
        .tweens()
        .Value(nullptr, 0, 1, duration,
               [handle, from, to](float t) {
                   if (T* live = handle.Get())
                       live->SetColor(engine::Color::Lerp(*from, to, engine::Clamp01(t)));
               })
        .SetEase(engine::Ease::Linear)
        .OnStart([handle, from] {
            if (T* live = handle.Get()) *from = live->color();
        })
        .OnComplete([onComplete = std::move(onComplete)] {
            // Calling an empty std::function would throw, and callers may leave onComplete out.
            if (onComplete) onComplete();
        });
}

}  // namespace

void PauseAwareWait::await_suspend(std::coroutine_handle<engine::Routine::promise_type> routine) {
    // A timed wait held while paused, so chained waits carry their overshoot and do not drift.
    engine::WaitSecondsUnlessHeld(duration_, [] { return PauseState::IsPaused(); }).await_suspend(routine);
}

engine::RoutineHandle VorrinHelper::RunAfterDelay(engine::Component& owner, float delay,
                                                  std::function<void()> action) {
    return owner.StartRoutine(RunAfterDelayRoutine(delay, std::move(action)));
}

engine::Vec3 VorrinHelper::PredictInterceptPosition(engine::Vec3 shooterPos, engine::Vec3 enemyPos,
                                                   engine::Vec3 enemyVelocity, float projectileSpeed) {
    const engine::Vec3 r = enemyPos - shooterPos;
    // Solves |r + v*t| = projectileSpeed * t, which expands to a*t^2 + b*t + c = 0. With r = (-10,
    // 0), v = (2, 0) and speed 1: a = 3, b = -40, c = 100, the discriminant is 400 and t = (20 +
    // 40) / 6 = 10.
    const float a = engine::Vec3::Dot(enemyVelocity, enemyVelocity) - projectileSpeed * projectileSpeed;
    const float b = 2 * engine::Vec3::Dot(enemyVelocity, r);
    const float c = engine::Vec3::Dot(r, r);
    const float discriminant = b * b - 4 * a * c;
    // Since c is never negative, this needs a > 0: a target faster than the shot that it can never
    // meet.
    if (discriminant < 0) return enemyPos;
    // A target exactly as fast as the shot: the quadratic degenerates; aim where it stands.
    if (std::fabs(a) < 8 * FLT_MIN) return enemyPos;
    const float t = std::max((std::sqrt(discriminant) - b) / (2 * a), 0.0f);
    return enemyPos + enemyVelocity * t;
}

engine::Vec3 VorrinHelper::PredictArcInterceptPosition(engine::Vec3 shooterPos, engine::Vec3 enemyPos,
                                                      engine::Vec3 enemyVelocity, float arcHeight) {
    // Taking the endpoints into the maximum keeps both square roots below from getting a negative
    // argument, even with a negative arcHeight.
    const float apex = std::max({shooterPos.y, enemyPos.y, (shooterPos.y + enemyPos.y) / 2 + arcHeight});
    if (enemyVelocity.Length() < 0.01f || engine::Vec3::Distance(shooterPos, enemyPos) < 1) return enemyPos;
    const engine::PhysicsWorld* world =
        engine::Runtime::Exists() ? &engine::Runtime::Current().physics() : nullptr;
    const float g = world ? std::fabs(world->gravity().y) : 0.0f;
    if (!(g > 0)) return enemyPos;  // nothing falls: no flight time to lead by
    // Rise time plus fall time, each sqrt(2h / g). Both ends at y = 0 with arcHeight 5 and g = 10
    // give 1 + 1 = 2 s, so an enemy moving at 3 is led by 6.
    const float flightTime =
        std::sqrt(2 * (apex - shooterPos.y) / g) + std::sqrt(2 * (apex - enemyPos.y) / g);
    return enemyPos + enemyVelocity * flightTime;
}

void VorrinHelper::DestroyAllChildren(engine::GameObject& parent) {
    // A local copy, so the loop does not depend on the parent's own list while children are being
    // destroyed.
    const std::vector<engine::GameObject*> children = parent.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) parent.scene().Destroy(**it);
}

engine::TweenHandle VorrinHelper::FadeImageToColor(engine::ui::Image* img, engine::Color targetColor,
                                                   float duration, std::function<void()> onComplete) {
    return FadeColor(img, targetColor, duration, std::move(onComplete));
}

engine::TweenHandle VorrinHelper::FadeSpriteToColor(engine::SpriteRenderer* sr, engine::Color targetColor,
                                                    float duration, std::function<void()> onComplete) {
    return FadeColor(sr, targetColor, duration, std::move(onComplete));
}

engine::TweenHandle VorrinHelper::AnimateZavColorTransition(engine::ui::Text* label, engine::Color fromColor,
                                                            engine::Color toColor, float duration,
                                                            bool destroyAfter) {
    if (!label) return {};
    // Must come before FadeColor, which reads the label's current colour as the start of the
    // blend.
    label->SetColor(fromColor);
    engine::Handle<engine::GameObject> object(&label->gameObject());
    return FadeColor(label, toColor, duration, [object, destroyAfter] {
        // The handle is tested because the object may already have been destroyed during the fade.
        if (destroyAfter && object) object->scene().Destroy(*object);
    });
}

}  // namespace framework
