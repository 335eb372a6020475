// Chains drawn offscreen: three heroes on the tower linked by bolts and shielded, the ChainCreated
// announcement, and each chain ability at work among enemies. Set GARRIVON_SCENE_OUT to a folder to
// keep the pictures ("chain_bolts.png", "chain_created.png", "chain_ability_<name>.png").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "run/character_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "screens/chain_created.h"
#include "support/game_scene_render_test.h"
#include "tower/chain_ability.h"
#include "tower/chain_manager.h"
#include "tower/grid_manager.h"
#include "tower/lightning_connector.h"
#include "tower/room.h"
#include "tower/room_placer.h"
#include "ui/canvas_controller.h"
#include "units/character.h"
#include "units/enemy.h"

using namespace game;
using render_testing::Rgba;

namespace {

// Renders the real game scene to a surface and looks at what chain effects leave in it. Set-up
// brings the scene up, fills the energy and generates the grid; the tests then place heroes or
// enemies, trigger an effect, let time pass and take a frame. The scene's managers are the shared
// state, so rooms must be built in an order the grid accepts and enemies must stand before an
// ability fires. One test compares pixels, one checks the banner, and the ability shots need just
// a frame, leaving the kept pictures to be judged by eye.
class ChainRenderTest : public render_testing::GameSceneRenderTest {
protected:
    void SetUp() override {
        GameSceneRenderTest::SetUp();
        // A skip raised in the base set-up only ends that function, so the flag is tested here
        // before any manager is used.
        if (IsSkipped()) return;
        GameManager::Existing()->CurrentEnergy = 100000;
        GridManager::Existing()->GenerateGrid();
        Step(30);
    }
    Room& Build(RoomType type, int x, int y) {
        const RoomData* data = GameData::Existing()->GetRoomData(type);
        // The cell must be valid at this moment, because the result is returned as a reference.
        // EXPECT is used since ASSERT cannot appear in a function that returns a value.
        Room* room = RoomPlacer::Existing()->TryPlaceRoom(*data, {x, y});
        EXPECT_NE(room, nullptr);
        return *room;
    }
    // The first authored hero of that home type, spawned into the room.
    Character* Hero(Room& room, RoomType home, int skip = 0) {
        // The counter drops only on heroes of the wanted type, because && stops earlier for the
        // others. With skip = 1 the first match compares 1 and leaves 0, so the second match is
        // taken.
        for (const auto& data : GameData::Existing()->allCharacters)
            if (data->myRoom == home && skip-- == 0) {
                auto* hero = dynamic_cast<Character*>(CharacterManager::Existing()->SpawnCharacter(
                    *data, room.contentPoint->transform().position()));
                if (hero) room.TakeHero(*hero);
                return hero;
            }
        return nullptr;
    }
    void Foes(std::initializer_list<engine::Vec3> at) {
        for (const engine::Vec3& p : at) {
            engine::GameObject* o = scene().Instantiate("Orc", p, GameManager::Existing()->Container.Get());
            auto* enemy = o->GetComponent<Enemy>();
            enemy->Initialize(20, 0.2f, 1, 0);
            // The position is set again after Initialize, so the enemy ends up at p even if
            // initialising moves it.
            enemy->transform().SetPosition(p);
        }
    }
    Rgba PixelOf(SDL_Surface* s, engine::Vec3 world) {
        return Pixel(s, engine::Camera::Main()->WorldToScreen(world));
    }
};

TEST_F(ChainRenderTest, ThreeLinkedHeroesShowBoltsAndShields) {
    // The order matters: the foundation cell comes first, then the cell above it, then that one's
    // left neighbour.
    Room& a = Build(RoomType::Blood, 2, 4);
    Room& b = Build(RoomType::Blood, 2, 3);
    Room& c = Build(RoomType::Blood, 1, 3);
    // Skips 0, 1 and 2 pick three different heroes, so the game data needs at least three whose
    // home is Blood.
    ASSERT_NE(Hero(a, RoomType::Blood, 0), nullptr);
    Character* midHero = Hero(b, RoomType::Blood, 1);
    Character* sideHero = Hero(c, RoomType::Blood, 2);
    ASSERT_TRUE(midHero && sideHero);
    Character& mid = *midHero;
    Character& side = *sideHero;
    Step(20);
    const engine::Vec3 between =
        (LightningConnector::CentreOf(mid.gameObject()) + LightningConnector::CentreOf(side.gameObject())) *
        0.5f;
    engine::SurfacePtr before = Frame();
    ASSERT_NE(before, nullptr);
    // Sampled before the chain exists, at the same point as later, so that scenery behind the bolt
    // cancels out of the comparison.
    const Rgba unlinked = PixelOf(before.get(), between);

    ChainManager::Existing()->CheckChain(side);
    Step(10);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    Keep("chain_bolts.png");
    const Rgba linked = PixelOf(frame.get(), between);
    // The channel sums must differ by more than 60: a background of 70 needs a linked pixel of at
    // least 131. The margin keeps small changes in the scene from passing as a bolt.
    EXPECT_GT(linked.r + linked.g + linked.b, unlinked.r + unlinked.g + unlinked.b + 60)
        << unlinked << " -> " << linked;
}

TEST_F(ChainRenderTest, TheAnnouncementShowsTheRoomTypesBanner) {
    auto* popup = CanvasController::GetPopup<ChainCreated>();
    ASSERT_NE(popup, nullptr);
    popup->Init(RoomType::Magic);
    CanvasController::Open(CanvasPopups::ChainCreated);
    StepSeconds(0.6);
    ASSERT_NE(Frame(), nullptr);
    Keep("chain_created.png");
    EXPECT_EQ(popup->bannerImage->sprite(), "room_magic");
    StepSeconds(2);
    EXPECT_FALSE(popup->gameObject().activeSelf());  // it closes itself
}

// The name becomes both the test's suffix and part of the picture's file name, so it must be
// unique and made of letters, digits and underscores.
struct AbilityShot {
    const char* name;
    RoomType type;
    double seconds;  // after firing, when the picture is taken
};

class ChainAbilityRenderTest : public ChainRenderTest, public testing::WithParamInterface<AbilityShot> {};

TEST_P(ChainAbilityRenderTest, TheAbilityAtWork) {
    const AbilityShot& shot = GetParam();
    Foes({{-4, 24.5f, 0},
          {-2.5f, 25.5f, 0},
          {3, 24.2f, 0},
          {4.5f, 25.4f, 0},
          {1.5f, 23.6f, 0},
          {-1, 23.4f, 0}});
    ChainManager& chains = *ChainManager::Existing();
    // The ability is fetched by room type and fired directly, so no rooms or heroes have to be
    // built first.
    const auto ability = chains.GetAbilityFor(shot.type);
    ASSERT_NE(ability, nullptr);
    ability->Activate(chains);
    StepSeconds(shot.seconds);
    ASSERT_NE(Frame(), nullptr);
    Keep(std::string("chain_ability_") + shot.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainAbilityRenderTest,
                         testing::Values(AbilityShot{"arena_chariots", RoomType::Arena, 0.4},
                                         AbilityShot{"bunker_plane", RoomType::Bunker, 1.6},
                                         AbilityShot{"blood_poison", RoomType::Blood, 2.2},
                                         AbilityShot{"magic_fireballs", RoomType::Magic, 0.7}),
                         [](const testing::TestParamInfo<AbilityShot>& info) { return info.param.name; });

}  // namespace
