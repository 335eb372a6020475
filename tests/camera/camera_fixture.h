#pragma once
// A bare battle view: the main camera at the battlefield's start position (size 10) with the UI
// camera on its first child, the run's GameManager, and stand-in heroes put straight into the
// run's hero list. The camera components are added by each test.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "vocab/unit.h"

namespace camera_testing {

// A hero that only stands where it is put.
class ProbeHero : public game::CharacterBase {
public:
    void TakeDamage(float /*amount*/) override {}
};

class CameraRigTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);  // the menu, no tutorial run
        engine::GameObject& cam = scene().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 27.5f, -10});
        mainCam_ = &cam.AddComponent<engine::Camera>();
        mainCam_->orthographicSize = 10;
        engine::GameObject& ui = scene().CreateObject("UI Camera", &cam);
        uiCam_ = &ui.AddComponent<engine::Camera>();
        uiCam_->orthographicSize = 10;
        uiCam_->depth = 1;
        gm_ = &scene().CreateObject("GameManager").AddComponent<game::GameManager>();
    }

    engine::GameObject& mainCamObject() { return mainCam_->gameObject(); }
    engine::Camera& mainCam() { return *mainCam_; }
    engine::Camera& uiCam() { return *uiCam_; }
    game::GameManager& gm() { return *gm_; }

    game::CharacterBase& Hero(engine::Vec3 at) {
        engine::GameObject& o = scene().CreateObject("Hero");
        o.transform().SetPosition(at);
        auto& hero = o.AddComponent<ProbeHero>();
        gm_->CreatedCharacters.emplace_back(&hero);
        return hero;
    }

    // Pointer events in canvas pixels, each followed by one frame.
    void Press(engine::Vec2 at) {
        rt().input().InjectPointer(engine::PointerAction::Down, at);
        Step();
    }
    void MoveTo(engine::Vec2 at) {
        rt().input().InjectPointer(engine::PointerAction::Move, at);
        Step();
    }
    void Release(engine::Vec2 at) {
        rt().input().InjectPointer(engine::PointerAction::Up, at);
        Step();
    }

private:
    engine::Camera* mainCam_ = nullptr;
    engine::Camera* uiCam_ = nullptr;
    game::GameManager* gm_ = nullptr;
};

}  // namespace camera_testing
