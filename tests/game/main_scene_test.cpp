// The game scene: what it is built of, that it is rebuilt whole, and a short headless run on it.
#include "game/main_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "run/wave_manager.h"
#include "vocab/battlefield_layout.h"

using namespace game;

namespace {

// Stands where it was spawned, so positions can be read back exactly.
class ParkedEnemy : public EnemyBase {
public:
    void Initialize(float, float, float, int) override {
        spawnedAt = transform().position();
        if (EnemyManager* em = EnemyManager::Existing()) em->AddEnemy(*this);
    }
    engine::Vec3 spawnedAt;
};

class MainSceneTest : public run_testing::RunTest {};

TEST_F(MainSceneTest, CamerasFrameTheBattlefieldAndTheUiCameraIsTheFirstChild) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    std::vector<engine::GameObject*> tagged = scene().FindWithTag("MainCamera");
    ASSERT_EQ(tagged.size(), 1u);
    auto* main = tagged[0]->GetComponent<engine::Camera>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(engine::Camera::Main(), main);
    EXPECT_FLOAT_EQ(main->orthographicSize, layout::kCameraSize);
    EXPECT_FALSE(main->Sees(engine::Layers::UI));
    ASSERT_FALSE(tagged[0]->children().empty());
    auto* ui = tagged[0]->children().front()->GetComponent<engine::Camera>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(GameManager::Existing()->uiCam(), ui);
    EXPECT_TRUE(ui->Sees(engine::Layers::UI));
    EXPECT_FALSE(ui->Sees(engine::Layers::Default));
    EXPECT_EQ(ui->clear, engine::CameraClear::Nothing);

    // What the default view shows: the ground line, the castle's foot and the support band's floor.
    const engine::Vec3 c = main->transform().position();
    const float half = main->orthographicSize;
    EXPECT_LT(c.y - half, layout::kGroundY - 2);
    EXPECT_GT(c.y + half, layout::kSupportMaxY);
    EXPECT_NEAR(c.y, layout::kTowerTarget.y + layout::kRingLift + layout::kCameraFramingOffset, 1e-5f);
    EXPECT_FLOAT_EQ(c.x, layout::kTowerTarget.x);
}

TEST_F(MainSceneTest, OnlyTheStartBackgroundIsShownAndEachIsARealPlace) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    const GameManager& gm = *GameManager::Existing();
    ASSERT_EQ(gm.LevelBackgrounds.size(), 4u);
    const char* names[] = {"Forest", "Desset", "Void", "Volcano"};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject* bg = gm.LevelBackgrounds[i].Get();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->name, names[i]);
        EXPECT_EQ(bg->activeSelf(), i == 0);
        EXPECT_GT(bg->children().size(), 10u) << names[i];  // sky, ridges, field, path and props
    }
}

TEST_F(MainSceneTest, EveryLoadRebuildsTheWholeScene) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    Step();  // the first frame starts the music, which makes the sound manager (kept across loads)
    const std::size_t objects = scene().objectCount();
    engine::Handle<GameManager> first(GameManager::Existing());
    GameManager::Existing()->isPaused = true;
    GameManager::Existing()->CurrentEnergy = 3;
    LoadMainScene();
    EXPECT_FALSE(first);
    ASSERT_NE(GameManager::Existing(), nullptr);
    EXPECT_FALSE(GameManager::Existing()->isPaused);
    EXPECT_EQ(GameManager::Existing()->CurrentEnergy, 0);
    EXPECT_EQ(scene().objectCount(), objects);
    EXPECT_EQ(scene().FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(scene().FindObjectsOfType<WaveManager>().size(), 1u);
}

TEST_F(MainSceneTest, ScenePartsAddTheirObjectsToEveryBuild) {
    int built = 0;
    AddMainScenePart("test-part", [&](MainSceneRefs& refs) {
        ++built;
        refs.scene.CreateObject("FromPart", &refs.container);
        EXPECT_EQ(refs.mainCamera.tag, "MainCamera");
        EXPECT_EQ(&refs.uiCamera, refs.mainCamera.children().front());
    });
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    LoadMainScene();
    RemoveMainScenePart("test-part");
    LoadMainScene();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(scene().Find("FromPart"), nullptr);
}

// A small level played headless from the command-line start: no hero in play, enemies appear on the
// ring on the file's schedule, and the runner gets through its last wave.
TEST_F(MainSceneTest, AHeadlessRunSpawnsOnScheduleAndReachesItsLastWave) {
    rt().catalog().RegisterTemplate("Parked",
                                    [](engine::GameObject& root) { root.AddComponent<ParkedEnemy>(); });
    const std::string level = WriteWaveFile("small_waves.json", R"({"waves":[
        {"waveName":"Scouts","delayBeforeStart":1,
         "enemyGroups":[{"prefabKey":"Parked","amount":3,"intervalBetweenSpawns":1.5}]},
        {"waveName":"Pincer","delayBeforeStart":0.5,
         "enemyGroups":[{"prefabKey":"Parked","amount":2,"intervalBetweenSpawns":1},
                        {"prefabKey":"Parked","amount":1,"spawnTime":2}]}]})");
    SetLaunchLevel(level);
    PlayWithoutOffers();
    engine::Random::Seed(21);
    engine::LogCapture log;
    LoadMainScene();
    // The test's own enemy is not among the game's.
    WaveManager::Existing()->isEnemyTemplate = [](std::string_view name) { return name == "Parked"; };

    // Frame by frame: when each wave is announced and when each enemy appears.
    std::vector<double> waveTimes, spawnTimes;
    std::vector<engine::Vec3> spawnPositions;
    std::size_t seen = 0;
    const WaveManager& waves = *WaveManager::Existing();
    for (int frame = 0; frame < 60 * 30 && !waves.victoryOpened(); ++frame) {
        Step();
        while (static_cast<int>(waveTimes.size()) < log.Count("Starting Wave: "))
            waveTimes.push_back(rt().time().time());
        std::vector<ParkedEnemy*> enemies = scene().FindObjectsOfType<ParkedEnemy>();
        for (; seen < enemies.size(); ++seen) {
            spawnTimes.push_back(rt().time().time());
            spawnPositions.push_back(enemies[seen]->spawnedAt);
            EXPECT_EQ(enemies[seen]->gameObject().parent(), GameManager::Existing()->Container.Get());
        }
    }
    ASSERT_TRUE(waves.victoryOpened());
    EXPECT_TRUE(log.Contains("Starting Wave: Scouts", engine::LogLevel::Info));
    EXPECT_TRUE(log.Contains("Starting Wave: Pincer", engine::LogLevel::Info));
    EXPECT_EQ(waves.currentWaveIndex, 2);
    EXPECT_TRUE(GameManager::Existing()->CreatedCharacters.empty());

    // The schedule the file gives. The scene wakes at the end of the first frame; the run starts
    // 0.1 s later and its wave runner 0.1 s after that. Each wait (delays and pause-aware waits
    // alike) may end up to one frame late, so each time allows one frame per wait before it.
    ASSERT_EQ(waveTimes.size(), 2u);
    ASSERT_EQ(spawnTimes.size(), 6u);
    const double runnerStart = 1.0 / 60.0 + 0.1 + 0.1;
    const double slack = 1.0 / 60.0 + 1e-6;
    const double scouts = runnerStart + 1;
    const double scoutsEnd = scouts + 2 + 1.5 * 3 + WaveManager::EstimateWaveDuration((*waves.waves)[0]);
    const double pincer = scoutsEnd + 0.5;
    const double expectedWaves[] = {scouts, pincer};
    const int wavesWaits[] = {3, 9};
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(waveTimes[i], expectedWaves[i] - 1e-6) << i;
        EXPECT_LE(waveTimes[i], expectedWaves[i] + wavesWaits[i] * slack) << i;
    }
    const double expectedSpawns[] = {scouts + 2, scouts + 3.5, scouts + 5,
                                     pincer + 2, pincer + 3,   pincer + 4};
    const int spawnWaits[] = {4, 5, 6, 10, 11, 11};
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(spawnTimes[i], expectedSpawns[i] - 1e-6) << i;
        EXPECT_LE(spawnTimes[i], expectedSpawns[i] + spawnWaits[i] * slack) << i;
    }
    for (const engine::Vec3& p : spawnPositions) {
        const float dx = (p.x - layout::kTowerTarget.x) / layout::kSpawnRadius;
        const float dy = (p.y - layout::kTowerTarget.y - 2) / (layout::kSpawnRadius / 1.3f);
        EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-4f) << p.x << ", " << p.y;
    }
}

}  // namespace
