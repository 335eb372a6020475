// Every projectile and impact effect drawn offscreen over the battlefield colours: each sprite they
// use must resolve to art (a missing one logs a warning and draws magenta), flying projectiles must
// point where they fly, and the explosions must light up their spot. Set GARRIVON_PROJECTILE_OUT to
// a folder to keep "projectiles.png".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_fixture.h"
#include "engine/render/sprite_renderer.h"
#include "units/enemy.h"
#include "units/enemy_templates.h"
#include "units/projectile.h"
#include "units/projectile_templates.h"

using namespace engine;
using namespace game;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

class ProjectileSheetTest : public render_testing::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        rt().physics().SetGravity({0, -9.81f});
        RegisterProjectileTemplates(rt().catalog());
        RegisterEnemyTemplates(rt().catalog());
        RegisterCombatEffectTemplates(rt().catalog());
    }
    Projectile& Fly(const char* name, Vec3 at, Vec3 toward) {
        GameObject* o = scene().Instantiate(name, at);
        Projectile* p = o->GetComponent<Projectile>();
        p->Init(nullptr, at + toward * 100, 1, Projectile::ProjectileBehaviourEnum::Normal, 0);
        p->speed = 1.5f;  // slow enough to stay in the picture, fast enough to leave a trail
        return *p;
    }
};

TEST_F(ProjectileSheetTest, ProjectilesAndImpactsDrawWithTheirOwnArt) {
    Random::Seed(7);
    MakeCamera(Color::FromHex(0x7fb35a), 5);
    LogCapture log;
    // Top: an orc with an arrow stuck in it, and the two arrows in flight.
    GameObject* orcObject = scene().Instantiate("Orc", {-1.2f, 3.2f, 0});
    Enemy& orc = *orcObject->GetComponent<Enemy>();
    orc.Initialize(1, 1, 1, 0);
    orc.transform().SetPosition({-1.2f, 3.2f, 0});
    orc.GetEnemyStats().moveSpeed = 0;
    Projectile& stuck = Fly(kArrowTemplate, {-1.9f, 3.3f, 0}, {1, 0, 0});
    Projectile& arrow = Fly(kArrowTemplate, {0.3f, 2.2f, 0}, {1, 0, 0});
    Fly(kEnemyArrowProjectile, {1.0f, 3.6f, 0}, Vec3{1, 1, 0}.Normalized());
    // Middle: fireball, meteor and dark orb, flying left.
    Fly(kFireballTemplate, {-1.0f, 1.2f, 0}, {-1, 0, 0});
    Fly(kMeteorTemplate, {1.6f, 0.2f, 0}, {-1, -0.3f, 0});
    Fly(kEnemyOrbProjectile, {2.4f, 1.6f, 0}, {-1, 0, 0});
    for (int i = 0; i < 30; ++i) Step();
    // Bottom: the impacts, caught a moment after they went off.
    const char* impacts[] = {kFxArrowHit, kFxFireballHit, kFxFireballExplosion, kFxMeteorExplosion,
                             kFxDarkBurst};
    const Vec3 at[] = {
        {-2.2f, -1.4f, 0}, {-0.6f, -1.4f, 0}, {1.2f, -1.6f, 0}, {0.9f, -3.6f, 0}, {-1.6f, -3.6f, 0}};
    for (int i = 0; i < 5; ++i) scene().Instantiate(impacts[i], at[i]);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(stuck.stuck()) << "the arrow flew into the orc";
    SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_PROJECTILE_OUT"))
        renderer().SavePng(std::string(out) + "/projectiles.png");
    EXPECT_FALSE(log.Contains("sprite", LogLevel::Warning)) << "every projectile sprite resolves to art";

    // A straight shot keeps facing its target; its sprite is not magenta.
    EXPECT_NEAR(arrow.transform().rotation(), 0, 1e-3f);
    auto toPixel = [&](Vec3 world) {
        // Camera at the origin, 5 units above and below.
        const float unit = static_cast<float>(frame->h) / 10;
        return std::pair<int, int>{static_cast<int>(frame->w / 2 + world.x * unit),
                                   static_cast<int>(frame->h / 2 - world.y * unit)};
    };
    const auto [ax, ay] = toPixel(arrow.transform().position());
    const Rgba arrowPixel = PixelAt(frame.get(), ax, ay);
    EXPECT_FALSE(arrowPixel.r > 200 && arrowPixel.g < 60 && arrowPixel.b > 200) << arrowPixel;
    // The big explosion is bright and warm where it went off, against the green ground.
    const auto [ex, ey] = toPixel(at[2]);
    const Rgba boom = PixelAt(frame.get(), ex, ey);
    EXPECT_GT(boom.r, 200) << boom;
    EXPECT_GT(boom.r, boom.b + 60) << boom;
}

}  // namespace
