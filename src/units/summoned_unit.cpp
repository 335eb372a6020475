/*
 * Runs one summoned ally from arrival to removal, through two routines and a per-frame step that
 * share currentTarget, isAttacking, hasSummoned and dead. Start launches the spawn routine, and
 * Update does nothing until that routine has set hasSummoned. Update then walks the unit, counts
 * its life down and, within attackRange, starts AttackLoop, which deals the hits on its own timer
 * and clears isAttacking when it ends, so that Update may start it again. Lost health and spent
 * life both end in Die, which stops the loop and schedules the destroy. LateUpdate turns the
 * height reached into a drawing order.
 */
#include "units/summoned_unit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/glow_spot.h"
#include "feedback/simple_flash.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/enemy_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "run/text_overlay_manager.h"
#include "units/character.h"
#include "units/enemy.h"
#include "units/health_bar.h"
#include "vocab/amount_text.h"

namespace game {

namespace {

constexpr float kHitBarSeconds = 0.75f;
constexpr float kFlashSeconds = 0.125f;
constexpr float kDamageTextSeconds = 1;
constexpr float kDamageTextSize = 6;
const engine::Color kDamageRed{1, 0, 0, 1};
const engine::Vec3 kExplosionLift{0, 0.5f, 0};

// Without a GameManager the run counts as not paused, so units still act in a scene that has none.
bool RunPaused() {
    const GameManager* gm = GameManager::Existing();
    return gm && gm->isPaused;
}

// Parent for the effects a unit spawns; null without a GameManager, and SpawnEffect passes that
// null on as the parent.
engine::GameObject* Container() {
    GameManager* gm = GameManager::Existing();
    return gm ? gm->Container.Get() : nullptr;
}

bool RunHas(SpecialUnlock key) {
    const RunUnlocks* unlocks = RunUnlocks::Existing();
    return unlocks && unlocks->Has(ArenaClass::Summoner, key);
}

}  // namespace

engine::GameObject& SummonedUnit::facingObject() const {
    engine::GameObject* sprites = spritesObj.Get();
    return sprites ? *sprites : gameObject();
}

// Fills only the handles that are still empty, so parts assigned by code beforehand are kept.
// spritesObj has to come before sprite, because the body is searched below it.
void SummonedUnit::FindTemplateParts() {
    if (!spritesObj) spritesObj = gameObject().FindChild("Sprites");
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!flash_) flash_ = GetComponent<SimpleFlash>();
    if (!healthBar) healthBar = gameObject().GetComponentInChildren<HealthBar>(true);
    if (!sprite) {
        if (engine::GameObject* sprites = spritesObj.Get())
            for (engine::SpriteRenderer* r : sprites->GetComponentsInChildren<engine::SpriteRenderer>(true))
                if (r->gameObject().name == "Body") sprite = r;
    }
}

void SummonedUnit::Awake() {
    FindTemplateParts();
}

void SummonedUnit::Start() {
    // A second pass picks up parts that appeared between Awake and Start; it must run before the
    // rest scale is read, since facingObject depends on spritesObj.
    FindTemplateParts();
    // 1. The rest scale of the facing transform, and the animation controller.
    originalScale = facingObject().transform().localScale;
    // The ids have to be known before SummonSpawn hands stateSpawn_ to PlayState: at its initial
    // -1 the call would play nothing.
    ResolveStates();
    // 2. The spawn animation.
    StartRoutine(SummonSpawn());
    // 3. A first target.
    FindTarget();
    // 4. Sprites: sorting layer "Game", each with the next value of the characters' counter.
    spriteRenderers.clear();
    glows_.clear();
    particles_.clear();
    if (engine::GameObject* sprites = spritesObj.Get()) {
        for (engine::SpriteRenderer* r : sprites->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            r->SetSortingLayerName("Game");
            // This order lasts until the first LateUpdate: _lastY starts at the lowest float, so
            // that step gives every listed renderer an order taken from its height.
            r->sortingOrder = GameData::SortingLayerCharacters();
            spriteRenderers.emplace_back(r);
        }
        for (GlowSpot* g : sprites->GetComponentsInChildren<GlowSpot>(true)) {
            g->sortingLayer = engine::SortingLayer::Game;
            glows_.emplace_back(g);
        }
        for (engine::ParticleSystem* p : sprites->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            p->sortingLayer = engine::SortingLayer::Game;
            particles_.emplace_back(p);
        }
    }
    // 5. Health.
    maxHP = HP;
    UpdateHealthUI(true, kHitBarSeconds);
    // 6. In play for the enemies.
    Register();
}

// Turns the state names into ids once, so that frame code compares no strings. statesFor_ records
// which animator the ids belong to; without an animator they become -1, which PlayState ignores.
void SummonedUnit::ResolveStates() {
    engine::Animator* a = animator.Get();
    statesFor_ = a;
    if (!a) {
        stateSpawn_ = stateWalk_ = stateAttack_ = stateDie_ = -1;
        return;
    }
    stateSpawn_ = a->StateId("SummonSpawn");
    stateWalk_ = a->StateId("Walk");
    stateAttack_ = a->StateId("Attack");
    stateDie_ = a->StateId("Die");
}

// With restart the state is played from time 0, so that each attack shows its full swing; the
// walking calls, which can come every frame, leave the start time out.
void SummonedUnit::PlayState(int stateId, bool restart) {
    engine::Animator* a = animator.Get();
    if (!a) return;
    if (a != statesFor_) ResolveStates();
    if (stateId < 0) return;
    if (restart)
        a->Play(stateId, 0.0f);
    else
        a->Play(stateId);
}

// Repeated calls add the unit once. Without an EnemyManager registered_ stays false, so a later
// call could still succeed.
void SummonedUnit::Register() {
    if (registered_) return;
    if (EnemyManager* em = EnemyManager::Existing()) {
        em->allSummons.emplace_back(this);
        registered_ = true;
    }
}

// Reached from Die and again from OnDestroy; the cleared flag makes the second call do nothing.
// The erase happens at once, and TakeDamage can lead here, so code walking allSummons must not
// keep iterators across a hit on a summon.
void SummonedUnit::Unregister() {
    if (!registered_) return;
    registered_ = false;
    EnemyManager* em = EnemyManager::Existing();
    if (!em) return;
    auto& list = em->allSummons;
    // Also sweeps out handles whose unit no longer exists.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [this](const engine::Handle<SummonedUnitBase>& h) { return !h || h.Get() == this; }),
        list.end());
}

// ---- routines ----

engine::Routine SummonedUnit::SummonSpawn() {
    PlayState(stateSpawn_, true);
    SoundManager::PlaySound(SoundNames::Summon);
    SpawnEffect(spawnPS, transform().position());
    co_await engine::WaitSeconds(kSpawnSeconds);
    // Opens the gate in Update. A unit can be killed during the wait, but Update tests dead too,
    // so opening it then has no effect.
    hasSummoned = true;
}

// One pass is one hit: check the target, look for a mage, strike, wait out the cooldown.
// currentTarget is read afresh on each pass, so if Update has chosen another enemy during the
// wait, the same loop carries on with that one. Range is tested by Update before it starts the
// loop, not in here.
engine::Routine SummonedUnit::AttackLoop() {
    // Keeps Update from starting a second loop. It is cleared at the exit below, or by Die, which
    // stops the loop from outside.
    isAttacking = true;
    for (;;) {
        Enemy* target = currentTarget.Get();
        // A pause seen here ends the loop; when the run goes on, Update starts a new one if the
        // target is within range.
        if (!target || target->isDead || RunPaused() || dead) {
            isAttacking = false;
            // A dying unit must keep its "Die" state, so walking is not played over it.
            if (!dead) PlayState(stateWalk_, false);
            co_return;
        }
        // Enemy mages are hunted first: the last living one listed becomes the target, wherever it is.
        if (target->myType() != EnemyKind::Mage) {
            if (const EnemyManager* em = EnemyManager::Existing()) {
                for (const auto& h : em->allEnemies) {
                    auto* e = dynamic_cast<Enemy*>(h.Get());
                    if (e && !e->isDead && e->myType() == EnemyKind::Mage) currentTarget = e;
                }
            }
            target = currentTarget.Get();
        }
        PlayState(stateAttack_, true);
        // The hit lands as the swing starts, and the first one comes without a wait: with a
        // cooldown of 1 the hits fall at about 0, 1 and 2 seconds.
        target->TakeDamage(owner.Get(), HitDamage(), std::nullopt, DamageTypeEnum::NORMAL);
        co_await engine::WaitSeconds(attackCooldown);
    }
}

// ---- targeting ----

void SummonedUnit::FindTarget() {
    // Cleared first, so that the unit ends up with no target when there is no EnemyManager.
    currentTarget.Reset();
    const EnemyManager* em = EnemyManager::Existing();
    if (!em) return;
    const engine::Vec3 position = transform().position();
    Enemy* preferred = nullptr;
    float preferredDistance = std::numeric_limits<float>::max();
    Enemy* fallback = nullptr;
    float fallbackDistance = std::numeric_limits<float>::max();
    for (const auto& h : em->allEnemies) {
        auto* e = dynamic_cast<Enemy*>(h.Get());
        if (!e || e->isDead || e->isFlying()) continue;
        const float d = engine::Vec3::Distance(position, e->transform().position());
        if (e->myType() == EnemyKind::Mage) {
            preferred = e;
            // Sets the distance later shooters must beat. With a Ranged enemy at 4, a mage at 9
            // and a Ranged enemy at 6 in list order, the mage replaces the first and then gives
            // way to the last, since 6 < 9.
            preferredDistance = d;
        } else if ((e->attackType() == AttackTypeEnum::Ranged ||
                    e->attackType() == AttackTypeEnum::Kamikaze) &&
                   d < preferredDistance) {
            preferred = e;
            preferredDistance = d;
        } else if (d < fallbackDistance) {
            // A Ranged or Kamikaze enemy that was not near enough also lands here. That changes
            // nothing, because a preferred target then exists already and wins below.
            fallback = e;
            fallbackDistance = d;
        }
    }
    currentTarget = preferred ? preferred : fallback;
}

// ---- frame ----

void SummonedUnit::Update() {
    // Stops the life countdown and the turning as well as the movement.
    if (RunPaused() || dead || !hasSummoned) return;
    Enemy* target = currentTarget.Get();
    if (!target || target->isDead) {
        FindTarget();
        return;  // no life runs down in a frame without a target
    }
    const float dt = scene().time().deltaTime();
    engine::Transform& t = transform();
    engine::Vec3 position = t.position();
    const engine::Vec3 targetPosition = target->transform().position();
    const float distance = engine::Vec2::Distance(position.xy(), targetPosition.xy());
    if (distance <= attackRange) {
        // The handle is kept so that Die can stop the loop.
        if (!isAttacking) attackRoutine_ = StartRoutine(AttackLoop());
        // Attacking units slide only vertically. With the unit at y 1 and the target at y 1.5 the
        // gap of 0.5 exceeds 0.2, so at speed 3 and a 0.02 s frame it closes by 0.06 a frame until
        // it is no longer above 0.2.
        if (std::fabs(position.y - targetPosition.y) > kLineUpTolerance) {
            position.y = engine::MoveTowards(position.y, targetPosition.y, moveSpeed * dt);
            position.z = 0;
            t.SetPosition(position);
        }
    } else {
        // Aims at the target's own position; the range test in a later frame is what halts the
        // walk. Both ends are flattened to z 0, so depth takes up none of the step.
        engine::Vec3 next = engine::Vec3::MoveTowards(
            {position.x, position.y, 0}, {targetPosition.x, targetPosition.y, 0}, moveSpeed * dt);
        t.SetPosition(next);
        PlayState(stateWalk_, false);
    }

    LifeTime -= dt;
    if (LifeTime < 0) {
        // Die only schedules the destroy, so the facing code below can still use the transforms in
        // this frame.
        Die();
        LifeTime = -1;
    }

    // Face the target.
    engine::Transform& facing = facingObject().transform();
    const bool left = targetPosition.x < t.position().x;
    // Built from the stored rest scale rather than by flipping the current sign, so repeating it
    // every frame is harmless. Equal x counts as right.
    facing.localScale.x = left ? -originalScale.x : originalScale.x;
}

void SummonedUnit::LateUpdate() {
    const float y = transform().position().y;
    // _lastY moves only when an order is applied, so steps too small to count add up until they
    // pass 0.01.
    if (std::fabs(y - _lastY) <= 0.01f) return;
    _lastY = y;
    // Lower units get higher orders and so cover those behind them: y 0.5 gives 250, y -1.2 gives
    // 1100.
    ApplySortingOrder(500 - engine::RoundToInt(500 * y));
}

void SummonedUnit::ApplySortingOrder(int order) {
    for (const auto& h : spriteRenderers)
        if (engine::SpriteRenderer* r = h.Get()) r->sortingOrder = order;
    // The shadow and the halo sit just below the sprites, in their list order.
    int below = -static_cast<int>(glows_.size());
    // With two glows and order 250 they get 248 and 249.
    for (const auto& h : glows_)
        if (GlowSpot* g = h.Get()) g->sortingOrder = order + below++;
    for (const auto& h : particles_)
        if (engine::ParticleSystem* p = h.Get()) p->sortingOrder = order + 1;
}

// ---- health ----

float SummonedUnit::HPRatio() const {
    if (maxHP <= 0) return 0;
    return std::clamp(HP / maxHP, 0.0f, 1.0f);
}

// The unlock is read at every hit, so one gained during the unit's life counts from its next hit.
// Damage 3 with a magnitude of 1.5 makes 4.5, which rounds to 4.
int SummonedUnit::HitDamage() const {
    float amount = static_cast<float>(damage);
    if (const RunUnlocks* unlocks = RunUnlocks::Existing();
        unlocks && unlocks->Has(ArenaClass::Summoner, SpecialUnlock::Summoner_DmgSummons))
        amount *= unlocks->Get(ArenaClass::Summoner, SpecialUnlock::Summoner_DmgSummons);
    return engine::RoundToInt(amount);
}

void SummonedUnit::TakeDamage(float dmg) {
    const GameManager* gm = GameManager::Existing();
    if (gm) SpawnEffect(gm->OnHitEffect, transform().position());
    if (TextOverlayManager* texts = TextOverlayManager::Existing())
        texts->ShowOverlayText(&transform(), AmountText(dmg), kDamageRed, kDamageTextSeconds, kDamageTextSize,
                               true, false);
    // Hits during the death fade still show their effect and number, but no longer touch the
    // health or the bar.
    if (dead) return;
    if (SimpleFlash* flash = flash_.Get())
        for (const auto& h : spriteRenderers) flash->Flash(kFlashSeconds, h.Get());
    HP -= dmg;
    // Has to come before Die, which hides the bar; afterwards it would bring the bar back.
    UpdateHealthUI(true, kHitBarSeconds);
    if (HP <= 0) Die();
}

void SummonedUnit::UpdateHealthUI(bool forceShow, float aFadeOutTime) {
    const float r = HPRatio();
    // lastHPRatio starts at -1, outside the range of HPRatio, so a first call passes even when not
    // forced.
    if (std::fabs(r - lastHPRatio) < 0.001f && !forceShow) return;
    lastHPRatio = r;
    HealthBar* bar = healthBar.Get();
    if (!bar) return;
    bar->Show(aFadeOutTime);
    bar->SetFill(maxHP > 0 ? HP / maxHP : 0);
}

// ---- death ----

void SummonedUnit::Die() {
    // Damage and spent life can both lead here; the guard keeps the effects, the destroy and the
    // explosion to one run.
    if (dead) return;
    // 1. Out of the enemies' sight.
    Unregister();
    // 2. Death particles.
    const engine::Vec3 position = transform().position();
    SpawnEffect(deathPS, position);
    // 3. Dead: the "Die" state, a fade, the object gone 0.5 s later.
    dead = true;
    isAttacking = false;
    StopRoutine(attackRoutine_);
    PlayState(stateDie_, true);
    // Uses the same delay as the fade; a shorter one would cut the fade off.
    scene().Destroy(gameObject(), kDeathSeconds);
    FadeOutSprites();
    if (HealthBar* bar = healthBar.Get()) bar->Hide();
    // 4. The summoner's special: an explosion that hits every enemy collider around.
    if (RunHas(SpecialUnlock::Summoner_Special)) Explode();
}

// Die calls this after setting dead, so damage that comes back to this unit from the blast cannot
// start a second death. Without a physics world the effect plays but nothing is hit.
void SummonedUnit::Explode() {
    const engine::Vec3 position = transform().position();
    SpawnEffect(OnDieEffect, position + kExplosionLift);
    lastExplosionHits_ = 0;
    engine::PhysicsWorld* world = engine::CurrentPhysicsWorld();
    if (!world) return;
    world->OverlapCircleNonAlloc(position.xy(), kExplosionRadius, explosionHits_);
    Character* summoner = owner.Get();
    // One hit per collider: an enemy with several colliders in the circle is hit once for each.
    for (engine::Collider2D* c : explosionHits_) {
        if (!c) continue;
        // Searching upwards finds the Enemy even when the collider sits on one of its child
        // objects.
        Enemy* enemy = c->gameObject().GetComponentInParent<Enemy>();
        if (!enemy) continue;
        ++lastExplosionHits_;
        enemy->TakeDamage(summoner, kExplosionDamage, std::nullopt, DamageTypeEnum::NORMAL);
    }
}

void SummonedUnit::FadeOutSprites() {
    if (!engine::Runtime::Exists()) return;
    engine::TweenManager& tw = engine::Runtime::Current().tweens();
    for (const auto& h : spriteRenderers)
        if (engine::SpriteRenderer* r = h.Get())
            tw.Tint(*r, {1, 1, 1, 0}, kDeathSeconds).SetEase(engine::Ease::Linear);
    // Glows are not sprite renderers, so their alpha is faded through a callback. It writes
    // through the raw pointer g, so the glow must live as long as the tween runs.
    for (const auto& h : glows_) {
        GlowSpot* g = h.Get();
        if (!g) continue;
        tw.Value(g, g->color.a, 0, kDeathSeconds, [g](float a) {
              g->color.a = a;
          }).SetEase(engine::Ease::Linear);
    }
}

// An empty name means no effect and is passed over silently. An unknown one is logged once per
// name for all units together, because the set is static.
void SummonedUnit::SpawnEffect(const std::string& templateName, engine::Vec3 position) const {
    if (templateName.empty()) return;
    engine::Scene& s = scene();
    if (!s.catalog().FindTemplate(templateName)) {
        static std::set<std::string, std::less<>> warned;  // once per name: an authoring slip
        if (warned.insert(templateName).second)
            engine::Log::Warning("No effect template \"" + templateName +
                                 "\" for a summoned unit: none is played");
        return;
    }
    // The effect is parented to the run's container rather than to the unit, so a death burst is
    // not removed along with it.
    if (engine::GameObject* fx = s.Instantiate(templateName, position, Container()))
        fx->transform().localRotation = 0;
}

// Covers a unit removed without dying first.
void SummonedUnit::OnDestroy() {
    Unregister();
}

}  // namespace game
