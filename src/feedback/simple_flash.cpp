/*
 * Swaps a renderer's flash amount and blend mode for those of flashMaterial and puts the old
 * values back when its time is up. Flash adds an entry to active_ and switches the component on,
 * Update counts the entries down, and RestoreAll ends them all early.
 */
#include "feedback/simple_flash.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "feedback/feedback_manager.h"

namespace game {

void SimpleFlash::Awake() {
    // Idle until the first flash: no Update calls while nothing flashes.
    if (active_.empty()) SetEnabled(false);
}

void SimpleFlash::Flash(float duration, engine::SpriteRenderer* spriteRenderer) {
    if (!spriteRenderer || !std::isfinite(duration) || duration <= 0) return;
    if (FeedbackManager::reduceMotion()) return;
    for (Active& a : active_) {
        if (a.renderer.Get() == spriteRenderer) {
            a.remaining = duration;  // overlapping: restart, keep the original
            return;
        }
    }
    Active a;
    a.renderer = spriteRenderer;
    a.remaining = duration;
    // Save first, overwrite second: in the other order the flash look would be stored as the
    // original and stay on the sprite.
    a.originalFlash = spriteRenderer->material().flash;
    a.originalBlend = spriteRenderer->material().blend;
    spriteRenderer->material().flash = flashMaterial.flash;
    spriteRenderer->material().blend = flashMaterial.blend;
    active_.push_back(a);
    if (!enabled()) SetEnabled(true);
}

bool SimpleFlash::IsFlashing(const engine::SpriteRenderer* spriteRenderer) const {
    for (const Active& a : active_)
        if (spriteRenderer && a.renderer.Get() == spriteRenderer) return true;
    return false;
}

void SimpleFlash::Update() {
    const float dt = scene().time().deltaTime();
    for (std::size_t i = active_.size(); i-- > 0;) {
        Active& a = active_[i];
        engine::SpriteRenderer* r = a.renderer.Get();
        if (r) {
            a.remaining -= dt;
            if (a.remaining > 0) continue;
            r->material().flash = a.originalFlash;
            r->material().blend = a.originalBlend;
        }
        // The last entry fills the gap. Because the walk runs from the back, that entry has
        // already been counted down this frame. With three entries and i = 0, entry 2 moves to
        // slot 0; a forward walk would step past it.
        active_[i] = active_.back();
        active_.pop_back();
    }
    if (active_.empty()) SetEnabled(false);
}

void SimpleFlash::RestoreAll() {
    for (Active& a : active_) {
        if (engine::SpriteRenderer* r = a.renderer.Get()) {
            r->material().flash = a.originalFlash;
            r->material().blend = a.originalBlend;
        }
    }
    active_.clear();
}

void SimpleFlash::OnDisable() {
    // Disabled by itself once idle (nothing to restore then), or with its unit.
    RestoreAll();
}

}  // namespace game
