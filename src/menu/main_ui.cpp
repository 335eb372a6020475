/*
 * Runs the level map and starts a run from it. Each show grows the strip of islands to suit the
 * selected level, snaps to that level and refreshes every island's look. Snap changes then decide
 * whether the start button can be pressed. A press fades the screen, and under the fade
 * StartRunUnderFade swaps the panels, has ChooseLevelStart pick waves and background, and passes
 * both to the GameManager.
 */
#include "menu/main_ui.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/haptics/haptics.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "framework/routine_helper.h"
#include "menu/snap_to_island.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "ui/canvas_controller.h"

namespace game {

namespace {

constexpr int kExtraIslands = 11;
constexpr int kLastIslandWithOwnWaves = 10;
constexpr int kGeneratedModel = 9;  // the tenth island, which generated islands copy
constexpr int kDebugGold = 100;
constexpr float kStartBlockSeconds = 0.5f;

std::string LevelFile(int number) {
    return "level" + std::to_string(number) + "_waves.json";
}

void Haptic(engine::HapticPreset preset) {
    if (engine::Runtime::Exists()) engine::Runtime::Current().haptics().Play(preset);
}

int SelectedLevel() {
    return PlayerData::Levels::SelectedLevelIdx.value();
}

}  // namespace

// ---- islands ----

void MainLevelElement::Setup(int index, int selectedLevel) {
    myIndex = index;
    // With level 3 selected, islands 0 to 2 read "Completed!", island 3 shows its unlocked art
    // without text, and island 4 onwards shows the locked art.
    const bool reached = index <= selectedLevel;
    if (engine::ui::Text* text = progress.Get()) text->SetText(index < selectedLevel ? "Completed!" : "");
    if (engine::GameObject* art = unlocked.Get()) art->SetActive(reached);
    if (engine::GameObject* art = locked.Get()) art->SetActive(!reached);
}

// ---- the panel ----

int MainUI::IslandCountFor(int selectedLevel) {
    // The result is always odd and at least 11: level 0 gives 11, level 1 gives 12 and is raised
    // to 13, and level 2 gives 13. The max covers a negative level.
    const int n = std::max(selectedLevel + kExtraIslands, kExtraIslands);
    return n % 2 == 0 ? n + 1 : n;
}

void MainUI::OnShow() {
    const int s = SelectedLevel();
    // Comes before the snap so that the island to snap to already exists.
    GrowMap(s);
    SnapQuietly(s);
    UpdateLevels();
    // Once more after the strip's layout has taken the new islands in.
    StartRoutine([](engine::Handle<MainUI> self, int level) -> engine::Routine {
        // The handle and level are parameters, not captures, because a coroutine copies its
        // parameters into its own frame, while captures would die with the temporary lambda.
        co_await engine::NextFrame();
        if (self) self->SnapQuietly(level);
    }(this, s));
}

void MainUI::SnapQuietly(int index) {
    SnapToIsland* strip = snap.Get();
    if (!strip) return;
    // The flag covers only the SnapTo call itself: an OnSnapChanged that arrives during it gives
    // no haptic tick, while later snaps by the player do.
    quietFocus_ = true;
    strip->SnapTo(index);
    quietFocus_ = false;
}

void MainUI::GrowMap(int selectedLevel) {
    const int wanted = IslandCountFor(selectedLevel);
    // Each pass either appends one island or returns, so the loop ends. Islands are never removed,
    // even when fewer are wanted.
    while (static_cast<int>(levels.size()) < wanted) {
        const MainLevelElement* model =
            static_cast<int>(levels.size()) > kGeneratedModel ? levels[kGeneratedModel].Get() : nullptr;
        // The model is index 9, so a map with fewer than ten islands cannot grow and stays as it
        // is.
        if (!model || !cloneIsland) {
            engine::Log::Warning("The map cannot grow past {} islands: it has no island to copy",
                                 levels.size());
            return;
        }
        MainLevelElement* island = cloneIsland(*model);
        if (!island) return;
        if (engine::GameObject* art = island->unlocked.Get())
            if (engine::GameObject* bg = art->FindChild("bg"))
                if (auto* image = bg->GetComponent<engine::ui::Image>(); image && bgSprite.size() > 1)
                    image->SetSprite(
                        bgSprite[engine::Random::Range(0, static_cast<int>(bgSprite.size()) - 1)]);
        // Titles count from one while indexes count from zero: with ten islands present, the new
        // one has index 10 and is titled "11. " and a random zone name.
        const int k = static_cast<int>(levels.size()) + 1;
        const std::string zone =
            k >= 11
                ? std::string(kZoneNames[engine::Random::Range(0, static_cast<int>(std::size(kZoneNames)))])
                : "Zone " + std::to_string(k);
        if (engine::ui::Text* text = island->title.Get()) text->SetText(std::to_string(k) + ". " + zone);
        // ChooseLevelStart reads this file only for indexes up to 10; beyond that it picks the
        // waves itself.
        island->jsonLevelData = LevelFile(engine::Random::Range(5, 11));
        if (engine::GameObject* art = island->unlocked.Get()) {
            if (engine::GameObject* few = art->FindChild("Enemies")) few->SetActive(false);
            if (engine::GameObject* all = art->FindChild("EnemiesAll")) all->SetActive(true);
        }
        levels.emplace_back(island);
    }
}

void MainUI::UpdateLevels() {
    const int s = SelectedLevel();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (MainLevelElement* island = levels[i].Get()) island->Setup(static_cast<int>(i), s);
}

void MainUI::OnSnapChanged(int index) {
    engine::ui::Button* start = startLevelBtn.Get();
    // The range is tested before the handle is looked up. An index outside the map or an island
    // that is gone counts as no island and disables the start button.
    const bool onIsland = index >= 0 && index < static_cast<int>(levels.size()) && levels[index];
    if (onIsland) {
        // Only the selected level can be started, so the button is off on completed and locked
        // islands alike. myIndex is the value UpdateLevels last wrote through Setup.
        if (start) start->SetInteractable(levels[index]->myIndex == SelectedLevel());
        if (!quietFocus_) Haptic(engine::HapticPreset::Selection);
    } else if (start) {
        start->SetInteractable(false);
    }
}

MainUI::LevelStart MainUI::ChooseLevelStart(int selectedLevel, int backgroundCount) const {
    LevelStart start;
    // From index 11 on, the island's own data is ignored: waves come from level 8 or 9 at roughly
    // even odds, and the background is random.
    if (selectedLevel > kLastIslandWithOwnWaves) {
        start.waveFile = LevelFile(engine::Random::Range(0, 100) >= 50 ? 8 : 9);
        start.background =
            static_cast<BackgroundEnum>(engine::Random::Range(0, std::max(backgroundCount - 1, 1)));
        return start;
    }
    // Here the caller gets a default LevelStart, with no island's data in it.
    if (selectedLevel < 0 || selectedLevel >= static_cast<int>(levels.size()) || !levels[selectedLevel]) {
        engine::Log::Warning("No island {} on the map to start", selectedLevel);
        return start;
    }
    start.waveFile = levels[selectedLevel]->jsonLevelData;
    start.background = levels[selectedLevel]->background;
    return start;
}

void MainUI::ClickedStartLevel() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    // The blocker stays up through the first half of the fade, so nothing is pressed twice.
    CanvasController::SetAnimationCount(CanvasController::AnimationCount() + 1);
    // Balances the increment above; the counter would otherwise stay one too high. Unscaled time
    // lets the call come even while game time is stopped.
    framework::RoutineHelper::DelayedCall(
        kStartBlockSeconds,
        [] { CanvasController::SetAnimationCount(CanvasController::AnimationCount() - 1); },
        /*unscaledTime=*/true);
    Haptic(engine::HapticPreset::Selection);
    // The callback runs later in the fade, so it holds a handle and does nothing if the panel has
    // been destroyed by then.
    CanvasController::FadeInOut([self = engine::Handle<MainUI>(this)] {
        if (self) self->StartRunUnderFade();
    });
}

void MainUI::StartRunUnderFade() {
    // The panels and music change before the GameManager is checked, so they change even when no
    // run can start.
    CanvasController::CloseOverlay(CanvasOverlays::BottomBar);
    CanvasController::ClosePanel(CanvasPanels::Main);
    CanvasController::Open(CanvasPanels::Ingame);
    SoundManager::PlayMusic(MusicNames::InGameBG);
    GameManager* gm = GameManager::Existing();
    const int backgrounds = gm ? static_cast<int>(gm->LevelBackgrounds.size()) : 0;
    const LevelStart start = ChooseLevelStart(SelectedLevel(), backgrounds);
    if (!gm) {
        engine::Log::Error("No GameManager in the scene: the level cannot start");
        return;
    }
    // Clears whatever background an earlier run left on, so that only the chosen one is shown.
    for (const auto& background : gm->LevelBackgrounds)
        if (background) background->SetActive(false);
    if (start.waveFile.empty()) return;
    gm->ShowBackground(start.background);
    gm->Init(start.waveFile);
}

void MainUI::ClickedTalentCards() {
    Haptic(engine::HapticPreset::Selection);
    CanvasController::ClosePanel(CanvasPanels::Main,
                                 [] { CanvasController::Open(CanvasPanels::TalentCards); });
}

void MainUI::OpenSettings() {
    CanvasController::Open(CanvasPopups::Settings);
    Haptic(engine::HapticPreset::Selection);
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
}

void MainUI::AddGoldDebug() {
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, kDebugGold);
}

}  // namespace game
