#pragma once
// The armory's hero portraits.
//
// UI_HeroPortrait_Smal: one position of the team slots. It shows an equipped hero (art on its
// room's colour, name, level, what the level adds in a run, room and damage icons, and a bar of the
// balance against the next upgrade's price), an empty position, or a locked one. Tapping a hero
// toggles its two info buttons: upgrade and unequip (the unequip button is named EquipButton).
//
// UI_HeroPortrait_Big: a hero on the bench, below the slots: an unlocked hero with its equip
// action, or an equipped hero that found no free position, with its unequip action. Both kinds
// also upgrade.
//
// A portrait keeps the hero's name, not a pointer into the roster, and finds the state in the
// scene's GameData when it acts. Game thread only.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/game_data.h"

namespace game {

class ArmoryMenuUI;

// The parts a portrait's art shows, shared by both sizes.
struct HeroPortraitArt {
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Image> backgroundImage;
    engine::Handle<engine::ui::Image> cardTypeIcon;
    engine::Handle<engine::ui::Image> characterTypeIcon;
    engine::Handle<engine::ui::Text> characterName;
    engine::Handle<engine::ui::Text> LevelText;
    engine::Handle<engine::ui::Text> bonusText;  // what the level adds in a run
    engine::Handle<engine::ui::Text> CostText;
    engine::Handle<engine::ui::Image> bar;  // filled: balance / upgrade price

    // Fills every part from the hero's state and data and the coin balance.
    void Show(const PlayerCharacterState& state, const CharacterData& data) const;
};

// "<sprite=9><color=#FFFFFF>180</color>\n" + label: a price in white when affordable, red when not.
std::string PriceMarkup(int price, bool affordable, std::string_view label);
// What an upgrade level adds in a run, as the portraits say it.
std::string UpgradeBonusText(int level);
// The card colour of a room type.
engine::Color RoomColour(RoomType room);

class UI_HeroPortrait_Smal : public engine::Component {
public:
    // The hero shown; none for an empty or locked position.
    std::optional<std::string> myData;
    bool locked = false;
    HeroPortraitArt art;
    engine::Handle<engine::GameObject> emptyObject, lockedObject, artObject;
    // The buttons' roots (each a pressable face over its base); EquipButton is the unequip button.
    engine::Handle<engine::GameObject> UpgradeButton, EquipButton, ReplaceButton;
    engine::Handle<engine::ui::Text> upgradeButtonText;
    engine::Handle<ArmoryMenuUI> menu;

    // Shows `state`'s hero, or an empty position (a locked one when `aLocked`).
    void Init(const PlayerCharacterState* state, bool aLocked = false);
    void ClickItem();
    void ShowInfoButton(bool show, float delay = 0);
    void ClickUpgrade();
    void ClickUnEquip();
    // The portrait becomes an empty position; its hero (if any) is set Unlocked and saved.
    void SetEmpty();
    void ShowReplaceButton(bool show);
    void ClickReplace();

    bool HoldsHero() const { return myData.has_value(); }
    bool InfoShown() const;

private:
    PlayerCharacterState* State() const;
    void RefreshArt();
    void AnimateButton(engine::GameObject* button, bool show, float delay, engine::Vec3 shownScale,
                       float inSeconds, float outSeconds);
    engine::Vec3 upgradeScale_{1, 1, 1};
};

class UI_HeroPortrait_Big : public engine::Component {
public:
    std::string myData;  // the hero's name
    HeroPortraitArt art;
    // The buttons' roots.
    engine::Handle<engine::GameObject> EquipButton, UnequipButton, UpgradeButton;
    engine::Handle<engine::ui::Text> upgradeButtonText;
    engine::Handle<ArmoryMenuUI> menu;

    void Init(const PlayerCharacterState& state);
    void ClickItem();
    void ClickEquip();
    void ClickUnEquip();
    void ClickUpgrade();

private:
    PlayerCharacterState* State() const;
};

}  // namespace game
