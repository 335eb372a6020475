#include "units/enemy.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "feedback/feedback_manager.h"
#include "feedback/glow_spot.h"
#include "feedback/simple_flash.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/balance_database.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/player_xp_system.h"
#include "run/text_overlay_manager.h"
#include "units/character.h"
#include "units/enemy_grid.h"
#include "units/health_bar.h"
#include "units/projectile.h"
#include "units/unit_collision.h"
#include "vocab/draw_order.h"

namespace game {

namespace {

constexpr float kFlashSeconds = 0.125f;
constexpr float kCritChance = 0.2f;
constexpr float kCritFactor = 1.3f;
constexpr float kTalentCritFactor = 2;  // a talent card's critical hit
constexpr float kSlotRingRadius = 2.8f;
constexpr float kFlyingLift = 10;
constexpr float kSpawnScale = 1.3f;
constexpr float kHitShakeDistance = 0.9f;
constexpr float kHitShakeSeconds = 0.075f;
constexpr float kTrailLifeAfterDeath = 5;
constexpr float kBloodAreaDelay = 0.5f;
constexpr float kFadeDelay = 0.75f;
constexpr float kArrowFadeSeconds = 0.5f;
constexpr float kSpriteFadeSeconds = 1.5f;
constexpr int kRetainedOrder = 9999;

const engine::Color kTextRed{1, 0, 0, 1};
const engine::Color kTextGreen{0, 1, 0, 1};
const engine::Color kTextYellow{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kTextTalentCrit{1, 0.35f, 0.9f, 1};  // magenta, apart from the yellow of a common crit

bool RunPaused() {
    const GameManager* gm = GameManager::Existing();
    return gm && gm->isPaused;
}

engine::GameObject* Container() {
    GameManager* gm = GameManager::Existing();
    return gm ? gm->Container.Get() : nullptr;
}

// The hero's class, or none when the hit has no owner.
std::optional<ArenaClass> ClassOf(const Character* owner) {
    if (!owner) return std::nullopt;
    return owner->characterClass();
}

// The highest of the run's rooms (GameManager::CreatedRooms), or none.
std::optional<float> HighestCreatedRoomY() {
    const GameManager* gm = GameManager::Existing();
    if (!gm) return std::nullopt;
    std::optional<float> best;
    for (const auto& room : gm->CreatedRooms) {
        if (!room) continue;
        const float y = room->transform().position().y;
        if (!best || y > *best) best = y;
    }
    return best;
}

bool ForestShown() {
    const GameManager* gm = GameManager::Existing();
    if (!gm) return false;
    const auto forest = static_cast<std::size_t>(BackgroundEnum::Forest);
    return forest < gm->LevelBackgrounds.size() && gm->LevelBackgrounds[forest] &&
           gm->LevelBackgrounds[forest]->activeInHierarchy();
}

// Sends an enemy's shot on its way: no owner, the FaceDirection behaviour, marked as fired by an
// enemy. A shot template without a Projectile is left alone.
void LaunchEnemyShot(engine::GameObject& shot, bool arc, engine::Vec3 aim, int damage, float area) {
    Projectile* p = shot.GetComponent<Projectile>();
    if (!p) return;
    if (arc)
        p->InitWithArc(nullptr, aim, damage, 0, Projectile::ProjectileBehaviourEnum::FaceDirection, area);
    else
        p->Init(nullptr, aim, damage, Projectile::ProjectileBehaviourEnum::FaceDirection, area);
    p->firedByEnemy = true;
}

}  // namespace

// ---- effects ----

void EnemyEffect::Tick(float deltaTime, Enemy& enemy) {
    if (IsExpired) return;
    timer += deltaTime;
    ApplyEffect(enemy, deltaTime);
    if (timer >= duration) IsExpired = true;
}

void EnemyEffect::Refresh(const EnemyEffect& /*newEffect*/) {
    timer = 0;
    IsExpired = false;
}

PoisonEffect::PoisonEffect(float aDuration, float dps, float tickRate)
    : damagePerTick(dps * tickRate), tickInterval(tickRate) {
    duration = aDuration;
}

void PoisonEffect::ApplyEffect(Enemy& enemy, float deltaTime) {
    tickTimer += deltaTime;
    if (tickTimer >= tickInterval) {
        tickTimer -= tickInterval;
        enemy.TakeDamage(nullptr, engine::RoundToInt(damagePerTick), std::nullopt, DamageTypeEnum::POISON);
    }
}

// ---- set-up ----

void Enemy::Awake() {
    FindTemplateParts();
}

void Enemy::FindTemplateParts() {
    engine::GameObject& self = gameObject();
    if (!spritesObj) spritesObj = self.FindChild("Sprites");
    if (!HitPoint) HitPoint = self.FindChild("HitPoint");
    if (!shootPoint) shootPoint = self.FindChild("ShootPoint");
    if (!anim) anim = self.GetComponent<engine::Animator>();
    if (!healthBar) healthBar = self.GetComponentInChildren<HealthBar>(true);
    if (!boxCollider) boxCollider = self.GetComponent<engine::BoxCollider2D>();
    if (!shadow_) {
        if (engine::GameObject* s = self.FindChild("Shadow")) shadow_ = s->GetComponent<GlowSpot>();
    }
}

void Enemy::ResolveStates() {
    engine::Animator* a = anim.Get();
    stateWalk_ = a ? a->StateId("Walk") : -1;
    stateAttack_ = a ? a->StateId("Attack") : -1;
    stateDie_ = a ? a->StateId("Die") : -1;
    stateDie2_ = a ? a->StateId("Die2") : -1;
}

void Enemy::PlayState(int stateId, bool restart) {
    engine::Animator* a = anim.Get();
    if (!a || stateId < 0) return;
    if (restart)
        a->Play(stateId, 0.0f);
    else
        a->Play(stateId);
}

void Enemy::Initialize(float hpMultiplier, float speedMultiplier, float damageMultiplier,
                       int xpRewardOverride) {
    if (initialized_) {
        engine::Log::Warning("Enemy \"" + gameObject().name +
                             "\" was set up twice; the second set-up is ignored");
        return;
    }
    initialized_ = true;
    FindTemplateParts();
    ResolveStates();
    if (!spritesObj)
        engine::Log::Warning("Enemy \"" + gameObject().name +
                             "\" has no \"Sprites\" child: it shows no facing, shake, flash or fade");
    const std::shared_ptr<BalanceDatabase> db = BalanceDatabase::Instance();

    // 1. The group's multipliers on the template's stats.
    stats.maxHP = engine::RoundToInt(static_cast<float>(stats.maxHP) * hpMultiplier);
    stats.currentHP = stats.maxHP;
    stats.moveSpeed *= speedMultiplier;
    stats.damage = engine::RoundToInt(static_cast<float>(stats.damage) * damageMultiplier);
    // 2. Experience.
    rewardXP = xpRewardOverride >= 1 ? xpRewardOverride : baseXP;
    // 3. The slot ring's rotation.
    attackSlotAngleOffset = engine::Random::Range(0.0f, 360.0f) * engine::kDeg2Rad;
    // 4. The inner set-up, aimed at the tower.
    EnemyManager* em = EnemyManager::Existing();
    Init(em ? em->towerTarget.Get() : nullptr);
    // 5. Into the run's list (and the enemy grid).
    if (em) em->AddEnemy(*this);
    RegisterInGrid();
    // 6. Sprites and flash.
    spriteRenderers.clear();
    if (engine::GameObject* sprites = spritesObj.Get())
        for (engine::SpriteRenderer* r : sprites->GetComponentsInChildren<engine::SpriteRenderer>(true))
            spriteRenderers.emplace_back(r);
    SimpleFlash* f = GetComponent<SimpleFlash>();
    if (!f) f = &gameObject().AddComponent<SimpleFlash>();
    flash = f;
    // 7. The balance row again: for a kind with a row this drops step 1's damage and speed
    // multipliers and step 4.6's reach jitter.
    if (db) db->ApplyToEnemy(this);
    // 8. Health with the group's multiplier and the win-streak boost.
    stats.maxHP = engine::RoundToInt(static_cast<float>(stats.maxHP) * hpMultiplier *
                                     GameData::EnemyHealthBoostPerWin());
    stats.currentHP = stats.maxHP;
    // 9. Grown to battle size; the spawn puff.
    gameObject().transform().localScale *= kSpawnScale;
    if (const GameManager* gm = GameManager::Existing()) SpawnShared(gm->SpawnEffect, transform().position());
    // 10. The rest pose of the sprites.
    if (engine::GameObject* sprites = spritesObj.Get()) {
        baseScaleX_ = std::fabs(sprites->transform().localScale.x);
        originalPos = sprites->transform().localPosition;
    }
    // 11. A trail in the forest.
    const bool forest = levelUsesForest ? levelUsesForest() : ForestShown();
    if (forest) AttachTrail();
    // Enemies never report each other: their colliders only serve projectiles and area queries.
    if (boxCollider) boxCollider->SetTrigger(true);
    lastY = std::numeric_limits<float>::lowest();
}

void Enemy::Init(engine::GameObject* targetTransform) {
    // 1. Aim, full health, walking.
    SetTarget(targetTransform);
    stats.currentHP = stats.maxHP;
    PlayState(stateWalk_, false);
    // 2. Height jitter; a flying enemy starts high above.
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    p.y += static_cast<float>(engine::Random::Range(0, 100)) / 100.0f * 2.0f;
    if (isFlying) p.y += kFlyingLift;
    t.SetPosition(p);
    // 3. Mirrored when the target lies to its left.
    if (targetTransform && targetTransform->transform().position().x < p.x) t.localScale.x = -t.localScale.x;
    // 4. The bar starts hidden; it reads the right way round on a mirrored enemy.
    if (HealthBar* bar = healthBar.Get()) {
        bar->Hide();
        engine::Vec3& s = bar->transform().localScale;
        s.x = mirrored() ? -std::fabs(s.x) : std::fabs(s.x);
    }
    // 5. The balance row.
    if (const std::shared_ptr<BalanceDatabase> db = BalanceDatabase::Existing()) db->ApplyToEnemy(this);
    // 6. Reach jitter.
    stats.attackDistance += static_cast<float>(engine::Random::Range(0, 100)) / 100.0f * 0.75f;
}

void Enemy::AttachTrail() {
    const GameManager* gm = GameManager::Existing();
    if (!gm || gm->TrailPrefab.empty() || !scene().catalog().FindTemplate(gm->TrailPrefab)) return;
    engine::GameObject* trail = scene().Instantiate(gm->TrailPrefab, transform().position(), &gameObject());
    if (trail) {
        trail->transform().localRotation = 0;
        trailEffect = trail;
    }
}

bool Enemy::mirrored() const {
    return transform().localScale.x < 0;
}

// ---- the enemy grid ----

void Enemy::RegisterInGrid() {
    if (gridSlot_ != SpatialGrid::kNoSlot) return;
    EnemyGrid* g = EnemyGrid::Instance();
    if (!g) return;
    grid_ = g;
    gridSlot_ = g->Add(*this);
}

void Enemy::UnregisterFromGrid() {
    if (EnemyGrid* g = grid_.Get()) g->Remove(gridSlot_);
    gridSlot_ = SpatialGrid::kNoSlot;
    grid_.Reset();
}

void Enemy::MoveInGrid() {
    if (gridSlot_ == SpatialGrid::kNoSlot) return;
    if (EnemyGrid* g = grid_.Get()) g->Move(gridSlot_, transform().position().xy());
}

// ---- each frame ----

void Enemy::Update() {
    if (isDead || !initialized_ || RunPaused()) return;
    const float dt = scene().time().deltaTime();

    // 1. Effects, last to first.
    for (std::size_t i = activeEffects.size(); i-- > 0;) {
        if (i >= activeEffects.size()) continue;  // an effect removed others
        EnemyEffect* e = activeEffects[i].get();
        e->Tick(dt, *this);
        if (i < activeEffects.size() && activeEffects[i].get() == e && e->IsExpired)
            activeEffects.erase(activeEffects.begin() + static_cast<std::ptrdiff_t>(i));
        if (isDead) return;
    }
    // 2. A running attack holds the enemy in place.
    if (isAttacking) return;
    // 3. Target.
    UpdateTarget();
    engine::GameObject* t = target.Get();
    if (!t) return;
    const engine::Vec3 targetPos = t->transform().position();
    engine::Transform& self = transform();
    const engine::Vec3 pos = self.position();

    // 4. Move.
    bool inReach = false;
    if (isFlying) {
        const std::optional<float> roomY = HighestCreatedRoomY();
        if (!roomY) return;  // nothing to fly at
        const engine::Vec3 goal{targetPos.x, *roomY, targetPos.z};
        const engine::Vec3 next = engine::Vec3::MoveTowards(pos, goal, stats.moveSpeed * dt);
        self.SetPosition(next);
        FaceTarget(goal);
        inReach = engine::Vec3::Distance(next, goal) < stats.attackDistance;
    } else {
        const float dx = std::fabs(pos.x - targetPos.x);
        const float dy = std::fabs(pos.y - targetPos.y);
        engine::Vec3 goal = targetPos;
        if (dx < 0.9f * stats.attackDistance) goal.x = pos.x;
        if (dy < 0.15f) goal.y = pos.y;
        goal += GetSeparationOffset();
        self.SetPosition(engine::Vec3::MoveTowards(pos, goal, stats.moveSpeed * dt));
        FaceTarget(goal);
        inReach = dx < stats.attackDistance && dy < stats.attackDistance;
    }
    MoveInGrid();

    // 5. Attack.
    if (!inReach) return;
    if (attackType == AttackTypeEnum::Kamikaze)
        KamikazeBlast();
    else
        StartAttack();
}

void Enemy::LateUpdate() {
    DepthSort();
}

void Enemy::DepthSort() {
    const float y = transform().position().y;
    if (!(std::fabs(y - lastY) > 0.01f)) return;
    lastY = y;
    // Held to the int range: an enemy thrown far off must not wrap to the front.
    const int order = draw_order::DepthOrder(y);
    int k = 0;
    for (const auto& h : spriteRenderers) {
        engine::SpriteRenderer* r = h.Get();
        if (!r) continue;
        if (isAttacking && r->sortingOrder == kRetainedOrder) continue;
        r->sortingOrder = engine::SaturatingAdd(order, k);
        ++k;
    }
}

void Enemy::SetTarget(engine::GameObject* t) {
    target = t;
    if (targetFor_.Get() == t && t) return;
    targetFor_ = t;
    targetOwner_.Reset();
    targetReceiver_ = nullptr;
    if (!t) return;
    for (const auto& c : t->components()) {
        if (auto* receiver = dynamic_cast<IEnemyTarget*>(c.get())) {
            targetOwner_ = c.get();
            targetReceiver_ = receiver;
            return;
        }
    }
}

IEnemyTarget* Enemy::currentTargetComponent() const {
    return targetOwner_ ? targetReceiver_ : nullptr;
}

void Enemy::UpdateTarget() {
    const engine::Vec3 pos = transform().position();
    engine::Component* best = nullptr;
    IEnemyTarget* bestReceiver = nullptr;
    float bestDistance = 0;
    if (const GameManager* gm = GameManager::Existing()) {
        for (const auto& h : gm->CreatedCharacters) {
            CharacterBase* hero = h.Get();
            if (!hero || hero->isDead()) continue;
            const float d = engine::Vec3::Distance(pos, hero->transform().position());
            if (!best || d < bestDistance) {
                best = hero;
                bestReceiver = hero;
                bestDistance = d;
            }
        }
    }
    if (const EnemyManager* em = EnemyManager::Existing()) {
        for (const auto& h : em->allSummons) {
            SummonedUnitBase* summon = h.Get();
            if (!summon || summon->isDead()) continue;
            const float d = engine::Vec3::Distance(pos, summon->transform().position());
            if (!best || d < bestDistance) {
                best = summon;
                bestReceiver = summon;
                bestDistance = d;
            }
        }
        if (!best) {
            SetTarget(em->towerTarget.Get());
            return;
        }
    } else if (!best) {
        SetTarget(nullptr);
        return;
    }
    target = &best->gameObject();
    targetFor_ = target;
    targetOwner_ = best;
    targetReceiver_ = bestReceiver;
}

engine::Vec3 Enemy::GetSeparationOffset() const {
    engine::Vec3 sum;
    const engine::Vec3 pos = transform().position();
    const EnemyGrid* g = grid_.Get();
    if (g && gridSlot_ != SpatialGrid::kNoSlot) return g->SeparationOffset(gridSlot_, pos);
    // Not in a grid (set up without one): the plain rule over the run's list.
    if (const EnemyManager* em = EnemyManager::Existing()) {
        for (const auto& h : em->allEnemies) {
            const auto* other = dynamic_cast<const Enemy*>(h.Get());
            if (!other || other == this || other->isDead) continue;
            const engine::Vec3 o = other->transform().position();
            const float d = engine::Vec3::Distance(pos, o);
            if (d > 0.01f && d < kSeparationRadius)
                sum += (pos - o).Normalized() * ((1 - d / kSeparationRadius) * kSeparationStrength);
        }
    }
    return sum;
}

engine::Vec3 Enemy::GetVelocity() const {
    const engine::GameObject* t = target.Get();
    if (!t || isAttacking) return {};
    return (t->transform().position() - transform().position()).Normalized() * stats.moveSpeed;
}

bool Enemy::HoldsWave() const {
    if (!isFlying || isDead) return true;
    return HighestCreatedRoomY().has_value();
}

// ---- attacks ----

void Enemy::StartAttack() {
    // A target that cannot be hurt ends the routine at once; starting it would change nothing.
    IEnemyTarget* receiver = currentTargetComponent();
    if (isAttacking || !receiver || receiver->isDead()) return;
    attackRoutine_ = StartRoutine(AttackRoutine());
}

engine::Routine Enemy::AttackRoutine() {
    isAttacking = true;
    const engine::Handle<engine::Component> owner = targetOwner_;
    IEnemyTarget* const receiver = targetReceiver_;
    const engine::Handle<engine::GameObject> aim = target;
    auto targetAlive = [&] { return owner && !receiver->isDead(); };
    while (!isDead && !RunPaused() && targetAlive()) {
        PlayState(stateAttack_, true);
        if (const engine::GameObject* a = aim.Get()) FaceTarget(a->transform().position());
        switch (attackType) {
            case AttackTypeEnum::Mage:
                SoundManager::PlaySound(SoundNames::ArcherShoot);
                ShootProjectile(false);
                break;
            case AttackTypeEnum::Ranged:
                SoundManager::PlaySound(SoundNames::ArcherShoot);
                ShootProjectile(true);
                break;
            case AttackTypeEnum::Melee:
                receiver->TakeDamage(static_cast<float>(stats.damage));
                if (myType == EnemyKind::Boss) {
                    DoAoeOnHeroes();
                    FeedbackManager::Punch(FeedbackManager::Impact::Heavy);
                }
                break;
            case AttackTypeEnum::Kamikaze:
                break;
        }
        if (!targetAlive()) break;
        co_await engine::WaitSeconds(stats.attackCooldown);
    }
    isAttacking = false;
}

void Enemy::KamikazeBlast() {
    isAttacking = true;
    if (IEnemyTarget* receiver = currentTargetComponent()) {
        float mult = 1;
        if (const auto* hero = dynamic_cast<const Character*>(targetOwner_.Get())) {
            const ArenaClass c = hero->characterClass();
            if (c == ArenaClass::Tank || c == ArenaClass::Melee) mult = 5;
        }
        receiver->TakeDamage(static_cast<float>(stats.damage) * mult);
    }
    if (engine::Runtime::Exists())
        engine::Runtime::Current().haptics().Play(engine::HapticPreset::MediumImpact);
    FeedbackManager::Punch(FeedbackManager::Impact::Heavy);
    Die();
}

void Enemy::DoAoeOnHeroes() {
    engine::PhysicsWorld* world = engine::CurrentPhysicsWorld();
    if (!world) return;
    world->OverlapCircleNonAlloc(transform().position().xy(), kAoeRadius, aoeHits_,
                                 engine::PhysicsWorld::kAllLayers,
                                 unit_collision::kMeetsAllButEnemies);  // the crowd around it holds no target
    const float amount = static_cast<float>(stats.damage) * kAoeShare;
    for (engine::Collider2D* c : aoeHits_) {
        if (!c) continue;
        // The target on the collider's object, or on the object of the body it is a shape of.
        IEnemyTarget* receiver = nullptr;
        for (const auto& comp : c->gameObject().components())
            if ((receiver = dynamic_cast<IEnemyTarget*>(comp.get()))) break;
        if (!receiver) receiver = c->gameObject().GetComponentInParent<CharacterBase>();
        if (!receiver) receiver = c->gameObject().GetComponentInParent<SummonedUnitBase>();
        if (receiver) receiver->TakeDamage(amount);
    }
}

void Enemy::ShootProjectile(bool arc) {
    const engine::GameObject* t = target.Get();
    engine::GameObject* from = shootPoint.Get();
    if (projectilePrefab.empty() || !from || !t) return;
    if (!scene().catalog().FindTemplate(projectilePrefab)) {
        if (!warnedShot_) {
            warnedShot_ = true;
            engine::Log::Warning("Enemy \"" + gameObject().name + "\" has no projectile template \"" +
                                 projectilePrefab + "\": it shoots nothing");
        }
        return;
    }
    engine::GameObject* shot =
        scene().Instantiate(projectilePrefab, from->transform().position(), Container());
    if (!shot) return;
    shot->transform().localRotation = 0;
    const engine::Vec3 aim = t->transform().position();
    if (arc)
        LaunchEnemyShot(*shot, true, aim, stats.damage, 0);
    else
        LaunchEnemyShot(*shot, false, aim + engine::Vec3{0, 1, 0}, stats.damage, 1.5f);
}

void Enemy::PlayVibrate() {
    if (engine::Runtime::Exists())
        engine::Runtime::Current().haptics().Play(engine::HapticPreset::HeavyImpact);
}

// ---- damage ----

void Enemy::TakeDamage(Character* owner, int dmg, std::optional<GameData::ProjectileEffects> aEffect,
                       DamageTypeEnum aDamageType, Projectile* /*theProjectile*/) {
    const std::optional<ArenaClass> ownerClass = ClassOf(owner);
    // 1. Class bonuses.
    if (ownerClass == ArenaClass::Summoner && myType == EnemyKind::Mage) dmg = engine::SaturatingMul(dmg, 3);
    if (ownerClass == ArenaClass::Mage && myType == EnemyKind::Minion) dmg = engine::SaturatingMul(dmg, 4);
    // 2. Where the hit shows.
    const engine::Vec3 hitPoint = HitPoint ? HitPoint->transform().position() : transform().position();
    // 3. Shaken away from the hitter.
    if (owner) {
        const engine::Vec3 away = transform().position() - owner->transform().position();
        const engine::Vec3 dir = away.Length() < 0.00001f ? engine::Vec3{} : away.Normalized();
        PlayHitShake(dir, 1, kHitShakeSeconds);
    }
    // 4. Blood, unless a melee hero's blade (its own swipe shows the hit).
    const GameManager* gm = GameManager::Existing();
    if (ownerClass != ArenaClass::Melee && gm) SpawnShared(gm->BloodEffect, hitPoint);
    // 5. Sound, hit burst and flash.
    SoundManager::PlaySound(SoundNames::EnemyHit);
    if (gm) SpawnShared(gm->OnHitEffect, hitPoint);
    if (SimpleFlash* f = flash.Get())
        for (const auto& h : spriteRenderers)
            if (engine::SpriteRenderer* r = h.Get()) f->Flash(kFlashSeconds, r);
    // 6. The dead feel nothing more.
    if (isDead) return;
    // 7. Evasion; melee heroes never miss.
    const float v = engine::Random::Value();
    if (v < stats.Evasion / 100 && ownerClass != ArenaClass::Melee) {
        ShowText("MISS", kTextRed, 1, 7, false);
        return;
    }
    // 8. The floating number.
    switch (aDamageType) {
        case DamageTypeEnum::FIRE:
            ShowText(std::to_string(dmg), kTextRed, 1, 6, false);
            break;
        case DamageTypeEnum::POISON:
            ShowText(std::to_string(dmg), kTextGreen, 1, 6, false);
            break;
        case DamageTypeEnum::NORMAL:
            if (owner && owner->talentCritChance > 0 && engine::Random::Value() < owner->talentCritChance) {
                dmg = engine::SaturateToInt(static_cast<float>(dmg) * kTalentCritFactor);
                ShowText(std::to_string(dmg) + "!!", kTextTalentCrit, 1.35f, 9, true);
            } else if (engine::Random::Value() < kCritChance) {
                dmg = engine::SaturateToInt(static_cast<float>(dmg) * kCritFactor);
                ShowText(std::to_string(dmg) + "!", kTextYellow, 1.25f, 8, true);
            } else {
                ShowText(std::to_string(dmg), kTextRed, 1, 7, false);
            }
            break;
    }
    // 9. Health; held at the int range, so a huge blow cannot wrap into a healthy enemy.
    stats.currentHP = engine::SaturatingSub(stats.currentHP, dmg);
    UpdateHealthUI(false, 2.5f);
    // 10. Lifesteal heals the hitter.
    if (owner && owner->stats.Lifesteal > 0)
        owner->HealFlat(owner->stats.Lifesteal / 100 * static_cast<float>(dmg));
    // 11. Death.
    if (stats.currentHP > 0) return;
    if (owner) owner->AddXP(kKillXP);
    if (aEffect && aEffect->myType == ProjectileEffectEnum::Lifesteal)
        GameData::SetCurrentHealth(GameData::CurrentHealth() +
                                   aEffect->myValue * static_cast<float>(stats.maxHP));
    Die();
}

void Enemy::ApplyEffect(std::unique_ptr<EnemyEffect> effect) {
    if (!effect) return;
    const std::type_info& kind = typeid(*effect);
    for (const auto& active : activeEffects) {
        if (typeid(*active) == kind) {
            active->Refresh(*effect);
            return;
        }
    }
    EnemyEffect& added = *effect;
    activeEffects.push_back(std::move(effect));
    added.OnApply(*this);
}

void Enemy::RemoveEffect(const EnemyEffect* effect) {
    std::erase_if(activeEffects,
                  [effect](const std::unique_ptr<EnemyEffect>& e) { return e.get() == effect; });
}

void Enemy::Die() {
    if (dieDone_) return;
    dieDone_ = true;
    engine::Scene& sc = scene();
    const GameManager* gm = GameManager::Existing();
    const engine::Vec3 pos = transform().position();
    const engine::Vec3 hitPoint = HitPoint ? HitPoint->transform().position() : pos;
    // 1. The trail stays behind a while.
    if (engine::GameObject* trail = trailEffect.Get()) {
        trail->SetParent(Container());
        if (auto* tr = trail->GetComponent<engine::TrailRenderer>()) tr->emitting = false;
        sc.Destroy(*trail, kTrailLifeAfterDeath);
        trailEffect.Reset();
    }
    // 2. The kind's own death effect; 3. the shared one.
    if (!OnDieEffect.empty())
        SpawnShared(OnDieEffect, pos + engine::Vec3{0, myType == EnemyKind::Kamikaze ? 0.5f : 0.0f, 0});
    if (gm) SpawnShared(gm->DeathEffect, hitPoint);
    // 4. A pool of blood under ordinary enemies.
    if (gm && myType != EnemyKind::Miniboss && myType != EnemyKind::Boss && !gm->BloodAreaEffect.empty()) {
        engine::SpriteRenderer* body = nullptr;
        for (const auto& h : spriteRenderers) {
            engine::SpriteRenderer* r = h.Get();
            if (r && r->gameObject().name.find("Body") != std::string::npos) {
                body = r;
                break;
            }
        }
        if (body) {
            StartRoutine(
                SpawnBloodAreaLater(gm->BloodAreaEffect, engine::Handle<engine::SpriteRenderer>(body)));
        } else {
            SpawnShared(gm->BloodAreaEffect, pos);
        }
    }
    // 5. Run experience, the sound, dead.
    if (PlayerXPSystem* xp = PlayerXPSystem::Existing()) xp->GainXP(rewardXP);
    SoundManager::PlaySound(SoundNames::EnemyDie);
    isDead = true;
    if (attackRoutine_.IsRunning()) StopRoutine(attackRoutine_);
    isAttacking = false;
    // 6. The fall.
    if (stateDie2_ >= 0)
        PlayState(engine::Random::Range(0, 100) < 50 ? stateDie_ : stateDie2_, true);
    else
        PlayState(stateDie_, true);
    // 7. Out of the run's lists at once; the object goes after the animation.
    if (EnemyManager* em = EnemyManager::Existing()) em->RemoveEnemy(this);
    UnregisterFromGrid();
    sc.Destroy(gameObject(), kRemoveDelay);
    if (engine::BoxCollider2D* box = boxCollider.Get()) box->SetEnabled(false);
    // 8. The sprites fade out.
    FadeOutSprites();
    // 9. The coin.
    if (GameManager* manager = GameManager::Existing()) manager->SpawnGoldCoin(gameObject(), 1);
    // 10. The bar goes.
    UpdateHealthUI(false, 0.1f);
    // 11. Heroes holding a slot on this enemy look for another.
    for (auto& [index, holder] : reservedSlotIndices)
        if (Character* hero = holder.Get()) hero->ForgetReservedSlot();
    reservedSlotIndices.clear();
}

engine::Routine Enemy::SpawnBloodAreaLater(std::string templateName,
                                           engine::Handle<engine::SpriteRenderer> body) {
    co_await engine::WaitRealSeconds(kBloodAreaDelay);
    if (engine::SpriteRenderer* r = body.Get())
        SpawnShared(templateName, r->transform().position() + engine::Vec3{0, 0, 1});
}

void Enemy::FadeOutSprites() {
    if (!engine::Runtime::Exists()) return;
    engine::TweenManager& tw = engine::Runtime::Current().tweens();
    for (const auto& h : spriteRenderers) {
        engine::SpriteRenderer* r = h.Get();
        if (!r) continue;
        const engine::GameObject* parent = r->gameObject().parent();
        const bool arrow = parent && parent->name.find("Projectile_Arrow") != std::string::npos;
        tw.Tint(*r, {1, 1, 1, 0}, arrow ? kArrowFadeSeconds : kSpriteFadeSeconds)
            .SetDelay(kFadeDelay)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
    if (GlowSpot* s = shadow_.Get()) {
        const float from = s->color.a;
        tw.Value(s, from, 0, kSpriteFadeSeconds, [s](float a) { s->color.a = a; })
            .SetDelay(kFadeDelay)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
}

// ---- slots ----

engine::Vec2 Enemy::GetSlotPosition(int index) const {
    const int n = std::max(AttackSlots, 1);
    const float phi =
        attackSlotAngleOffset + static_cast<float>(index) * 2 * engine::kPi / static_cast<float>(n);
    const float radius = kSlotRingRadius * AttackOffset;
    return transform().position().xy() + engine::Vec2{std::cos(phi), std::sin(phi)} * radius;
}

std::vector<engine::Vec2> Enemy::GetAttackSlots() const {
    std::vector<engine::Vec2> slots;
    const int n = std::max(AttackSlots, 1);
    slots.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) slots.push_back(GetSlotPosition(i));
    return slots;
}

std::optional<int> Enemy::ReserveClosestFreeSlot(engine::Vec2 requesterPosition) {
    if (AttackSlots < 1) {
        engine::Log::Warning("Enemy \"" + gameObject().name + "\" has " + std::to_string(AttackSlots) +
                             " attack slots; it offers 1");
        AttackSlots = 1;
    }
    for (;;) {
        for (int i = 0; i < AttackSlots; ++i) reservedSlotIndices.try_emplace(i);
        int best = -1;
        float bestDistance = 0;
        for (int i = 0; i < AttackSlots; ++i) {
            if (reservedSlotIndices[i]) continue;  // held by a living hero
            const float d = engine::Vec2::Distance(GetSlotPosition(i), requesterPosition);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best >= 0) return best;
        AttackSlots *= 2;
    }
}

void Enemy::AssignSlot(int index, Character* owner) {
    for (auto& [i, holder] : reservedSlotIndices)
        if (i != index && owner && holder.Get() == owner) holder.Reset();
    std::erase_if(reservedSlotIndices, [&](const auto& entry) {
        return entry.first != index && entry.first >= AttackSlots && !entry.second;
    });
    reservedSlotIndices[index] = owner;
}

void Enemy::FreeSlot(int index) {
    auto it = reservedSlotIndices.find(index);
    if (it != reservedSlotIndices.end()) it->second.Reset();
}

// ---- presentation ----

void Enemy::PlayHitShake(engine::Vec3 direction, float /*power*/, float /*duration*/) {
    engine::GameObject* sprites = spritesObj.Get();
    if (!sprites || !engine::Runtime::Exists()) return;
    // The rule skips the shake while the enemy's own object is being tweened; no code of the game
    // tweens an enemy's root, and asking the tween manager would scan every tween on every hit.
    engine::TweenManager& tw = engine::Runtime::Current().tweens();
    shake_.Kill();
    engine::Vec3 offset = direction.Normalized() * kHitShakeDistance;
    if (mirrored()) offset.x = -offset.x;
    shake_ = tw.Sequence();
    shake_
        .Append(tw.MoveLocal(*sprites, originalPos + offset, kHitShakeSeconds).SetEase(engine::Ease::OutQuad))
        .Append(tw.MoveLocal(*sprites, originalPos, kHitShakeSeconds).SetEase(engine::Ease::InQuad))
        .SetTarget(sprites);
}

void Enemy::UpdateHealthUI(bool /*forceShow*/, float aFadeOutTime) {
    HealthBar* bar = healthBar.Get();
    if (!bar) return;
    bar->SetFill(stats.maxHP > 0 ? static_cast<float>(stats.currentHP) / static_cast<float>(stats.maxHP)
                                 : 0.0f);
    bar->Show(aFadeOutTime);
}

void Enemy::FaceTarget(engine::Vec3 targetPos) {
    engine::GameObject* sprites = spritesObj.Get();
    if (!sprites) return;
    const bool right = targetPos.x >= transform().position().x;
    const bool positive = mirrored() ? !right : right;
    sprites->transform().localScale.x = positive ? baseScaleX_ : -baseScaleX_;
}

void Enemy::ShowText(const std::string& message, engine::Color color, float duration, float size,
                     bool critical) {
    TextOverlayManager* texts = TextOverlayManager::Existing();
    if (!texts) return;
    texts->ShowOverlayText(&transform(), message, color, duration, size, true, critical);
}

void Enemy::SpawnShared(const std::string& templateName, engine::Vec3 position) const {
    if (templateName.empty() || !scene().catalog().FindTemplate(templateName)) return;
    if (engine::GameObject* fx = scene().Instantiate(templateName, position, Container()))
        fx->transform().localRotation = 0;
}

void Enemy::OnDestroy() {
    if (!isDead)
        if (EnemyManager* em = EnemyManager::Existing()) em->RemoveEnemy(this);
    UnregisterFromGrid();
}

}  // namespace game
