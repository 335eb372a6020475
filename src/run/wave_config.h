#pragma once
// The level wave file: an ordered list of waves, each a set of enemy groups on their own timers.
// Every field is optional and keeps its default when missing; unknown fields are ignored.
#include <functional>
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

// What a level can hold. A file beyond any of these is not played: it would stall the frame,
// exhaust memory or overflow the game's numbers long before it could be fun.
namespace wave_limits {
inline constexpr std::size_t kMaxFileBytes = 256 * 1024;
inline constexpr std::size_t kMaxWaves = 100;
inline constexpr std::size_t kMaxGroupsPerWave = 50;
inline constexpr int kMaxGroupAmount = 500;
inline constexpr long long kMaxEnemiesPerWave = 2000;
inline constexpr float kMaxSeconds = 3600;    // any wait, delay or spawn interval
inline constexpr float kMaxMultiplier = 100;  // health, speed and damage scales
inline constexpr int kMaxReward = 1000000;    // experience and coin rewards
inline constexpr int kMaxTargetLevel = 1000;
inline constexpr std::size_t kMaxTextLength = 256;
}  // namespace wave_limits

// Parses a wave file's text. On any fault (not JSON, a field of the wrong type or outside its range,
// no waves at all) logs one error line naming `fileName` and the field's path
// ("waves[2].enemyGroups[0].amount"), and yields nothing.
std::optional<WaveWrapper> ParseWaveFile(std::string_view text, std::string_view fileName);

// Reads and parses the wave file at `path` (named `fileName` in the log). A missing, unreadable or
// oversized file is an error line and nothing.
std::optional<WaveWrapper> LoadWaveFile(const std::string& path, std::string_view fileName);

// Whether every group's prefabKey may be spawned as an enemy: false, with an error line naming the
// file, the wave, the group and the key, for the first key `notAnEnemy` refuses.
bool CheckEnemyTemplates(const WaveWrapper& file, std::string_view fileName,
                         const std::function<bool(std::string_view prefabKey)>& notAnEnemy);

// 2 + the latest end of a group's spawning: spawnTime + interval x (amount - 1).
float EstimateWaveDuration(const WaveConfig& wave);

}  // namespace game
