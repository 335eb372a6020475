#include "devtools/dev_tools_content.h"

#include <optional>
#include <utility>

#include "devtools/dev_tester.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"

namespace game {

namespace {

constexpr int kAuthoredLevels = 10;

struct AutoPlayLaunchSettings {
    bool enabled = false;
    std::string level;
};

AutoPlayLaunchSettings& Launch() {
    static AutoPlayLaunchSettings settings;
    return settings;
}

std::string LevelFile(int number) {
    return "level" + std::to_string(number) + "_waves.json";
}

void AddDevTester(MainSceneRefs& refs) {
    engine::GameObject& object = refs.scene.CreateObject("DevTester");
    DevTester& tester = object.AddComponent<DevTester>();
    if (!Launch().enabled) return;
    tester.isAutoPlayer = true;
    GameManager& gm = refs.gameManager;
    gm.DevMode_StartInGame = true;
    gm.DevMode_SkipTutorial = true;
    gm.levelToAutostart = Launch().level.empty() ? AutoPlayLevel(GameManager::SelectedLevelIndex()) : Launch().level;
    engine::Log::Info("[DevTester] Auto-play run of \"{}\"", gm.levelToAutostart);
}

}  // namespace

void SetAutoPlayLaunch(bool enabled, std::string level) {
    Launch() = {enabled, std::move(level)};
}

bool AutoPlayLaunchEnabled() {
    return Launch().enabled;
}

std::string AutoPlayLevel(int selectedLevelIndex) {
    if (selectedLevelIndex < 0) {
        engine::Log::Warning("Selected level index {} is negative: playing level 1", selectedLevelIndex);
        return LevelFile(1);
    }
    if (selectedLevelIndex < kAuthoredLevels) return LevelFile(selectedLevelIndex + 1);
    if (selectedLevelIndex == kAuthoredLevels) {
        // The map generates this island once and keeps its wave file.
        static const int generated = engine::Random::Range(5, 11);
        return LevelFile(generated);
    }
    return LevelFile(engine::Random::Range(0, 100) >= 50 ? 8 : 9);
}

void RegisterDevTools(engine::Runtime& /*runtime*/) {
    AddMainScenePart("DevTester", AddDevTester);
    RunSeams& seams = GameManager::seams;
    seams.isAutoPlayer = [] {
        const DevTester* tester = DevTester::Existing();
        return tester && tester->isAutoPlayer;
    };
    seams.recordAutoPlayRun = [](bool won) {
        DevTester* tester = DevTester::Existing();
        if (tester && tester->isAutoPlayer) tester->PrintTestInfo(won);
    };
}

}  // namespace game
