#pragma once
// The HUD panel built on a fresh screen canvas, with the run seams recorded: every popup opened or
// closed, offer started and sound played is a line of `calls` ("open:CardSelect", "close:Pause",
// "offer:single", "sound:ButtonClick_pop"). Offers keep their completion so a test can finish them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "feedback/sound_manager.h"
#include "run/game_manager.h"
#include "run/player_xp_system.h"
#include "run/wave_manager.h"
#include "screens/hud_content.h"
#include "screens/ingame_ui.h"
#include "support/run_seam_stubs.h"
#include "support/runtime_fixture.h"
#include "ui/canvas_controller.h"

namespace hud_testing {

class HudTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        saved_ = game::GameManager::seams;
        game::GameManager::seams = {};
        game::RegisterHudContent(rt());
        Record();
        hud_ = &game::BuildIngameUI(game::CreateScreenCanvas(scene()));
    }
    void TearDown() override {
        game::GameManager::seams = saved_;
        game::SoundManager::onPlayed = {};
    }

    game::IngameUI& hud() { return *hud_; }
    void ShowHud() {
        game::CanvasController::Open(game::CanvasController::Panels::Ingame);
        Step();
    }

    // The run's experience pool, without its passive trickle.
    game::PlayerXPSystem& Experience() {
        if (!xp_) {
            xp_ = &scene().CreateObject("PlayerXPSystem").AddComponent<game::PlayerXPSystem>();
            xp_->xpPerSecond = 0;
        }
        return *xp_;
    }
    // A wave runner holding `icons.size()` waves, wave i with WaveIcon icons[i].
    game::WaveManager& Waves(const std::vector<std::string>& icons) {
        auto& waves = scene().CreateObject("WaveManager").AddComponent<game::WaveManager>();
        std::vector<game::WaveConfig> list;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            game::WaveConfig wave;
            wave.waveName = "Wave " + std::to_string(i + 1);
            wave.WaveIcon = icons[i];
            list.push_back(wave);
        }
        waves.waves = list;
        return waves;
    }

    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call ? 1 : 0;
        return n;
    }
    int Offers() const { return Count("offer:single") + Count("offer:devil") + Count("offer:three"); }

    std::vector<std::string> calls;
    std::vector<game::CardType> offerTypes;  // the card type each offer was started with
    std::vector<std::function<void()>> offerCompletions;
    engine::LogCapture log;
    testing_support::RunSeamStubs stubs;

private:
    void Record() {
        testing_support::ScreensStub& s = stubs.Screens();
        s.openPopup = [this](game::CanvasPopups p, std::function<void()>) {
            calls.push_back("open:" + std::string(ToString(p)));
        };
        s.closePopup = [this](game::CanvasPopups p) { calls.push_back("close:" + std::string(ToString(p))); };
        game::SoundManager::onPlayed = [this](const game::SoundManager::PlayRecord& p) {
            calls.push_back("sound:" + p.clipName);
        };
        auto offer = [this](std::string kind) {
            return [this, kind](game::CardType cardType, std::function<void()> done) {
                calls.push_back("offer:" + kind);
                offerTypes.push_back(cardType);
                offerCompletions.push_back(std::move(done));
            };
        };
        stubs.SwipeOffers().startSingleOffer = offer("single");
        stubs.SwipeOffers().startDevilOffer = offer("devil");
        stubs.ThreeCardOffer().startThreeCardOffer = offer("three");
    }

    game::RunSeams saved_;
    game::IngameUI* hud_ = nullptr;
    game::PlayerXPSystem* xp_ = nullptr;
};

}  // namespace hud_testing
