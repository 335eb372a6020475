/*
 * Connects the popups to the run: it registers a scene part that builds them into the canvas and
 * re-applies stored settings, and hooks hero chains to their popup. The boss intro is chained
 * behind the wave warning through a callback, which looks at the running wave only when the
 * warning ends.
 */
#include "screens/popup_content.h"

#include <algorithm>

#include "engine/haptics/haptics.h"
#include "engine/runtime.h"
#include "feedback/feedback_manager.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "run/main_scene_parts.h"
#include "run/wave_manager.h"
#include "screens/chain_created.h"
#include "screens/enemy_warning.h"
#include "screens/fight_boss_popup.h"
#include "screens/game_over_popup.h"
#include "screens/level_start_popup.h"
#include "screens/pause_popup.h"
#include "screens/save_notice.h"
#include "screens/settings_popup.h"
#include "screens/victory_popup.h"
#include "tower/chain_manager.h"
#include "ui/canvas_controller.h"
#include "vocab/character_data.h"

namespace game {

namespace {

bool AutoPlaying() {
    return GameManager::seams.AutoPlay().IsAutoPlayer();
}

// Whether the wave being run holds a "Boss" group.
bool BossWaveRunning() {
    // Without a wave manager or a current wave the answer is false, so no boss intro follows.
    const WaveManager* waves = WaveManager::Existing();
    const WaveConfig* wave = waves ? waves->CurrentWave() : nullptr;
    return wave && std::any_of(wave->enemyGroups.begin(), wave->enemyGroups.end(),
                               [](const EnemyGroup& g) { return g.enemyType == "Boss"; });
}

void BuildPopups(CanvasController& screens) {
    EnemyWarning& warning = AddEnemyWarning(screens);
    warning.onWarningOver = [] {
        if (BossWaveRunning() && !AutoPlaying()) FightBossPopup::Show();
    };
    AddFightBossPopup(screens);
    AddLevelStartPopup(screens);
    AddPausePopup(screens);
    AddSettingsPopup(screens);
    AddVictoryPopUp(screens);
    AddGameOverPopup(screens);
    AddChainCreatedPopup(screens);
}

}  // namespace

void RegisterPopupContent(engine::Runtime& /*runtime*/) {
    AddMainScenePart("RunPopups", [](MainSceneRefs& refs) {
        // The canvas outlives the game scene, so the popups are built only into new screens;
        // building them on every reload would add duplicates. The settings below are outside this
        // check and are applied on each build.
        if (refs.newScreens) {
            BuildPopups(refs.screens);
            AddSaveNoticeIfUnsaved(refs.screens);
        }
        // Only the haptics need a live runtime; the reduced-motion setting is passed on either
        // way.
        if (engine::Runtime::Exists())
            engine::Runtime::Current().haptics().SetEnabled(PlayerData::Settings::VibrateEnabled.value());
        FeedbackManager::SetReduceMotion(PlayerData::Settings::ReduceMotion.value());
    });

    // Set once at registration, not per scene. The popup needs just the hero's room, so the count
    // is ignored.
    ChainManager::onChainCreated = [](const CharacterData& hero, int /*count*/) {
        ChainCreated::ShowWhenFree(hero.myRoom);
    };
}

}  // namespace game
