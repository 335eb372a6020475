/*
 * Lays out the defeat screen and drives it while it is up. AddGameOverPopup creates the object
 * tree and fills objectsToAnim; OnShow later walks that list, so an object missing from it takes
 * no part in the pop-in. The claim button reaches ClickedClaim through a handle to the popup.
 * OnShow and OnHide pair up on the global time scale, 0 while the screen is up and 1 after it, so
 * a path that skipped OnHide would leave the game frozen.
 */
#include "screens/game_over_popup.h"

#include "engine/analytics/analytics.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "meta/player_data.h"
#include "run/game_data.h"
#include "screens/popup_kit.h"
#include "screens/rv_button.h"
#include "ui/canvas_controller.h"

namespace game {

namespace art = popup_art;
using engine::Color;

void GameOverPopup::OnShow() {
    SetGlobalTimeScale(0);
    SoundManager::PlaySound(SoundNames::Defeat);
    // Shrinking comes before StartPopIn, so the objects start the animation from a tenth of their
    // size; empty handles are skipped.
    for (const auto& o : objectsToAnim)
        if (o) o->transform().localScale = {0.1f, 0.1f, 1};
    StartPopIn(*this, objectsToAnim);
    // The selected index has 1 added for the report: index 4 is reported as 5. The saturating add
    // keeps the largest index from overflowing. Without a runtime no report is made.
    if (engine::Runtime::Exists())
        engine::Runtime::Current().analytics().GameFinished(
            false, 0, engine::SaturatingAdd(PlayerData::Levels::SelectedLevelIdx.value(), 1));
    GameData::SetEnemyHealthBoostPerWin(1);
    AutoPlayerTakesOver(false, *this);
}

void GameOverPopup::OnHide() {
    SetGlobalTimeScale(1);
}

void GameOverPopup::ClickedClaim() {
    ClaimRunEnd(CanvasPopups::GameOver);
}

GameOverPopup& AddGameOverPopup(CanvasController& screens) {
    auto& popup = AddScreenElement<GameOverPopup>(screens, CanvasPopups::GameOver);
    popup.animOpenName = "FadeOpen";
    engine::GameObject& root = popup.gameObject();
    engine::Handle<GameOverPopup> self(&popup);

    art::Dim(root, 0.8f).SetColor(Color::FromHex(0x1a0610).WithAlpha(0.82f));
    engine::GameObject& frame = art::Frame(root, "Frame", {0, -150}, {900, 1000}, Color::FromHex(0x4a2a4e));
    engine::GameObject& heart = art::Node(root, "Heart", {0, 360}, {380, 380});
    art::Box(heart, "Glow", {0, 0}, {360, 360}, art::kRed.WithAlpha(0.22f), 180);
    art::Box(heart, "Core", {0, 0}, {250, 250}, art::kRed.WithAlpha(0.18f), 125);
    art::Icon(heart, "BrokenHeart", "popup_broken_heart", {0, 0}, 280);
    // Low enough to stay clear of the run's coin counter in the corner.
    engine::GameObject& ribbon = art::Ribbon(root, "DEFEAT", {0, 620}, 760, art::kRed, art::kRedDark);

    engine::GameObject& skulls = art::Node(frame, "Skulls", {0, 200}, {600, 160});
    for (float x : {-200.0f, 0.0f, 200.0f})
        art::Icon(skulls, "Skull", "enemy_skull", {x, x == 0 ? 20.0f : 0.0f}, x == 0 ? 150.0f : 120.0f)
            .SetColor(Color::White().WithAlpha(x == 0 ? 1.0f : 0.75f));

    auto& title = art::Label(frame, "Message", "Your heroes have fallen!", {0, 50}, {780, 110}, 70,
                             Color::FromHex(0xffb3b8));
    art::Label(frame, "Hint", "Upgrade your heroes and try again", {0, -50}, {760, 70}, 46,
               Color::FromHex(0xe8ddff));

    // Without a video service the claim button takes the video button's place.
    const bool videos = RewardedVideoServiceConnected();
    RVButton* rv = videos ? &AddRVButton(frame, {0, -200}, 50) : nullptr;
    engine::ui::Button& claim =
        art::BigButton(frame, "ClaimButton", "CONTINUE", "popup_home", {0, videos ? -380.0f : -230.0f},
                       {600, 160}, art::kOrange, art::kOrangeDark, 76);
    claim.onClick.AddListener([self] {
        if (self) self->ClickedClaim();
    });

    popup.objectsToAnim = {&ribbon, &heart, &skulls, &title.gameObject(), claim.gameObject().parent()};
    // Inserting before the last entry keeps the claim button at the end: the video button becomes
    // fifth and the claim button sixth.
    if (rv) popup.objectsToAnim.insert(popup.objectsToAnim.end() - 1, rv->gameObject().parent());
    return popup;
}

}  // namespace game
