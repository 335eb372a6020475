// Rooms and chains in ordinary play: heroes a card brings in move into free rooms of their home
// type, and every hero taking a room looks for a chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "card_select_support.h"
#include "cards/card_effect_executor.h"
#include "cards/card_placement.h"
#include "run/character_manager.h"
#include "tower/chain_manager.h"
#include "tower/lightning_connector.h"
#include "units/character.h"

using namespace game;
using namespace card_select_testing;

namespace {

class ChainRulesTest : public CardSelectTest {
protected:
    void SetUp() override {
        CardSelectTest::SetUp();
        Equip({"Wizard"});
        ChainManager::onChainCreated = [this](const CharacterData& hero, int count) {
            announced.push_back(hero.Name + ":" + std::to_string(count));
        };
    }
    void TearDown() override {
        ChainManager::onChainCreated = {};
        CardSelectTest::TearDown();
    }
    static void Apply(EffectType type, int amount = 1) {
        EffectStep step;
        step.type = type;
        step.amount = amount;
        CardEffectExecutor::ApplyStep(step);
    }
    Character& Wizard(Room& room) {
        EXPECT_TRUE(card_placement::PlaceHero(*HeroData(), room));
        return *room.myCharacter;
    }
    static CharacterDataPtr HeroData() {
        for (const auto& hero : GameData::Existing()->allCharacters)
            if (hero->Name == "Wizard") return hero;
        return nullptr;
    }
    std::vector<Character*> Heroes() {
        std::vector<Character*> out;
        for (const auto& h : gm().CreatedCharacters)
            if (auto* hero = dynamic_cast<Character*>(h.Get())) out.push_back(hero);
        return out;
    }
    ChainManager& chains() { return *ChainManager::Existing(); }
    std::vector<std::string> announced;
};

TEST_F(ChainRulesTest, ACopiedHeroMovesIntoAFreeRoomOfItsHomeTypeElseStaysOnTheGround) {
    Room& home = *BuildRoom(RoomType::Magic, 2, 4);
    Room& arena = *BuildRoom(RoomType::Arena, 2, 3);
    Room& second = *BuildRoom(RoomType::Magic, 1, 3);
    Character& first = Wizard(home);

    Apply(EffectType::Duplicate);
    ASSERT_TRUE(second.isOccupied);
    Character& copy = *second.myCharacter;
    EXPECT_NE(&copy, &first);
    EXPECT_EQ(copy.currentRoom(), &second);
    EXPECT_NEAR(copy.transform().position().x, card_placement::RoomAnchor(second).x, 0.01f);
    EXPECT_FALSE(arena.isOccupied);  // not its home

    // Two more copies and no Magic room free: they stand on the ground.
    Apply(EffectType::Duplicate);
    EXPECT_EQ(Heroes().size(), 4u);
    EXPECT_FALSE(arena.isOccupied);
    int roomless = 0;
    for (Character* hero : Heroes()) roomless += hero->currentRoom() ? 0 : 1;
    EXPECT_EQ(roomless, 2);
}

TEST_F(ChainRulesTest, HeroesSeatedByCardsFormAChainOfThreeAndItIsAnnouncedOnce) {
    Room& a = *BuildRoom(RoomType::Magic, 2, 4);
    BuildRoom(RoomType::Magic, 2, 3);
    BuildRoom(RoomType::Magic, 2, 2);
    Wizard(a);
    Apply(EffectType::Duplicate);  // two Wizards in the lower two rooms: a pair
    EXPECT_TRUE(chains().activeChains.empty());
    EXPECT_TRUE(announced.empty());
    Apply(EffectType::Duplicate);  // the third room fills, the fourth Wizard stays outside
    EXPECT_EQ(chains().CreatedChains.size(), 2u);
    EXPECT_TRUE(chains().activeChains.contains(RoomType::Magic));
    EXPECT_EQ(announced, (std::vector<std::string>{"Wizard:3"}));
}

TEST_F(ChainRulesTest, AFallenHeroLeavesItsRoomAndARevivedOneTakesAFreeHomeRoomAgain) {
    Room& room = *BuildRoom(RoomType::Magic, 2, 4);
    Character& hero = Wizard(room);
    Character* keep = nullptr;
    {
        // A second hero keeps the run going while the first is down.
        Room& other = *BuildRoom(RoomType::Arena, 2, 3);
        for (const auto& data : GameData::Existing()->allCharacters)
            if (data->myRoom == RoomType::Arena) {
                ASSERT_TRUE(card_placement::PlaceHero(*data, other));
                keep = other.myCharacter.Get();
                break;
            }
    }
    ASSERT_NE(keep, nullptr);
    hero.Kill();
    Step();
    EXPECT_FALSE(room.isOccupied);
    EXPECT_FALSE(hero.currentRoom());
    Apply(EffectType::Revive);
    EXPECT_FALSE(hero.IsDead);
    EXPECT_EQ(room.myCharacter.Get(), &hero);
    EXPECT_EQ(hero.currentRoom(), &room);
}

TEST_F(ChainRulesTest, ARerolledTeamMovesIntoTheRoomsTheOldOneLeaves) {
    Room& a = *BuildRoom(RoomType::Magic, 2, 4);
    Room& b = *BuildRoom(RoomType::Magic, 2, 3);
    Character& oldA = Wizard(a);
    Character& oldB = Wizard(b);
    Apply(EffectType::RerollUnits);
    // The old team left its rooms at once; each new hero of the Magic home took one of them.
    int magicHomes = 0;
    for (Character* hero : Heroes())
        if (hero != &oldA && hero != &oldB && hero->stats().myData->myRoom == RoomType::Magic) ++magicHomes;
    const int seated = (a.isOccupied ? 1 : 0) + (b.isOccupied ? 1 : 0);
    EXPECT_EQ(seated, std::min(magicHomes, 2));
    for (Room* room : {&a, &b}) {
        if (!room->isOccupied) continue;
        EXPECT_TRUE(room->myCharacter.Get() != &oldA && room->myCharacter.Get() != &oldB);
    }
    StepSeconds(0.5);  // the old team falls, the new one keeps its rooms
    EXPECT_TRUE(oldA.IsDead && oldB.IsDead);
    EXPECT_EQ((a.isOccupied ? 1 : 0) + (b.isOccupied ? 1 : 0), seated);
}

TEST_F(ChainRulesTest, AMergedHeroTakesTheHomeRoomItsSourcesLeft) {
    Room& a = *BuildRoom(RoomType::Magic, 2, 4);
    Room& b = *BuildRoom(RoomType::Magic, 2, 3);
    Wizard(a);
    Wizard(b);
    Apply(EffectType::MergeSameClass);
    ASSERT_TRUE(a.isOccupied);
    EXPECT_TRUE(a.myCharacter->IsLegendary());
    EXPECT_FALSE(b.isOccupied);
}

TEST_F(ChainRulesTest, AHeroWaitingOnTheGroundMovesIntoTheNextRoomOfItsTypeOrOneLeftFree) {
    Room& first = *BuildRoom(RoomType::Magic, 2, 4);
    Character& a = Wizard(first);
    Apply(EffectType::Duplicate);  // no free Magic room: the copy waits on the ground
    Character* waiting = nullptr;
    for (Character* hero : Heroes())
        if (hero != &a) waiting = hero;
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->currentRoom());

    // A room of another type leaves it waiting; one of its type takes it.
    Room& arena = *card_placement::PlaceRoom(*RoomOf(RoomType::Arena), {2, 3});
    EXPECT_FALSE(arena.isOccupied);
    EXPECT_FALSE(waiting->currentRoom());
    Room& second = *card_placement::PlaceRoom(*RoomOf(RoomType::Magic), {1, 3});
    EXPECT_EQ(second.myCharacter.Get(), waiting);
    EXPECT_EQ(waiting->currentRoom(), &second);

    // More Wizards wait; when the first falls, the first of them moves into the room left free.
    Apply(EffectType::Duplicate);
    Character* third = nullptr;
    for (Character* hero : Heroes())
        if (!hero->currentRoom()) {
            third = hero;
            break;
        }
    ASSERT_NE(third, nullptr);
    a.Kill();
    Step();
    EXPECT_EQ(first.myCharacter.Get(), third);
}

TEST_F(ChainRulesTest, TheHandDealsTheHomeRoomsOfHeroesWaitingForOne) {
    Equip({"Wizard", "Wren", "Sir Bramble"});
    // A Wizard in play with no room: every room card of the hand is a Magic room.
    ASSERT_NE(CharacterManager::Existing()->SpawnCharacter(*HeroData()), nullptr);
    Deal(CardType::Room);
    for (Card* card : Cards()) EXPECT_EQ(card->roomData->roomType, RoomType::Magic);
    Popup()->CompleteOffer();
    StepSeconds(1);
    // Nobody waiting: the rooms of every equipped hero's home come up.
    for (const auto& handle : gm().CreatedCharacters) handle->gameObject().SetActive(false);
    gm().CreatedCharacters.clear();
    std::set<RoomType> seen;
    for (int i = 0; i < 8; ++i) {
        Deal(CardType::Room);
        for (Card* card : Cards()) seen.insert(card->roomData->roomType);
        Popup()->CompleteOffer();
        StepSeconds(1);
    }
    EXPECT_EQ(seen, (std::set<RoomType>{RoomType::Magic, RoomType::Arena, RoomType::Bunker}));
}

TEST_F(ChainRulesTest, TheHandDealsHeroesWhoseHomeRoomStandsFree) {
    Equip({"Wizard", "Wren", "Sir Bramble"});
    BuildRoom(RoomType::Bunker, 2, 4);
    Deal(CardType::Character);
    ASSERT_EQ(Cards().size(), 3u);
    for (Card* card : Cards()) EXPECT_EQ(card->characterData->myRoom, RoomType::Bunker);
}

}  // namespace
