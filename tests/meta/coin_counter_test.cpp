/*
 * Drives TextDataDisplayer, the label that writes player values into its text, through real
 * balance changes. A test earns or spends coins with PlayerData::Currency, the change is announced
 * on PlayerData::OnValueChanged, and subscribed counters refresh their text and refreshCount. The
 * expected numbers rest on the starting balance of 750. Counters subscribe while their object is
 * active, so several tests switch the object off and on to control when that happens. The last
 * part draws the coin badge offscreen and judges it by its pixel colours.
 */
#include "meta/coin_counter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/frame_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "meta/currency.h"
#include "meta/meta_content.h"
#include "meta_fixture.h"

namespace {

using game::CurrencyType;
using game::PlayerData;
using game::TextDataDisplayer;

class CoinCounterTest : public meta_testing::MetaTest {
protected:
    // Created on the first call and reused, so the objects of one test hang under a single canvas.
    engine::ui::Canvas& canvas() {
        if (!canvas_) canvas_ = &engine::ui::CreateCanvas(scene(), "Canvas");
        return *canvas_;
    }
    // A counter on its own UI object under the canvas, woken by one frame.
    TextDataDisplayer& MakeCounter(const std::string& name, bool active = true) {
        engine::GameObject& o = engine::ui::CreateUiObject(scene(), name, &canvas().gameObject());
        // Set before the component is added: a counter made with active false then starts on an
        // inactive object and has neither subscribed nor refreshed.
        o.SetActive(active);
        auto& counter = o.AddComponent<TextDataDisplayer>();
        Step();
        return counter;
    }
    // Ties the template name to its builder, which has to happen before a test instantiates
    // kCoinCounterTemplate.
    void RegisterBadge() {
        rt().catalog().RegisterTemplate(game::kCoinCounterTemplate, game::BuildCoinCounter);
    }
    static void Earn(int coins) { PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, coins); }

private:
    engine::ui::Canvas* canvas_ = nullptr;
};

TEST_F(CoinCounterTest, ItShowsTheBalanceAndFollowsEveryChangeOnce) {
    TextDataDisplayer& counter = MakeCounter("Coins");
    EXPECT_EQ(counter.text(), "750");
    EXPECT_TRUE(counter.subscribed());
    // Read after the first frame, so the refresh of being shown is left out and each Earn has to
    // add exactly one: 750 + 100 = 850, then 850 - 300 = 550.
    const int before = counter.refreshCount();

    Earn(100);
    EXPECT_EQ(counter.text(), "850");
    EXPECT_EQ(counter.refreshCount(), before + 1);
    Earn(-300);
    EXPECT_EQ(counter.text(), "550");
    EXPECT_EQ(counter.refreshCount(), before + 2);
}

TEST_F(CoinCounterTest, OnlyShownCountersFollowAndAShownAgainCounterCatchesUpAtOnce) {
    TextDataDisplayer& shown = MakeCounter("Shown");
    TextDataDisplayer& hidden = MakeCounter("Hidden", false);
    const int shownBefore = shown.refreshCount();
    EXPECT_FALSE(hidden.subscribed());
    EXPECT_EQ(hidden.refreshCount(), 0);

    Earn(100);
    EXPECT_EQ(shown.refreshCount(), shownBefore + 1);
    EXPECT_EQ(hidden.refreshCount(), 0);

    hidden.gameObject().SetActive(true);
    // No frame is stepped after the activation, so the catching up has to happen within SetActive
    // itself.
    EXPECT_EQ(hidden.text(), "850");
    shown.gameObject().SetActive(false);
    EXPECT_FALSE(shown.subscribed());
    Earn(1);
    EXPECT_EQ(hidden.text(), "851");
    // The hidden counter keeps the text it last showed, 850, while the balance is already 851.
    EXPECT_EQ(shown.text(), "850");
}

TEST_F(CoinCounterTest, ADestroyedCounterLeavesNoSubscriber) {
    // Compared with the count before the counter was made, not with zero, so that other
    // subscribers do not disturb the test.
    const std::size_t before = PlayerData::OnValueChanged.subscriberCount();
    TextDataDisplayer& counter = MakeCounter("Coins");
    EXPECT_EQ(PlayerData::OnValueChanged.subscriberCount(), before + 1);
    scene().Destroy(counter.gameObject());
    Step();
    EXPECT_EQ(PlayerData::OnValueChanged.subscriberCount(), before);
    Earn(5);  // nothing left to call
}

TEST_F(CoinCounterTest, AFormatPutsTheValuesInItsPlaceholders) {
    // Doubled braces stand for one literal brace: "{{{0}}}" reads as "{{", "{0}" and "}}" and
    // gives "{750}". A placeholder may also occur more than once.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"", "750"},
        {"{0}", "750"},
        {"<sprite=9>{0}", "<sprite=9>750"},
        {"{0} coins ({0})", "750 coins (750)"},
        {"{{{0}}}", "{750}"},
    };
    TextDataDisplayer& counter = MakeCounter("Coins");
    for (const auto& c : cases) {
        counter.formattingText = c.format;
        counter.Refresh();
        EXPECT_EQ(counter.text(), c.text) << c.format;
    }
}

TEST_F(CoinCounterTest, AFormatThatDoesNotFitIsReportedAndTheValueStillShows) {
    TextDataDisplayer& counter = MakeCounter("Coins");
    // One index beyond the single value, one brace left open and one format specifier, which is
    // not supported. Each falls back to the bare value, and the log capture is made anew per
    // format so that each must report its own error.
    for (const char* bad : {"{1}", "{0", "{0:N0}"}) {
        counter.formattingText = bad;
        engine::LogCapture log;
        counter.Refresh();
        EXPECT_TRUE(log.Contains("does not fit", engine::LogLevel::Error)) << bad;
        EXPECT_EQ(counter.text(), "750") << bad;
    }
}

TEST_F(CoinCounterTest, WithoutValuesTheTextIsNeverTouched) {
    engine::GameObject& o = engine::ui::CreateUiObject(scene(), "Label", &canvas().gameObject());
    // Switched off first so that the values can be cleared before the counter is shown; an active
    // counter would replace "SHOP" with the balance.
    o.SetActive(false);
    auto& counter = o.AddComponent<TextDataDisplayer>("SHOP");
    counter.values.clear();
    o.SetActive(true);
    Step();
    Earn(10);
    EXPECT_EQ(counter.text(), "SHOP");
    EXPECT_EQ(counter.refreshCount(), 0);
}

TEST_F(CoinCounterTest, AnUnknownValueShowsNothing) {
    // The number 3 has no matching value, so its text is empty. In a format its placeholder
    // vanishes while the text around it stays: "{0}|{1}|" becomes "750||".
    EXPECT_EQ(TextDataDisplayer::ValueText(static_cast<TextDataDisplayer::Values>(3)), "");
    TextDataDisplayer& counter = MakeCounter("Coins");
    counter.values = {TextDataDisplayer::Values::Coins, static_cast<TextDataDisplayer::Values>(3)};
    counter.formattingText = "{0}|{1}|";
    counter.Refresh();
    EXPECT_EQ(counter.text(), "750||");
}

TEST_F(CoinCounterTest, ACounterNotFollowingChangesRefreshesOnlyWhenShown) {
    engine::GameObject& o = engine::ui::CreateUiObject(scene(), "Static", &canvas().gameObject());
    o.SetActive(false);
    auto& counter = o.AddComponent<TextDataDisplayer>();
    // Has to be set while the object is inactive, since the counter decides on its subscription
    // when it is shown.
    counter.updateOnPlayerDataChanges = false;
    o.SetActive(true);
    Step();
    EXPECT_FALSE(counter.subscribed());
    Earn(50);
    EXPECT_EQ(counter.text(), "750");
    // Hiding and showing again is what brings in the 50 coins earned meanwhile: 750 becomes 800.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(counter.text(), "800");
}

// With the time scale at zero, scaled time stands still, so a label grown beyond 1.05 after three
// frames proves that the pop runs on unscaled time.
TEST_F(CoinCounterTest, TheLabelPopsWhenCoinsArriveEvenWhileTheGameIsFrozen) {
    TextDataDisplayer& counter = MakeCounter("Coins");
    engine::Transform& t = counter.gameObject().transform();
    time().SetTimeScale(0);  // a popup holds the game
    Earn(10);
    Step(3);
    EXPECT_GT(t.localScale.x, 1.05f);
    Step(30);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.0f);

    Earn(-10);  // spending does not pop
    Step(3);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.0f);

    // Hidden mid-pop, it comes back at its normal size.
    Earn(10);
    Step(3);
    counter.gameObject().SetActive(false);
    // Checked without another frame, so the scale has to be put back by the hiding itself.
    EXPECT_FLOAT_EQ(t.localScale.x, 1.0f);
}

TEST_F(CoinCounterTest, TheCoinCounterTemplateShowsTheBalanceOnTheAmount) {
    RegisterBadge();
    engine::GameObject* badge = scene().Instantiate(game::kCoinCounterTemplate, &canvas().gameObject());
    ASSERT_NE(badge, nullptr);
    Step();
    engine::GameObject* amount = badge->FindChild("Amount");
    ASSERT_NE(amount, nullptr);
    auto* counter = amount->GetComponent<TextDataDisplayer>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), "750");
    Earn(250);
    EXPECT_EQ(counter->text(), "1000");
}

// ---- what a player sees ----

// The badge drawn offscreen: the coin art and the gold number over the dark backing. Set
// GARRIVON_COIN_COUNTER_PNG to a path to keep the picture.
class CoinCounterRenderTest : public CoinCounterTest {
protected:
    void SetUp() override {
        CoinCounterTest::SetUp();
        // The driver settings have to be in the environment before Create starts SDL video; the
        // last argument overwrites values already set.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        auto r = engine::OffscreenRenderer::Create();
        if (!r) GTEST_SKIP() << "video cannot start here";
        // Kept as a plain pointer because the next line hands ownership to the runtime.
        renderer_ = r.get();
        rt().SetRenderer(std::move(r));
    }
    void TearDown() override {
        // Null when SetUp skipped the test; otherwise the renderer is taken off the runtime before
        // the base fixture is torn down.
        if (renderer_) rt().SetRenderer(nullptr);
        CoinCounterTest::TearDown();
    }
    engine::OffscreenRenderer* renderer_ = nullptr;
};

struct Rgba {
    int r, g, b, a;
};

Rgba PixelAt(const SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which can be more than four times the width. x and y must lie
    // inside the surface.
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;  // RGBA32
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(CoinCounterRenderTest, TheBadgeShowsGoldDigitsAndTheCoinOnItsBacking) {
    // A sky-blue menu behind it.
    engine::GameObject& sky = engine::ui::CreateUiObject(scene(), "Sky", &canvas().gameObject());
    auto* skyRect = sky.GetComponent<engine::ui::RectTransform>();
    // Anchors in opposite corners with a size delta of zero stretch the sky over the whole canvas.
    skyRect->SetAnchors({0, 0}, {1, 1});
    skyRect->SetSizeDelta({0, 0});
    sky.AddComponent<engine::ui::Image>().SetColor(engine::Color::FromHex(0x6FA8DC));
    RegisterBadge();
    engine::GameObject* badge = scene().Instantiate(game::kCoinCounterTemplate, &canvas().gameObject());
    ASSERT_NE(badge, nullptr);
    badge->transform().localScale = {2, 2, 1};
    // Brings the balance to exactly 12345, so five digits are drawn.
    Earn(12345 - 750);
    Step(2);

    engine::SurfacePtr frame = renderer_->ReadTarget();
    ASSERT_NE(frame, nullptr);
    if (const char* keep = std::getenv("GARRIVON_COIN_COUNTER_PNG")) renderer_->SavePng(keep);

    // The badge sits in the middle: count gold (number, coin), dark (backing) and sky pixels there.
    const int cx = frame->w / 2, cy = frame->h / 2;
    // Scaled twice: 660 x 220 of the 1080 x 1920 canvas.
    const int halfW = frame->w * 330 / 1080, halfH = frame->h * 110 / 1920;
    int gold = 0, dark = 0;
    // Samples every second pixel, two pixels inside the edge. On a 1080 x 1920 frame the half
    // sizes are 330 and 110, which gives 328 x 108 samples.
    for (int y = cy - halfH + 2; y < cy + halfH - 2; y += 2) {
        for (int x = cx - halfW + 2; x < cx + halfW - 2; x += 2) {
            const Rgba p = PixelAt(frame.get(), x, y);
            // The sky has red 111 and blue 220, so it counts neither as gold nor as dark.
            if (p.r > 200 && p.g > 150 && p.b < 120) ++gold;
            if (p.r < 70 && p.g < 70 && p.b < 90) ++dark;
        }
    }
    EXPECT_GT(gold, 200);
    EXPECT_GT(dark, 200);
    // Outside the badge only the sky shows.
    const Rgba outside = PixelAt(frame.get(), cx, cy - 3 * halfH);
    // Three half heights above the centre is well clear of the badge, which ends after one.
    EXPECT_NEAR(outside.r, 0x6F, 3);
    EXPECT_NEAR(outside.b, 0xDC, 3);
}

}  // namespace
