/*
 * Loads a level's waves and plays them one after another until the victory popup. LoadWaveData or
 * ApplyWaveJson must fill waves before StartRunWaves, or the runner ends at once without a
 * victory. RunWaves then takes each wave through its delay, announcement, spawning and ending,
 * with one SpawnGroup routine per group calling SpawnEnemy. The routines take copies of the wave
 * data, while currentWaveIndex and runnerState_ hold the progress.
 */
#include "run/wave_manager.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "framework/vorrin_helper.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/level_counter.h"
#include "vocab/battlefield_layout.h"
#include "vocab/unit.h"

namespace game {

namespace {

using framework::VorrinHelper;

// Without a runtime the folder is empty, and level names are then looked up relative to the
// working directory.
std::string DataDir() {
    return engine::Runtime::Exists() ? engine::Runtime::Current().resources().dataDir() : std::string();
}

}  // namespace

void WaveManager::LoadWaveData(std::string aLevelToLoad) {
    namespace fs = std::filesystem;
    // Set before loading because the template check, the runner's messages and the counter box use
    // this name. It changes even when the file turns out to be faulty.
    loadedLevel = aLevelToLoad;
    const std::string path = (fs::path(DataDir()) / aLevelToLoad).string();

    if (path.find("://") != std::string::npos) {
        // The shipped data is a plain folder here; a URL cannot be fetched.
        engine::Log::Error("Wave JSON file could not be loaded from " + path);
        engine::Log::Error("URLs are not supported: the shipped data must be a folder");
        return;
    }
    std::optional<WaveWrapper> parsed = LoadWaveFile(path, aLevelToLoad);
    // A failed load leaves the waves as they were; LoadWaveFile has already logged why.
    if (parsed) Apply(std::move(*parsed));
}

// The name is taken by value so that the coroutine owns it. Nothing is awaited, so the whole load
// happens in one step.
engine::Routine WaveManager::LoadWaveDataRoutine(std::string aLevelToLoad) {
    LoadWaveData(std::move(aLevelToLoad));
    co_return;
}

void WaveManager::ApplyWaveJson(std::string_view json) {
    std::optional<WaveWrapper> parsed = ParseWaveFile(json, loadedLevel);
    if (parsed) Apply(std::move(*parsed));  // else ParseWaveFile has logged the fault
}

// Templates are checked before anything is replaced, so a refused file changes neither the waves
// nor the icons.
void WaveManager::Apply(WaveWrapper parsed) {
    if (!CheckTemplates(parsed)) return;
    waves = std::move(parsed.waves);
    GameManager::seams.Hud().SetupWaveIcons(static_cast<int>(waves->size()));
}

bool WaveManager::CheckTemplates(const WaveWrapper& parsed) const {
    // With no predicate set, templates are not checked at all and the file is accepted.
    if (!isEnemyTemplate) return true;
    const engine::Catalog& catalog = gameObject().scene().catalog();
    // An unknown name falls back to the default enemy; a known template that is no enemy (a card,
    // a hero) would walk onto the battlefield as one.
    return CheckEnemyTemplates(parsed, loadedLevel, [&](std::string_view key) {
        return catalog.FindTemplate(key) && !isEnemyTemplate(key);
    });
}

// Only a running runner blocks a new start. One that ended for lack of waves can be started again
// after a load; currentWaveIndex is not reset here.
void WaveManager::StartRunWaves() {
    if (runnerState_ == RunnerState::Running) {
        engine::Log::Warning("The wave runner is already running");
        return;
    }
    runner_ = StartRoutine(RunWaves());
}

engine::Routine WaveManager::RunWaves() {
    runnerState_ = RunnerState::Running;
    if (!waves) {
        engine::Log::Warning("No waves loaded for \"" + loadedLevel +
                             "\": the wave runner ends without a victory");
        runnerState_ = RunnerState::Ended;
        co_return;
    }
    const RunSeams& seams = GameManager::seams;
    // The size is read afresh on every pass, so waves applied during a run take effect from the
    // next wave on.
    while (currentWaveIndex < static_cast<int>(waves->size())) {
        // A copy: the wave's numbers stay put for the whole wave.
        const WaveConfig wave = (*waves)[static_cast<std::size_t>(currentWaveIndex)];
        co_await VorrinHelper::WaitForSecondsRespectPause(wave.delayBeforeStart);

        engine::Log::Info("Starting Wave: " + wave.waveName);
        seams.Hud().UpdateWaveProgress(currentWaveIndex);
        if (!wave.visualCue.empty()) {
            seams.Screens().OpenPopup(CanvasPopups::EnemyWarning, {});
            seams.Hud().SetEnemyWarningText(wave.visualCue);
        }
        // Together with the delay above, the first group timers start delayBeforeStart + 2 seconds
        // after the wave's turn begins.
        co_await VorrinHelper::WaitForSecondsRespectPause(2);

        if (currentWaveIndex == 0) {
            // Scaled time, not pause-aware: the box belongs to the announcement.
            VorrinHelper::RunAfterDelay(*this, 2, [self = engine::Handle<WaveManager>(this)] {
                if (self) self->ShowCounterBox(self->loadedLevel);
            });
        }

        std::vector<engine::RoutineHandle> groups;
        // All groups start before any is awaited, so their timers run side by side. The wait lasts
        // as long as the slowest group: with groups ending after 3 and 8 seconds, it takes 8.
        for (const EnemyGroup& group : wave.enemyGroups) groups.push_back(StartRoutine(SpawnGroup(group)));
        for (const engine::RoutineHandle& group : groups) co_await group;

        if (wave.waitForAllEnemiesDead) {
            // Enemies are counted every half second, so the wave ends up to that long after the
            // last one that holds it is gone.
            co_await VorrinHelper::WaitForSecondsRespectPause(0.5f);
            while (EnemiesHoldingWave() > 0) co_await VorrinHelper::WaitForSecondsRespectPause(0.5f);
        } else {
            co_await VorrinHelper::WaitForSecondsRespectPause(EstimateWaveDuration(wave));
        }
        ++currentWaveIndex;
    }

    // The state is settled before the popup opens, so code that reacts to the popup finds the
    // runner ended.
    victoryOpened_ = true;
    runnerState_ = RunnerState::Ended;
    engine::Log::Info("Victory: the last wave of \"" + loadedLevel + "\" is over");
    seams.Screens().OpenPopup(CanvasPopups::Victory, {});
}

// The group is a copy held by the routine. An interval also follows the last enemy: an amount of 3
// with spawnTime 1 and interval 2 spawns at about 1, 3 and 5 seconds and finishes at about 7.
engine::Routine WaveManager::SpawnGroup(EnemyGroup group) {
    co_await VorrinHelper::WaitForSecondsRespectPause(group.spawnTime);
    auto frameNow = [] {
        return engine::Runtime::Exists() ? engine::Runtime::Current().time().frameCount() : 0;
    };
    std::uint64_t frame = frameNow();
    int spawnedThisFrame = 0;
    for (int i = 0; i < group.amount; ++i) {
        // A short interval would put a big group into one frame; the rest follow in later frames.
        if (frameNow() != frame) {
            frame = frameNow();
            spawnedThisFrame = 0;
        }
        if (spawnedThisFrame >= kMaxSpawnsPerFrame) {
            co_await engine::NextFrame();
            frame = frameNow();
            spawnedThisFrame = 0;
        }
        SpawnEnemy(group);
        ++spawnedThisFrame;
        co_await VorrinHelper::WaitForSecondsRespectPause(group.intervalBetweenSpawns);
    }
}

// Picks the template in two steps, the group's own and then the default, and returns null when
// neither exists or nothing could be instantiated.
engine::GameObject* WaveManager::SpawnEnemy(const EnemyGroup& group) {
    engine::Scene& scene = gameObject().scene();
    std::string templateName = group.prefabKey;
    if (templateName.empty() || !scene.catalog().FindTemplate(templateName)) {
        // insert().second is true only for a new name, so each missing template is logged once and
        // not for every enemy. The "<default>" entry below does the same for the default template.
        if (!templateName.empty() && warnedTemplates_.insert(templateName).second)
            engine::Log::Warning("No enemy template \"" + templateName + "\": the default enemy is spawned");
        templateName = defaultEnemyTemplate;
    }
    if (templateName.empty() || !scene.catalog().FindTemplate(templateName)) {
        if (warnedTemplates_.insert("<default>").second)
            engine::Log::Error("No default enemy template \"" + defaultEnemyTemplate +
                               "\": no enemy is spawned");
        return nullptr;
    }

    const engine::Vec3 position =
        group.enemyType == "Boss" ? GetSpawnPoint(group.spawnSide) : GetSpawnPosition();
    engine::GameObject* parent = nullptr;
    // Without a game manager the enemy is created with no parent.
    if (GameManager* gm = GameManager::Existing()) parent = gm->Container.Get();
    engine::GameObject* enemy = scene.Instantiate(templateName, position, parent);
    if (!enemy) return nullptr;
    enemy->transform().localRotation = 0;
    ++enemiesSpawned_;
    EnemyBase* unit = enemy->GetComponent<EnemyBase>();
    // The unit component may sit on a child of the template's root. An object with none is still
    // counted and returned, but gets no multipliers.
    if (!unit) unit = enemy->GetComponentInChildren<EnemyBase>(true);
    if (unit)
        unit->Initialize(group.hpMultiplier, group.speedMultiplier, group.damageMultiplier,
                         group.xpRewardOverride);
    return enemy;
}

// Picks a random live anchor of the wanted side and falls back to the ring when there is none, so
// a scene without anchors can still spawn bosses.
engine::Vec3 WaveManager::GetSpawnPoint(int side) {
    auto pick = [](const std::vector<engine::Handle<engine::GameObject>>& anchors,
                   const char* sideName) -> const engine::GameObject* {
        std::vector<const engine::GameObject*> live;
        for (const auto& a : anchors)
            if (a) live.push_back(a.Get());
        if (live.empty()) {
            engine::Log::Warning(std::string("No ") + sideName + " spawn points: spawning on the ring");
            return nullptr;
        }
        return live[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(live.size())))];
    };

    switch (side) {
        case static_cast<int>(SpawnSide::Radial):
            return GetSpawnPosition();
        case static_cast<int>(SpawnSide::Left):
        case static_cast<int>(SpawnSide::Right): {
            const bool left = side == static_cast<int>(SpawnSide::Left);
            const engine::GameObject* anchor =
                pick(left ? leftSpawnPoints : rightSpawnPoints, left ? "left" : "right");
            if (!anchor) return GetSpawnPosition();
            const int i = engine::Random::Range(0, 500);
            const int j = engine::Random::Range(0, 500);
            // Scatters spawns around the anchor by 0 to 4.99 units in x and 0 to 2.495 in y, so
            // that bosses sharing an anchor do not stack up.
            return anchor->transform().position() +
                   engine::Vec3{static_cast<float>(i) / 100.0f, static_cast<float>(j) / 200.0f, 0};
        }
        // Mixed and any value without a case of its own land here and use the exact anchor
        // position.
        default: {
            const engine::GameObject* anchor = pick(mixedSpawnPoints, "mixed");
            return anchor ? anchor->transform().position() : GetSpawnPosition();
        }
    }
}

// Draws a whole angle from 160 to 359 degrees on an ellipse flattened by 1.3 and centred 2 units
// above the tower target. That covers the lower half and a little of the upper left. With a
// spawnRadius of 13, 180 degrees gives 13 units to the left at height +2, and 270 degrees gives
// straight below at 2 - 10 = -8.
engine::Vec3 WaveManager::GetSpawnPosition() {
    const int a = engine::Random::Range(0, 200);
    const float theta = static_cast<float>(a + 160) * engine::kDeg2Rad;
    engine::Vec3 c = layout::kTowerTarget;
    if (EnemyManager* em = EnemyManager::Existing()) c = em->TowerTargetPosition();
    const float r = spawnRadius;
    return {c.x + r * std::cos(theta), c.y + 2 + (r / 1.3f) * std::sin(theta), c.z};
}

void WaveManager::ShowCounterBox(std::string_view aLevelName) {
    // The counter is authored in the named level's wave file; names that are no level file show
    // nothing, quietly.
    if (aLevelName.empty() || !engine::Runtime::Exists()) return;
    std::error_code ec;
    // Tested before ReadDataFile so that a name without a file ends here without reaching the
    // loader.
    if (!std::filesystem::is_regular_file(std::filesystem::path(DataDir()) / aLevelName, ec)) return;
    std::optional<std::string> text = engine::Runtime::Current().resources().ReadDataFile(aLevelName);
    if (!text) return;
    const std::optional<LevelCounter> counter = ParseLevelCounter(*text, aLevelName);
    if (counter) GameManager::seams.Hud().ShowEnemyInfoPopup(counter->heroClass, counter->enemyKind);
}

// Searches the whole scene on each call, which the runner's half-second polling keeps rare.
int WaveManager::EnemiesHoldingWave() const {
    int count = 0;
    for (const EnemyBase* enemy : gameObject().scene().FindObjectsOfType<EnemyBase>())
        if (enemy->HoldsWave()) ++count;
    return count;
}

// Null before a load and after the last wave. The pointer leads into waves, so it must not be kept
// across a new load.
const WaveConfig* WaveManager::CurrentWave() const {
    if (!waves || currentWaveIndex < 0 || currentWaveIndex >= static_cast<int>(waves->size())) return nullptr;
    return &(*waves)[static_cast<std::size_t>(currentWaveIndex)];
}

}  // namespace game
