// The heroes drawn offscreen in the game scene: every authored hero in its own look, some in their
// special looks, one legendary, some mid-swing, with shadows, health bars and level labels. Checked
// by its pixels against the empty field; set GARRIVON_HERO_OUT to a folder to keep the picture
// ("heroes.png").
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/character_manager.h"
#include "run/floating_text_zav.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "support/game_scene_render_test.h"
#include "units/character.h"
#include "units/enemy.h"

using namespace game;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

using HeroRenderTest = render_testing::GameSceneRenderTest;

TEST_F(HeroRenderTest, EveryHeroShowsInItsOwnLook) {
    GameManager& gm = *GameManager::Existing();
    gm.ShowBackground(BackgroundEnum::Forest);
    const engine::Camera& cam = *engine::Camera::Main();
    Step(2);
    engine::SurfacePtr empty = Frame();
    ASSERT_NE(empty, nullptr);

    const char* names[] = {"Sir Bramble", "Rivet", "Kuro", "Fleur",      "Wren",         "Starling",
                           "Wizard",      "Ember", "Pip",  "Doc Mallow", "Countess Nox", "Zephyr"};
    std::vector<Character*> heroes;
    for (int i = 0; i < 12; ++i) {
        const CharacterData* data = GameData::Existing()->GetCharacterData(names[i]);
        ASSERT_NE(data, nullptr) << names[i];
        const engine::Vec3 at{-4.2f + 2.8f * static_cast<float>(i % 4),
                              33.5f - 4.0f * static_cast<float>(i / 4), 0};
        CharacterBase* base = CharacterManager::Existing()->SpawnCharacter(*data, at);
        ASSERT_NE(base, nullptr);
        auto* hero = static_cast<Character*>(base);
        hero->SetEnabled(false);  // no minds of their own: a line-up
        heroes.push_back(hero);
    }
    StepSeconds(2);  // the arrival pops and the buff texts are over
    // Special looks, a legendary hero, a wounded one, and some faced left.
    heroes[0]->UpgradeToSpecial(1, false);
    heroes[1]->UpgradeToSpecial(2, false);
    heroes[4]->UpgradeToSpecial(2, false);
    heroes[6]->UpgradeToSpecial(1, false);
    heroes[7]->BecomeLegendary();
    heroes[2]->TakeDamage(50);
    heroes[9]->TakeDamage(60);
    for (int i : {1, 3, 5, 11}) heroes[static_cast<std::size_t>(i)]->FaceTarget({-20, 30, 0});
    StepSeconds(0.5);
    for (int i : {0, 2, 5, 7}) heroes[static_cast<std::size_t>(i)]->PlayAttackAnimation();
    Step(10);  // mid-swing

    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_HERO_OUT"))
        renderer().SavePng(std::string(out) + "/heroes.png");

    for (std::size_t i = 0; i < heroes.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Most of the body's box looks different from the empty field.
        const engine::Vec2 body =
            cam.WorldToScreen(heroes[i]->presentation().rig().image->transform().position());
        int changed = 0, total = 0;
        for (int dy = -30; dy <= 30; dy += 6)
            for (int dx = -30; dx <= 30; dx += 6) {
                const engine::Vec2 p{body.x + static_cast<float>(dx), body.y + static_cast<float>(dy)};
                changed += render_testing::Near(Pixel(empty.get(), p), Pixel(frame.get(), p), 24) ? 0 : 1;
                ++total;
            }
        EXPECT_GT(changed * 3, total) << changed << " of " << total;
    }
}

TEST_F(HeroRenderTest, AFightShowsItsSwingsHitsAndNumbers) {
    GameManager& gm = *GameManager::Existing();
    gm.ShowBackground(BackgroundEnum::Desset);
    engine::Random::Seed(5);
    const char* names[] = {"Sir Bramble", "Kuro", "Wren", "Wizard", "Doc Mallow"};
    const engine::Vec3 spots[] = {
        {-1.5f, 26, 0}, {1.5f, 26, 0}, {-1, 28.5f, 0}, {1.2f, 28.5f, 0}, {0, 30, 0}};
    std::vector<Character*> heroes;
    for (int i = 0; i < 5; ++i) {
        const CharacterData* data = GameData::Existing()->GetCharacterData(names[i]);
        ASSERT_NE(data, nullptr) << names[i];
        heroes.push_back(
            static_cast<Character*>(CharacterManager::Existing()->SpawnCharacter(*data, spots[i])));
    }
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* o = scene().Instantiate(
            i == 5 ? "Miniboss" : "Orc", {i % 2 ? 7.0f : -7.0f, 25.0f + static_cast<float>(i % 3), 0},
            gm.Container.Get());
        ASSERT_NE(o, nullptr);
        o->GetComponent<Enemy>()->Initialize(1, 1, 1, 0);
    }
    StepSeconds(3.2);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_HERO_OUT"))
        renderer().SavePng(std::string(out) + "/battle.png");
    int swings = 0;
    for (const Character* h : heroes) swings += h->movement().swingCount();
    EXPECT_GT(swings, 3);
    EXPECT_FALSE(scene().FindObjectsOfType<FloatingTextZav>().empty());  // hits are numbered
}

}  // namespace
