// Whole fights, headless: authored heroes placed by the test against enemies spawned as the wave
// runner spawns them, run until one side is gone. A team beats a small band and gains experience;
// a lone hero against a horde falls, and the run ends in defeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_fixture.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "run/game_data.h"
#include "run/player_xp_system.h"
#include "units/projectile.h"
#include "units/projectile_templates.h"

using namespace game;
using engine::Vec3;

namespace {

class HeroBattleTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        engine::Random::Seed(20240611);
        Start();
    }

    Character& Authored(const char* name, Vec3 position) {
        const CharacterData* data =
            GameData::Existing() ? GameData::Existing()->GetCharacterData(name) : nullptr;
        EXPECT_NE(data, nullptr) << name;
        return Spawn(*data, position);
    }

    // Enemies coming in from both sides, set up as a wave's.
    std::vector<Enemy*> Band(const char* templ, int count, float spread = 1.2f) {
        std::vector<Enemy*> out;
        for (int i = 0; i < count; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const Vec3 at{side * (9 + spread * static_cast<float>(i / 2)), 24.5f + static_cast<float>(i % 3),
                          0};
            out.push_back(&SpawnEnemy(templ, at, false));
        }
        return out;
    }

    int LivingHeroes() {
        int n = 0;
        for (const auto& h : gm().CreatedCharacters) n += h && !h->IsDead ? 1 : 0;
        return n;
    }
};

TEST_F(HeroBattleTest, ATeamBeatsASmallBandAndGainsExperience) {
    std::vector<Character*> team{&Authored("Sir Bramble", {-1, 26, 0}), &Authored("Kuro", {1, 26, 0}),
                                 &Authored("Wren", {-1.5f, 28, 0}), &Authored("Doc Mallow", {1.5f, 29, 0})};
    PlayerXPSystem* pool = PlayerXPSystem::Existing();
    ASSERT_NE(pool, nullptr);
    const int poolBefore = pool->currentXP + 1000 * pool->currentLevel;
    std::vector<Enemy*> band = Band("Orc", 4);

    ASSERT_TRUE(StepUntil([&] { return em().allEnemies.empty(); }, 90))
        << em().allEnemies.size() << " enemies left";
    for (Enemy* e : band) (void)e;  // every one has left the list: dead
    EXPECT_GT(LivingHeroes(), 0);
    EXPECT_EQ(CountScreen("popup:GameOver"), 0);
    EXPECT_FALSE(gm().isPaused);

    int heroXP = 0;
    int swings = 0;
    for (Character* hero : team) {
        heroXP += hero->currentXP() + 100 * (hero->currentLevel() - 1);
        swings += hero->movement().swingCount();
    }
    EXPECT_GE(heroXP, 4 * Enemy::kKillXP);  // every kill paid the hero that made it
    EXPECT_GT(swings, 4);
    EXPECT_GT(pool->currentXP + 1000 * pool->currentLevel, poolBefore);
}

TEST_F(HeroBattleTest, ALoneHeroAgainstAHordeFallsAndTheRunIsLost) {
    Character& hero = Authored("Wren", {0, 26, 0});
    Band("Orc", 24, 0.8f);
    ASSERT_TRUE(StepUntil([&] { return CountScreen("popup:GameOver") > 0; }, 90));
    EXPECT_TRUE(hero.IsDead);
    EXPECT_FALSE(hero.gameObject().activeSelf());
    EXPECT_EQ(LivingHeroes(), 0);
    EXPECT_TRUE(gm().isPaused);
    EXPECT_FALSE(em().allEnemies.empty());
    EXPECT_GT(hero.movement().swingCount(), 0);  // it fought back

    // The paused run stands still.
    Enemy* any = dynamic_cast<Enemy*>(em().allEnemies.front().Get());
    ASSERT_NE(any, nullptr);
    const Vec3 at = any->transform().position();
    StepSeconds(1);
    EXPECT_EQ(any->transform().position(), at);
    EXPECT_EQ(CountScreen("popup:GameOver"), 1);
}

// Heroes, summons and enemies standing in one crowd make no physics contacts with one another (none
// would be heard, and a big crowd would spend its frame on them), yet shots fired through the
// crowd still find the side they are meant for.
TEST_F(HeroBattleTest, UnitsInOneCrowdMakeNoContactsYetShotsThroughItLand) {
    Character& hero = Authored("Sir Bramble", {0, 26, 0});
    Character& ally = Authored("Kuro", {0.3f, 26.2f, 0});
    for (Character* h : {&hero, &ally}) {
        h->MaxHP = h->CurrentHP = 1e6f;
        h->SetEnabled(false);  // they stand and watch: only the shots below deal damage
    }
    std::vector<Enemy*> crowd;
    for (int i = 0; i < 8; ++i) {
        crowd.push_back(&SpawnEnemy("Orc", {-1.5f + 0.4f * static_cast<float>(i), 26.3f, 0}));
        crowd.back()->GetEnemyStats().maxHP = crowd.back()->GetEnemyStats().currentHP = 1000000;
    }
    StepSeconds(0.1f);
    EXPECT_EQ(rt().physics().triggerPairCount(), 0);

    // An enemy shot from the left flies through the enemies into the heroes.
    auto shoot = [&](float fromX, float toX, bool byEnemy) {
        engine::GameObject* o = scene().Instantiate(kArrowTemplate, {fromX, 26.8f, 0}, gm().Container.Get());
        Projectile* p = o ? o->GetComponent<Projectile>() : nullptr;
        EXPECT_NE(p, nullptr);
        if (!p) return;
        p->Init(nullptr, {toX, 26.8f, 0}, 5, Projectile::ProjectileBehaviourEnum::Normal, 0);
        p->firedByEnemy = byEnemy;
    };
    const float heroesBefore = hero.CurrentHP + ally.CurrentHP;
    shoot(-6, 6, true);
    StepSeconds(1);
    EXPECT_LT(hero.CurrentHP + ally.CurrentHP, heroesBefore) << "the enemy shot reached a hero";
    // A hero shot from the right flies through the heroes into the enemies.
    int enemyHP = 0;
    for (Enemy* e : crowd) enemyHP += e->stats().currentHP;
    const float heroesAfter = hero.CurrentHP + ally.CurrentHP;
    shoot(6, -6, false);
    StepSeconds(1);
    int enemyHPAfter = 0;
    for (Enemy* e : crowd) enemyHPAfter += e->stats().currentHP;
    EXPECT_LT(enemyHPAfter, enemyHP) << "the hero shot reached an enemy";
    EXPECT_EQ(hero.CurrentHP + ally.CurrentHP, heroesAfter) << "and passed the heroes by";
}

}  // namespace
