// The armory drawn offscreen: a team of four with one hero on the bench, and the presentation of a
// drawn hero. Set GARRIVON_SCENE_OUT to a folder to keep the pictures ("armory.png",
// "armory_bench.png", "armory_pull.png").
#include <gtest/gtest.h>

#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "screens/armory/armory_menu_ui.h"
#include "support/game_scene_render_test.h"
#include "ui/canvas_controller.h"

using namespace game;
using render_testing::Rgba;

namespace {

// Builds the real game scene, gives it a known team and bench, opens the armory and checks the
// result by reading single pixels of a drawn frame. SetUp does all the roster work, so each test
// starts with the menu already open and only scrolls or pulls before it captures. Points are
// worked out from the live rectangles and flipped from y up to y down before sampling, while the
// colours are compared loosely, so small drawing differences do not fail a test.
class ArmoryRenderTest : public render_testing::GameSceneRenderTest {
protected:
    void SetUp() override {
        GameSceneRenderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this body must leave
        // too before it touches a scene that may not be there.
        if (IsSkipped()) return;
        Step(2);  // the roster is loaded when the scene starts
        PlayerData::Tutorials::ShouldBuyHero.Set(false);
        GameData& data = *GameData::Existing();
        PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, 2600);
        HeroRoster::DrawNextHero(data);
        HeroRoster::DrawNextHero(data);
        // Find's result is dereferenced at once, so Wren and Wizard must be in the roster by now;
        // the two draws therefore come first. Wren is the one hero put aside, which is why the
        // bench test expects exactly one big portrait.
        HeroRoster::Unequip(data, *HeroRoster::Find(data, "Wren"));
        HeroRoster::Find(data, "Wizard")->level = 3;
        CanvasController::Open(CanvasPanels::ArmoryMenu);
        Step(10, 0.1);
    }
    ArmoryMenuUI& menu() { return *CanvasController::GetPanel<ArmoryMenuUI>(); }

    // Each channel may be off by up to 23 steps: a wanted 0.5 becomes 127, so 104 to 150 passes.
    // Alpha is not compared.
    static bool Near(Rgba c, engine::Color want) {
        auto close = [](int a, float b) { return std::abs(a - static_cast<int>(b * 255)) < 24; };
        return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
    }
};

TEST_F(ArmoryRenderTest, TheTeamTheBenchAndTheDrawButtonAreOnScreen) {
    engine::SurfacePtr frame = Frame();
    Keep("armory.png");
    ASSERT_TRUE(frame);
    // Each part's centre, in canvas units (y up), shows its own colour.
    auto centreOf = [](const engine::GameObject& o) {
        const engine::Vec2 c = o.GetComponent<engine::ui::RectTransform>()->GetWorldRect().center();
        return engine::Vec2{c.x, engine::ui::Canvas::kReferenceSize.y - c.y};
    };
    UI_HeroPortrait_Smal& first = *menu().smal.at(0);
    ASSERT_TRUE(first.HoldsHero());
    // The offset is added after the flip, so the point lies 80 left of the centre and 60 below it.
    const engine::Vec2 firstCorner =
        centreOf(first.art.backgroundImage->gameObject()) + engine::Vec2{-80, 60};
    EXPECT_TRUE(Near(Pixel(frame.get(), firstCorner), first.art.backgroundImage->color()))
        << "the first portrait wears its room's colour";
    const engine::Vec2 button = centreOf(*menu().pullButton->gameObject().FindChild("Shine"));
    const Rgba face = Pixel(frame.get(), button + engine::Vec2{-200, 40});
    EXPECT_GT(face.g, face.r) << "the affordable draw button is green";
}

TEST_F(ArmoryRenderTest, TheBenchShowsTheHeroPutAsideWithItsEquipButton) {
    menu().myScrollRect->SetVerticalNormalizedPosition(0);
    Step(3, 0.1);
    engine::SurfacePtr frame = Frame();
    Keep("armory_bench.png");
    ASSERT_TRUE(frame);
    // The assert ends the test here, before big[0] could index an empty list.
    ASSERT_EQ(menu().big.size(), 1u);
    UI_HeroPortrait_Big& wren = *menu().big[0];
    const engine::Vec2 c =
        wren.EquipButton->GetComponent<engine::ui::RectTransform>()->GetWorldRect().center();
    // The same y flip as in the team test, done inline: the sample lies 90 left of the button's
    // centre and 20 below it.
    const Rgba face = Pixel(frame.get(), {c.x - 90, engine::ui::Canvas::kReferenceSize.y - c.y + 20});
    EXPECT_GT(face.g, face.r) << "the equip button shows, green, on the bench";
}

TEST_F(ArmoryRenderTest, ADrawnHeroIsPresentedOverTheScreen) {
    PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, 5000);
    menu().ClickPullCard();
    Step(8, 0.1);
    engine::SurfacePtr frame = Frame();
    Keep("armory_pull.png");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(menu().PullShown());
    // The card's cream frame at its left edge.
    const Rgba edge = Pixel(frame.get(), {540 - 222, 960 - 60});
    EXPECT_GT(edge.r, 200);
    EXPECT_GT(edge.g, 200);
}

}  // namespace
