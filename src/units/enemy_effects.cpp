/*
 * Advances an enemy's timed effects and turns poison into periodic damage. The list passes each
 * frame's time to its effects, which act first and expire afterwards. Poison damage re-enters the
 * enemy, so the list may change mid-pass.
 */
#include "units/enemy_effects.h"

#include <optional>
#include <typeinfo>

#include "engine/core/math.h"
#include "units/enemy.h"

namespace game {

void EnemyEffect::Tick(float deltaTime, Enemy& enemy) {
    if (IsExpired) return;
    timer += deltaTime;
    // Runs before the expiry check, so a tick due in the final frame still lands.
    ApplyEffect(enemy, deltaTime);
    if (timer >= duration) IsExpired = true;
}

void EnemyEffect::Refresh(const EnemyEffect& /*newEffect*/) {
    timer = 0;
    IsExpired = false;
}

PoisonEffect::PoisonEffect(float aDuration, float dps, float tickRate)
    : damagePerTick(dps * tickRate), tickInterval(tickRate) {
    duration = aDuration;
}

void PoisonEffect::ApplyEffect(Enemy& enemy, float deltaTime) {
    tickTimer += deltaTime;
    if (tickTimer >= tickInterval) {
        // Keeps the overshoot: at interval 1, a tickTimer of 1.2 leaves 0.2 towards the next tick.
        tickTimer -= tickInterval;
        enemy.TakeDamage(nullptr, engine::RoundToInt(damagePerTick), std::nullopt, DamageTypeEnum::POISON);
    }
}

void EnemyEffects::Apply(std::unique_ptr<EnemyEffect> effect, Enemy& enemy) {
    if (!effect) return;
    const std::type_info& kind = typeid(*effect);
    for (const auto& active : active_) {
        if (typeid(*active) == kind) {
            active->Refresh(*effect);
            return;
        }
    }
    // Taken before the move empties the pointer; it stays valid because the vector relocates only
    // pointers, not effects.
    EnemyEffect& added = *effect;
    active_.push_back(std::move(effect));
    added.OnApply(enemy);
}

void EnemyEffects::Remove(const EnemyEffect* effect) {
    std::erase_if(active_, [effect](const std::unique_ptr<EnemyEffect>& e) { return e.get() == effect; });
}

void EnemyEffects::Tick(float deltaTime, Enemy& enemy) {
    for (std::size_t i = active_.size(); i-- > 0;) {
        if (i >= active_.size()) continue;  // an effect removed others
        EnemyEffect* e = active_[i].get();
        e->Tick(deltaTime, enemy);
        // Comparing addresses first avoids reading IsExpired from an effect removed during its
        // tick.
        if (i < active_.size() && active_[i].get() == e && e->IsExpired)
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        if (enemy.isDead) return;
    }
}

}  // namespace game
