/*
 * Checks that a save opened read-only is played from but left byte for byte as it was, with a
 * notice on the screen, and that a writable one shows no notice. SetUp seeds a folder of its own
 * through a short-lived store. Start then opens a runtime on that folder, loads the main scene and
 * steps it, so a test has to call it before touching runtime_ or looking for the notice. The
 * runtime must be gone before the file is compared or the folder removed.
 */
#include "screens/save_notice.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/frame_renderer.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "run/game_manager.h"
#include "ui/canvas_controller.h"

namespace {

namespace fs = std::filesystem;

// Reads the file raw, with no newline translation or skipped whitespace, so two results compare
// byte for byte. A file that can't be opened gives an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game scene on a save folder holding a finished tutorial and a chosen level, with the store
// opened as the game opens it (or as a file it may not write), drawn offscreen when video starts.
class SaveNoticeTest : public ::testing::Test {
protected:
    static constexpr int kStoredLevel = 2;

    void SetUp() override {
        saved_ = game::GameManager::seams;
        game::GameManager::seams = {};
        game::SetLaunchLevel({});
        // The process id keeps test processes running side by side out of each other's folder.
        // Removing it first clears what an earlier process with the same id may have left.
        folder_ = fs::temp_directory_path() / ("garrivon-save-notice-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        // This store is destroyed when SetUp returns, before Start opens a second one on the same
        // folder.
        engine::Preferences seed(folder_.string());
        seed.SetInt("Tutorial1_Completed", 1);
        seed.SetInt("PlayerData:selectedLevelIdx", kStoredLevel);
    }
    void TearDown() override {
        runtime_.reset();
        game::GameManager::seams = saved_;
        // With an error code a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    void Start(bool readOnly) {
        engine::Random::Seed(20261222);
        engine::RuntimeOptions options;
        options.preferencesDir = folder_.string();
        options.preferencesReadOnly = readOnly;
        runtime_ = std::make_unique<engine::Runtime>(options);
        // The driver has to be chosen before the renderer is created. If creation fails, renderer_
        // stays null, the test runs undrawn and only the picture is left out.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (auto r = engine::OffscreenRenderer::Create()) {
            // The raw pointer is taken before ownership moves to the runtime, so it is valid only
            // as long as runtime_ is.
            renderer_ = r.get();
            runtime_->SetRenderer(std::move(r));
        }
        game::RegisterContent(*runtime_);
        runtime_->scene().Load(game::kMainSceneName);
        // Thirty frames of 1/60 s give the scene half a second to settle.
        for (int i = 0; i < 30; ++i) runtime_->Step(1.0 / 60.0);
    }
    // Null means either that no canvas controller exists or that it has no such child.
    engine::GameObject* Notice() const {
        game::CanvasController* screens = game::CanvasController::Existing();
        return screens ? screens->gameObject().FindChild("SaveNotice") : nullptr;
    }
    fs::path File() const { return folder_ / engine::Preferences::kFileName; }

    std::unique_ptr<engine::Runtime> runtime_;
    engine::OffscreenRenderer* renderer_ = nullptr;

private:
    fs::path folder_;
    game::RunSeams saved_;
};

TEST_F(SaveNoticeTest, AReadOnlySaveIsPlayedFromLeftAsItWasAndTheScreenSaysSo) {
    const std::string before = Bytes(File());
    Start(/*readOnly=*/true);
    ASSERT_TRUE(runtime_->preferences().readOnly());
    EXPECT_EQ(game::GameManager::SelectedLevelIndex(), kStoredLevel);
    engine::GameObject* notice = Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeInHierarchy());
    if (renderer_) {
        if (const char* out = std::getenv("GARRIVON_SCENE_OUT"))
            renderer_->SavePng(std::string(out) + "/save_notice.png");
    }
    // What the run earns stays in memory; the scene reload of a run end finds the notice in place.
    runtime_->preferences().SetInt("PlayerData:selectedLevelIdx", kStoredLevel + 1);
    runtime_->scene().Load(game::kMainSceneName);
    runtime_->Step(1.0 / 60.0);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->activeInHierarchy());
    // The runtime ends before the comparison, so a write made at shutdown would be caught too. The
    // file must still hold level 2, although 3 was set in memory.
    runtime_.reset();
    EXPECT_EQ(Bytes(File()), before);
}

TEST_F(SaveNoticeTest, AWritableSaveShowsNoNotice) {
    Start(/*readOnly=*/false);
    EXPECT_EQ(game::GameManager::SelectedLevelIndex(), kStoredLevel);
    EXPECT_EQ(Notice(), nullptr);
}

}  // namespace
