/*
 * Covers loading the CurrencyIcons asset and looking up a currency's icon, sprite name and glyph
 * markup. The first test reads the shipped asset; the others register their own JSON under the
 * same name before calling Instance. Loading also fills the shared TextSprites table, through
 * which text finds its glyphs.
 */
#include "meta/currency_icons.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "support/runtime_fixture.h"

namespace {

using game::CurrencyIcons;
using game::CurrencyType;

class CurrencyIconsTest : public testing_support::RuntimeTest {
protected:
    // The glyph table is static and outlives a test, so without the reset an entry such as glyph
    // 21 would reach the next one.
    void TearDown() override { engine::ui::TextSprites::Reset(); }
};

TEST_F(CurrencyIconsTest, TheShippedAssetGivesTheCoinGlyphNineAndItsArt) {
    std::shared_ptr<CurrencyIcons> icons = CurrencyIcons::Instance();
    ASSERT_NE(icons, nullptr);
    const game::CurrencyIcon* coin = icons->GetIcon(CurrencyType::Coins);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->spriteIdx, 9);
    EXPECT_EQ(icons->GetSprite(CurrencyType::Coins), "coin");
    EXPECT_EQ(icons->GetGlyphMarkup(CurrencyType::Coins), "<sprite=9>");
    EXPECT_FALSE(icons->energyIcon.empty());
    EXPECT_FALSE(icons->rewardBGCurrency.empty());
    EXPECT_FALSE(icons->rewardBGUnlockablePerk.empty());
    EXPECT_FALSE(icons->rewardBGOther.empty());
}

TEST_F(CurrencyIconsTest, LoadingHandsTheGlyphsToTheTextSpriteTable) {
    rt().resources().RegisterJson(
        "CurrencyIcons",
        {{"currencyIcons", {{{"currencyType", 0}, {"spriteIdx", 21}, {"sprite", "gold_pile"}}}}});
    ASSERT_NE(CurrencyIcons::Instance(), nullptr);
    EXPECT_EQ(engine::ui::TextSprites::Name(21), "gold_pile");
    EXPECT_EQ(CurrencyIcons::Instance()->GetGlyphMarkup(CurrencyType::Coins), "<sprite=21>");
}

TEST_F(CurrencyIconsTest, WithoutACoinEntryTheGlyphIsStillNine) {
    rt().resources().RegisterJson("CurrencyIcons", nlohmann::json::object());
    ASSERT_NE(CurrencyIcons::Instance(), nullptr);
    // GetIcon answers null for a missing entry, so callers have to check it, whereas the markup
    // falls back to glyph 9 and the sprite name to an empty string.
    EXPECT_EQ(CurrencyIcons::Instance()->GetIcon(CurrencyType::Coins), nullptr);
    EXPECT_EQ(CurrencyIcons::Instance()->GetGlyphMarkup(CurrencyType::Coins), "<sprite=9>");
    EXPECT_EQ(CurrencyIcons::Instance()->GetSprite(CurrencyType::Coins), "");
}

TEST_F(CurrencyIconsTest, AMalformedAssetIsReportedAndYieldsNothing) {
    // In turn: a number in place of the list, an index given as text, a currency type that is not
    // known, and a number as a sprite name. One wrong field rejects the whole asset.
    const nlohmann::json bad[] = {
        {{"currencyIcons", 3}},
        {{"currencyIcons", {{{"spriteIdx", "nine"}}}}},
        {{"currencyIcons", {{{"currencyType", 7}}}}},
        {{"energyIcon", 12}},
    };
    for (const nlohmann::json& j : bad) {
        rt().resources().RegisterJson("CurrencyIcons", j);
        engine::LogCapture log;
        EXPECT_EQ(CurrencyIcons::Instance(), nullptr) << j.dump();
        EXPECT_TRUE(log.Contains("CurrencyIcons", engine::LogLevel::Error)) << j.dump();
    }
}

}  // namespace
