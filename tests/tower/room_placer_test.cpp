// Building a room: energy, the links between cell and room, drawing orders, the arrival, the
// cell's click and the room as an enemy target.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "run/game_data.h"
#include "tower/tower_fixture.h"

using namespace game;

namespace {

// Follows a build from the placer's call to its traces in the energy, the cell, the manager's room
// list and the scene, then does the same from a tap on a cell. A successful build changes all of
// these together, and the refused and failed ones must leave them as they were. The click tests
// add a card in the game manager and a static callback that finds the card's room, and send
// pointer events through the main camera.
class RoomPlacerTest : public tower_testing::TowerTest {
protected:
    void TearDown() override {
        // The callback is static and may hold the fixture's own pointer, so it is cleared before
        // the fixture goes away and the next test starts without one.
        GridCell::roomDataOfCard = {};
        TowerTest::TearDown();
    }
    bool InCreatedRooms(const Room* room) {
        // The list stores handles, so each is resolved with Get and compared by object identity.
        return std::any_of(gm().CreatedRooms.begin(), gm().CreatedRooms.end(),
                           [&](const auto& h) { return h.Get() == room; });
    }
};

TEST_F(RoomPlacerTest, ABuiltRoomSpendsItsCostAndIsLinkedToItsCell) {
    gm().CurrentEnergy = 1000;
    Room* room = placer().TryPlaceRoom(Data(RoomType::Arena, 120), {2, 4});
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(gm().CurrentEnergy, 880);
    GridCell& cell = *grid().GetCellAt({2, 4});
    EXPECT_TRUE(cell.isOccupied);
    EXPECT_EQ(cell.roomInCell.Get(), room);
    EXPECT_EQ(grid().GetRoomAt({2, 4}), room);
    // A built cell stops taking clicks, so later taps there no longer reach the cell's own
    // collider.
    EXPECT_FALSE(cell.clickCollider()->enabled());
    EXPECT_EQ(room->gameObject().parent(), &cell.gameObject());
    EXPECT_EQ(room->roomType, RoomType::Arena);
    EXPECT_EQ(room->roomData.energyCost, 120);
    EXPECT_FLOAT_EQ(room->gridPosition.x, 2);
    EXPECT_FLOAT_EQ(room->gridPosition.y, 4);
    // The picture comes from the room data's sprite and not from the type: this is an Arena room,
    // but the test data names "room_magic".
    EXPECT_EQ(room->image->sprite(), "room_magic");
    // The new room has no hero yet. Its own flag is false while the cell's flag, checked above, is
    // already true.
    EXPECT_FALSE(room->isOccupied);
    EXPECT_FALSE(room->myCharacter);
    EXPECT_TRUE(InCreatedRooms(room));
    EXPECT_EQ(gm().CreatedRooms.size(), 1u);
}

struct RefusedCase {
    const char* name;
    int energy;
    int cost;
    GridPos at;
};

TEST_F(RoomPlacerTest, ARefusedBuildChangesNothing) {
    const RefusedCase cases[] = {
        {"not enough energy", 99, 100, {2, 4}},
        {"no energy at all", 0, 1, {2, 4}},
        {"not a valid cell", 1000, 10, {2, 3}},
        {"outside the grid", 1000, 10, {9, 9}},
    };
    // The cases share one scene without clearing it in between, which works because a refusal
    // leaves no trace for the next case.
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        gm().CurrentEnergy = c.energy;
        engine::LogCapture log;
        EXPECT_EQ(placer().TryPlaceRoom(Data(RoomType::Magic, c.cost), c.at), nullptr);
        EXPECT_EQ(gm().CurrentEnergy, c.energy);
        EXPECT_TRUE(gm().CreatedRooms.empty());
        // Position (9,9) has no cell, so the cell checks apply to the other cases only.
        if (GridCell* cell = grid().GetCellAt(c.at)) {
            EXPECT_FALSE(cell->isOccupied);
            EXPECT_FALSE(cell->roomInCell);
            EXPECT_TRUE(cell->clickCollider()->enabled());
        }
        EXPECT_TRUE(log.lines().empty()) << "refusals are silent";
    }
    // Exactly the cost is enough.
    gm().CurrentEnergy = 100;
    // The limit is inclusive: 100 energy pays for a cost of 100 and leaves 0, whereas 99 was
    // refused above.
    EXPECT_NE(placer().TryPlaceRoom(Data(RoomType::Magic, 100), {2, 4}), nullptr);
    EXPECT_EQ(gm().CurrentEnergy, 0);
}

TEST_F(RoomPlacerTest, ABrokenRoomTemplateIsReportedAndCostsNothing) {
    gm().CurrentEnergy = 500;
    RoomData data = Data();
    data.roomPrefab = "Rooms/Nowhere";
    engine::LogCapture log;
    EXPECT_EQ(placer().TryPlaceRoom(data, {2, 4}), nullptr);
    EXPECT_TRUE(log.Contains("Rooms/Nowhere", engine::LogLevel::Error));

    // The second kind of failure: this template exists but builds an object without a room on it.
    // Both kinds must log an error naming the template and leave energy, cell and room list
    // untouched.
    rt().catalog().RegisterTemplate("Rooms/Hollow", [](engine::GameObject&) {});
    data.roomPrefab = "Rooms/Hollow";
    EXPECT_EQ(placer().TryPlaceRoom(data, {2, 4}), nullptr);
    EXPECT_TRUE(log.Contains("Rooms/Hollow", engine::LogLevel::Error));
    EXPECT_EQ(gm().CurrentEnergy, 500);
    EXPECT_FALSE(grid().GetCellAt({2, 4})->isOccupied);
    EXPECT_TRUE(grid().GetCellAt({2, 4})->clickCollider()->enabled());
    EXPECT_TRUE(gm().CreatedRooms.empty());
}

TEST_F(RoomPlacerTest, EachRoomTakesThreeConsecutiveDrawingOrdersAboveTheLastRoom) {
    Build({{2, 4}, {2, 3}, {1, 3}});
    int previous = 0;
    // Visited in building order, since the orders are handed out as rooms are built. If the first
    // picture had order 101, its highlight and upgrade would take 102 and 103 and the next picture
    // 104.
    for (GridPos p : {GridPos{2, 4}, GridPos{2, 3}, GridPos{1, 3}}) {
        const Room& room = *grid().GetRoomAt(p);
        const int picture = room.image->sortingOrder;
        EXPECT_EQ(room.CharacterHighlight->sortingOrder, picture + 1);
        EXPECT_EQ(room.CharacterUpgrade->sortingOrder, picture + 2);
        // Zero marks the first room, which has no predecessor; it cannot be mistaken for a real
        // order because those are above 100.
        if (previous != 0) {
            EXPECT_EQ(picture, previous + 3);
        }
        EXPECT_GT(picture, 100);
        previous = picture;
    }
}

TEST_F(RoomPlacerTest, TheArrivalSquashesFlashesGreenAndSettlesWhileTimeStandsStill) {
    rt().time().SetTimeScale(0);
    Room& room = *placer().TryPlaceRoom(Data(), {2, 4});
    // Checked before a step runs, so the wide, flat starting shape must be set within the placing
    // call itself.
    EXPECT_FLOAT_EQ(room.transform().localScale.x, 1.6f);
    EXPECT_FLOAT_EQ(room.transform().localScale.y, 0.6f);
    const engine::Color green = room.image->color();
    EXPECT_FLOAT_EQ(green.r, 0);
    EXPECT_FLOAT_EQ(green.g, 1);
    EXPECT_FLOAT_EQ(green.b, 0);
    StepSeconds(0.2);
    EXPECT_GT(room.transform().localScale.y, 1.0f) << "springing up past its size";
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(room.transform().localScale.x, 1);
    EXPECT_FLOAT_EQ(room.transform().localScale.y, 1);
    const engine::Color settled = room.image->color();
    // Red and blue return to 1 and turn the green tint back to white, which shows the sprite in
    // its own colours.
    EXPECT_FLOAT_EQ(settled.r, 1);
    EXPECT_FLOAT_EQ(settled.b, 1);
}

TEST_F(RoomPlacerTest, EnemyDamageOnARoomLeavesTheTowerHealthAlone) {
    GameData::SetCurrentHealth(250);
    Room& room = *placer().TryPlaceRoom(Data(), {2, 4});
    IEnemyTarget& target = room;
    // The last hit is far above the 250 health, so damage passed on to the tower would show at
    // once. The calls go through the target interface, as for an enemy that knows nothing of
    // rooms.
    for (float hit : {1.0f, 75.5f, 99999.0f}) target.TakeDamage(hit);
    EXPECT_FLOAT_EQ(GameData::CurrentHealth(), 250);
    EXPECT_FALSE(target.isDead());
    EXPECT_TRUE(grid().GetCellAt({2, 4})->isOccupied);
}

// ---- the cell's click ----

class CellClickTest : public RoomPlacerTest {
protected:
    // A tap on the cell, through the pointer and the main camera.
    void Tap(GridPos p) {
        const engine::Vec3 world = grid().GetCellAt(p)->transform().position();
        const engine::Vec2 screen = engine::Camera::Main()->WorldToScreen(world);
        rt().input().InjectPointer(engine::PointerAction::Down, screen);
        // Press and release get a step each, so the input sees a press in one frame and a release
        // in a later one.
        Step();
        rt().input().InjectPointer(engine::PointerAction::Up, screen);
        Step();
    }
    engine::GameObject& PlacingCard() {
        // The card is a bare object; what it would build is answered by the roomDataOfCard
        // callback, not by a component on it.
        engine::GameObject& card = scene().CreateObject("RoomCard");
        gm().CurrentPlacingCard = &card;
        return card;
    }
    RoomData cardRoom_ = Data(RoomType::Blood, 40);
};

TEST_F(CellClickTest, TappingACellBuildsTheRoomOfTheCardBeingPlacedAndUsesTheCardUp) {
    StepSeconds(0.5);  // the cells have appeared
    // Hands out a pointer to the fixture's member, which lives as long as the test; a local copy
    // would be gone by the time of the tap.
    GridCell::roomDataOfCard = [this](engine::GameObject&) { return &cardRoom_; };
    gm().CurrentEnergy = 100;
    // A handle turns false once its object is destroyed, which makes the card's end testable; a
    // plain reference would be left dangling.
    engine::Handle<engine::GameObject> card = &PlacingCard();
    Tap({2, 4});
    ASSERT_NE(grid().GetRoomAt({2, 4}), nullptr);
    EXPECT_EQ(grid().GetRoomAt({2, 4})->roomType, RoomType::Blood);
    // The Blood room costs 40, so 100 becomes 60. The refused tap further down has to leave the
    // same 60.
    EXPECT_EQ(gm().CurrentEnergy, 60);
    EXPECT_FALSE(card) << "the card is destroyed";

    // A card on a cell where nothing may be built is used up all the same.
    card = &PlacingCard();
    // Cell (0,0) touches no room, so the placer refuses it, yet the card is still destroyed. Using
    // up the card does not depend on a successful build.
    Tap({0, 0});
    EXPECT_EQ(grid().GetRoomAt({0, 0}), nullptr);
    EXPECT_EQ(gm().CurrentEnergy, 60);
    EXPECT_FALSE(card);
}

TEST_F(CellClickTest, TapsWithoutACardOrWithACardWithoutARoomBuildNothing) {
    StepSeconds(0.5);
    // No card is being placed here, so the tap must pass without building.
    Tap({2, 4});
    EXPECT_EQ(grid().GetRoomAt({2, 4}), nullptr);

    engine::LogCapture log;
    engine::Handle<engine::GameObject> card = &PlacingCard();
    // This time there is a card but no callback, because tear-down clears it and this test sets
    // none. The tap warns, builds nothing and still uses the card up.
    Tap({2, 4});
    EXPECT_EQ(grid().GetRoomAt({2, 4}), nullptr);
    EXPECT_TRUE(log.Contains("carries no room", engine::LogLevel::Warning));
    EXPECT_FALSE(card);
}

}  // namespace
