#pragma once
// The chain skill bar: one cooldown button per unlocked chain ability, in the HUD's
// special-ability area.
//
// ChainSkillUI (one button): locked until Setup; while unlocked its mask's fill is the share of the
// cooldown still to run (1 = all of it), counted down in scaled time, so it stands still while an
// offer freezes the game. Each restart pops the icon (1 -> 1.4 -> 1 over 0.4 s, real time).
//
// ChainSkillUIBar (scene singleton, found while hidden too): builds the buttons from skillUIPrefab under skillContainer,
// and is emptied at the start of every run. The bar lives on the screen canvas, which outlives the
// game scene. Game thread only.
#include <string>

#include "engine/core/handle.h"
#include "framework/singleton.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

class ChainAbility;

class ChainSkillUI : public engine::Component {
public:
    static constexpr float kPopScale = 1.4f;
    static constexpr float kPopUpSeconds = 0.15f;
    static constexpr float kPopDownSeconds = 0.25f;

    engine::Handle<engine::ui::Image> iconImage;
    engine::Handle<engine::ui::Image> cooldownMask;
    engine::Handle<engine::ui::Image> lockedSprite;
    float cooldown = 0;
    float timer = 0;
    bool isLocked = true;

    // Unlocks the button for the ability: its icon, a full cooldown, the lock hidden.
    void Setup(const ChainAbility& ability);
    void RestartCooldown(float cd);
    // Locks it: full mask, the lock shown.
    void Reset();
    void Hide() { Reset(); }

    void Update() override;
};

class ChainSkillUIBar : public framework::SingletonScene<ChainSkillUIBar> {
public:
    // The bar of the current scene, also while the HUD it sits in is hidden; null, quietly, when
    // the scene has none.
    static ChainSkillUIBar* Find();

    engine::Handle<engine::ui::RectTransform> skillContainer;
    std::string skillUIPrefab;  // Catalog template carrying a ChainSkillUI

    // The new button, or null (logged) when the template is missing or carries no ChainSkillUI.
    ChainSkillUI* CreateSkillUI(const ChainAbility& ability);
    // Destroys every button, last first.
    void Reset();
};

}  // namespace game
