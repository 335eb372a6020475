/*
 * Turns a hero's state into what is drawn: animator parameters, facing, sorting orders and the
 * health bar. The objects are reached through handles that may be empty, and an empty one switches
 * off only its own part. Animator ids, the last sorted height and the last shown ratio are
 * remembered between calls to skip repeated work; ForgetDrawn clears the last two, so the next
 * calls draw again.
 */
#include "units/hero_presentation.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "feedback/glow_spot.h"
#include "units/health_bar.h"
#include "vocab/draw_order.h"

namespace game {

bool HeroPresentation::FacingLeft() const {
    return rig_.spriteObj && rig_.spriteObj->transform().localScale.x < 0;
}

void HeroPresentation::ResolveAnimatorIds() {
    engine::Animator* animator = rig_.anim.Get();
    // The ids are looked up again only when the animator changes. When it becomes null the old ids
    // stay, so callers test the animator as well as the id.
    if (animator == animIdsFor_) return;
    animIdsFor_ = animator;
    if (!animator) return;
    idAttack_ = animator->ParameterId("Attack");
    idAttackUp_ = animator->ParameterId("AttackUp");
    idAttackDown_ = animator->ParameterId("AttackDown");
    idAttackSpeed_ = animator->ParameterId("AttackSpeed");
    idRunning_ = animator->ParameterId("isRunning");
}

void HeroPresentation::SetRunning(bool running) {
    ResolveAnimatorIds();
    if (engine::Animator* animator = rig_.anim.Get(); animator && idRunning_ >= 0)
        animator->SetBool(idRunning_, running);
}

void HeroPresentation::TriggerAttack(float speed) {
    ResolveAnimatorIds();
    engine::Animator* animator = rig_.anim.Get();
    if (!animator) return;
    if (idAttack_ >= 0) {
        animator->ResetTrigger(idAttack_);
        animator->SetTrigger(idAttack_);
    }
    if (idAttackSpeed_ >= 0) animator->SetFloat(idAttackSpeed_, speed);
}

void HeroPresentation::FaceTowards(float ownX, float targetX) {
    engine::GameObject* visual = rig_.spriteObj.Get();
    if (!visual) return;
    engine::Vec3& scale = visual->transform().localScale;
    scale.x = targetX - ownX >= 0 ? baseScaleX_ : -baseScaleX_;
}

void HeroPresentation::DepthSort(float y) {
    const int order = draw_order::DepthOrder(y);
    // lastY_ moves only with a re-sort, so a slow drift adds up until it passes 0.01.
    if (std::fabs(y - lastY_) > 0.01f) {
        lastY_ = y;
        for (std::size_t i = 0; i < spriteRenderers_.size(); ++i)
            if (engine::SpriteRenderer* sr = spriteRenderers_[i].Get())
                sr->sortingOrder = order + static_cast<int>(i);
        // The shadow goes below the first renderer and the label above the last: with order 50 and
        // 4 renderers, the shadow gets 49, the renderers 50 to 53, the label 54.
        if (GlowSpot* s = rig_.shadow.Get()) s->sortingOrder = order - 1;
        if (engine::ui::Canvas* label = levelCanvas_.Get())
            label->sortingOrder = order + static_cast<int>(spriteRenderers_.size());
    }
    if (rig_.healthBar && rig_.healthBar->canvas) rig_.healthBar->canvas->sortingOrder = order;
}

void HeroPresentation::ShowHealth(float ratio, float fill, bool forceShow, float fadeOutTime) {
    // lastHPRatio_ starts at -1, away from a ratio of 0 to 1, so the first call draws without
    // being forced.
    if (std::fabs(ratio - lastHPRatio_) < 0.001f && !forceShow) return;
    lastHPRatio_ = ratio;
    HealthBar* bar = rig_.healthBar.Get();
    if (!bar) return;
    bar->SetFill(fill);
    bar->Show(fadeOutTime);
}

void HeroPresentation::SetSwipeLook(bool facingLeft) {
    swipeFlip_ = facingLeft ? engine::Vec3{1, 0, 0} : engine::Vec3{-1, 0, 0};
    swipeSheetForward_ = facingLeft;
}

void HeroPresentation::ForgetDrawn() {
    ForgetDepth();
    lastHPRatio_ = -1;
}

}  // namespace game
