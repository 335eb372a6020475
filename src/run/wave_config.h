#pragma once
// The level wave file: an ordered list of waves, each a set of enemy groups on their own timers.
// Every field is optional and keeps its default when missing; unknown fields are ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/shared_types.h"

namespace game {

struct EnemyGroup {
    std::string enemyType = "Normal";  // "Boss" spawns at the side anchors instead of the ring
    std::string prefabKey;             // enemy template; empty: the scene's default enemy
    int amount = 1;
    float intervalBetweenSpawns = 0.5f;
    float spawnTime = 0;
    int spawnSide = static_cast<int>(SpawnSide::Mixed);
    float hpMultiplier = 1;
    float speedMultiplier = 1;
    float damageMultiplier = 1;
    int xpRewardOverride = 0;  // below 1 keeps the enemy's own experience
};

struct WaveConfig {
    std::string waveName = "Wave 1";
    float delayBeforeStart = 0;
    bool waitForAllEnemiesDead = false;
    std::string visualCue;
    std::string WaveIcon;
    std::vector<EnemyGroup> enemyGroups;
    int expReward = 0;
    int coinReward = 0;
    std::string endCallbackName;
    std::string audioCue;
    int targetLevel = 0;
};

struct WaveWrapper {
    std::vector<WaveConfig> waves;
};

// Parses a wave file's text. On any fault (not JSON, a field of the wrong type, a negative count)
// logs one error line naming `fileName` and what is wrong, and yields nothing.
std::optional<WaveWrapper> ParseWaveFile(std::string_view text, std::string_view fileName);

// 2 + the latest end of a group's spawning: spawnTime + interval x (amount - 1).
float EstimateWaveDuration(const WaveConfig& wave);

}  // namespace game
