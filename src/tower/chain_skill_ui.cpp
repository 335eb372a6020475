/*
 * Shows the cooldown of each unlocked chain ability and creates or clears the buttons that do so.
 * The bar instantiates a button and calls Setup, which unlocks it and starts the first countdown;
 * later calls to RestartCooldown refill it. The button's timer is its own and fires nothing, so
 * whoever runs the ability has to restart it at each firing.
 */
#include "tower/chain_skill_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tower/chain_ability.h"

namespace game {

void ChainSkillUI::Setup(const ChainAbility& ability) {
    isLocked = false;
    if (iconImage) iconImage->SetSprite(ability.icon);
    if (cooldownMask) cooldownMask->fillAmount = 0;
    // Comes after the mask is emptied, since it fills the mask again for the first countdown.
    RestartCooldown(ability.cooldown);
    if (lockedSprite) lockedSprite->gameObject().SetActive(false);
}

void ChainSkillUI::RestartCooldown(float cd) {
    cooldown = cd;
    timer = cd;
    if (cooldownMask) cooldownMask->fillAmount = 1;
    engine::ui::Image* icon = iconImage.Get();
    if (!icon || !engine::Runtime::Exists()) return;
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    engine::GameObject& o = icon->gameObject();
    tweens.KillTweensOf(&o);
    // A pop cut short may leave the icon enlarged, so the next one starts from scale 1.
    o.transform().localScale = {1, 1, 1};
    tweens.Sequence()
        .Append(tweens.Scale(o, kPopScale, kPopUpSeconds).SetEase(engine::Ease::OutQuad))
        .Append(tweens.Scale(o, 1.0f, kPopDownSeconds).SetEase(engine::Ease::InOutBack))
        .SetUpdate(true)
        .SetTarget(&o);
}

void ChainSkillUI::Reset() {
    isLocked = true;
    if (cooldownMask) cooldownMask->fillAmount = 1;
    if (lockedSprite) lockedSprite->gameObject().SetActive(true);
}

void ChainSkillUI::Update() {
    if (isLocked || timer <= 0 || !engine::Runtime::Exists()) return;
    timer -= engine::Runtime::Current().time().deltaTime();
    // With a cooldown of 8 and 2 seconds left the fill is 0.25. The last step may take the timer
    // below zero, which the clamp turns into an empty mask.
    if (cooldownMask) cooldownMask->fillAmount = cooldown > 0 ? engine::Clamp01(timer / cooldown) : 0;
}

ChainSkillUIBar* ChainSkillUIBar::Find() {
    if (ChainSkillUIBar* bar = Existing()) return bar;
    // The search includes inactive objects, and Instance is reached only once a bar is known to
    // exist.
    if (!engine::Runtime::Exists() ||
        !engine::Runtime::Current().scene().FindObjectOfType<ChainSkillUIBar>(true))
        return nullptr;
    return Instance();
}

ChainSkillUI* ChainSkillUIBar::CreateSkillUI(const ChainAbility& ability) {
    engine::ui::RectTransform* container = skillContainer.Get();
    engine::GameObject* parent = container ? &container->gameObject() : &gameObject();
    engine::GameObject* o = scene().Instantiate(skillUIPrefab, parent);
    ChainSkillUI* button = o ? o->GetComponent<ChainSkillUI>() : nullptr;
    if (!button) {
        engine::Log::Error("The chain skill button \"{}\" is missing or carries no ChainSkillUI",
                           skillUIPrefab);
        if (o) scene().Destroy(*o);
        return nullptr;
    }
    button->Setup(ability);
    return button;
}

void ChainSkillUIBar::Reset() {
    engine::ui::RectTransform* container = skillContainer.Get();
    engine::GameObject& parent = container ? container->gameObject() : gameObject();
    // A copy of the list, so the loop does not depend on what Destroy does to the parent's own.
    std::vector<engine::GameObject*> children = parent.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it) scene().Destroy(**it);
}

}  // namespace game
