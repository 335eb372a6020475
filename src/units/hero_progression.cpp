/*
 * Keeps a hero's experience, level, effect gap and look stage as plain numbers. A level-up takes
 * two calls in order: SpendXPOnLevel pays the current price, then AdvanceLevel raises both level
 * and price.
 */
#include "units/hero_progression.h"

#include "engine/core/math.h"

namespace game {

namespace {
constexpr float kXpGrowth = 1.5f;
constexpr float kLevelUpEffectGap = 0.1f;  // seconds
}  // namespace

bool HeroProgression::SpendXPOnLevel() {
    if (currentXP_ < xpToNextLevel_ || currentLevel_ >= maxLevel_) return false;
    currentXP_ -= xpToNextLevel_;
    return true;
}

void HeroProgression::AdvanceLevel() {
    currentLevel_ += 1;
    xpToNextLevel_ = engine::RoundToInt(static_cast<float>(xpToNextLevel_) * kXpGrowth);
}

bool HeroProgression::TakeEffectTurn() {
    if (delayLevelUpEffect_ != -1) return false;
    delayLevelUpEffect_ = kLevelUpEffectGap;
    return true;
}

void HeroProgression::TickEffectGap(float deltaTime) {
    if (delayLevelUpEffect_ == -1) return;
    delayLevelUpEffect_ -= deltaTime;
    // Snaps to exactly -1, which the equality tests take as idle: 0.1 less a 0.25 s frame is
    // -0.15, then -1.
    if (delayLevelUpEffect_ < 0) delayLevelUpEffect_ = -1;
}

bool HeroProgression::RaiseVisualLevel(int visualLevel) {
    if (visualLevel <= currentVisualLevel_) return false;
    currentVisualLevel_ = visualLevel;
    specialUpgradeStage_ = visualLevel - 1;
    return true;
}

}  // namespace game
