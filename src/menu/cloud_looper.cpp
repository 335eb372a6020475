/*
 * Shifts the cloud once, then leaves the drifting to an endless yoyo tween.
 */
#include "menu/cloud_looper.h"

#include "engine/core/game_object.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace game {

void CloudLooper::OnEnable() {
    // Enabling again must not add the offset or start a second tween.
    if (started_) return;
    started_ = true;
    engine::Transform& t = transform();
    t.localPosition.x += startXOffset;
    const engine::Vec3 start = t.localPosition;
    // A zero direction cannot be normalized, so the cloud stays put.
    if (direction.Length() <= 1e-5f) return;
    const engine::Vec2 step = direction.Normalized() * distance;
    engine::Runtime::Current()
        .tweens()
        .MoveLocal(gameObject(), start + engine::Vec3{step.x, step.y, 0}, duration)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
