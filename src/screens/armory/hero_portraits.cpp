/*
 * Fills the armory's portraits and carries out their buttons. A press looks up the hero's state by
 * name, changes it through HeroRoster, and then the portrait redraws itself, the menu refreshes
 * around it, or both. A small portrait's info buttons grow and shrink through one tween helper,
 * while a bench portrait switches its equip buttons at once. Steps that need the portrait come
 * before a menu rebuild, which can replace it. Some presses also move the menu tutorial along,
 * through its static hooks and the ShouldBuyHero flag.
 */
#include "screens/armory/hero_portraits.h"

#include <algorithm>
#include <string>

#include "cards/card.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "meta/colour_markup.h"
#include "meta/currency.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "run/game_manager.h"
#include "screens/armory/armory_menu_ui.h"

namespace game {

namespace {

// Without a running Runtime the pulse is skipped, and the rest of the press still takes effect.
void Haptic(engine::HapticPreset preset) {
    if (engine::Runtime::Exists()) engine::Runtime::Current().haptics().Play(preset);
}

int Coins() {
    return PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins);
}

// Can be null, so callers test the result or go through State(), which does.
GameData* Data() {
    return GameData::Existing();
}

void SetActive(const engine::Handle<engine::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

std::string PriceMarkup(int price, bool affordable, std::string_view label) {
    const engine::Color colour{1, affordable ? 1.0f : 0.0f, affordable ? 1.0f : 0.0f, 1};
    return std::string(kCoinGlyph) + "<color=" + ColorToColorCode(colour) + ">" + std::to_string(price) +
           "</color>\n" + std::string(label);
}

std::string UpgradeBonusText(int level) {
    return "+" + std::to_string(UpgradeBonusPercent(level)) + "% HP & DMG";
}

engine::Color RoomColour(RoomType room) {
    const GameData* data = Data();
    return FaceColour(data ? data->GetCardBackground(room) : std::string());
}

// Each part is optional: a layout that leaves a handle unset simply doesn't show that part.
void HeroPortraitArt::Show(const PlayerCharacterState& state, const CharacterData& data) const {
    const int price = UpgradeCost(state.level);
    const int coins = Coins();
    if (icon) icon->SetSprite(data.characterSprite);
    if (backgroundImage) backgroundImage->SetColor(RoomColour(data.myRoom));
    if (cardTypeIcon) cardTypeIcon->SetSprite(data.cardTypeIcon);
    if (characterTypeIcon) characterTypeIcon->SetSprite(data.damageTypeIcon);
    if (characterName) characterName->SetText(data.Name);
    if (LevelText) LevelText->SetText(std::to_string(state.level));
    if (bonusText) bonusText->SetText(UpgradeBonusText(state.level));
    if (CostText)
        CostText->SetText(std::string(kCoinGlyph) + std::to_string(coins) + "/" + std::to_string(price));
    // With 90 coins and a price of 180 the bar is half full; 250 coins would give 1.39 and are
    // held at 1. A price of 0 shows a full bar and avoids dividing by zero.
    if (bar)
        bar->fillAmount =
            price > 0 ? std::clamp(static_cast<float>(coins) / static_cast<float>(price), 0.0f, 1.0f) : 1;
}

// ---- small portrait ----

PlayerCharacterState* UI_HeroPortrait_Smal::State() const {
    // Searched afresh on each call and null when the position holds no hero, so callers use the
    // pointer at once and don't store it.
    GameData* data = Data();
    return data && myData ? HeroRoster::Find(*data, *myData) : nullptr;
}

void UI_HeroPortrait_Smal::Init(const PlayerCharacterState* state, bool aLocked) {
    // The size the button grows back to when shown. It has to be read while the button still has
    // its authored scale, because hiding shrinks it to 0.
    if (UpgradeButton) upgradeScale_ = UpgradeButton->transform().localScale;
    // A given hero wins over aLocked. If that hero has no character data, the position therefore
    // shows as empty, not locked.
    locked = aLocked && !state;
    const CharacterData* data = state && Data() ? Data()->GetCharacterData(state->characterName) : nullptr;
    if (state && data) {
        myData = state->characterName;
        RefreshArt();
        SetActive(emptyObject, false);
        SetActive(lockedObject, false);
        SetActive(artObject, true);
    } else {
        myData.reset();
        SetActive(emptyObject, !locked);
        SetActive(lockedObject, locked);
        SetActive(artObject, false);
    }
    SetActive(UpgradeButton, false);
    SetActive(EquipButton, false);
    SetActive(ReplaceButton, false);
    gameObject().SetActive(true);
}

void UI_HeroPortrait_Smal::RefreshArt() {
    const PlayerCharacterState* state = State();
    // Data() needs no test of its own here: State() returns null whenever there is no GameData.
    const CharacterData* data = state ? Data()->GetCharacterData(state->characterName) : nullptr;
    if (!state || !data) return;
    art.Show(*state, *data);
    if (upgradeButtonText)
        upgradeButtonText->SetText(
            PriceMarkup(HeroRoster::GetCost(*state), HeroRoster::CanAfford(*state), "UPGRADE"));
}

bool UI_HeroPortrait_Smal::InfoShown() const {
    // A button stays active until its shrinking ends, so a tap during those 0.2 seconds still
    // counts as shown and asks for hiding again.
    return UpgradeButton && UpgradeButton->activeSelf();
}

void UI_HeroPortrait_Smal::ClickItem() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    if (!HoldsHero()) return;
    // The other portraits close first, so the toggle below leaves at most this one with its
    // buttons open.
    if (menu) menu->HideOtherInfoButtons(this);
    ShowInfoButton(!InfoShown());
    Haptic(engine::HapticPreset::Selection);
    if (PlayerData::Tutorials::ShouldBuyHero.value() && ArmoryMenuUI::tutorial.showStep)
        ArmoryMenuUI::tutorial.showStep(ArmoryTutorialStep::ClickEquip);
}

void UI_HeroPortrait_Smal::AnimateButton(engine::GameObject* button, bool show, float delay,
                                         engine::Vec3 shownScale, float inSeconds, float outSeconds) {
    // Covers a button the layout leaves out, as callers pass the handle's raw pointer unchecked.
    if (!button) return;
    engine::GameObject& o = *button;
    if (!engine::Runtime::Exists()) {
        o.SetActive(show);
        return;
    }
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    // A show and a hide can follow each other quickly; ending the earlier tween keeps two of them
    // from driving the same scale.
    tweens.KillTweensOf(&o);
    if (show) {
        o.SetActive(true);
        // Starts from nothing in x and y so the button pops out, also when it was already partly
        // visible.
        o.transform().localScale = {0, 0, 1};
        tweens.Scale(o, shownScale, inSeconds).SetEase(engine::Ease::OutBack).SetDelay(delay).SetUpdate(true);
        return;
    }
    if (!o.activeSelf()) return;
    // The tween can outlive the button, for instance when the slots are rebuilt meanwhile. The
    // handle lets the callback notice that, where a captured reference would dangle.
    engine::Handle<engine::GameObject> handle(&o);
    tweens.Scale(o, engine::Vec3{0, 0, 1}, outSeconds)
        .SetEase(engine::Ease::InBack)
        .SetDelay(delay)
        .SetUpdate(true)
        .OnComplete([handle] {
            if (handle) handle->SetActive(false);
        });
}

void UI_HeroPortrait_Smal::ShowInfoButton(bool show, float delay) {
    AnimateButton(UpgradeButton.Get(), show, delay, upgradeScale_, 0.3f, 0.2f);
    // On show the second button trails by 0.05 seconds: with no delay, upgrade grows from 0 to 0.3
    // and unequip from 0.05 to 0.35. On hide both shrink together.
    AnimateButton(EquipButton.Get(), show, delay + (show ? 0.05f : 0.0f), {1, 1, 1}, 0.3f, 0.2f);
}

void UI_HeroPortrait_Smal::ClickUpgrade() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    GameData* data = Data();
    PlayerCharacterState* state = State();
    if (data && state && HeroRoster::TryUpgrade(*data, *state)) {
        SoundManager::PlaySound(SoundNames::UpgradeCard);
        RefreshArt();
        ShowInfoButton(false);
        // Comes after the portrait's own updates because it rebuilds the team slots. The lines
        // below use only static state and no member of this portrait.
        if (menu) menu->RefreshTop();
    }
    Haptic(engine::HapticPreset::LightImpact);
    // Runs on any press, whether or not the upgrade went through. The flag is cleared before
    // finished is called, so that hook already finds it false.
    if (PlayerData::Tutorials::ShouldBuyHero.value()) {
        if (ArmoryMenuUI::tutorial.hideAll) ArmoryMenuUI::tutorial.hideAll();
        PlayerData::Tutorials::ShouldBuyHero.Set(false);
        if (ArmoryMenuUI::tutorial.finished) ArmoryMenuUI::tutorial.finished();
    }
}

void UI_HeroPortrait_Smal::ClickUnEquip() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    AnimateButton(UpgradeButton.Get(), false, 0, upgradeScale_, 0.3f, 0.2f);
    AnimateButton(EquipButton.Get(), false, 0.05f, {1, 1, 1}, 0.3f, 0.2f);
    // Must precede the menu calls, since gems, counters and bench are worked out from the portrait
    // and roster as this leaves them.
    SetEmpty();
    if (menu) {
        menu->UpdateGemColors();
        menu->UpdateCounters();
        menu->RefreshBench();
    }
    Haptic(engine::HapticPreset::LightImpact);
}

void UI_HeroPortrait_Smal::SetEmpty() {
    // The roster change comes before myData is reset, because State() finds the hero by that name.
    // A position without a hero skips it.
    if (GameData* data = Data())
        if (PlayerCharacterState* state = State()) HeroRoster::Unequip(*data, *state);
    myData.reset();
    locked = false;
    if (art.icon) art.icon->SetSprite("");
    SetActive(artObject, false);
    SetActive(lockedObject, false);
    SetActive(emptyObject, true);
    gameObject().SetActive(true);
}

void UI_HeroPortrait_Smal::ShowReplaceButton(bool show) {
    AnimateButton(ReplaceButton.Get(), show, 0, {1, 1, 1}, 0.25f, 0.2f);
}

void UI_HeroPortrait_Smal::ClickReplace() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    engine::Log::Warning("No pending hero to equip.");
}

// ---- large portrait ----

PlayerCharacterState* UI_HeroPortrait_Big::State() const {
    GameData* data = Data();
    return data ? HeroRoster::Find(*data, myData) : nullptr;
}

void UI_HeroPortrait_Big::Init(const PlayerCharacterState& state) {
    myData = state.characterName;
    const GameData* data = Data();
    const CharacterData* hero = data ? data->GetCharacterData(state.characterName) : nullptr;
    if (hero) art.Show(state, *hero);
    const bool equipped = state.status == HeroStatus::Equipped;
    // Exactly one of the two buttons is visible, depending on whether the hero is already in the
    // team.
    SetActive(EquipButton, !equipped);
    SetActive(UnequipButton, equipped);
    if (upgradeButtonText)
        upgradeButtonText->SetText(
            PriceMarkup(HeroRoster::GetCost(state), HeroRoster::CanAfford(state), "UPGRADE"));
    gameObject().SetActive(true);
}

void UI_HeroPortrait_Big::ClickItem() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    Haptic(engine::HapticPreset::Selection);
    if (PlayerData::Tutorials::ShouldBuyHero.value() && ArmoryMenuUI::tutorial.showStep)
        ArmoryMenuUI::tutorial.showStep(ArmoryTutorialStep::ClickEquip);
}

void UI_HeroPortrait_Big::ClickEquip() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    Haptic(engine::HapticPreset::LightImpact);
    GameData* data = Data();
    PlayerCharacterState* state = State();
    // Sound and haptic have already played, so a press that changes nothing still gets a response.
    // The status test keeps a hero from being equipped twice.
    if (!data || !state || state->status == HeroStatus::Equipped) return;
    HeroRoster::Equip(*data, *state);
    if (ArmoryMenuUI::tutorial.hideAll) ArmoryMenuUI::tutorial.hideAll();
    // Refreshing rebuilds the bench, this portrait with it: nothing of it is used after this.
    if (ArmoryMenuUI* m = menu.Get()) m->Refresh();
}

void UI_HeroPortrait_Big::ClickUnEquip() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    Haptic(engine::HapticPreset::LightImpact);
    GameData* data = Data();
    PlayerCharacterState* state = State();
    // A refused change ends here without a refresh. After a successful one the whole panel is
    // refreshed, whereas a small portrait empties itself in place.
    if (!data || !state || !HeroRoster::Unequip(*data, *state)) return;
    if (ArmoryMenuUI* m = menu.Get()) m->Refresh();
}

void UI_HeroPortrait_Big::ClickUpgrade() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    GameData* data = Data();
    PlayerCharacterState* state = State();
    if (data && state && HeroRoster::TryUpgrade(*data, *state)) {
        SoundManager::PlaySound(SoundNames::UpgradeCard);
        // Refilling this portrait in place updates level, bonus, price and bar without rebuilding
        // the bench. A failed upgrade leaves it untouched.
        Init(*state);
    }
    Haptic(engine::HapticPreset::LightImpact);
}

}  // namespace game
