// The HUD drawn offscreen over a real fight of level 1: the top bar, the wave bar with its icons,
// the heroes-against-enemies bar and the counter hint. Set GARRIVON_SCENE_OUT to a folder to keep
// the picture ("hud_fight.png").
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "support/game_scene_render_test.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/character_manager.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/wave_manager.h"
#include "screens/combat_status_bar.h"
#include "screens/ingame_ui.h"
#include "ui/canvas_controller.h"

using namespace game;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

class HudRenderTest : public render_testing::GameSceneRenderTest {
protected:
    HudRenderTest() {
        launchLevel = "level1_waves.json";
        withOffers = false;
    }

    // Puts the level's starting heroes into play, as the opening offers would.
    void SpawnStartingHeroes() {
        GameData& data = *GameData::Existing();
        for (const auto& hero : data.allCharacters)
            if (hero && hero->StartingHero) CharacterManager::Existing()->SpawnCharacter(*hero);
    }

};

TEST_F(HudRenderTest, TheHudFramesAFightWithoutCoveringIt) {
    engine::LogCapture log;
    Step(20);  // the launch delay: the panel opens and the run starts
    IngameUI* hud = CanvasController::GetPanel<IngameUI>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->gameObject().activeInHierarchy());
    SpawnStartingHeroes();

    // Into the first wave, with more orcs at once than it sends, so the fight is on in the picture.
    WaveManager& waves = *WaveManager::Existing();
    Step(45, 1.0 / 15);
    EnemyGroup orcs;
    orcs.prefabKey = "Orc";
    for (int i = 0; i < 6; ++i) waves.SpawnEnemy(orcs);
    Step(40, 1.0 / 30);
    hud->ShowEnemyInfoPopup(ArenaClass::Tank, EnemyKind::Orc);
    Step(20, 1.0 / 30);
    ASSERT_GE(EnemyManager::Existing()->allEnemies.size(), 2u);

    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("hud_fight.png");

    // The wave name is the running wave's, and the fight bar is up.
    EXPECT_EQ(hud->levelText->text(),
              (*waves.waves)[static_cast<std::size_t>(waves.currentWaveIndex)].waveName);
    auto* combat = hud->gameObject().GetComponentInChildren<CombatStatusBar>();
    ASSERT_NE(combat, nullptr);
    EXPECT_GT(combat->canvasGroup->alpha, 0.9f);
    // The top bar is a dark panel over the bright sky; the middle of the screen is the battlefield.
    const Rgba top = PixelAt(frame.get(), 540, 40);
    EXPECT_LT(top.r + top.g + top.b, 250) << top;

    // While an offer is up the bottom bar brings the re-roll button in, sparkling.
    hud->ToggleBottomBar(true);
    Step(10, 1.0 / 15);
    engine::SurfacePtr offer = Frame();
    ASSERT_NE(offer, nullptr);
    Keep("hud_offer.png");
    const engine::ui::Rect button = hud->RerollButtonIcon->GetWorldRect();
    const Rgba orange = PixelAt(offer.get(), engine::RoundToInt(button.center().x - 100),
                                engine::kCanvasHeight - engine::RoundToInt(button.center().y - 58));
    EXPECT_GT(orange.r, 200) << orange;
    EXPECT_LT(orange.b, 90) << orange;

    // Every sprite the HUD names exists in the art.
    for (const engine::LogLine& line : log.lines())
        EXPECT_EQ(line.text.find("not found"), std::string::npos) << line.text;
}

}  // namespace
