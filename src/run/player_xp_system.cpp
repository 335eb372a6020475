#include "run/player_xp_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "framework/pause_state.h"

namespace game {

namespace {

// The next threshold, halves to even. Kept at 1 or more so that the level-up loop always ends,
// and at most kMaxThreshold so that the pool (below one threshold plus one gain) keeps its surplus
// instead of saturating; the cap is reported once, when it is reached.
int GrowThreshold(int threshold, float scaling) {
    constexpr int kMax = PlayerXPSystem::kMaxThreshold;
    if (threshold >= kMax) return kMax;
    const float grown = scaling * static_cast<float>(threshold);
    if (!(grown < static_cast<float>(kMax))) {
        engine::Log::Warning("PlayerXPSystem: threshold {} x {} is out of range; kept at {}", threshold,
                             scaling, kMax);
        return kMax;
    }
    const int next = engine::RoundToInt(grown);
    if (next < 1) {
        engine::Log::Warning("PlayerXPSystem: threshold {} x {} gives {}; kept at 1", threshold, scaling,
                             next);
        return 1;
    }
    return next;
}

}  // namespace

void PlayerXPSystem::GainXP(int amount) {
    if (amount < 0) {
        engine::Log::Warning("PlayerXPSystem: GainXP({}) refused, experience cannot be negative", amount);
        return;
    }
    currentXP = amount > INT_MAX - currentXP ? INT_MAX : currentXP + amount;
    OnXPChanged.Invoke(currentXP, xpToNextLevel);
    if (xpToNextLevel < 1) {
        engine::Log::Warning("PlayerXPSystem: threshold {} is below 1; set to 1", xpToNextLevel);
        xpToNextLevel = 1;
    }
    while (currentXP >= xpToNextLevel) LevelUp();
}

void PlayerXPSystem::LevelUp() {
    OnLevelUp.Invoke(currentXP, xpToNextLevel, currentLevel);
    currentXP -= xpToNextLevel;
    currentLevel += 1;
    xpToNextLevel = GrowThreshold(xpToNextLevel, xpScaling);
    OnXPChanged.Invoke(currentXP, xpToNextLevel);
    engine::Log::Info("Level Up! New Level: " + std::to_string(currentLevel));
}

void PlayerXPSystem::ResetXP() {
    currentLevel = kStartLevel;
    xpToNextLevel = kStartThreshold;
    currentXP = 0;
    xpBuffer = 0;
    OnXPChanged.Invoke(currentXP, xpToNextLevel);
}

void PlayerXPSystem::Update() {
    if (framework::PauseState::IsPaused()) return;
    const float delta = std::min(scene().time().deltaTime(), kMaxTrickleDelta);
    if (!(delta > 0)) return;  // time scale 0: nothing flows
    xpBuffer += xpPerSecond * (static_cast<float>(xpToNextLevel) / 100.0f) * delta;
    const float whole = std::floor(xpBuffer);
    if (whole >= 1) {
        const int n = whole < static_cast<float>(INT_MAX) ? static_cast<int>(whole) : INT_MAX;
        GainXP(n);
        xpBuffer -= static_cast<float>(n);
    }
}

}  // namespace game
