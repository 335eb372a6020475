// The camera in the game scene: where its components sit and how they are authored, the tower's
// widening reaching the zoom, the units' layers after the placement zoom, and a picture of a spread
// team kept in frame (set GARRIVON_CAMERA_OUT to a folder to keep "camera_team.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "camera/camera_follower.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/character_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "support/game_scene_render_test.h"
#include "tower/grid_manager.h"
#include "tower/room.h"
#include "units/character.h"
#include "vocab/battlefield_layout.h"

using namespace game;

namespace {

// Each test runs on the real main scene: SetUp loads it, the test lets frames pass with Step or
// StepSeconds, then reads the camera components and the cameras held by GameManager. Expected
// sizes come from the layout constants, so a change of layout moves the tests along with it.
class CameraSceneTest : public run_testing::RunTest {
protected:
    // Order matters: the base set-up comes first, and the tutorial preference is stored before the
    // scene loads, so whatever reads it while the scene comes up finds it already set.
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
    }
    // Takes the first object with the tag and dereferences it without a check, so at least one
    // tagged object must be in the loaded scene.
    engine::GameObject& MainCameraObject() { return *scene().FindWithTag("MainCamera").front(); }
};

TEST_F(CameraSceneTest, BothComponentsSitOnTheMainCameraAuthoredForTheBattlefield) {
    Step();  // the first frame of the scene: Start
    engine::GameObject& cam = MainCameraObject();
    auto* follower = cam.GetComponent<CameraFollower>();
    auto* controller = cam.GetComponent<CameraController>();
    // Fatal checks, because both pointers are dereferenced from here on.
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(CameraFollower::Instance(), follower);
    EXPECT_EQ(CameraController::Instance(), controller);
    // Follower and controller must refer to the very cameras GameManager holds, compared by
    // address; an equal-looking copy would not pass.
    EXPECT_EQ(follower->mainCamera.Get(), GameManager::Existing()->cam());
    EXPECT_EQ(follower->secondCamera.Get(), GameManager::Existing()->uiCam());
    // The size is a fatal check since the next lines index the list; the order counts too, battle
    // camera first and UI camera second.
    ASSERT_EQ(controller->cameras.size(), 2u);
    EXPECT_EQ(controller->cameras[0].Get(), GameManager::Existing()->cam());
    EXPECT_EQ(controller->cameras[1].Get(), GameManager::Existing()->uiCam());
    EXPECT_FLOAT_EQ(controller->dynamicZoomSize, layout::kCameraSize);
    EXPECT_FLOAT_EQ(controller->originalX, layout::kCameraPosition.x);
    EXPECT_FLOAT_EQ(follower->minSize, layout::kCameraSize);
    EXPECT_FLOAT_EQ(follower->centerOffset.y, layout::kCameraFramingOffset);
}

TEST_F(CameraSceneTest, TheTowerWideningZoomsTheBattleOutAndRaisesTheFramingBounds) {
    // increaseZoomOut is a replaceable hook, so the test makes sure something is attached before
    // calling it.
    ASSERT_TRUE(GridManager::increaseZoomOut);
    auto* follower = CameraFollower::Existing();
    // Read before the hook runs, because the bounds are checked as a shift from their old values:
    // both must rise by the same 2.4 as the battle zoom.
    const float minBefore = follower->minSize, maxBefore = follower->maxSize;
    GridManager::increaseZoomOut();
    GridManager::increaseZoomOut();
    // Two widenings add 2.4 in total. The camera's own size is read only after half a second, so
    // the zoom has to have arrived by then.
    StepSeconds(0.5);
    EXPECT_NEAR(CameraController::Existing()->dynamicZoomSize, layout::kCameraSize + 2.4f, 1e-4f);
    EXPECT_NEAR(GameManager::Existing()->cam()->orthographicSize, layout::kCameraSize + 2.4f, 1e-4f);
    EXPECT_NEAR(follower->minSize, minBefore + 2.4f, 1e-4f);
    EXPECT_NEAR(follower->maxSize, maxBefore + 2.4f, 1e-4f);
}

TEST_F(CameraSceneTest, ZoomingBackToBattlePutsHeroesAndRoomsBackOnTheirLayers) {
    const CharacterData* data = GameData::Existing()->GetCharacterData("Sir Bramble");
    ASSERT_NE(data, nullptr);
    auto* hero = dynamic_cast<Character*>(CharacterManager::Existing()->SpawnCharacter(*data, {0, 25, 0}));
    ASSERT_NE(hero, nullptr);
    // The room is assembled by hand: an object under the container with a sprite, a Room that
    // points at that sprite, and an entry in CreatedRooms.
    engine::GameObject& roomObject = scene().CreateObject("Room", GameManager::Existing()->Container.Get());
    auto& picture = roomObject.AddComponent<engine::SpriteRenderer>("castle", engine::Vec2{1, 1});
    auto& room = roomObject.AddComponent<Room>();
    room.image = &picture;
    GameManager::Existing()->CreatedRooms.emplace_back(&room);
    Step();

    CameraController& controller = *CameraController::Existing();
    controller.ZoomInToPlacement();
    EXPECT_TRUE(GameManager::Existing()->isPaused);
    // What the three-card offer does to lift the units above its cards.
    ASSERT_TRUE(hero->presentation().rig().image);
    // Only the layers are changed here, without opening an offer, so the test depends on
    // ZoomOutToBattle alone to put them back.
    hero->presentation().rig().image->sortingLayer = engine::SortingLayer::UI;
    for (auto& r : hero->presentation().spriteRenderers()) r->sortingLayer = engine::SortingLayer::UI;
    picture.sortingLayer = engine::SortingLayer::UI;
    StepSeconds(0.5);

    // No frame is stepped after this call: the pause flag and the layers must be right as soon as
    // it returns.
    controller.ZoomOutToBattle();
    EXPECT_FALSE(GameManager::Existing()->isPaused);
    EXPECT_EQ(hero->presentation().rig().image->sortingLayer, engine::SortingLayer::Game);
    for (auto& r : hero->presentation().spriteRenderers())
        EXPECT_EQ(r->sortingLayer, engine::SortingLayer::Game);
    // Rooms return to Default while heroes return to Game, so one common layer for both would
    // fail.
    EXPECT_EQ(picture.sortingLayer, engine::SortingLayer::Default);
}

// ---- the picture ----

using CameraRenderTest = render_testing::GameSceneRenderTest;

TEST_F(CameraRenderTest, ASpreadTeamStaysInFrame) {
    const char* names[] = {"Sir Bramble", "Kuro", "Wren", "Wizard"};
    // The outer two stand 13 units apart and the default view is 11.2 wide, so sliding the camera
    // cannot hold both; it has to zoom out.
    const engine::Vec3 spots[] = {{-6.5f, 24, 0}, {6.5f, 24.5f, 0}, {-3, 29, 0}, {3.5f, 31, 0}};
    std::vector<Character*> heroes;
    for (int i = 0; i < 4; ++i) {
        const CharacterData* data = GameData::Existing()->GetCharacterData(names[i]);
        ASSERT_NE(data, nullptr) << names[i];
        // The cast is unchecked and relies on hero data producing a Character; a null result stays
        // null and is caught below.
        auto* hero = static_cast<Character*>(CharacterManager::Existing()->SpawnCharacter(*data, spots[i]));
        ASSERT_NE(hero, nullptr);
        hero->SetEnabled(false);  // a line-up: they stay where they are put
        heroes.push_back(hero);
    }
    // Outside the default view at first: the two outer heroes stand beyond its 5.6 half width.
    const engine::Camera& cam = *engine::Camera::Main();
    StepSeconds(2);
    engine::SurfacePtr frame = Frame();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("GARRIVON_CAMERA_OUT"))
        renderer().SavePng(std::string(out) + "/camera_team.png");
    // Larger than the default proves the zoom reacted; the upper bound is 12 plus a little room
    // for float rounding.
    EXPECT_GT(cam.orthographicSize, layout::kCameraSize);
    EXPECT_LE(cam.orthographicSize, 12.001f);
    for (Character* hero : heroes) {
        // Tests the point at each hero's position, not the whole sprite, and it must lie strictly
        // inside the canvas.
        const engine::Vec2 at = cam.WorldToScreen(hero->transform().position());
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, engine::kCanvasWidth);
        EXPECT_GT(at.y, 0);
        EXPECT_LT(at.y, engine::kCanvasHeight);
    }
}

}  // namespace
