#pragma once
// Timed effects on an enemy (poison), and the list of those active on one enemy.
#include <cstddef>
#include <memory>
#include <vector>

namespace game {

class Enemy;

// A timed effect on an enemy. Effects are owned by the enemy's EnemyEffects list.
class EnemyEffect {
public:
    float duration = 0;  // seconds
    float timer = 0;     // seconds run so far
    bool IsExpired = false;

    virtual ~EnemyEffect() = default;
    virtual void OnApply(Enemy& /*enemy*/) {}
    // Nothing once expired; else timer += deltaTime, ApplyEffect, and expiry once timer >= duration.
    virtual void Tick(float deltaTime, Enemy& enemy);
    virtual void ApplyEffect(Enemy& /*enemy*/, float /*deltaTime*/) {}
    // The same effect again: the timer restarts at 0 and it is no longer expired; the new effect's
    // values are not taken.
    virtual void Refresh(const EnemyEffect& newEffect);
};

// Poison: every tickInterval seconds, round(damagePerTick) (halves to even) as POISON damage
// without owner; at most one tick per frame.
class PoisonEffect : public EnemyEffect {
public:
    float damagePerTick = 0;
    float tickInterval = 1;  // seconds
    float tickTimer = 0;

    PoisonEffect() = default;
    // damagePerTick = dps x tickRate, tickInterval = tickRate.
    PoisonEffect(float aDuration, float dps, float tickRate);
    void ApplyEffect(Enemy& enemy, float deltaTime) override;
};

// The effects active on one enemy, at most one of each class.
class EnemyEffects {
public:
    // Adds the effect and calls its OnApply, or refreshes an active one of exactly the same class
    // (the new one is dropped).
    void Apply(std::unique_ptr<EnemyEffect> effect, Enemy& enemy);
    void Remove(const EnemyEffect* effect);
    // Ticks every effect from the last to the first and drops those that expire; stops as soon as
    // the enemy dies of one.
    void Tick(float deltaTime, Enemy& enemy);

    bool empty() const { return active_.empty(); }
    std::size_t size() const { return active_.size(); }
    // The active effect of class T, or null.
    template <class T>
    const T* Find() const {
        for (const auto& e : active_)
            if (const auto* found = dynamic_cast<const T*>(e.get())) return found;
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<EnemyEffect>> active_;
};

}  // namespace game
