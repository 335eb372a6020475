// The enemy grid's separation push must be the plain rule over the run's list, to the last bit,
// whatever happens to the crowd between two frames: enemies that walk across cells, join, die,
// join in a wave, or one thrown far off.
#include "units/enemy_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/prefs/preferences.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "units/enemy.h"

using namespace game;
using engine::Vec3;

namespace {

class EnemyGridTest : public run_testing::RunTest {
public:
    using RunTest::Step;
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
        gm = GameManager::Existing();
        em = EnemyManager::Existing();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(em, nullptr);
    }

    Enemy& Spawn(Vec3 at) {
        engine::GameObject* o = scene().Instantiate("Minion", at, gm->Container.Get());
        EXPECT_NE(o, nullptr);
        Enemy* e = o->GetComponent<Enemy>();
        e->Initialize(1, 1, 1, 0);  // joins the grid where set-up leaves it
        crowd.push_back(e);
        return *e;
    }
    Vec3 Around() { return {engine::Random::Range(-6.0f, 6.0f), engine::Random::Range(20.0f, 30.0f), 0}; }

    // The rule as written: every other living listed enemy within the radius, in list order.
    Vec3 Plain(const Enemy& self) const {
        Vec3 sum;
        const Vec3 p = self.transform().position();
        for (const auto& h : em->allEnemies) {
            const auto* other = dynamic_cast<const Enemy*>(h.Get());
            if (!other || other == &self || other->isDead) continue;
            const Vec3 o = other->transform().position();
            const float d = Vec3::Distance(p, o);
            if (d > 0.01f && d < Enemy::kSeparationRadius)
                sum +=
                    (p - o).Normalized() * ((1 - d / Enemy::kSeparationRadius) * Enemy::kSeparationStrength);
        }
        return sum;
    }
    // Asks every living enemy for its push and compares; returns how many were pushed at all.
    int ExpectPlain(const std::string& what) {
        int pushed = 0;
        for (const Enemy* e : crowd) {
            if (e->isDead) continue;
            const Vec3 plain = Plain(*e);
            EXPECT_EQ(e->GetSeparationOffset(), plain) << what;
            pushed += plain.SqrLength() > 0 ? 1 : 0;
        }
        return pushed;
    }

    GameManager* gm = nullptr;
    EnemyManager* em = nullptr;
    std::vector<Enemy*> crowd;
};

TEST_F(EnemyGridTest, SeparationIsThePlainRuleWhateverHappensBetweenFrames) {
    struct Case {
        const char* what;
        std::function<void(EnemyGridTest&)> happen;  // after every enemy has been asked once
    };
    const Case cases[] = {
        {"nothing", [](EnemyGridTest&) {}},
        {"they walk a few steps of their own, across cells",
         [](EnemyGridTest& t) {
             for (int i = 0; i < 90; ++i)
                 for (Enemy* e : t.crowd) e->Update();
         }},
        {"one joins",
         [](EnemyGridTest& t) {
             t.Spawn(t.crowd[7]->transform().position() + Vec3{0.3f, 0.2f, 0});
         }},
        {"a wave joins",
         [](EnemyGridTest& t) {
             for (int i = 0; i < 100; ++i) t.Spawn(t.Around());
         }},
        {"some die",
         [](EnemyGridTest& t) {
             for (int i = 0; i < 40; i += 3)
                 t.crowd[i]->TakeDamage(nullptr, 1000, std::nullopt, DamageTypeEnum::FIRE);
         }},
        {"one is thrown far off, and the next frame begins",
         [](EnemyGridTest& t) {
             t.crowd[5]->transform().SetPosition({1e6f, -1e6f, 0});
             t.Step();
         }},
    };
    for (const Case& c : cases) {
        LoadMainScene();
        gm = GameManager::Existing();
        em = EnemyManager::Existing();
        crowd.clear();
        engine::Random::Seed(7);
        for (int i = 0; i < 200; ++i) Spawn(Around());
        Step(2);
        EXPECT_GT(ExpectPlain(c.what), 100) << c.what << ": a crowd that pushes";
        c.happen(*this);
        ExpectPlain(c.what);
    }
}

}  // namespace
