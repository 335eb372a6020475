#pragma once
// A fresh runtime with the game's content, empty run seams (recorded by the fixture where a test
// asks for it) and a private temporary folder for wave files. Restores every class-level setting
// it touches, so tests do not depend on their order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "framework/pause_state.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "support/run_seam_stubs.h"
#include "support/runtime_fixture.h"
#include "support/without_offers.h"

namespace run_testing {

class RunTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        savedSeams_ = game::GameManager::seams;
        game::GameManager::seams = {};
        game::SetLaunchLevel({});
        game::RegisterContent(rt());
        namespace fs = std::filesystem;
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("garrivon-run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir_);
    }

    void TearDown() override {
        game::GameManager::seams = savedSeams_;
        game::SetLaunchLevel({});
        framework::PauseState::SetQuery({});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes a wave file into the test's folder and returns its absolute path.
    std::string WriteWaveFile(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

    // Records the screens the run opens, as "panel:Main", "popup:GameOver", "close:CardSelectSingle".
    void RecordScreens() {
        testing_support::ScreensStub& s = stubs.Screens();
        s.openPanel = [this](game::CanvasPanels p) {
            screens.push_back("panel:" + std::string(ToString(p)));
        };
        s.openOverlay = [this](game::CanvasOverlays p) {
            screens.push_back("overlay:" + std::string(ToString(p)));
        };
        s.openPopup = [this](game::CanvasPopups p, std::function<void()>) {
            screens.push_back("popup:" + std::string(ToString(p)));
        };
        s.closePopup = [this](game::CanvasPopups p) {
            screens.push_back("close:" + std::string(ToString(p)));
        };
    }
    int CountScreen(const std::string& what) const {
        int n = 0;
        for (const auto& s : screens) n += s == what ? 1 : 0;
        return n;
    }

    static void PlayWithoutOffers() { testing_support::PlayWithoutOffers(); }

    // Loads the main scene and runs the frame in which it is built and woken.
    void LoadMainScene() {
        scene().Load(game::kMainSceneName);
        Step();
    }

    // Steps frame by frame until pred() holds or `seconds` of real time have passed; returns
    // whether it held.
    bool StepUntil(const std::function<bool()>& pred, double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }

    const std::filesystem::path& dir() const { return dir_; }

    std::vector<std::string> screens;
    testing_support::RunSeamStubs stubs;

private:
    game::RunSeams savedSeams_;
    std::filesystem::path dir_;
};

}  // namespace run_testing
