// A real run played by hand with injected pointer events: the three opening cards swiped, a room
// card dragged onto the tower, then a hero card into that room, and the heroes then fight the
// level's first wave.
#include <gtest/gtest.h>

#include "card_select_support.h"
#include "cards/card_select_single.h"
#include "engine/prefs/preferences.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/run_fixture.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "tower/room_placer.h"
#include "units/character.h"
#include "units/enemy.h"

using namespace game;
using namespace card_select_testing;

namespace {

class CardSelectRunTest : public run_testing::RunTest {
protected:
    void DragTo(const Card& card, engine::Vec2 screen) {
        Drag(
            rt(), [this](int n) { Step(n); }, ScreenOf(card), screen);
    }
    engine::Vec2 ScreenOfCell(int x, int y) {
        return ScreenOfWorld(GridManager::Existing()->GetCellAt({x, y})->transform().position());
    }
};

bool AnEnemyWasHurt() {
    const EnemyManager* enemies = EnemyManager::Existing();
    if (!enemies) return false;
    for (const auto& handle : enemies->allEnemies)
        if (const auto* enemy = dynamic_cast<const Enemy*>(handle.Get());
            enemy && (enemy->isDead || enemy->stats().currentHP < enemy->stats().maxHP))
            return true;
    return false;
}

TEST_F(CardSelectRunTest, ARunStartedByHandSwipesItsCardsPlacesARoomAndAHeroAndFights) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    SetLaunchLevel("level1_waves.json");
    int opened = 0;
    testing_support::SwipeOffersStub& swipe = stubs.SwipeOffers();
    swipe.startSingleOffer = [&opened, &swipe](CardType type, std::function<void()> onComplete) {
        ++opened;
        swipe.inner->StartSingleOffer(type, std::move(onComplete));
    };
    LoadMainScene();
    GameManager& gm = *GameManager::Existing();

    // The run opens with three single-card offers, each opened when the previous one closed; each
    // is swiped, alternating sides.
    CardSelectSingle* single = CanvasController::GetPopup<CardSelectSingle>();
    ASSERT_NE(single, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(StepUntil([&] { return opened == i + 1; }, 2)) << i;
        StepSeconds(0.8);  // the intro flip
        const engine::Vec2 from = ToScreen(single->_card->content()->GetWorldRect().center());
        Drag(
            rt(), [this](int n) { Step(n); }, from, from + engine::Vec2{i % 2 ? 400.0f : -400.0f, 0});
    }
    ASSERT_TRUE(StepUntil([&] { return !single->gameObject().activeSelf(); }, 2));
    StepSeconds(1);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(rt().time().timeScale(), 1);
    const std::size_t fromCards = gm.CreatedCharacters.size();

    int completions = 0;
    OpenOffer(CardType::Random, &completions);
    StepSeconds(kDealSeconds);
    // An empty tower deals rooms only.
    Card* roomCard = FirstCard(true);
    ASSERT_NE(roomCard, nullptr);
    const RoomType type = roomCard->roomData->roomType;
    DragTo(*roomCard, ScreenOfCell(2, 4));
    EXPECT_EQ(completions, 0);  // the rest of the hand stays until SKIP
    Popup()->CompleteOffer();
    ASSERT_EQ(completions, 1);
    Room* room = GridManager::Existing()->GetRoomAt({2, 4});
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomType, type);
    // A hero of the swipes whose home it is moved in, if one was waiting.
    if (room->isOccupied) {
        EXPECT_EQ(room->myCharacter->stats().myData->myRoom, type);
    }
    StepSeconds(1);
    // A room no hero calls home, for the hero card.
    room =
        RoomPlacer::Existing()->TryPlaceRoom(*GameData::Existing()->GetRoomData(RoomType::Generic), {2, 3});
    ASSERT_NE(room, nullptr);

    OpenOffer(CardType::Character, &completions);
    StepSeconds(kDealSeconds);
    Card* heroCard = FirstCard(false);
    ASSERT_NE(heroCard, nullptr);
    DragTo(*heroCard, ScreenOfCell(2, 3));
    Popup()->CompleteOffer();
    ASSERT_EQ(completions, 2);
    ASSERT_TRUE(room->isOccupied);
    Character* hero = room->myCharacter.Get();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(gm.CreatedCharacters.size(), fromCards + 1);
    EXPECT_EQ(rt().time().timeScale(), 1);
    EXPECT_FALSE(gm.isPaused);

    // The battle runs again and the hero takes on the first wave.
    EXPECT_TRUE(StepUntil(AnEnemyWasHurt, 90)) << "no enemy was hurt";
}

}  // namespace
