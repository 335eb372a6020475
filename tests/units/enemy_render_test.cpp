// Every enemy kind drawn offscreen in a line-up, walking, one of them flashing from a hit: each
// sprite they use must resolve to art (a missing one logs a warning and draws magenta), and a boss
// must stand taller than a grunt. Set GARRIVON_ENEMY_OUT to a folder to keep "enemies.png".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/render_fixture.h"
#include "engine/render/sprite_renderer.h"
#include "units/enemy.h"
#include "units/enemy_templates.h"

using namespace engine;
using namespace game;

namespace {

class EnemyLineupTest : public render_testing::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        RegisterEnemyTemplates(rt().catalog());
        RegisterCombatEffectTemplates(rt().catalog());
    }
    Enemy& Spawn(const char* name, Vec3 at) {
        GameObject* o = scene().Instantiate(name, at);
        Enemy* e = o->GetComponent<Enemy>();
        e->Initialize(1, 1, 1, 0);
        o->transform().SetPosition(at);  // no height jitter in the picture
        return *e;
    }
};

TEST_F(EnemyLineupTest, EveryKindDrawsWithItsOwnArtAndSize) {
    Random::Seed(3);
    MakeCamera(Color::FromHex(0x8fbf6a), 6);
    LogCapture log;
    const char* row1[] = {"Orc", "Ranged", "Mage", "Ghost", "Kamikaze"};
    const char* row2[] = {"Minion", "Bat", "Miniboss"};
    std::vector<Enemy*> all;
    for (int i = 0; i < 5; ++i)
        all.push_back(&Spawn(row1[i], {-2.6f + 1.3f * static_cast<float>(i), 3.8f, 0}));
    const float x2[] = {-2.4f, -0.8f, 1.4f};
    for (int i = 0; i < 3; ++i) all.push_back(&Spawn(row2[i], {x2[i], 0.8f, 0}));
    all.push_back(&Spawn("Boss", {0, -3.4f, 0}));
    // The archer faces left, the rest right; the orc takes a hit.
    all[1]->FaceTarget(all[1]->transform().position() - Vec3{5, 0, 0});
    for (int i = 0; i < 12; ++i) Step();
    all[0]->TakeDamage(nullptr, 5, std::nullopt, DamageTypeEnum::FIRE);
    Step();
    SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_ENEMY_OUT"))
        renderer().SavePng(std::string(out) + "/enemies.png");
    EXPECT_FALSE(log.Contains("sprite", LogLevel::Warning)) << "every enemy sprite resolves to art";
    // The boss's body stands far taller than the orc's.
    auto bodyHeight = [](const Enemy& e) {
        for (const auto& r : e.presentation().spriteRenderers())
            if (r && r->gameObject().name == "Body") {
                const auto c = r->WorldCorners();
                return c[2].y - c[1].y;
            }
        return 0.0f;
    };
    EXPECT_GT(bodyHeight(*all[8]), 2 * bodyHeight(*all[0]));

    // Half of them fall: the death poses and the fade.
    for (std::size_t i = 0; i < all.size(); i += 2)
        all[i]->TakeDamage(nullptr, 100000, std::nullopt, DamageTypeEnum::FIRE);
    for (int i = 0; i < 50; ++i) Step();
    SurfacePtr dying = Frame();
    ASSERT_NE(dying, nullptr);
    if (const char* out = std::getenv("GARRIVON_ENEMY_OUT"))
        renderer().SavePng(std::string(out) + "/enemies_dying.png");
    EXPECT_LT(all[0]->presentation().spriteRenderers().front()->color().a, 1) << "fading";
}

}  // namespace
