// The three-card offer in a real run: a room card dragged onto the tower, then a hero card into
// that room, and the hero then fights the level's first wave.
#include <gtest/gtest.h>

#include "card_select_support.h"
#include "engine/prefs/preferences.h"
#include "run/enemy_manager.h"
#include "run/run_fixture.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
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
            enemy && (enemy->isDead || enemy->currentHP < enemy->maxHP))
            return true;
    return false;
}

TEST_F(CardSelectRunTest, ARoomThenAHeroPlacedFromTheOfferJoinTheFight) {
    rt().preferences().SetInt("Tutorial1_Completed", 1);
    LoadMainScene();
    GameManager& gm = *GameManager::Existing();
    gm.Init("level1_waves.json");
    StepSeconds(0.5);
    ASSERT_TRUE(gm.CreatedCharacters.empty());  // no opening offers without their screens

    int completions = 0;
    OpenOffer(kCardTypeRandom, &completions);
    StepSeconds(kDealSeconds);
    // An empty tower deals rooms only.
    Card* roomCard = FirstCard(true);
    ASSERT_NE(roomCard, nullptr);
    const RoomType type = roomCard->roomData->roomType;
    DragTo(*roomCard, ScreenOfCell(2, 4));
    ASSERT_EQ(completions, 1);
    Room* room = GridManager::Existing()->GetRoomAt({2, 4});
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomType, type);
    StepSeconds(1);

    OpenOffer(kCardTypeCharacter, &completions);
    StepSeconds(kDealSeconds);
    Card* heroCard = FirstCard(false);
    ASSERT_NE(heroCard, nullptr);
    DragTo(*heroCard, ScreenOfCell(2, 4));
    ASSERT_EQ(completions, 2);
    ASSERT_TRUE(room->isOccupied);
    Character* hero = room->myCharacter.Get();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(gm.CreatedCharacters.size(), 1u);
    EXPECT_EQ(rt().time().timeScale(), 1);
    EXPECT_FALSE(gm.isPaused);

    // The battle runs again and the hero takes on the first wave.
    EXPECT_TRUE(StepUntil(AnEnemyWasHurt, 90)) << "no enemy was hurt";
}

}  // namespace
