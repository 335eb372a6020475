// Every sound the game names is heard when its moment comes: one scripted session through the menu,
// the armory, a fight, the card offers and the end screens, each step checked for its sound.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_data.h"
#include "cards/card_effect_executor.h"
#include "engine/core/scene.h"
#include "feedback/sound_names.h"
#include "meta/currency.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "run/character_manager.h"
#include "run/game_data.h"
#include "screens/armory/armory_menu_ui.h"
#include "screens/armory/hero_portraits.h"
#include "screens/counter_popup.h"
#include "screens/popup_fixture.h"
#include "screens/settings_popup.h"
#include "support/sound_recorder.h"
#include "units/character.h"
#include "units/enemy.h"
#include "units/enemy_templates.h"
#include "vocab/shared_types.h"

namespace game {
namespace {

using engine::Vec3;

// Sounds no code plays by name (authored attack sounds may pick them), and the chain sounds, which
// the chain tests hear at their moments (a built tower is more than this session sets up).
const std::set<std::string_view> kNotPlayedByCode = {SoundNames::Throw1,     SoundNames::Throw3,
                                                     SoundNames::KnifeThrow, SoundNames::Shoot2,
                                                     SoundNames::Shoot3,     SoundNames::PotionSmash1};
const std::set<std::string_view> kChainSounds = {SoundNames::ChainCreated, SoundNames::ActivateSpecialAbility,
                                                 SoundNames::SmokeBomb};

class SoundTriggersTest : public popups_testing::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        Step(2);  // the roster is loaded and the menu music started
        PlayerData::Tutorials::ShouldBuyHero.Set(false);
    }

    // A hero of the game's own roster of that class, with its art, abilities and sounds.
    Character& Hero(ArenaClass cls, Vec3 at) {
        const CharacterData* data = nullptr;
        for (const auto& d : GameData::Existing()->allCharacters)
            if (d && d->myCharacterClass == cls && !data) data = d.get();
        EXPECT_NE(data, nullptr);
        auto* hero = dynamic_cast<Character*>(CharacterManager::Existing()->SpawnCharacter(*data, at));
        EXPECT_NE(hero, nullptr);
        return *hero;
    }
    // An orc that stands still and never strikes back.
    Enemy& Target(Vec3 at) {
        engine::GameObject* object = scene().Instantiate("Orc", at, GameManager::Existing()->Container.Get());
        auto* enemy = object->GetComponent<Enemy>();
        enemy->Initialize(1, 1, 1, 0);
        enemy->transform().SetPosition(at);
        enemy->LateUpdate();
        enemy->GetEnemyStats().moveSpeed = 0;
        enemy->GetEnemyStats().attackDistance = 0;
        return *enemy;
    }
    // A fresh fight: the heroes and enemies of an earlier step are gone.
    void ClearField() {
        for (const auto& h : GameManager::Existing()->CreatedCharacters)
            if (h) scene().Destroy(h->gameObject());
        GameManager::Existing()->CreatedCharacters.clear();
        for (Enemy* e : scene().FindObjectsOfType<Enemy>()) scene().Destroy(e->gameObject());
        Step();
    }
    ArmoryMenuUI& Armory() {
        CanvasController::Open(CanvasPanels::ArmoryMenu);
        StepSeconds(0.4);
        return *CanvasController::GetPanel<ArmoryMenuUI>();
    }
    static void SetCoins(int amount) { PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, amount); }

    testing_support::SoundRecorder sounds;
};

TEST_F(SoundTriggersTest, EveryNamedSoundIsPlayedByItsTrigger) {
    struct Trigger {
        std::string_view sound;
        std::function<void()> act;  // then the session runs until the sound is heard (6 s at most)
    };
    const std::vector<Trigger> table = {
        // Menus and the armory.
        {SoundNames::ButtonClick_pop,
         [&] {
             Open(CanvasPopups::Settings);
             PopupOf<SettingsPopup>().CloseSettings();
         }},
        {SoundNames::CardPull,
         [&] {
             SetCoins(100000);
             Armory().ClickPullCard();
         }},
        {SoundNames::UpgradeCard,
         [&] {
             SetCoins(100000);
             for (const auto& p : Armory().smal)
                 if (p && p->myData == "Wizard") p->ClickUpgrade();
         }},
        // A fight.
        {SoundNames::SpawnCharacter,
         [&] {
             Hero(ArenaClass::Tank, {-3, 26, 0});
         }},
        {SoundNames::Throw2,
         [&] {
             ClearField();
             Hero(ArenaClass::Melee, {0, 26, 0});
             Target({1, 26, 0});
         }},
        {SoundNames::ArcherShoot,  // a hero's hit in melee (an enemy archer's shot too)
         [&] {
             ClearField();
             Hero(ArenaClass::Tank, {0, 26, 0});
             Target({1, 26, 0});
         }},
        {SoundNames::MageShoot,
         [&] {
             ClearField();
             Hero(ArenaClass::Mage, {-4, 26, 0});
             Target({0, 26, 0});
         }},
        {SoundNames::EnemyHit,
         [&] {
             Target({2, 28, 0})
                 .TakeDamage(&Hero(ArenaClass::Tank, {0, 28, 0}), 1, std::nullopt, DamageTypeEnum::NORMAL);
         }},
        {SoundNames::EnemyDie,
         [&] {
             Target({2, 30, 0})
                 .TakeDamage(&Hero(ArenaClass::Tank, {0, 30, 0}), 100000, std::nullopt,
                             DamageTypeEnum::NORMAL);
         }},
        {SoundNames::Coin,  // the coin of that kill reaches the counter
         [] {}},
        {SoundNames::Heal,
         [&] {
             Hero(ArenaClass::Tank, {1, 27, 0}).SetHP(10);
             EffectStep heal;
             heal.type = EffectType::Heal;
             heal.value = 30;
             CardEffectExecutor::ApplyStep(heal);
         }},
        {SoundNames::Summon,
         [&] {
             scene().Instantiate("Summons/BatSwarm", {0, 30, 0}, GameManager::Existing()->Container.Get());
         }},
        {SoundNames::ExpLevelUp,
         [&] {
             Hero(ArenaClass::Ranged, {2, 27, 0}).LevelUp();
         }},
        {SoundNames::LevelUp,
         [&] {
             Hero(ArenaClass::Mage, {-2, 27, 0}).UpgradeToSpecial(1, true);
         }},
        {SoundNames::MeteoriteExplosion,  // a kamikaze's blast uses the explosion
         [&] {
             scene().Instantiate(kFxExplosion, {0, 28, 0}, GameManager::Existing()->Container.Get());
         }},
        {SoundNames::ToolTipShow,
         [&] {
             std::vector<CounterPopup*> hints = scene().FindObjectsOfType<CounterPopup>(true);
             ASSERT_FALSE(hints.empty());
             hints.front()->Show(ArenaClass::Tank);
         }},
        // The offers and the end screens (each holds the game still).
        {SoundNames::CardSparkle,
         [&] { GameManager::seams.swipeOffers->StartSingleOffer(CardType::Character, {}); }},
        {SoundNames::CardFlip, [] {}},
        {SoundNames::WaveWarning, [&] { Open(CanvasPopups::EnemyWarning); }},
        {SoundNames::Defeat, [&] { Open(CanvasPopups::GameOver); }},
        {SoundNames::Victory, [&] { Open(CanvasPopups::Victory); }},
    };

    std::set<std::string_view> covered;
    for (const Trigger& t : table) {
        SCOPED_TRACE(std::string(t.sound));
        covered.insert(t.sound);
        if (t.sound != SoundNames::Coin && t.sound != SoundNames::CardFlip) sounds.clear();
        t.act();
        const bool heard = StepUntil([&] { return sounds.count(t.sound) > 0; }, 6);
        EXPECT_TRUE(heard);
    }

    // The table leaves out only what no code plays.
    for (std::string_view name : SoundNames::allIds) {
        if (name.empty() || kNotPlayedByCode.contains(name) || kChainSounds.contains(name)) continue;
        EXPECT_TRUE(covered.contains(name)) << name << " has no trigger in the table";
    }
}

}  // namespace
}  // namespace game
