// Placing the cards of the three-card offer by dragging them onto the tower.
#include "cards/card_placement.h"

#include <gtest/gtest.h>

#include "camera/camera_controller.h"
#include "card_select_support.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/text.h"
#include "run/enemy_manager.h"
#include "support/sound_recorder.h"
#include "tower/room.h"
#include "units/character.h"

using namespace game;
using namespace card_select_testing;
using engine::Vec2;

namespace {

// Deals the three-card offer into a live game scene, drags cards with injected pointer events and
// checks what the tower, the energy, the clock and the popup look like afterwards. A test goes
// from Deal to DragTo, which either drops the card or leaves it held for a look at the highlights,
// and then to the completion counter that the offer's callback raises. Tower, energy and counter
// live as long as the test, so the tests that loop over cases close the offer at the end of each
// round and depend on the order of their cases.
class CardPlacementTest : public CardSelectTest {
public:
    using CardSelectTest::ScreenOfCell;

protected:
    // Every cell whose highlight shows.
    tower_testing::Cells LitCells() {
        tower_testing::Cells out;
        for (int x = 0; x < grid().width; ++x)
            for (int y = 0; y < grid().height; ++y)
                if (grid().GetCellAt({x, y})->highlighted()) out.insert({x, y});
        return out;
    }
};

TEST_F(CardPlacementTest, TheDealSparklesOnceThenTurnsEachCardFaceUpInSlotOrder) {
    // The recorder has to exist before the offer opens, because the sparkle is already expected
    // after the first step.
    testing_support::SoundRecorder sounds;
    OpenOffer(CardType::Room, &completions);
    Step();
    EXPECT_EQ(sounds.names(), (std::vector<std::string>{"CardSparkle"}));
    for (Card* card : Cards()) EXPECT_TRUE(card->showingBack());
    // Card i starts turning at T + 0.1 i (T = 3 x 0.12 + 0.45 s) and shows its front 0.1 s later.
    StepSeconds(0.92);
    // T is 0.81 s, so card 0 shows its front at 0.91 s. Card 1 only starts turning then and shows
    // its front at 1.01 s, and card 2 follows at 1.11 s. A look at about 0.92 s therefore finds
    // just the first card face up.
    std::vector<bool> backs;
    for (Card* card : Cards()) backs.push_back(card->showingBack());
    EXPECT_EQ(backs, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(Popup()->skipButton->gameObject().activeSelf());
    StepSeconds(0.5);
    for (Card* card : Cards()) EXPECT_FALSE(card->showingBack());
    // The whole list is compared, so a second sparkle or a flip too many fails as surely as a
    // missing one.
    EXPECT_EQ(sounds.names(), (std::vector<std::string>{"CardSparkle", "CardFlip", "CardFlip", "CardFlip"}));
    EXPECT_TRUE(Popup()->skipButton->gameObject().activeSelf());
}

TEST_F(CardPlacementTest, ARoomCardDroppedOnAValidCellIsBuiltThereAndTheHandEndsWithItsLastCard) {
    // A speed other than the default 1 lets the end of the test tell a restored speed from one
    // that was merely reset.
    gm().SetSpeed(2);
    Deal(CardType::Room);
    EXPECT_EQ(rt().time().timeScale(), 0);
    EXPECT_TRUE(gm().isPaused);
    // The pointers are taken once, so cards[1] and cards[2] go on meaning the second and third
    // dealt card whatever Cards() returns after a placement.
    const std::vector<Card*> cards = Cards();
    ASSERT_EQ(cards.size(), 3u);
    Card* card = cards[0];
    const RoomDataPtr data = card->roomData;
    const int energy = gm().CurrentEnergy;

    // With false the pointer stays down, which gives the checks a moment in which the card is
    // held. The release is injected separately below.
    DragTo(*card, ScreenOfCell(2, 4), false);
    // In an empty tower (2, 4) is the one cell that accepts a room, so the later drops on (2, 3)
    // and (2, 2) have to wait for it.
    EXPECT_EQ(LitCells(), (tower_testing::Cells{{2, 4}}));
    EXPECT_EQ(gm().CurrentPlacingCard.Get(), &card->gameObject());
    rt().input().InjectPointer(engine::PointerAction::Up, ScreenOfCell(2, 4));
    Step();

    Room* room = grid().GetRoomAt({2, 4});
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomType, data->roomType);
    EXPECT_EQ(gm().CurrentEnergy, energy - data->energyCost);
    EXPECT_EQ(rt().haptics().lastPlayed(), engine::HapticPreset::MediumImpact);
    EXPECT_FALSE(gm().CurrentPlacingCard);
    EXPECT_TRUE(LitCells().empty());
    // The hand stays for its other two cards.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(gm().isPaused);
    EXPECT_EQ(rt().time().timeScale(), 0);
    EXPECT_TRUE(PopupShown());

    // Without the last argument DragTo also releases the card. Each drop lands next to the room
    // built before it, so the order of these drops matters.
    DragTo(*cards[1], ScreenOfCell(2, 3));
    EXPECT_EQ(completions, 0);
    DragTo(*cards[2], ScreenOfCell(2, 2));
    EXPECT_NE(grid().GetRoomAt({2, 3}), nullptr);
    EXPECT_NE(grid().GetRoomAt({2, 2}), nullptr);
    // Placing the third card ends the offer without SKIP. The callback has run, the pause is
    // lifted, the camera is zoomed out and the speed is back at 2, all before the popup has had
    // its second to disappear.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(gm().isPaused);
    EXPECT_FALSE(CameraController::Existing()->IsZoomedIn);
    EXPECT_EQ(rt().time().timeScale(), 2);
    StepSeconds(1);
    EXPECT_FALSE(PopupShown());
    // Hiding the popup must not report the end of the offer a second time.
    EXPECT_EQ(completions, 1);
}

TEST_F(CardPlacementTest, SkipEndsAHandWithCardsLeft) {
    Deal(CardType::Room);
    DragTo(*Cards()[0], ScreenOfCell(2, 4));
    ASSERT_NE(grid().GetRoomAt({2, 4}), nullptr);
    EXPECT_EQ(completions, 0);
    engine::ui::Button* skip = Popup()->skipButton.Get();
    ASSERT_TRUE(skip && skip->gameObject().activeInHierarchy());
    // The button's centre is in canvas coordinates and the pointer works in screen coordinates.
    // Press and release get a step each, so the click takes the same route as a player's.
    const Vec2 at = ToScreen(skip->GetComponent<engine::ui::RectTransform>()->GetWorldRect().center());
    rt().input().InjectPointer(engine::PointerAction::Down, at);
    Step();
    rt().input().InjectPointer(engine::PointerAction::Up, at);
    Step();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(gm().isPaused);
    // The room placed before the skip stays, and the two cards left in the hand build nothing.
    EXPECT_EQ(gm().CreatedRooms.size(), 1u);
}

// A miss puts the card back in its slot in its dealt pose and says why on the banner for a while.
TEST_F(CardPlacementTest, ARoomCardThatCannotBeBuiltGoesBackToItsSlotAndTheBannerSaysWhy) {
    struct Case {
        const char* what;
        // A plain function pointer holds only lambdas that capture nothing, so the fixture comes
        // in as a parameter. That is also why the fixture makes ScreenOfCell public: a test class
        // may not reach a protected member through a reference to its base.
        Vec2 (*target)(CardPlacementTest&);
        int energy;
        const char* reason;
    } const cases[] = {
        {"an invalid cell", [](CardPlacementTest& t) { return t.ScreenOfCell(0, 0); }, 100000,
         "Drop the room on a lit cell"},
        {"the sky",
         [](CardPlacementTest&) {
             return Vec2{540, 150};
         },
         100000, "Drop the room on a lit cell"},
        {"a valid cell without the energy", [](CardPlacementTest& t) { return t.ScreenOfCell(2, 4); }, 5,
         "Not enough energy"},
    };
    for (const Case& c : cases) {
        // The energy is set before the deal and must read the same at the end of the round. The
        // last case needs dealt rooms that cost more than 5, or its drop on the valid cell would
        // build.
        gm().CurrentEnergy = c.energy;
        Deal(CardType::Room);
        Card* card = FirstCard(true);
        ASSERT_NE(card, nullptr);
        const Vec2 slot = card->rectTransform->anchoredPosition();
        // The card has two positions to restore: its root sits in the slot, while the face, its
        // second child, carries the dealt offset and tilt. The index ties this test to the order
        // of the card's children.
        engine::ui::RectTransform& face =
            *card->gameObject().children()[1]->GetComponent<engine::ui::RectTransform>();
        const Vec2 pose = face.anchoredPosition();
        const float tilt = face.transform().localRotation;
        const engine::ui::Text& banner =
            *Popup()->bannerObj->gameObject().FindChild("BannerText")->GetComponent<engine::ui::Text>();
        DragTo(*card, c.target(*this), false);
        // Held: the banner shows the energy there is against the room's cost.
        EXPECT_EQ(banner.text(), "ENERGY " + std::to_string(c.energy) + "  COST " +
                                     std::to_string(card->roomData->energyCost))
            << c.what;
        rt().input().InjectPointer(engine::PointerAction::Up, c.target(*this));
        StepSeconds(0.5);
        EXPECT_NEAR(face.anchoredPosition().y, pose.y, 0.5f) << c.what;
        EXPECT_NEAR(face.transform().localRotation, tilt, 0.01f) << c.what;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test and the banner may go on after the reason.
        EXPECT_EQ(banner.text().rfind(c.reason, 0), 0u) << c.what << ": " << banner.text();
        // By now 3.5 s have passed since the drop, and the reason must have given way to the
        // standing text.
        StepSeconds(3);
        EXPECT_EQ(banner.text(), CardSelect::kBannerText) << c.what;
        // This matters most for the last case, where the cell was valid and only the energy was
        // short.
        EXPECT_EQ(grid().GetRoomAt({2, 4}), nullptr) << c.what;
        EXPECT_EQ(gm().CurrentEnergy, c.energy) << c.what;
        EXPECT_EQ(completions, 0) << c.what;
        EXPECT_TRUE(LitCells().empty()) << c.what;
        EXPECT_NEAR(card->rectTransform->anchoredPosition().x, slot.x, 0.5f) << c.what;
        EXPECT_NEAR(card->rectTransform->anchoredPosition().y, slot.y, 0.5f) << c.what;
        EXPECT_TRUE(card->Title->gameObject().activeSelf()) << c.what;
        // A card that no longer blocked raycasts could not be picked up for another try.
        EXPECT_TRUE(card->canvasGroup->blocksRaycasts) << c.what;
        EXPECT_TRUE(PopupShown()) << c.what;
        // The cases share one scene, so the offer is closed before the next deal. Closing it runs
        // the callback, hence the counter going back to 0.
        Popup()->CompleteOffer();
        StepSeconds(0.5);
        completions = 0;
    }
}

TEST_F(CardPlacementTest, AHeroCardMovesItsHeroIntoTheFreeRoomItIsDroppedOn) {
    // With one hero equipped the first hero card can only be the Wizard, whose home is the Magic
    // room.
    Equip({"Wizard"});
    Room* bunker = BuildRoom(RoomType::Bunker, 2, 4);
    Room* magic = BuildRoom(RoomType::Magic, 2, 3);
    ASSERT_TRUE(bunker && magic);
    Deal(CardType::Character);
    Card* card = FirstCard(false);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->characterData->Name, "Wizard");

    // Held: both free rooms are marked, the hero's home room glows.
    DragTo(*card, ScreenOfCell(2, 4), false);
    EXPECT_TRUE(bunker->characterHighlightVisible());
    EXPECT_TRUE(magic->characterHighlightVisible());
    EXPECT_TRUE(magic->CharRoomHighlight->shown());
    EXPECT_FALSE(bunker->CharRoomHighlight->shown());
    // Any free room takes the hero, not only its home room.
    rt().input().InjectPointer(engine::PointerAction::Up, ScreenOfCell(2, 4));
    Step();

    ASSERT_TRUE(bunker->isOccupied);
    Character* hero = bunker->myCharacter.Get();
    ASSERT_NE(hero, nullptr);
    // Room and hero point at each other, and both directions have to be set.
    EXPECT_EQ(hero->currentRoom(), bunker);
    EXPECT_EQ(hero->stats().myData->Name, "Wizard");
    EXPECT_FALSE(magic->isOccupied);
    EXPECT_EQ(completions, 0);  // two cards of the hand are left
    EXPECT_FALSE(bunker->characterHighlightVisible());
    EXPECT_FALSE(magic->CharRoomHighlight->shown());
}

TEST_F(CardPlacementTest, AHeroCardDroppedOnAnOccupiedRoomGoesBack) {
    Equip({"Wizard"});
    Room* taken = BuildRoom(RoomType::Magic, 2, 4);
    // This second room stays free. With no free room at all the offer would deal rooms instead of
    // heroes.
    ASSERT_NE(BuildRoom(RoomType::Magic, 2, 3), nullptr);
    Deal(CardType::Character);
    // The room is filled after the deal and from the card's data, so the card itself is still in
    // the hand to be dragged. The heroes are counted after this, which makes any further hero the
    // drop's doing.
    ASSERT_TRUE(card_placement::PlaceHero(*FirstCard(false)->characterData, *taken));
    const std::size_t heroes = gm().CreatedCharacters.size();
    DragTo(*FirstCard(false), ScreenOfCell(2, 4));
    EXPECT_EQ(gm().CreatedCharacters.size(), heroes);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(PopupShown());
}

TEST_F(CardPlacementTest, TheOfferDealsWhatTheTowerAndTheTutorialAllow) {
    Equip({"Wizard", "Sir Bramble"});
    struct Case {
        const char* what;
        CardType requested;
        bool freeRoom;
        std::optional<TutorialStepsEnum> tutorialStep;
        bool rooms;  // all cards are rooms (else all heroes)
    } const cases[] = {
        {"heroes asked, no free room", CardType::Character, false, std::nullopt, true},
        {"heroes asked, a free room", CardType::Character, true, std::nullopt, false},
        {"rooms while placing the tutorial's room", CardType::Room, false, TutorialStepsEnum::PlaceRoom,
         true},
        {"heroes while placing the tutorial's hero", CardType::Character, true,
         TutorialStepsEnum::PlaceCharacter, false},
    };
    for (const Case& c : cases) {
        // The room built for the second case stays for the later ones, so the case without a free
        // room has to come first. In the third case false only means that no room is asked for.
        if (c.freeRoom && !grid().GetRoomAt({2, 4})) {
            ASSERT_NE(BuildRoom(RoomType::Magic, 2, 4), nullptr);
        }
        const std::optional<TutorialStepsEnum> step = c.tutorialStep;
        // The step is captured by value because the stub keeps the function beyond this statement.
        // An empty optional equals no step, so atStep answers false throughout the cases outside
        // the tutorial.
        stubs.Tutorial().atStep = [step](TutorialStepsEnum s) { return step == s; };
        Deal(c.requested);
        ASSERT_EQ(Cards().size(), 3u) << c.what;
        for (Card* card : Cards()) {
            EXPECT_EQ(card->IsRoom(), c.rooms) << c.what;
            EXPECT_EQ(card->IsCharacter(), !c.rooms) << c.what;
            // Only the equipped heroes and their home rooms are dealt; the tutorial forces its own.
            if (card->IsRoom()) {
                const RoomType t = card->roomData->roomType;
                EXPECT_TRUE(step == TutorialStepsEnum::PlaceRoom
                                ? t == RoomType::Magic
                                : t == RoomType::Magic || t == RoomType::Bunker);
            } else {
                const std::string& n = card->characterData->Name;
                EXPECT_TRUE(step == TutorialStepsEnum::PlaceCharacter ? n == "Wizard"
                                                                      : n == "Wizard" || n == "Sir Bramble")
                    << n;
            }
        }
        Popup()->CompleteOffer();
        StepSeconds(0.5);
    }
}

TEST_F(CardPlacementTest, TheRoomPoolHoldsTheHomeRoomsOfTheEquippedHeroesInAuthoredOrder) {
    Equip({"Sir Bramble", "Wizard", "Starling"});
    std::vector<RoomType> types;
    for (const RoomDataPtr& room : Popup()->GetConnectedRoomPool()) types.push_back(room->roomType);
    // Three heroes give two rooms because a home shared by two heroes is listed once. Magic comes
    // first although Sir Bramble was equipped before the Wizard, so the order is not that of
    // equipping.
    EXPECT_EQ(types, (std::vector<RoomType>{RoomType::Magic, RoomType::Bunker}));
    std::vector<std::string> names;
    for (const CharacterDataPtr& hero : Popup()->GetEquippedCharacterPool()) names.push_back(hero->Name);
    // Roster order, not the order they were equipped in.
    std::vector<std::string> roster;
    for (const auto& s : GameData::Existing()->myHeroStates)
        if (s.status == HeroStatus::Equipped) roster.push_back(s.characterName);
    EXPECT_EQ(names, roster);
    // Without the count, two empty lists would pass the comparison above.
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(CardPlacementTest, WithNothingPlaceableTheSkipButtonStillEndsTheOffer) {
    // With no energy none of the rooms can be paid for, which leaves SKIP as the player's only way
    // out.
    gm().CurrentEnergy = 0;
    Deal(CardType::Room);
    for (Card* card : Cards()) EXPECT_FALSE(card->CanBePlaced());
    engine::ui::Button* skip = Popup()->skipButton.Get();
    ASSERT_TRUE(skip && skip->gameObject().activeInHierarchy());
    const Vec2 at = ToScreen(skip->GetComponent<engine::ui::RectTransform>()->GetWorldRect().center());
    rt().input().InjectPointer(engine::PointerAction::Down, at);
    Step();
    rt().input().InjectPointer(engine::PointerAction::Up, at);
    Step();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(gm().isPaused);
    StepSeconds(1);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(rt().time().timeScale(), 1);
}

TEST_F(CardPlacementTest, TheAutoPlayerPutsHeroesOnlyIntoTheirHomeRoomsAndNeverWaits) {
    // The stub goes in before the deal, since the auto player makes its moves while Deal runs.
    stubs.AutoPlay().isAutoPlayer = [] { return true; };
    Equip({"Wizard"});
    Room* bunker = BuildRoom(RoomType::Bunker, 2, 4);
    Room* magic = BuildRoom(RoomType::Magic, 2, 3);
    Deal(CardType::Character);
    // Three Wizards: the first into the Magic room; the Bunker room is kept for a Bunker hero, so
    // the other two have nowhere to go and the hand ends by itself.
    ASSERT_TRUE(magic->isOccupied);
    EXPECT_EQ(magic->myCharacter->stats().myData->Name, "Wizard");
    EXPECT_FALSE(bunker->isOccupied);
    EXPECT_EQ(completions, 1);

    // Nothing placeable at all (no free home room, no energy): the offer still ends by itself.
    gm().CurrentEnergy = 0;
    // The first offer gets time to close before the popup is opened again. The Bunker room is
    // still free, so heroes can be dealt, but none of them has a free home.
    StepSeconds(1);
    CanvasController::Open(CanvasController::Popups::CardSelect);
    GameManager::seams.threeCardOffer->StartThreeCardOffer(CardType::Character, [this] { ++completions; });
    StepSeconds(kDealSeconds);
    EXPECT_EQ(completions, 2);
}

TEST_F(CardPlacementTest, TheAutoPlayerBuildsARoomBesideARoomOfItsType) {
    BuildRoom(RoomType::Arena, 2, 4);
    BuildRoom(RoomType::Magic, 2, 3);
    BuildRoom(RoomType::Arena, 2, 2);
    // Valid now: (1, 3) and (3, 3) beside the Magic room; (1, 2), (3, 2) and (2, 1) beside the
    // upper Arena room.
    const auto cell = [&](RoomType type) {
        const std::optional<GridPos> at = card_placement::BestCellFor(*RoomOf(type));
        // The pair (-1, -1) stands for no cell, so a missing answer shows up as a readable
        // mismatch.
        return at ? std::pair<int, int>{at->x, at->y} : std::pair<int, int>{-1, -1};
    };
    // Among equally good cells the first wins, counting x before y. Magic has (1, 3) and (3, 3) to
    // choose from and takes (1, 3), and Arena takes (1, 2) ahead of (2, 1) and (3, 2).
    EXPECT_EQ(cell(RoomType::Magic), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(cell(RoomType::Arena), (std::pair<int, int>{1, 2}));
    // A type with no room yet takes the first valid cell.
    EXPECT_EQ(cell(RoomType::Blood), (std::pair<int, int>{1, 2}));
}

TEST_F(CardPlacementTest, WhileShownTheTowerTargetTakesNoHitsAndAClosedOfferGivesTheBattleBack) {
    engine::GameObject* target = EnemyManager::Existing()->towerTarget.Get();
    ASSERT_NE(target, nullptr);
    // The scene's target has no collider of its own; one that enemies could hit is switched.
    auto* collider = &target->AddComponent<engine::BoxCollider2D>();
    Deal(CardType::Room);
    EXPECT_FALSE(collider->enabled());
    // Closed from elsewhere (a scene reload, another screen) without a pick.
    CanvasController::ClosePopup(CanvasController::Popups::CardSelect);
    StepSeconds(1);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(rt().time().timeScale(), 1);
    EXPECT_FALSE(gm().isPaused);
    // Closing without a pick still reports the end, once, so whoever opened the offer is not left
    // waiting.
    EXPECT_EQ(completions, 1);
}

}  // namespace
