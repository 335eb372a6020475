// The white hit flash: it lasts its duration of game time, overlapping flashes extend it and only
// the last one restores the renderer's own look, renderers flash independently, and nothing breaks
// when a renderer goes mid-flash.
#include "feedback/simple_flash.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "support/runtime_fixture.h"

using engine::SpriteRenderer;
using game::SimpleFlash;

namespace {

// Two renderers under one unit share a single SimpleFlash, which must keep the saved look and the
// remaining time of each apart.
class SimpleFlashTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        engine::GameObject& unit = scene().CreateObject("Unit");
        flash = &unit.AddComponent<SimpleFlash>();
        body = &scene().CreateObject("Body", &unit).AddComponent<SpriteRenderer>("enemy_orc");
        weapon = &scene().CreateObject("Weapon", &unit).AddComponent<SpriteRenderer>("enemy_axe");
        Step();
    }
    SimpleFlash* flash = nullptr;
    SpriteRenderer* body = nullptr;
    SpriteRenderer* weapon = nullptr;
};

TEST_F(SimpleFlashTest, AFlashWhitensForItsDurationThenRestoresTheRenderersOwnLook) {
    // Neither value is what a reset would give, so putting back the saved look can be told from
    // clearing the flash to 0.
    body->SetFlash(0.3f);  // the renderer's own look, not the default
    body->material().blend = engine::BlendMode::Additive;
    flash->Flash(0.125f, body);
    EXPECT_EQ(body->flash(), 1);
    EXPECT_EQ(body->material().blend, flash->flashMaterial.blend);
    // At 0.1 s the flash of 0.125 s is still on; 0.05 s later, at 0.15 s, it is over.
    StepSeconds(0.1);
    EXPECT_TRUE(flash->IsFlashing(body));
    StepSeconds(0.05);
    EXPECT_FALSE(flash->IsFlashing(body));
    EXPECT_FLOAT_EQ(body->flash(), 0.3f);
    EXPECT_EQ(body->material().blend, engine::BlendMode::Additive);
    EXPECT_FALSE(flash->enabled()) << "idle: no per-frame work";
}

TEST_F(SimpleFlashTest, OverlappingFlashesLastUntilTheLatestEnds) {
    flash->Flash(0.125f, body);
    StepSeconds(0.1);
    // The body is white at this moment. If this call saved the current look as the original, the
    // body would stay white for good, which the check for 0 below rules out.
    flash->Flash(0.125f, body);  // restarts the swap
    StepSeconds(0.1);            // 0.2 s after the first: the first alone would have ended
    EXPECT_EQ(body->flash(), 1);
    StepSeconds(0.05);
    EXPECT_EQ(body->flash(), 0) << "the latest flash restored the original";
    EXPECT_EQ(flash->flashingCount(), 0);
}

TEST_F(SimpleFlashTest, RenderersFlashIndependently) {
    // The body ends at 0.3 s. At 0.35 s the weapon is 0.15 s into its own 0.3 s and still white;
    // at 0.55 s it has ended too.
    flash->Flash(0.3f, body);
    StepSeconds(0.2);
    flash->Flash(0.3f, weapon);
    StepSeconds(0.15);
    EXPECT_EQ(body->flash(), 0);
    EXPECT_EQ(weapon->flash(), 1);
    StepSeconds(0.2);
    EXPECT_EQ(weapon->flash(), 0);
}

TEST_F(SimpleFlashTest, FrozenGameTimeHoldsTheFlashAndBadCallsAreIgnored) {
    time().SetTimeScale(0);
    flash->Flash(0.125f, body);
    StepSeconds(1);
    EXPECT_EQ(body->flash(), 1) << "game time stands still";
    time().SetTimeScale(1);
    StepSeconds(0.2);
    EXPECT_EQ(body->flash(), 0);

    flash->Flash(0.125f, nullptr);
    flash->Flash(0, weapon);
    flash->Flash(-1, weapon);
    // NaN compares false with every number, so a test for durations of zero or less does not catch
    // it by itself.
    flash->Flash(std::nanf(""), weapon);
    EXPECT_EQ(flash->flashingCount(), 0);
    EXPECT_EQ(weapon->flash(), 0);
}

TEST_F(SimpleFlashTest, ARendererDestroyedMidFlashIsForgottenAndADisabledUnitIsRestored) {
    flash->Flash(0.5f, body);
    flash->Flash(0.5f, weapon);
    // The weapon goes while its flash is pending. The count of 0 shows that its entry was dropped,
    // and the body's 0 that the other flash still ended normally.
    scene().Destroy(weapon->gameObject());
    StepSeconds(0.6);
    EXPECT_EQ(flash->flashingCount(), 0);
    EXPECT_EQ(body->flash(), 0);

    flash->Flash(0.5f, body);
    // No step follows, so the look has to be restored during the deactivation itself and not by a
    // later frame.
    flash->gameObject().SetActive(false);
    EXPECT_EQ(body->flash(), 0) << "a flash never sticks on a unit that goes away";
}

}  // namespace
