/*
 * Wires the auto-play tester into the game. SetAutoPlayLaunch stores the launch choice in one
 * static, and RegisterDevTools installs a scene part and a seam object. Whenever the part runs it
 * adds a DevTester and turns the stored choice into flags on the tester and the game manager, so a
 * choice made later only affects the next scene built. During a run the seam object forwards game
 * calls to the tester while it is auto-playing.
 */
#include "devtools/dev_tools_content.h"

#include <optional>
#include <utility>

#include "devtools/dev_tester.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"

namespace game {

namespace {

struct AutoPlayLaunchSettings {
    bool enabled = false;
    std::string level;
};

AutoPlayLaunchSettings& Launch() {
    static AutoPlayLaunchSettings settings;
    return settings;
}

void AddDevTester(MainSceneRefs& refs) {
    engine::GameObject& object = refs.scene.CreateObject("DevTester");
    DevTester& tester = object.AddComponent<DevTester>();
    if (!Launch().enabled) return;
    tester.isAutoPlayer = true;
    GameManager& gm = refs.gameManager;
    // A named level short-circuits this test, so an uncompleted tutorial never holds back a run
    // that asked for its level.
    if (Launch().level.empty() && engine::Runtime::Current().preferences().GetInt(
                                      std::string(PlayerData::RawKeys::kTutorial1Completed), 0) == 0) {
        // A fresh store plays the tutorial run first, as a new player would; its end opens the menu.
        engine::Log::Info("[DevTester] Auto-play run of the tutorial");
        return;
    }
    gm.DevMode_SkipTutorial = true;
    if (Launch().level.empty()) {
        // The run the player would get: the menu opens and its start button is pressed.
        tester.startFromMenu = true;
        engine::Log::Info("[DevTester] Auto-play run of the menu's selected level {}",
                          GameManager::SelectedLevelIndex());
        return;
    }
    gm.DevMode_StartInGame = true;
    gm.levelToAutostart = Launch().level;
    engine::Log::Info("[DevTester] Auto-play run of \"{}\"", gm.levelToAutostart);
}

}  // namespace

void SetAutoPlayLaunch(bool enabled, std::string level) {
    // Replaces both fields together: passing only the flag also clears a level set earlier.
    Launch() = {enabled, std::move(level)};
}

bool AutoPlayLaunchEnabled() {
    return Launch().enabled;
}

namespace {

// The auto-play tester of the scene, when it is playing.
class AutoPlaySeams final : public RunAutoPlay {
public:
    bool IsAutoPlayer() const override {
        // Looked up on every call rather than cached, because the tester is a component of a scene
        // and each scene build adds its own.
        const DevTester* tester = DevTester::Existing();
        return tester && tester->isAutoPlayer;
    }
    void RecordRun(bool won) override {
        DevTester* tester = DevTester::Existing();
        if (tester && tester->isAutoPlayer) tester->PrintTestInfo(won);
    }
    void NotePick(const std::string& cardId, bool isLeft) override {
        DevTester* tester = DevTester::Existing();
        if (tester && tester->isAutoPlayer) tester->NotePick(cardId, isLeft);
    }
};

}  // namespace

void RegisterDevTools(engine::Runtime& /*runtime*/) {
    AddMainScenePart("DevTester", AddDevTester);
    // Static because the seam keeps a plain pointer to it after this function returns.
    static AutoPlaySeams autoPlay;
    GameManager::seams.autoPlay = &autoPlay;
}

}  // namespace game
