/*
 * Drives an enemy's visible parts through handles that are looked up once and checked for null at
 * each use, so a part that is missing or gone turns its effect into a no-op. Set-up has an order:
 * the parts must be found before the states are resolved, the renderers gathered or the rest pose
 * noted, as these read the handles found first. After that, flashing, sorting and fading walk one
 * shared renderer list, while facing and the hit shake work from the stored rest pose rather than
 * the current one.
 */
#include "units/enemy_presentation.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/glow_spot.h"
#include "feedback/simple_flash.h"
#include "units/health_bar.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

constexpr float kFlashSeconds = 0.125f;
constexpr float kHitShakeDistance = 0.9f;
// Time for each half of the shake: out and back together take 0.15 s.
constexpr float kHitShakeSeconds = 0.075f;
constexpr float kFadeDelay = 0.75f;
constexpr float kArrowFadeSeconds = 0.5f;
constexpr float kSpriteFadeSeconds = 1.5f;
// DepthSort leaves a sprite at this order alone while the enemy attacks.
constexpr int kRetainedOrder = 9999;

}  // namespace

// ---- set-up ----

void EnemyPresentation::FindParts(engine::GameObject& root) {
    // Only empty handles are looked up, so a repeated call keeps the parts already found.
    if (!spritesObj_) spritesObj_ = root.FindChild("Sprites");
    if (!anim_) anim_ = root.GetComponent<engine::Animator>();
    if (!healthBar_) healthBar_ = root.GetComponentInChildren<HealthBar>(true);
    if (!shadow_) {
        if (engine::GameObject* s = root.FindChild("Shadow")) shadow_ = s->GetComponent<GlowSpot>();
    }
}

// A state left at -1 is ignored by PlayState, so without an Animator the play calls do nothing.
void EnemyPresentation::ResolveStates() {
    engine::Animator* a = anim_.Get();
    stateWalk_ = a ? a->StateId("Walk") : -1;
    stateAttack_ = a ? a->StateId("Attack") : -1;
    stateDie_ = a ? a->StateId("Die") : -1;
    stateDie2_ = a ? a->StateId("Die2") : -1;
}

// Rebuilds the list from scratch: a sprite joined through AddRenderer stays only if it sits under
// the sprites object.
void EnemyPresentation::GatherRenderers(engine::GameObject& root) {
    renderers_.clear();
    if (engine::GameObject* sprites = spritesObj_.Get())
        for (engine::SpriteRenderer* r : sprites->GetComponentsInChildren<engine::SpriteRenderer>(true))
            renderers_.emplace_back(r);
    SimpleFlash* f = root.GetComponent<SimpleFlash>();
    if (!f) f = &root.AddComponent<SimpleFlash>();
    flash_ = f;
    // The sprites gathered now get their order at the next sort, wherever the enemy stands.
    lastY_ = std::numeric_limits<float>::lowest();
}

void EnemyPresentation::NoteRestPose() {
    if (engine::GameObject* sprites = spritesObj_.Get()) {
        // The absolute value keeps the base scale independent of the facing at this moment; Face
        // supplies the sign.
        baseScaleX_ = std::fabs(sprites->transform().localScale.x);
        originalPos_ = sprites->transform().localPosition;
    }
}

void EnemyPresentation::HideBar(bool mirrored) {
    if (HealthBar* bar = healthBar_.Get()) {
        bar->Hide();
        engine::Vec3& s = bar->transform().localScale;
        // The sign is set on the absolute value, so calling this again does not flip the bar back.
        s.x = mirrored ? -std::fabs(s.x) : std::fabs(s.x);
    }
}

void EnemyPresentation::AttachTrail(engine::Scene& scene, const std::string& prefab,
                                    engine::GameObject& root) {
    if (prefab.empty() || !scene.catalog().FindTemplate(prefab)) return;
    engine::GameObject* trail = scene.Instantiate(prefab, root.transform().position(), &root);
    if (trail) {
        trail->transform().localRotation = 0;
        trail_ = trail;
    }
}

// lastY_ is left as it is, so the new sprite gets its order only once the height has changed by
// more than 0.01 since the last sort.
void EnemyPresentation::AddRenderer(engine::SpriteRenderer& renderer) {
    renderers_.emplace_back(&renderer);
}

// ---- animations ----

void EnemyPresentation::PlayState(int stateId, bool restart) {
    engine::Animator* a = anim_.Get();
    if (!a || stateId < 0) return;
    if (restart)
        a->Play(stateId, 0.0f);
    else
        a->Play(stateId);
}

void EnemyPresentation::PlayWalk() {
    PlayState(stateWalk_, false);
}

void EnemyPresentation::PlayAttack() {
    PlayState(stateAttack_, true);
}

void EnemyPresentation::PlayDeath() {
    // The random draw is made only when there are two states to choose from.
    if (stateDie2_ >= 0)
        PlayState(engine::Random::Range(0, 100) < 50 ? stateDie_ : stateDie2_, true);
    else
        PlayState(stateDie_, true);
}

// ---- feedback ----

void EnemyPresentation::Flash() {
    if (SimpleFlash* f = flash_.Get())
        for (const auto& h : renderers_)
            if (engine::SpriteRenderer* r = h.Get()) f->Flash(kFlashSeconds, r);
}

void EnemyPresentation::PlayHitShake(engine::Vec3 direction, bool mirrored) {
    engine::GameObject* sprites = spritesObj_.Get();
    if (!sprites || !engine::Runtime::Exists()) return;
    // The rule skips the shake while the enemy's own object is being tweened; no code of the game
    // tweens an enemy's root, and asking the tween manager would scan every tween on every hit.
    engine::TweenManager& tw = engine::Runtime::Current().tweens();
    // An earlier shake must end first, or two sequences would move the same sprites at once. Both
    // legs aim at points based on originalPos_, so quick hits do not add up to a drift.
    shake_.Kill();
    engine::Vec3 offset = direction.Normalized() * kHitShakeDistance;
    // The offset is applied in local space, where a mirrored parent turns x around: a push of 0.9
    // to the right is stored as -0.9.
    if (mirrored) offset.x = -offset.x;
    shake_ = tw.Sequence();
    shake_
        .Append(
            tw.MoveLocal(*sprites, originalPos_ + offset, kHitShakeSeconds).SetEase(engine::Ease::OutQuad))
        .Append(tw.MoveLocal(*sprites, originalPos_, kHitShakeSeconds).SetEase(engine::Ease::InQuad))
        .SetTarget(sprites);
}

void EnemyPresentation::ShowHealth(float fill, float fadeOut) {
    HealthBar* bar = healthBar_.Get();
    if (!bar) return;
    bar->SetFill(fill);
    bar->Show(fadeOut);
}

void EnemyPresentation::Face(bool targetOnTheRight, bool mirrored) {
    engine::GameObject* sprites = spritesObj_.Get();
    if (!sprites) return;
    // Positive exactly when one of the two flags is set: a target on the right of a mirrored enemy
    // gives -baseScaleX_.
    const bool positive = mirrored ? !targetOnTheRight : targetOnTheRight;
    sprites->transform().localScale.x = positive ? baseScaleX_ : -baseScaleX_;
}

void EnemyPresentation::DepthSort(float y, bool attacking) {
    // Compared with the height at the last sort, not the last call, so slow movement adds up:
    // steps of 0.004 trigger a sort on the third. A NaN height fails the test and leaves
    // everything as it was.
    if (!(std::fabs(y - lastY_) > 0.01f)) return;
    lastY_ = y;
    // Held to the int range: an enemy thrown far off must not wrap to the front.
    const int order = draw_order::DepthOrder(y);
    int k = 0;
    for (const auto& h : renderers_) {
        engine::SpriteRenderer* r = h.Get();
        if (!r) continue;
        if (attacking && r->sortingOrder == kRetainedOrder) continue;
        r->sortingOrder = engine::SaturatingAdd(order, k);
        // Counts only sprites that were given an order. With a base of 100 and the second of three
        // sprites retained, the result is 100, 9999, 101.
        ++k;
    }
}

// ---- death ----

void EnemyPresentation::DropTrail(engine::GameObject* container, float life) {
    engine::GameObject* trail = trail_.Get();
    if (!trail) return;
    // Moved out from under the enemy first, so that the trail does not go with the enemy's object.
    trail->SetParent(container);
    if (auto* tr = trail->GetComponent<engine::TrailRenderer>()) tr->emitting = false;
    trail->scene().Destroy(*trail, life);
    // With the handle empty, a second call does nothing.
    trail_.Reset();
}

void EnemyPresentation::FadeOut() {
    if (!engine::Runtime::Exists()) return;
    engine::TweenManager& tw = engine::Runtime::Current().tweens();
    for (const auto& h : renderers_) {
        engine::SpriteRenderer* r = h.Get();
        if (!r) continue;
        const engine::GameObject* parent = r->gameObject().parent();
        // An arrow is recognised by the name of its sprite's parent object, not of the sprite
        // itself. It is gone after 0.75 + 0.5 = 1.25 s, the other sprites after 2.25 s.
        const bool arrow = parent && parent->name.find("Projectile_Arrow") != std::string::npos;
        tw.Tint(*r, {1, 1, 1, 0}, arrow ? kArrowFadeSeconds : kSpriteFadeSeconds)
            .SetDelay(kFadeDelay)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
    if (GlowSpot* s = shadow_.Get()) {
        // Read at the call, before the delay, so the fade starts from the alpha the shadow has
        // now.
        const float from = s->color.a;
        tw.Value(s, from, 0, kSpriteFadeSeconds, [s](float a) { s->color.a = a; })
            .SetDelay(kFadeDelay)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
}

// The first match in list order wins, and the name need only contain the word.
engine::SpriteRenderer* EnemyPresentation::Body() const {
    for (const auto& h : renderers_) {
        engine::SpriteRenderer* r = h.Get();
        if (r && r->gameObject().name.find("Body") != std::string::npos) return r;
    }
    return nullptr;
}

}  // namespace game
