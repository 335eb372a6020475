/*
 * Shows the boss of the selected level, freezes the battle meanwhile and gives the time scale back
 * afterwards. Show activates the element, OnShow fills it, saves the scale and starts the timer,
 * and both the timer and the button end in Close; OnHide then restores the scale.
 * AddFightBossPopup builds the layout and fills the sprite lists that OnShow reads, so it has to
 * run before Show can find anything.
 */
#include "screens/fight_boss_popup.h"

#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "screens/popup_kit.h"
#include "ui/canvas_controller.h"

namespace game {

namespace art = popup_art;
using engine::Color;

namespace {

// The entry for `index` of an authored list, or empty (with a warning) when the list is short.
std::string Entry(const std::vector<std::string>& list, std::size_t index, const char* what) {
    // A short list costs a picture and a warning, not an out-of-range read.
    if (index < list.size()) return list[index];
    engine::Log::Warning("FightBossPopup has no {} {}; it is left empty", what, index);
    return {};
}

}  // namespace

void FightBossPopup::Show() {
    FightBossPopup* popup = CanvasController::GetPopup<FightBossPopup>();
    // Tested before the other popups are closed, so they stay up when there is no intro to replace
    // them.
    if (!popup) {
        engine::Log::Info("Boss intro asked for; the screen canvas has none");
        return;
    }
    CanvasController::CloseAllPopups();
    popup->gameObject().SetActive(true);
}

void FightBossPopup::OnShow() {
    // Anything below 1, negative values included, selects the first boss; level indexes 1, 2 and
    // up all share the second.
    const std::size_t boss = GameManager::SelectedLevelIndex() < 1 ? 0 : 1;
    if (engine::ui::Text* name = bossName.Get()) name->SetText(boss == 0 ? "Brutus" : "Bone Snapper");
    if (engine::ui::Image* image = bossImage.Get()) image->SetSprite(Entry(bossSprites, boss, "boss sprite"));
    if (engine::ui::Image* bg = bossBG.Get()) bg->SetSprite(Entry(bossBGSprites, boss, "boss backdrop"));
    // Must be read before the scale is set to 0. In the other order OnHide would restore 0 and the
    // battle would stay frozen. Without a runtime the field keeps its value, 1 at first.
    if (engine::Runtime::Exists()) timeScaleBefore_ = engine::Runtime::Current().time().timeScale();
    SetGlobalTimeScale(0);
    StartRoutine(AutoClose());
}

void FightBossPopup::OnHide() {
    SetGlobalTimeScale(timeScaleBefore_);
}

engine::Routine FightBossPopup::AutoClose() {
    // The wait has to be in real time: at time scale 0 a wait in game time would not end.
    co_await engine::WaitRealSeconds(autoCloseSeconds);
    Close();
}

// Leaves the time scale alone, since hiding the popup restores it whichever way it closes.
void FightBossPopup::FightBoss() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    Close();
}

FightBossPopup& AddFightBossPopup(CanvasController& screens) {
    auto& popup = CreateScreenElement(screens, ScreenKind::Popup, FightBossPopup::kElementName)
                      .AddComponent<FightBossPopup>();
    popup.animOpenName = "PopOpen";
    popup.animCloseName = "PopClosed";
    // Both lists go by the boss index from OnShow, so entry 0 has to fit "Brutus" and entry 1
    // "Bone Snapper". Adding a boss means changing the index and the name there as well.
    popup.bossSprites = {"enemy_gorilla", "enemy_skull"};
    popup.bossBGSprites = {"bg-volcano", "bg-moon"};
    engine::GameObject& root = popup.gameObject();

    art::Dim(root, 0.75f);
    engine::GameObject& frame = art::Frame(root, "Frame", {0, 40}, {900, 1080}, Color::FromHex(0x5a2340));
    art::Ribbon(frame, "BOSS FIGHT!", {0, 540}, 760, art::kRed, art::kRedDark);

    art::Box(frame, "Glow", {0, 130}, {640, 640}, art::kRed.WithAlpha(0.2f), 320);
    // This sprite and the boss picture below are starting values, which OnShow replaces for the
    // selected level. The low alpha set next stays, as OnShow changes only the sprite.
    engine::ui::Image& bg = art::Icon(frame, "BossBG", "bg-volcano", {0, 150}, 560);
    bg.SetColor(Color::White().WithAlpha(0.4f));
    engine::ui::Image& boss = art::Icon(frame, "BossImage", "enemy_gorilla", {0, 110}, 500);
    art::Pulse(boss.gameObject(), 1.05f, 0.6f);
    art::Icon(frame, "Crown", "enemy_crown", {0, 390}, 150);

    // Left empty here because the name depends on the level and is written at each showing.
    auto& name = art::Label(frame, "BossName", "", {0, -230}, {800, 130}, 104, art::kGold);
    name.outlineWidth = 7;
    art::Label(frame, "Hint", "A mighty foe approaches!", {0, -330}, {760, 70}, 48, Color::FromHex(0xf3d6e6));

    engine::ui::Button& fight = art::BigButton(frame, "FightButton", "FIGHT!", "broadsword", {0, -470},
                                               {600, 170}, art::kOrange, art::kOrangeDark, 84);
    // The listener holds a handle instead of a reference, so a click after the popup is gone does
    // nothing.
    engine::Handle<FightBossPopup> self(&popup);
    fight.onClick.AddListener([self] {
        if (self) self->FightBoss();
    });
    art::Pulse(fight.gameObject(), 1.05f, 0.5f);
    art::AddShine(fight, true);

    popup.bossImage = &boss;
    popup.bossBG = &bg;
    popup.bossName = &name;
    return popup;
}

}  // namespace game
