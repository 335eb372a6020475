/*
 * Builds the win screen and runs what a win sets off. AddVictoryPopUp lays out the objects and
 * stores handles to the label and the animated ones; OnShow later fills and animates them through
 * those handles. The order in OnShow matters: the played level is read before the selected one
 * moves on, and the hand-over to the auto-player comes after the win is recorded. Showing stops
 * game time and hiding restores it, so the two must stay paired.
 */
#include "screens/victory_popup.h"

#include <string>

#include "engine/analytics/analytics.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "meta/player_data.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/wave_manager.h"
#include "screens/popup_kit.h"
#include "screens/rv_button.h"
#include "ui/canvas_controller.h"

namespace game {

namespace art = popup_art;
using engine::Color;

namespace {

// With no wave manager this is false, so the win counts as an ordinary level and the selection
// advances.
bool PlayedTheTutorial() {
    const WaveManager* waves = WaveManager::Existing();
    return waves && waves->loadedLevel == kTutorialLevel;
}

}  // namespace

void VictoryPopUp::OnShow() {
    SetGlobalTimeScale(0);
    SoundManager::PlaySound(SoundNames::Victory);
    for (const auto& o : objectsToAnim)
        if (o) o->transform().localScale = {0.1f, 0.1f, 1};
    StartPopIn(*this, objectsToAnim, SoundNames::Victory);

    IntData& selected = PlayerData::Levels::SelectedLevelIdx;
    // Kept before Set changes the value, since the report needs the level just played. Outside the
    // tutorial a stored 4 becomes 5, the label reads "Stage: 5" and the report also says 5,
    // because the stored index counts from 0.
    const int played = selected.value();
    if (!PlayedTheTutorial()) selected.Set(played + 1);
    if (engine::ui::Text* label = LevelText.Get())
        label->SetText("Stage: " + std::to_string(selected.value()));
    // One report per run, for the level that was played (numbered from 1).
    if (engine::Runtime::Exists()) engine::Runtime::Current().analytics().GameFinished(true, 0, played + 1);
    GameData::SetEnemyHealthBoostPerWin(GameData::EnemyHealthBoostPerWin() + kEnemyHealthBoostPerWin);
    // Last, because the auto-player may start the next run at once, and that run must find the new
    // level and health boost stored.
    AutoPlayerTakesOver(true, *this);
}

void VictoryPopUp::OnHide() {
    SetGlobalTimeScale(1);
}

void VictoryPopUp::ClickedClaim() {
    ClaimRunEnd(CanvasPopups::Victory);
}

VictoryPopUp& AddVictoryPopUp(CanvasController& screens) {
    auto& popup = AddScreenElement<VictoryPopUp>(screens, CanvasPopups::Victory);
    popup.animOpenName = "FadeOpen";
    engine::GameObject& root = popup.gameObject();
    engine::Handle<VictoryPopUp> self(&popup);

    art::Dim(root, 0.78f);

    engine::GameObject& frame = art::Frame(root, "Frame", {0, -150}, {900, 1000});
    engine::GameObject& trophy = art::Node(root, "Trophy", {0, 355}, {340, 340});
    art::Box(trophy, "Glow", {0, 0}, {520, 520}, art::kGold.WithAlpha(0.16f), 260);
    art::Box(trophy, "Core", {0, 0}, {380, 380}, art::kGold.WithAlpha(0.2f), 190);
    art::Icon(trophy, "Laurels", "popup_laurels", {0, -8}, 350).SetColor(art::kGold);
    art::Icon(trophy, "Cup", "popup_trophy", {0, 8}, 240);
    // Low enough to stay clear of the run's coin counter in the corner.
    engine::GameObject& ribbon = art::Ribbon(root, "VICTORY!", {0, 620}, 820, art::kOrange, art::kOrangeDark);

    std::vector<engine::GameObject*> stars;
    constexpr float kStarX[] = {-240, 0, 240};
    constexpr float kStarY[] = {190, 230, 190};
    constexpr float kStarSize[] = {170, 210, 170};
    for (int i = 0; i < 3; ++i) {
        engine::ui::Image& star =
            art::Icon(frame, "Star", "popup_star", {kStarX[i], kStarY[i]}, kStarSize[i]);
        // Gives 12, 0 and -12 degrees, so the outer stars lean away from the middle one.
        star.transform().localRotation = (1 - i) * 12.0f;
        stars.push_back(&star.gameObject());
    }

    auto& level = art::Label(frame, "LevelText", "Stage: 0", {0, 50}, {700, 110}, 88, art::kGold);
    art::Label(frame, "Subtitle", "The tower stands!", {0, -50}, {700, 70}, 48, Color::FromHex(0xe8ddff));

    // Without a video service the claim button takes the video button's place.
    const bool videos = RewardedVideoServiceConnected();
    RVButton* rv = videos ? &AddRVButton(frame, {0, -200}, 100) : nullptr;
    engine::ui::Button& claim =
        art::BigButton(frame, "ClaimButton", "CLAIM", "coin", {0, videos ? -380.0f : -230.0f}, {560, 160},
                       art::kGreen, art::kGreenDark, 80);
    claim.onClick.AddListener([self] {
        if (self) self->ClickedClaim();
    });
    art::AddShine(claim, true);

    popup.LevelText = &level;
    popup.objectsToAnim = {
        &ribbon, &trophy, stars[0], stars[1], stars[2], &level.gameObject(), claim.gameObject().parent()};
    // Inserted one place before the end, so the claim button stays last in the pop-in list.
    if (rv) popup.objectsToAnim.insert(popup.objectsToAnim.end() - 1, rv->gameObject().parent());
    return popup;
}

}  // namespace game
