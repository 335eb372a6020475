#pragma once
// WaveManager: loads the level's wave file and runs its waves one after another. Each wave is
// announced, its enemy groups spawn side by side on their own timers, and the next wave follows
// either once every enemy is gone or after the wave's estimated duration; after the last wave the
// Victory popup opens. One per game scene (a scene singleton).
//
// Every wait of the runner is pause-aware: it stands still while GameManager::isPaused is set and
// while the global time scale is 0.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "framework/singleton.h"
#include "run/wave_config.h"

namespace game {

class WaveManager : public framework::Singleton<WaveManager> {
public:
    enum class RunnerState { NotStarted, Running, Ended };

    // The loaded level; unset until a wave file was read and parsed.
    std::optional<std::vector<WaveConfig>> waves;
    // Index of the wave being run; only grows.
    int currentWaveIndex = 0;
    // The file name last asked for.
    std::string loadedLevel;
    // Radius of the radial spawn ring, world units.
    float spawnRadius = 6;
    // Spawn anchors of "Boss" groups per side.
    std::vector<engine::Handle<engine::GameObject>> leftSpawnPoints, rightSpawnPoints, mixedSpawnPoints;
    // Catalog name of the template spawned when a group's prefabKey gives nothing.
    std::string defaultEnemyTemplate;
    // Whether a catalog template is an enemy; set by the scene assembly. A file naming a template
    // that is not one is not played. Empty: every template is taken.
    std::function<bool(std::string_view templateName)> isEnemyTemplate;
    // A group spawns at most this many enemies in one frame, whatever its interval.
    static constexpr int kMaxSpawnsPerFrame = 8;

    // Loads the named file from the shipped-data folder (an absolute path is taken as it is).
    // Missing file: the error "Wave JSON file not found at: " + path; unreadable or malformed
    // file: an error line; in both cases waves stays unset.
    void LoadWaveData(std::string aLevelToLoad);
    // LoadWaveData as a routine (the file is read at once, so it ends when started).
    engine::Routine LoadWaveDataRoutine(std::string aLevelToLoad);
    // Parses a wave file's text into waves (unset on a fault, or when a group names a template
    // that is not an enemy) and sizes the HUD's wave icons.
    void ApplyWaveJson(std::string_view json);

    // Starts RunWaves on this component. A second call while the runner runs is ignored.
    void StartRunWaves();
    // The wave runner routine (see the class comment).
    engine::Routine RunWaves();
    // The routine of one group: wait spawnTime, then amount times spawn and wait the interval.
    engine::Routine SpawnGroup(EnemyGroup group);
    // Spawns one enemy of the group under GameManager::Container and sets it up. Null (logged) when
    // neither the group's template nor the default one exists.
    engine::GameObject* SpawnEnemy(const EnemyGroup& group);

    // A "Boss" group's spawn point for a SpawnSide value: Radial -> the ring; Left / Right -> one of
    // that side's anchors chosen uniformly, shifted by (i/100, j/200, 0) with i, j in 0..499;
    // Mixed and any other value -> one mixed anchor, exactly. An empty anchor list falls back to
    // the ring (with a warning).
    engine::Vec3 GetSpawnPoint(int side);
    // A point on the radial ring: theta = 160..359 whole degrees around the tower target raised by
    // 2, the ellipse 1.3 times wider than tall.
    engine::Vec3 GetSpawnPosition();

    static float EstimateWaveDuration(const WaveConfig& wave) { return game::EstimateWaveDuration(wave); }
    // Opens the HUD's enemy-introduction box with the counter the named level's wave file
    // authors (run/level_counter.h); levels without one show nothing.
    void ShowCounterBox(std::string_view aLevelName);

    // Enemies still in the scene that keep a wave from ending (dying ones count until removed).
    int EnemiesHoldingWave() const;
    int WaveCount() const { return waves ? static_cast<int>(waves->size()) : 0; }
    // The wave being run, or null outside the wave list.
    const WaveConfig* CurrentWave() const;

    RunnerState runnerState() const { return runnerState_; }
    // True once the runner has opened Victory (after the last wave).
    bool victoryOpened() const { return victoryOpened_; }
    int enemiesSpawned() const { return enemiesSpawned_; }

private:
    void Apply(WaveWrapper parsed);
    bool CheckTemplates(const WaveWrapper& parsed) const;

    engine::RoutineHandle runner_;
    RunnerState runnerState_ = RunnerState::NotStarted;
    bool victoryOpened_ = false;
    int enemiesSpawned_ = 0;
    std::set<std::string, std::less<>> warnedTemplates_;
};

}  // namespace game
