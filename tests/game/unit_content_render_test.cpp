// The authored heroes and rooms drawn as card sheets offscreen: every sprite they name must resolve
// to art (a missing one logs a warning and draws magenta). Set GARRIVON_ROSTER_OUT to a folder to
// keep the pictures ("heroes.png", "rooms.png") for a look.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/render_fixture.h"
#include "engine/resources/resources.h"
#include "game/unit_content.h"

using namespace engine;
using namespace game;
using render_testing::PixelAt;
using render_testing::Rgba;

namespace {

class RosterSheetTest : public render_testing::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        content = LoadUnitContent(rt().resources());
    }


    // A card at `c`: face, big picture, the two type icons along the bottom, extras along the top.
    void Card(Vec3 c, Color face, const std::string& picture, const std::string& typeIcon,
              const std::string& damageIcon, const std::vector<std::string>& extras) {
        Sprite("tile.png", c, {2.6f, 3.4f}, 0, {0.12f, 0.1f, 0.16f, 1});
        Sprite("tile.png", c, {2.4f, 3.2f}, 1, face);
        Sprite(picture, c + Vec3{0, 0.25f, 0}, {2.0f, 2.0f}, 2);
        Sprite(typeIcon, c + Vec3{-0.6f, -1.25f, 0}, {0.6f, 0.6f}, 3);
        Sprite(damageIcon, c + Vec3{0.6f, -1.25f, 0}, {0.6f, 0.6f}, 3);
        for (std::size_t i = 0; i < extras.size(); ++i)
            Sprite(extras[i], c + Vec3{-0.85f + 0.6f * static_cast<float>(i), 1.35f, 0}, {0.5f, 0.5f}, 4);
    }

    void Keep(const char* file) { KeepIfAsked("GARRIVON_ROSTER_OUT", file); }

    UnitContent content;
};

TEST_F(RosterSheetTest, EveryHeroCardDrawsWithItsOwnArt) {
    ASSERT_GE(content.allCharacters.size(), 12u);
    MakeCamera(Color::FromHex(0xf4e3c1), 8);
    for (std::size_t i = 0; i < content.allCharacters.size() && i < 12; ++i) {
        const CharacterData& h = *content.allCharacters[i];
        const Vec3 at{-2.9f + 2.9f * static_cast<float>(i % 3), 5.7f - 3.8f * static_cast<float>(i / 3), 0};
        std::vector<std::string> extras(h.level3Sprites.begin() + (h.level3Sprites.empty() ? 0 : 1),
                                        h.level3Sprites.end());
        Card(at, h.BackgroundColor, h.characterSprite, h.cardTypeIcon, h.damageTypeIcon, extras);
    }
    LogCapture log;
    SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("heroes.png");
    EXPECT_FALSE(log.Contains("Sprite", LogLevel::Warning)) << "a hero names art that does not exist";
    // The first card's face shows its colour between the portrait and the icons. The camera shows
    // 16 units of height centred on the origin.
    const CharacterData& first = *content.allCharacters[0];
    const float unitsPerPixel = 16.0f / static_cast<float>(frame->h);
    const Vec2 probe{-2.9f, 4.45f};
    const Rgba face = PixelAt(frame.get(), static_cast<int>(frame->w / 2 + probe.x / unitsPerPixel),
                              static_cast<int>(frame->h / 2 - probe.y / unitsPerPixel));
    auto channel = [](float c) { return RoundToInt(c * 255); };
    const Rgba expected{channel(first.BackgroundColor.r), channel(first.BackgroundColor.g),
                        channel(first.BackgroundColor.b), 255};
    EXPECT_TRUE(render_testing::Near(face, expected, 6)) << face << " expected " << expected;
}

TEST_F(RosterSheetTest, EveryRoomCardDrawsWithItsOwnArt) {
    ASSERT_GE(content.allRooms.size(), 5u);
    MakeCamera(Color::FromHex(0x2a2f45), 8);
    for (std::size_t i = 0; i < content.allRooms.size() && i < 12; ++i) {
        const RoomData& r = *content.allRooms[i];
        const Vec3 at{-2.9f + 2.9f * static_cast<float>(i % 3), 5.7f - 3.8f * static_cast<float>(i / 3), 0};
        Card(at, Color::FromHex(0xe9d8b4), r.roomSprite, r.cardTypeIcon, r.damageTypeIcon, {});
    }
    LogCapture log;
    ASSERT_NE(Frame(), nullptr);
    Keep("rooms.png");
    EXPECT_FALSE(log.Contains("Sprite", LogLevel::Warning)) << "a room names art that does not exist";
}

}  // namespace
