// A wave closing in on the castle in the real game scene, drawn offscreen: enemies of every
// walking kind marching from the spawn ring, two heroes in their way, hits flashing, a kill
// dropping its coin. The enemies must stand on the battlefield inside the picture and their art
// must resolve (no missing-sprite warnings). Set GARRIVON_ENEMY_OUT to a folder to keep
// "enemy_battle.png".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "support/game_scene_render_test.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/character_manager.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/wave_manager.h"
#include "units/enemy.h"

using namespace game;

namespace {

using EnemyBattleRenderTest = render_testing::GameSceneRenderTest;

TEST_F(EnemyBattleRenderTest, AWaveClosesInOnTheCastle) {
    engine::Random::Seed(11);
    engine::LogCapture log;
    GameManager& gm = *GameManager::Existing();
    gm.ShowBackground(BackgroundEnum::Forest);
    if (GameData* data = GameData::Existing(); data && data->allCharacters.size() >= 2)
        if (CharacterManager* heroes = CharacterManager::Existing()) {
            heroes->SpawnCharacter(*data->allCharacters[0], {-1.5f, 25, 0});
            heroes->SpawnCharacter(*data->allCharacters[1], {1.5f, 25.5f, 0});
        }
    WaveManager& waves = *WaveManager::Existing();
    const char* kinds[] = {"Orc", "Ranged", "Minion", "Minion", "Ghost", "Mage", "Kamikaze", "Orc", "Miniboss"};
    for (const char* k : kinds) {
        EnemyGroup group;
        group.prefabKey = k;
        waves.SpawnEnemy(group);
    }
    StepSeconds(1.6);
    std::vector<Enemy*> enemies;
    for (const auto& h : EnemyManager::Existing()->allEnemies)
        if (auto* e = dynamic_cast<Enemy*>(h.Get())) enemies.push_back(e);
    ASSERT_GE(enemies.size(), 6u);
    enemies[0]->TakeDamage(nullptr, 1000, std::nullopt, DamageTypeEnum::NORMAL);  // a kill and its coin
    enemies[1]->TakeDamage(nullptr, 12, std::nullopt, DamageTypeEnum::NORMAL);
    StepSeconds(0.3);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_ENEMY_OUT")) renderer().SavePng(std::string(out) + "/enemy_battle.png");
    EXPECT_FALSE(log.Contains("sprite", engine::LogLevel::Warning));
    // Every living enemy stands within the camera's view.
    const engine::Camera* cam = gm.cam();
    ASSERT_NE(cam, nullptr);
    for (const auto& h : EnemyManager::Existing()->allEnemies) {
        const engine::Vec3 p = h->transform().position();
        EXPECT_LT(std::fabs(p.x - cam->transform().position().x), 10.0f);
        EXPECT_GT(p.y, 17.0f);
        EXPECT_LT(p.y, 38.0f);
    }
}

}  // namespace
