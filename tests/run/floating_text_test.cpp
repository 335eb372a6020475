/*
 * Checks the texts that float over a unit, both the small ones from ShowOverlayText and the
 * banners from ShowOverlayText2: where they start, how they move, scale, tilt and fade, when they
 * vanish, and how bad or surplus requests are answered. A test shows a text, advances the game
 * with Step at sixty frames a second, and compares the state with values worked out from the
 * easing curves. Texts destroy themselves, so objects that must be looked at after a step are kept
 * as handles. Two further fixtures look at the manager in the main scene and at the rendered
 * pixels.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "game/game.h"
#include "run/floating_text_zav.h"
#include "run/game_manager.h"
#include "run/text_overlay_manager.h"
#include "support/runtime_fixture.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vec3;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// The manager and a unit to show texts over, in a scene built from the real templates.
class FloatingTextTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // Sizes and tilts are drawn at random; a fixed seed gives each run of the tests the same
        // draws.
        engine::Random::Seed(1234);
        // The manager looks its template up by name and shows nothing when it is not found, so the
        // templates must be registered before the first text.
        RegisterFloatingTextTemplates(rt().catalog());
        manager_ = &scene().CreateObject("TextOverlayManager").AddComponent<TextOverlayManager>();
        unit_ = &scene().CreateObject("unit");
        // The unit is a root object, so this is also its world position. The expected heights
        // build on y = 5: small texts start at 6, banners at 8.
        unit_->transform().localPosition = {2, 5, 0};
    }

    TextOverlayManager& manager() { return *manager_; }
    const engine::Transform* unit() { return &unit_->transform(); }
    // Shows a small text of font size 7 over the unit. The null check is an EXPECT because an
    // ASSERT returns void and will not compile in a function that returns a reference. The
    // returned reference is good only while the text lives, so take a handle before stepping past
    // its duration.
    FloatingTextZav& Small(std::string_view message = "12", float duration = 1, bool rotate = false,
                           bool crit = false) {
        FloatingTextZav* t = manager().ShowOverlayText(unit(), message, kRed, duration, 7, rotate, crit);
        EXPECT_NE(t, nullptr);
        return *t;
    }
    static engine::ui::Text& TextOf(FloatingTextZav& t) { return *t.text; }
    // The handle turns false once the object is destroyed, which lets a test ask whether a text
    // has gone without touching a dead object.
    static Handle<GameObject> ObjectOf(FloatingTextZav& t) { return &t.gameObject(); }

    TextOverlayManager* manager_ = nullptr;
    GameObject* unit_ = nullptr;
};

TEST_F(FloatingTextTest, ASmallTextRisesOneUnitWhileFadingAndIsGoneAfterItsDuration) {
    FloatingTextZav& text = Small();
    Handle<GameObject> object = ObjectOf(text);
    EXPECT_EQ(object->transform().position(), (Vec3{2, 6, 0}));  // 1 unit above the unit
    EXPECT_EQ(TextOf(text).text(), "12");
    EXPECT_EQ(object->parent(), nullptr);  // no GameManager in this scene: at the root

    Step(30);  // half way: ease-out-quad has covered three quarters of the rise, the fade half
    // Ease-out-quad gives 1 - (1 - 0.5)² = 0.75 of the one-unit rise, hence 6 + 0.75. The fade is
    // linear, so alpha is 1 - 0.5.
    EXPECT_NEAR(object->transform().position().y, 6.75f, 0.01f);
    EXPECT_NEAR(TextOf(text).color().a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(TextOf(text).color().r, 1);  // the fade keeps the colour

    // Frame 59 of 60 is the last one on which the text must still exist. The rise then lacks only
    // (1/60)² of a unit, well within the tolerance.
    Step(29);
    ASSERT_TRUE(object);
    EXPECT_NEAR(object->transform().position().y, 7, 0.01f);
    EXPECT_NEAR(object->transform().position().x, 2, 1e-5f);
    // Two frames rather than one leave room for rounding in the summed frame times.
    Step(2);
    EXPECT_FALSE(object) << "a 1 s text is destroyed after 1 s";
}

// A banner lives through two phases: 48 frames of growing in place, then a rise and fade that last
// the requested duration. With a duration of 1 that makes 108 frames, and the steps below stop at
// 48, 78, 107 and 109.
TEST_F(FloatingTextTest, ABannerGrowsThenRisesTwoUnitsAndIsGoneAfterDurationPlusPointEight) {
    FloatingTextZav* banner = manager().ShowOverlayText2(unit(), "LVL UP <sprite=13>", kGreen, 1, 6);
    ASSERT_NE(banner, nullptr);
    Handle<GameObject> object = ObjectOf(*banner);
    Handle<engine::ui::Text> text = banner->text;
    EXPECT_EQ(object->transform().position(), (Vec3{2, 8, 0}));  // 3 units above the unit
    // The banner starts at scale zero, so it is invisible on the frame it is created and the
    // growth accounts for its whole size.
    EXPECT_EQ(object->transform().localScale, (Vec3{0, 0, 0}));

    Step(48);  // 0.8 s: grown, not yet moving
    EXPECT_NEAR(object->transform().localScale.x, 1.25f, 1e-3f);
    EXPECT_NEAR(object->transform().position().y, 8, 1e-3f);
    EXPECT_NEAR(text->color().a, 1, 1e-3f);

    Step(30);  // half of the rise: 3/4 of the way up (ease-out-quad), alpha 1 - 1/4 (ease-in-quad)
    // Halfway through the rise, 8 + 2 × 0.75 = 9.5. Alpha follows the opposite curve, 1 - 0.5² =
    // 0.75, so the banner stays readable for longer than with a linear fade.
    EXPECT_NEAR(object->transform().position().y, 9.5f, 0.02f);
    EXPECT_NEAR(text->color().a, 0.75f, 0.02f);

    Step(29);
    ASSERT_TRUE(object);
    EXPECT_NEAR(object->transform().position().y, 10, 0.01f);
    Step(2);
    EXPECT_FALSE(object) << "a banner of duration 1 is destroyed after 1.8 s";
}

// Two animations write to the same colour: the pulse moves red, green and blue, the fade moves
// alpha. If the pulse wrote a whole colour it would reset alpha, and the check at two seconds
// would see 1 instead of 0.84.
TEST_F(FloatingTextTest, ABannerPulsesToYellowWhileItsFadeAloneDecidesTheAlpha) {
    FloatingTextZav* banner = manager().ShowOverlayText2(unit(), "CHAIN CREATED!", kGreen, 3, 12);
    ASSERT_NE(banner, nullptr);
    Handle<engine::ui::Text> text = banner->text;
    Step(120);  // 2 s: the pulse has reached yellow; the fade, started at 0.8 s, is 0.4 of the way
    ASSERT_TRUE(text);
    const Color c = text->color();
    EXPECT_NEAR(c.r, FloatingTextZav::kBannerYellow.r, 0.01f);
    EXPECT_NEAR(c.g, FloatingTextZav::kBannerYellow.g, 0.01f);
    EXPECT_NEAR(c.b, FloatingTextZav::kBannerYellow.b, 0.01f);
    // The fade has run for 2 - 0.8 = 1.2 s of its 3 s, which is 0.4, and ease-in-quad squares
    // that: 1 - 0.16 = 0.84.
    EXPECT_NEAR(c.a, 1 - 0.4f * 0.4f, 0.02f);
    // At 3.5 s the banner is still alive, as its life is 3 + 0.8 = 3.8 s. Green has no red in it,
    // so a falling red channel shows the pulse returning.
    Step(90);  // 3.5 s: on its way back to green
    ASSERT_TRUE(text);
    EXPECT_LT(text->color().r, 0.5f);
}

// The bounds between which the final scale of a text must lie, for critical and for normal texts.
struct PopCase {
    bool isCrit;
    float lo, hi;
};

TEST_F(FloatingTextTest, CriticalTextsPopBiggerThanNormalOnes) {
    const PopCase cases[] = {{true, 1.3f, 1.6f}, {false, 0.9f, 1.1f}};
    for (const PopCase& c : cases) {
        SCOPED_TRACE(c.isCrit ? "critical" : "normal");
        std::vector<Handle<GameObject>> texts;
        // Many texts are needed to judge a random range: one could land anywhere inside it and
        // would say nothing about the spread.
        for (int i = 0; i < 40; ++i) texts.push_back(ObjectOf(Small("7", 1, true, c.isCrit)));
        Step(15);  // the 0.2 s pop is over
        // Both start outside the two ranges, so the first text replaces them.
        float least = 10, most = 0;
        for (const Handle<GameObject>& t : texts) {
            ASSERT_TRUE(t);
            const Vec3 s = t->transform().localScale;
            // The small slack absorbs float rounding when a draw lands on the edge of its range.
            EXPECT_GE(s.x, c.lo - 1e-5f);
            EXPECT_LE(s.x, c.hi + 1e-5f);
            EXPECT_FLOAT_EQ(s.y, s.x);
            least = std::min(least, s.x);
            most = std::max(most, s.x);
        }
        // The spread must exceed half the range: 0.15 for critical texts, 0.1 for normal ones. A
        // constant scale inside the bounds would pass the checks above but fail here.
        EXPECT_GT(most - least, (c.hi - c.lo) * 0.5f) << "the size is drawn, not fixed";
        // With the 15 frames before, 75 have passed, more than the 60 a text lives. The first
        // forty are gone and do not count against the limit on small texts in the next case.
        Step(60);
    }
}

TEST_F(FloatingTextTest, TextsTiltOnlyWhenAskedAndNeverBeyondTenDegrees) {
    std::vector<Handle<GameObject>> straight, tilted;
    for (int i = 0; i < 30; ++i) {
        // Straight and tilted texts are made in turn, so a tilt that leaked from one text to the
        // next would show up in the straight group.
        straight.push_back(ObjectOf(Small("3", 1, false)));
        tilted.push_back(ObjectOf(Small("3", 1, true)));
    }
    // Twenty frames are past the pop and far short of the one-second life, so the handles can be
    // followed without a check.
    Step(20);
    float widest = 0;
    for (const Handle<GameObject>& t : straight) EXPECT_EQ(t->transform().rotation(), 0);
    for (const Handle<GameObject>& t : tilted) {
        const float r = t->transform().rotation();
        EXPECT_LE(std::fabs(r), 10 + 1e-4f);
        widest = std::max(widest, std::fabs(r));
    }
    // The upper bound alone would also hold if nothing tilted. Among thirty draws at least one has
    // to pass five degrees.
    EXPECT_GT(widest, 5);
}

// Texts must run on scaled game time. The small text lives 60 frames and the banner 108, and both
// are stopped at frame 30, when the small one is mid-rise and the banner still growing, so any
// progress would change the values compared.
TEST_F(FloatingTextTest, TextsFreezeWhileTheTimeScaleIsZero) {
    Handle<GameObject> small = ObjectOf(Small());
    FloatingTextZav* bannerText = manager().ShowOverlayText2(unit(), "LVL UP", kGreen, 1, 6);
    ASSERT_NE(bannerText, nullptr);
    Handle<GameObject> banner = ObjectOf(*bannerText);
    Step(30);
    const Vec3 smallAt = small->transform().position(), bannerScale = banner->transform().localScale;
    const float smallAlpha = small->GetComponentInChildren<engine::ui::Text>()->color().a;

    time().SetTimeScale(0);
    // Ten seconds is longer than either text lives: on an unscaled clock both would be destroyed
    // here.
    Step(600);
    ASSERT_TRUE(small);
    ASSERT_TRUE(banner);
    // Compared exactly, without tolerance, because nothing at all may advance while the scale is
    // zero.
    EXPECT_EQ(small->transform().position(), smallAt);
    EXPECT_EQ(small->GetComponentInChildren<engine::ui::Text>()->color().a, smallAlpha);
    EXPECT_EQ(banner->transform().localScale, bannerScale);

    time().SetTimeScale(1);
    // Only unfrozen frames count: 30 + 32 = 62 ends the small text, while the banner still needs
    // 46 more, which the next 48 supply.
    Step(32);
    EXPECT_FALSE(small);
    EXPECT_TRUE(banner);
    Step(48);
    EXPECT_FALSE(banner);
}

TEST_F(FloatingTextTest, FontSizesAreWorldSizesWithAnOutlineThatGrowsWithThem) {
    engine::ui::Text& normal = TextOf(Small("5"));
    FloatingTextZav* big = manager().ShowOverlayText2(unit(), "CHAIN CREATED!", kRed, 2.75f, 12);
    ASSERT_NE(big, nullptr);
    engine::ui::Text& banner = TextOf(*big);
    // Font sizes are canvas pixels of a canvas scaled to kCanvasPixelsPerUnit per world unit.
    EXPECT_FLOAT_EQ(normal.fontSize, 7 * FloatingTextZav::kWorldUnitsPerFontSize * 100);
    EXPECT_FLOAT_EQ(banner.fontSize, 12 * FloatingTextZav::kWorldUnitsPerFontSize * 100);
    EXPECT_GT(normal.outlineWidth, 0);
    // Outline and font size are compared as a ratio: a fixed outline width would look thin on a
    // size 12 banner and heavy on a size 7 number.
    EXPECT_FLOAT_EQ(banner.outlineWidth / banner.fontSize, normal.outlineWidth / normal.fontSize);
    // Drawn in the world by the camera that sees the unit, above the units' sorting layers.
    auto* canvas = normal.gameObject().GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isWorldSpace());
    EXPECT_EQ(canvas->sortingLayer, engine::SortingLayer::MoreUI);
    // The canvas takes over the layer of the unit it is shown for, so a camera that draws the unit
    // draws its text too.
    EXPECT_EQ(normal.gameObject().layer, unit_->layer);
    // Banners sort above small texts, so a number passing in front cannot hide one.
    EXPECT_GT(banner.gameObject().GetComponent<engine::ui::Canvas>()->sortingOrder, canvas->sortingOrder);
}

TEST_F(FloatingTextTest, TextsGoUnderTheRunsContainer) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);  // the manager opens the menu, no run starts
    auto& gameManager = scene().CreateObject("GameManager").AddComponent<GameManager>();
    GameObject& container = scene().CreateObject("Container");
    // The parent is chosen when a text is shown, so the container has to be set before Small is
    // called.
    gameManager.Container = &container;
    FloatingTextZav& text = Small();
    EXPECT_EQ(text.gameObject().parent(), &container);
    // Becoming a child must not move the text: its world position is the same as without a
    // container.
    EXPECT_EQ(text.transform().position(), (Vec3{2, 6, 0}));
}

// Covers four kinds of bad request. A missing target or template yields null and leaves no object
// behind; a bad font size or duration still yields a text, with a logged warning and a usable
// value in its place.
TEST_F(FloatingTextTest, BadRequestsAreLoggedAndShowNothingOrAFallback) {
    engine::LogCapture log;
    // Counted before the failing calls, so that a half-built text left in the scene would be
    // noticed.
    const std::size_t objects = scene().objectCount();
    EXPECT_EQ(manager().ShowOverlayText(nullptr, "9", kRed, 1, 7, false, false), nullptr);
    EXPECT_EQ(manager().ShowOverlayText2(nullptr, "9", kRed, 1, 7), nullptr);
    EXPECT_TRUE(log.Contains("no target", engine::LogLevel::Warning));

    manager().floatingTextTemplate = "NoSuchTemplate";
    EXPECT_EQ(manager().ShowOverlayText(unit(), "9", kRed, 1, 7, false, false), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchTemplate", engine::LogLevel::Error));
    EXPECT_EQ(scene().objectCount(), objects);
    manager().floatingTextTemplate = kFloatingTextTemplate;

    // Emptied so that the checks below can match only lines logged from here on.
    log.Clear();
    FloatingTextZav* odd = manager().ShowOverlayText(unit(), "9", kRed, 1, -3, false, false);
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(log.Contains("font size", engine::LogLevel::Warning));
    EXPECT_GT(odd->text->fontSize, 0);

    // NaN fails every ordered comparison, so a plain test for a negative duration would let it
    // through and the text might never end. It is treated as an instant text, gone after one
    // frame.
    Handle<GameObject> instant =
        ObjectOf(*manager().ShowOverlayText(unit(), "9", kRed, NAN, 7, false, false));
    EXPECT_TRUE(log.Contains("duration", engine::LogLevel::Warning));
    Step();
    EXPECT_FALSE(instant);
}

// Small texts share a fixed number of slots. The first one is given half the life of the others,
// so that exactly one slot comes free while the rest are still showing.
TEST_F(FloatingTextTest, OnlySoManySmallTextsFloatAtOnceAndAGoneOneMakesRoom) {
    std::vector<Handle<GameObject>> shown;
    for (std::size_t i = 0; i < TextOverlayManager::kMaxSmallTexts; ++i)
        shown.push_back(ObjectOf(Small("12", i == 0 ? 0.5f : 1)));
    const std::size_t objects = scene().objectCount();
    // The refused text is a critical one, so being critical does not get a text past the limit.
    EXPECT_EQ(manager().ShowOverlayText(unit(), "7", kRed, 1, 7, false, true), nullptr);
    EXPECT_EQ(scene().objectCount(), objects) << "a text past the limit costs no object";
    EXPECT_NE(manager().ShowOverlayText2(unit(), "LVL UP", kGreen, 1, 6), nullptr) << "banners always show";

    Step(35);  // the short-lived first text has gone
    ASSERT_FALSE(shown.front());
    // One slot is free, so this text shows and the one after it is refused again.
    FloatingTextZav* next = manager().ShowOverlayText(unit(), "8", kRed, 1, 7, false, false);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(TextOf(*next).text(), "8");
    EXPECT_EQ(manager().ShowOverlayText(unit(), "9", kRed, 1, 7, false, false), nullptr);

    // At frame 100 the last small texts are gone, but the banner lives until frame 108. The full
    // volley fits all the same, so banners take up no slots.
    Step(65);  // all gone: a fresh volley shows in full
    for (std::size_t i = 0; i < TextOverlayManager::kMaxSmallTexts; ++i) Small();
}

// Sets up no manager of its own: the test passes only if the main scene brings one.
class FloatingTextInGameTest : public testing_support::RuntimeTest {};

TEST_F(FloatingTextInGameTest, TheMainSceneHasAManagerThatPutsTextsInTheContainer) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);  // straight to the menu
    RegisterContent(rt());
    StartScene(rt(), kMainSceneName);
    Step(2);
    TextOverlayManager* manager = TextOverlayManager::Instance();
    ASSERT_NE(manager, nullptr);
    GameManager* gameManager = GameManager::Instance();
    ASSERT_NE(gameManager, nullptr);
    ASSERT_TRUE(gameManager->Container);
    // The container itself serves as the target; any transform will do, it need not be a unit.
    FloatingTextZav* text =
        manager->ShowOverlayText(&gameManager->Container->transform(), "5", kRed, 1, 7, true, false);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->gameObject().parent(), gameManager->Container.Get());
}

// What a player sees: damage numbers, a critical hit, a miss, a heal and two banners over the
// battlefield, drawn by the battle camera.
class FloatingTextRenderTest : public render_testing::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // here before the scene is used.
        if (IsSkipped()) return;
        if (!engine::ui::FontLibrary::Get("", 32)) GTEST_SKIP() << "no font on this system";
        engine::Random::Seed(99);
        RegisterFloatingTextTemplates(rt().catalog());
        manager_ = &scene().CreateObject("TextOverlayManager").AddComponent<TextOverlayManager>();
    }
    // Puts a new unit at the given place. The scene owns it, so the address of the returned
    // transform stays good after the call and can be handed to the manager.
    const engine::Transform& UnitAt(Vec3 p) {
        GameObject& o = scene().CreateObject("unit");
        o.transform().localPosition = p;
        return o.transform();
    }
    TextOverlayManager* manager_ = nullptr;
};

TEST_F(FloatingTextRenderTest, NumbersAndBannersReadOverTheBattlefield) {
    engine::Camera& cam = MakeCamera(Color::FromHex(0x7fc45a), 10);  // grass green, the battle framing
    const Color yellow = FloatingTextZav::kBannerYellow;
    manager_->ShowOverlayText2(&UnitAt({0, -8, 0}), "LVL UP <sprite=13>", yellow, 1.35f, 6);
    manager_->ShowOverlayText2(&UnitAt({0, 4.5f, 0}), "CHAIN CREATED!", kRed, 2.75f, 12);
    // The banners get a 33-frame head start so that one picture can show them almost fully grown,
    // at 47 frames of 48, together with small texts that are only 14 frames old.
    Step(33);
    manager_->ShowOverlayText(&UnitAt({-3, 3, 0}), "12", kRed, 1, 7, true, false);
    manager_->ShowOverlayText(&UnitAt({2.5f, 3, 0}), "31!", yellow, 1.25f, 8, true, true);
    manager_->ShowOverlayText(&UnitAt({-2.5f, -2, 0}), "MISS", kRed, 1, 7, true, false);
    manager_->ShowOverlayText(&UnitAt({2.5f, -2, 0}), "+8", kGreen, 1, 6, false, false);
    Step(14);  // banners grown (0.8 s), small texts popped and a quarter of the way up (0.25 s)
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(renderer().SavePng((dir() / "floating_texts.png").string()));
    // Optional: when the variable is set, the same picture is also written to the path it names.
    if (const char* out = std::getenv("GARRIVON_FLOATING_TEXT_OUT")) renderer().SavePng(out);

    // Around the heal number: its green (at alpha 0.75, over its own outline), the dark outline, and
    // the grass untouched far from every text.
    const engine::Vec2 heal = cam.WorldToScreen({2.5f, -1 + (1 - 0.75f * 0.75f), 0});
    bool sawGreen = false, sawOutline = false;
    // A window is searched rather than a single pixel, since the exact place of a glyph's strokes
    // depends on the font.
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -60; dx <= 60; ++dx) {
            render_testing::Rgba p = render_testing::PixelAt(frame.get(), static_cast<int>(heal.x) + dx,
                                                             static_cast<int>(heal.y) + dy);
            // Grass cannot pass for either colour: its red is 127, above the limit of 40, and its
            // channels add up to 413, above the limit of 200.
            sawGreen = sawGreen || (p.g > 180 && p.r < 40 && p.b < 40);
            sawOutline = sawOutline || (p.r + p.g + p.b < 200);
        }
    EXPECT_TRUE(sawGreen);
    EXPECT_TRUE(sawOutline);
    EXPECT_TRUE(render_testing::Near(render_testing::PixelAt(frame.get(), 20, 20), {0x7f, 0xc4, 0x5a, 255}));
}

}  // namespace
