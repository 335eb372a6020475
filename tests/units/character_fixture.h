#pragma once
// The game scene with its managers, for tests of heroes: spawns heroes the way the run does
// (CharacterManager::SpawnCharacter), and enemies set up as the wave runner does, optionally
// frozen in place so that only the heroes act.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "run/character_manager.h"
#include "run/enemy_manager.h"
#include "run/floating_text_zav.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "run/run_unlocks.h"
#include "units/character.h"
#include "units/enemy.h"
#include "units/hero_templates.h"

namespace hero_testing {

class HeroTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        RecordScreens();
        rt().preferences().SetInt("Tutorial1_Completed", 1);  // start in the menu: no run of its own
        engine::Random::Seed(7);  // every test draws the same numbers, whatever ran before
    }

    // Replaces the balance table before its first use (rows as JSON); see DefaultRows for the form.
    void UseBalance(const nlohmann::json& table) {
        rt().resources().RegisterJson("Characters/BalanceDatabase", table);
    }
    // A table with one row per class, every hero of a class getting these numbers.
    static nlohmann::json Rows(int baseDamage, int maxHP, float attackCooldown = 1, float attackRange = 1.5f,
                               float moveSpeed = 3) {
        nlohmann::json rows = nlohmann::json::array();
        for (const char* cls : {"Tank", "Melee", "Ranged", "Mage", "Healer", "Summoner"})
            rows.push_back({{"classType", cls},
                            {"baseDamage", baseDamage},
                            {"attackCooldown", attackCooldown},
                            {"moveSpeed", moveSpeed},
                            {"maxHP", maxHP},
                            {"attackRange", attackRange},
                            {"acquireRange", 18}});
        return {{"characterArchetypes", rows}, {"enemyArchetypes", nlohmann::json::array()}};
    }

    void Start() { LoadMainScene(); }

    // Keeps a hero where it stands (it still turns, targets and attacks).
    static void HoldStill(game::Character& hero) {
        game::HeroSettings settings = hero.settings();
        settings.canMove = false;
        hero.Configure(settings);
    }

    game::GameManager& gm() { return *game::GameManager::Existing(); }
    game::EnemyManager& em() { return *game::EnemyManager::Existing(); }
    game::CharacterManager& cm() { return *game::CharacterManager::Existing(); }
    game::RunUnlocks& unlocks() { return *game::RunUnlocks::Existing(); }

    // Hero data of a class using the class template; no abilities, summons or buffs.
    static game::CharacterData Data(game::ArenaClass cls, std::string name = "Probe") {
        game::CharacterData d;
        d.Name = std::move(name);
        d.myCharacterClass = cls;
        d.attackPower = 10;
        d.Health = 100;
        d.range = 1.5f;
        d.attackCooldown = 1;
        d.heroPrefab = game::HeroTemplateName(cls);
        return d;
    }

    game::Character& Spawn(const game::CharacterData& data, engine::Vec3 position) {
        game::CharacterBase* base = cm().SpawnCharacter(data, position);
        EXPECT_NE(base, nullptr);
        auto* hero = dynamic_cast<game::Character*>(base);
        EXPECT_NE(hero, nullptr);
        return *hero;
    }
    game::Character& Spawn(game::ArenaClass cls, engine::Vec3 position) { return Spawn(Data(cls), position); }

    // An enemy of a template, set up like a wave's, then placed at `position`. `frozen`: it neither
    // moves nor attacks (speed 0, no reach), so only the heroes act.
    game::Enemy& SpawnEnemy(std::string_view templateName, engine::Vec3 position, bool frozen = true) {
        engine::GameObject* object = scene().Instantiate(templateName, position, gm().Container.Get());
        EXPECT_NE(object, nullptr);
        auto* enemy = object->GetComponent<game::Enemy>();
        EXPECT_NE(enemy, nullptr);
        enemy->Initialize(1, 1, 1, 0);
        enemy->transform().SetPosition(position);
        enemy->LateUpdate();  // its place in the enemy grid follows the move at once
        if (frozen) {
            enemy->GetEnemyStats().moveSpeed = 0;
            enemy->GetEnemyStats().attackDistance = 0;
        }
        return *enemy;
    }

    // The messages of the floating texts alive now.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (auto* t : scene().FindObjectsOfType<game::FloatingTextZav>())
            if (t->text) out.push_back(t->text->text());
        return out;
    }
    int CountTexts(std::string_view message) {
        int n = 0;
        for (const std::string& s : Texts()) n += s == message ? 1 : 0;
        return n;
    }
    // Live objects whose name starts with `prefix` (effects are named after their template).
    int CountObjects(std::string_view prefix) {
        int n = 0;
        for (engine::GameObject* o : AllObjects())
            if (o->name.rfind(prefix, 0) == 0 && !o->destroyRequested()) ++n;
        return n;
    }
    std::vector<engine::GameObject*> AllObjects() {
        std::vector<engine::GameObject*> out;
        std::vector<engine::GameObject*> stack;
        if (engine::GameObject* c = gm().Container.Get()) stack.push_back(c);
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            out.push_back(o);
            for (engine::GameObject* child : o->children()) stack.push_back(child);
        }
        return out;
    }
    bool Listed(const game::Character& hero) {
        for (const auto& h : gm().CreatedCharacters)
            if (h.Get() == &hero) return true;
        return false;
    }
};

}  // namespace hero_testing
