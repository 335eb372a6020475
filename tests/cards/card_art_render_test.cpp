// The card art drawn offscreen: every icon the card library names (the sides' icons, the any-hero
// icon, the upgrade path icons) must resolve to art; a missing one logs a warning and draws
// magenta. Set GARRIVON_CARDS_OUT to a folder to keep the pictures ("card_icons.png",
// "upgrade_paths.png") for a look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_library.h"
#include "cards/upgrade_icons.h"
#include "engine/core/log.h"
#include "engine/render/render_fixture.h"

using namespace engine;
using namespace game;

namespace {

// Lays the library's icons out as sprites in front of a camera, draws one frame offscreen and
// searches the log for sprite warnings. The pictures themselves are not compared with anything;
// they are only kept when asked for.
class CardArtTest : public render_testing::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The base set-up may skip the test, and then GoogleTest does not run the body either, so
        // there is no need to load the library.
        if (IsSkipped()) return;
        library = CardLibrary::Instance();
    }
    void Keep(const char* file) { KeepIfAsked("GARRIVON_CARDS_OUT", file); }
    std::shared_ptr<CardLibrary> library;
};

TEST_F(CardArtTest, EveryCardDrawsBothSideIcons) {
    ASSERT_NE(library, nullptr);
    MakeCamera(Color::FromHex(0x2a2f45), 8);
    std::vector<CardDataPtr> cards;
    // The devil cards must stay last, because their position in the joined list decides the tile
    // colour below. Upgrade cards are left to the next test.
    for (const auto* pool :
         {&library->startingCards, &library->midCards, &library->lateCards, &library->devilCards})
        cards.insert(cards.end(), pool->begin(), pool->end());
    // The camera shows 16 units of height and 9 of width: six cards a row.
    const int columns = 6;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Six columns run from -3.65 to 3.65. Integer division gives the row: card 7 lands in row
        // 1, column 1, at x = -2.19 and y = 5.9.
        const float x = -3.65f + 1.46f * static_cast<float>(i % columns);
        const float y = 7.2f - 1.3f * static_cast<float>(i / columns);
        // True for the last devilCards.size() entries; with 50 cards of which 12 are devil cards,
        // it starts at index 38.
        const bool devil = i >= cards.size() - library->devilCards.size();
        Sprite("tile.png", {x, y, 0}, {1.36f, 1.1f}, 0,
               devil ? Color::FromHex(0x5b1a2e) : Color::FromHex(0xf4e3c1));
        // The two icons reach 0.62 to each side of the centre, which fits the tile's half width of
        // 0.68.
        Sprite(cards[i]->iconLeft, {x - 0.32f, y, 0}, {0.6f, 0.6f}, 1);
        Sprite(cards[i]->iconRight, {x + 0.32f, y, 0}, {0.6f, 0.6f}, 1);
    }
    Sprite(library->RandomCharacterIcon, {3.5f, -7, 0}, {1, 1}, 1);
    // Opened right before the frame, so only messages written while drawing are counted.
    LogCapture log;
    ASSERT_NE(Frame(), nullptr);
    Keep("card_icons.png");
    EXPECT_FALSE(log.Contains("Sprite", LogLevel::Warning)) << "a card names art that does not exist";
}

TEST_F(CardArtTest, EveryUpgradePathDrawsItsClassAndSpecials) {
    ASSERT_NE(library, nullptr);
    // Half a height of 5 holds the six rows, which run from y = 4 down to y = -4.
    MakeCamera(Color::FromHex(0xf4e3c1), 5);
    const ArenaClass classes[] = {ArenaClass::Tank, ArenaClass::Melee,  ArenaClass::Ranged,
                                  ArenaClass::Mage, ArenaClass::Healer, ArenaClass::Summoner};
    int row = 0;
    for (ArenaClass c : classes) {
        const float y = 4 - 1.6f * static_cast<float>(row++);
        const UnlockIconsAndText* node = FindClassIcon(library->myUpgradeIcons, c);
        ASSERT_NE(node, nullptr);
        Sprite("tile.png", {-2.1f, y, 0}, {1.2f, 1.2f}, 0, Color::FromHex(0x3b4a6b));
        Sprite(node->theSprite, {-2.1f, y, 0}, {1.0f, 1.0f}, 1);
        // Column 0 is the class icon, so the specials start at 1; a path of three fills x = -0.7,
        // 0.7 and 2.1.
        int col = 1;
        for (const CardDataPtr& card : library->UpgradePath(c)) {
            const UnlockIconsAndText* icon = FindUnlockIcon(library->myUpgradeIcons, card->UpgradeSpecial());
            ASSERT_NE(icon, nullptr);
            const float x = -2.1f + 1.4f * static_cast<float>(col++);
            Sprite("tile.png", {x, y, 0}, {1.2f, 1.2f}, 0, Color::FromHex(0xe0b84c));
            Sprite(icon->theSprite, {x, y, 0}, {1.0f, 1.0f}, 1);
        }
    }
    LogCapture log;
    ASSERT_NE(Frame(), nullptr);
    Keep("upgrade_paths.png");
    EXPECT_FALSE(log.Contains("Sprite", LogLevel::Warning))
        << "an upgrade icon names art that does not exist";
}

}  // namespace
