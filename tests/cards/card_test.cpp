// The room and hero card: its provisional draw, its two faces and its pick-up glide.
#include <gtest/gtest.h>

#include <cmath>

#include "card_select_support.h"
#include "engine/core/scene.h"
#include "engine/haptics/haptics.h"
#include "tower/room.h"

using namespace game;
using namespace card_select_testing;
using engine::PointerAction;
using engine::Vec2;

namespace {

// Tests either build lone cards with NewCard, with no offer open, or call Deal and drive the dealt
// cards with pointer events. Both run on the tower and game data that CardSelectTest sets up.
class CardTest : public CardSelectTest {
protected:
    // Callers read the drawn data without a Step in between, so the card must have made its
    // provisional draw by the time Instantiate returns. Each call adds another card to the scene.
    Card& NewCard() {
        engine::GameObject* o = scene().Instantiate("RoomHeroCard");
        return *o->GetComponent<Card>();
    }
    Vec2 Anchored(const Card& card) { return card.rectTransform->anchoredPosition(); }
};

TEST_F(CardTest, SetupRandomDealsRoomsOnATowerWithoutAFreeRoom) {
    // The draw is random, so it is repeated: one hero among the sixteen fails the test.
    for (int i = 0; i < 16; ++i) {
        Card& card = NewCard();
        EXPECT_TRUE(card.IsRoom()) << i;
        ASSERT_NE(card.roomData, nullptr);
        EXPECT_EQ(card.icon->sprite(), card.roomData->roomSprite);
    }
    // A free room lets the draw turn into heroes, three times in four.
    ASSERT_NE(BuildRoom(RoomType::Magic, 2, 4), nullptr);
    // At three in four, 40 draws give about 30 heroes. The lower bound leaves room for chance, and
    // the upper one demands at least one room card.
    int heroes = 0;
    for (int i = 0; i < 40; ++i) heroes += NewCard().IsCharacter() ? 1 : 0;
    EXPECT_GT(heroes, 20);
    EXPECT_LT(heroes, 40);
}

TEST_F(CardTest, ARandomCardIsNeitherRoomNorHero) {
    Card& card = NewCard();
    // Only the type changes here; the data from the draw is not cleared, so the predicates have to
    // go by cardType.
    card.cardType = CardType::Random;
    EXPECT_FALSE(card.IsRoom());
    EXPECT_FALSE(card.IsCharacter());
    EXPECT_FALSE(card.CanBePlaced());
}

TEST_F(CardTest, TheBackHidesTheFaceAndTheFrontRestoresWhatSetupChose) {
    Card& card = NewCard();
    const CharacterDataPtr wizard = [] {
        for (const auto& h : GameData::Existing()->allCharacters)
            if (h->Name == "Wizard") return h;
        return CharacterDataPtr{};
    }();
    ASSERT_NE(wizard, nullptr);
    card.Setup(wizard, {});
    const std::string face = GameData::Existing()->GetCardBackground(wizard->myRoom);
    // Two empty strings would make the comparison below pass without proving anything.
    ASSERT_FALSE(face.empty());
    EXPECT_EQ(card.faceStyle(), face);
    EXPECT_EQ(card.Title->text(), "Wizard");

    card.ShowBack();
    EXPECT_EQ(card.faceStyle(), card.cardBack);
    EXPECT_FALSE(card.icon->gameObject().activeSelf());
    EXPECT_FALSE(card.Title->gameObject().activeSelf());
    // A set-up while the back shows is what the front reveals.
    card.Setup(RoomOf(RoomType::Bunker), {});
    // Setup replaces the remembered face from Wizard to Bunker but must not turn the card over by
    // itself.
    EXPECT_EQ(card.faceStyle(), card.cardBack);
    card.ShowFront();
    EXPECT_EQ(card.faceStyle(), RoomOf(RoomType::Bunker)->CardBackground);
    EXPECT_TRUE(card.icon->gameObject().activeSelf());
    EXPECT_TRUE(card.Title->gameObject().activeSelf());
}

TEST_F(CardTest, EveryRoomAndHeroNameFitsOnTheFace) {
    Card& card = NewCard();
    auto expectFits = [&](const std::string& name) {
        // Only the width is compared, with half a unit allowed for rounding.
        for (engine::ui::Text* text : {card.Title.Get(), card.Description.Get()}) {
            const Vec2 box = text->rectTransform().rect().size();
            EXPECT_LE(text->layout().size.x, box.x + 0.5f) << name << ": " << text->text();
        }
    };
    for (const auto& room : GameData::Existing()->allRooms) {
        card.Setup(room, {});
        expectFits(room->Name);
    }
    for (const auto& hero : GameData::Existing()->allCharacters) {
        card.Setup(hero, {});
        expectFits(hero->Name);
    }
}

TEST_F(CardTest, APickedUpCardGlidesToTheFingerOverAFifthOfASecond) {
    Deal(CardType::Room);
    Card* card = Cards().at(1);
    // Pressed at the card's centre: once held, that point sits under the finger.
    const Vec2 from = ToScreen(card->rectTransform->GetWorldRect().center());
    // Read before the press, so that every shift below is measured from the card's resting place.
    const Vec2 start = Anchored(*card);
    const Vec2 to = from + Vec2{0, -600};  // 600 canvas units up
    rt().input().InjectPointer(PointerAction::Down, from);
    Step();
    rt().input().InjectPointer(PointerAction::Move, to);
    Step();
    ASSERT_TRUE(card->dragging());
    EXPECT_EQ(rt().haptics().lastPlayed(), engine::HapticPreset::LightImpact);
    // Five steps are half of the 0.2 s glide, so about half of the 600 units is expected. The
    // margin of 60 is what an even glide covers in one step.
    Step(5);  // 0.1 s of glide
    const float travelled = (Anchored(*card) - start).y;
    EXPECT_NEAR(travelled, 300, 60);
    // A move during the glide does not jump the card to the finger.
    rt().input().InjectPointer(PointerAction::Move, to + Vec2{200, 0});
    Step();
    // A card that jumped to the finger would already be 200 units to the side.
    EXPECT_LT(Anchored(*card).x - start.x, 150);
    Step(10);
    // Afterwards it follows the finger.
    rt().input().InjectPointer(PointerAction::Move, to + Vec2{250, 0});
    Step();
    // Pointer positions are absolute, so the last move counts from `to`: the shift is 250, not 200
    // + 250.
    EXPECT_NEAR(Anchored(*card).x - start.x, 250, 2);
    EXPECT_NEAR(Anchored(*card).y - start.y, 600, 2);
    rt().input().InjectPointer(PointerAction::Up, to + Vec2{250, 0});
    Step();
}

TEST_F(CardTest, ARoomCardsPictureShrinksWhenHeldAHerosKeepsItsSize) {
    ASSERT_NE(BuildRoom(RoomType::Magic, 2, 4), nullptr);
    struct Case {
        CardType type;
        float scale;
    } const cases[] = {{CardType::Room, Card::kRoomIconScale}, {CardType::Character, 1.0f}};
    for (const Case& c : cases) {
        Deal(c.type);
        Card* card = Cards().at(0);
        // Left unreleased, because the scale and the hidden parts are checked while the card is
        // held.
        DragTo(*card, ScreenOf(*card) + Vec2{0, -300}, false);
        Step(20);
        EXPECT_NEAR(card->icon->transform().localScale.x, c.scale, 1e-4f) << static_cast<int>(c.type);
        EXPECT_FALSE(card->Title->gameObject().activeSelf());
        EXPECT_FALSE(card->bg->gameObject().activeSelf());  // only the picture is held
        rt().input().InjectPointer(PointerAction::Up, ScreenOf(*card));
        Step();
        // Ends the offer whatever the drop did, so the next case deals a fresh hand.
        Popup()->CompleteOffer();
        StepSeconds(0.5);
    }
}

}  // namespace
