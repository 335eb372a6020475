/*
 * Runs one enemy from spawn to removal: set-up from the group's multipliers and the balance row,
 * then target choice, movement, attack, damage and death. Configure must come before Initialize,
 * and Update does nothing until Initialize has run. Each frame ticks the effects, picks the
 * nearest living target, steps towards it and, once in reach, starts an attack coroutine or a
 * single blast. While isAttacking_ is set the enemy neither moves nor picks a new target. Damage
 * leads to Die, which pays the rewards once, leaves the shared enemy list and grid at once, and
 * lets the object linger for its animation. Visuals go through presentation_, and places for
 * attacking heroes through slots_.
 */
#include "units/enemy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "feedback/feedback_manager.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/balance_database.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/player_xp_system.h"
#include "run/text_overlay_manager.h"
#include "units/character.h"
#include "units/enemy_grid.h"
#include "units/projectile.h"
#include "units/unit_collision.h"

namespace game {

namespace {

// Rolled only when the talent roll in TakeDamage has not succeeded, so one hit never gets both
// critical factors.
constexpr float kCritChance = 0.2f;
constexpr float kCritFactor = 1.3f;
constexpr float kTalentCritFactor = 2;  // a talent card's critical hit
constexpr float kFlyingLift = 10;
constexpr float kSpawnScale = 1.3f;
constexpr float kHitShakeSeconds = 0.075f;
constexpr float kTrailLifeAfterDeath = 5;
constexpr float kBloodAreaDelay = 0.5f;

const engine::Color kTextRed{1, 0, 0, 1};
const engine::Color kTextGreen{0, 1, 0, 1};
const engine::Color kTextYellow{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kTextTalentCrit{1, 0.35f, 0.9f, 1};  // magenta, apart from the yellow of a common crit

// Without a game manager the run counts as not paused, so enemies still act in a scene that has
// none.
bool RunPaused() {
    const GameManager* gm = GameManager::Existing();
    return gm && gm->isPaused;
}

// Parent for the shots, effects and dropped trails made here; null when there is no game manager.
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
    // Empty when there is no manager or no live room, which keeps "no room" apart from a room at
    // height 0. Rooms at 4, 9 and -2 give 9. Both Update and HoldsWave rely on the empty case for
    // flying enemies.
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

// ---- set-up ----

void Enemy::Awake() {
    FindTemplateParts();
}

// Looks up just the parts still missing, so Awake and Initialize can both call it and the second
// call keeps what the first one found.
void Enemy::FindTemplateParts() {
    engine::GameObject& self = gameObject();
    if (!hitPoint_) hitPoint_ = self.FindChild("HitPoint");
    if (!shootPoint_) shootPoint_ = self.FindChild("ShootPoint");
    if (!boxCollider_) boxCollider_ = self.GetComponent<engine::BoxCollider2D>();
    presentation_.FindParts(self);
}

// Refused after set-up because Initialize has by then used the settings: the experience reward and
// the flying lift were worked out from them and would not follow a change.
void Enemy::Configure(EnemySettings settings) {
    if (initialized_) {
        engine::Log::Warning("Enemy \"" + gameObject().name +
                             "\" was configured after its set-up; the settings are ignored");
        return;
    }
    settings_ = std::move(settings);
    slots_.Configure(settings_.AttackSlots, settings_.AttackOffset);
}

void Enemy::Initialize(float hpMultiplier, float speedMultiplier, float damageMultiplier,
                       int xpRewardOverride) {
    if (initialized_) {
        engine::Log::Warning("Enemy \"" + gameObject().name +
                             "\" was set up twice; the second set-up is ignored");
        return;
    }
    // Set before the remaining steps, so a repeated call stops at the warning above instead of
    // multiplying the stats and the scale again.
    initialized_ = true;
    FindTemplateParts();
    presentation_.ResolveStates();
    if (!presentation_.spritesObj())
        engine::Log::Warning("Enemy \"" + gameObject().name +
                             "\" has no \"Sprites\" child: it shows no facing, shake, flash or fade");
    const std::shared_ptr<BalanceDatabase> db = BalanceDatabase::Instance();

    // 1. The group's multipliers on the template's stats.
    stats_.maxHP = engine::RoundToInt(static_cast<float>(stats_.maxHP) * hpMultiplier);
    stats_.currentHP = stats_.maxHP;
    stats_.moveSpeed *= speedMultiplier;
    stats_.damage = engine::RoundToInt(static_cast<float>(stats_.damage) * damageMultiplier);
    // 2. Experience.
    rewardXP_ = xpRewardOverride >= 1 ? xpRewardOverride : settings_.baseXP;
    // 3. The slot ring's rotation.
    slots_.SetAngleOffset(engine::Random::Range(0.0f, 360.0f) * engine::kDeg2Rad);
    // 4. The inner set-up, aimed at the tower.
    EnemyManager* em = EnemyManager::Existing();
    // With no enemy manager the enemy starts without a target, and Update looks for a hero later.
    Init(em ? em->towerTarget.Get() : nullptr);
    // 5. Into the run's list (and the enemy grid).
    if (em) em->AddEnemy(*this);
    // Comes after Init, whose height jitter and flying lift move the enemy, so it joins the grid
    // at its real starting place.
    RegisterInGrid();
    // 6. Sprites and flash.
    presentation_.GatherRenderers(gameObject());
    // 7. The balance row again: for a kind with a row this drops step 1's damage and speed
    // multipliers and step 4.6's reach jitter.
    if (db) db->ApplyToEnemy(this);
    // 8. Health with the group's multiplier and the win-streak boost.
    stats_.maxHP = engine::RoundToInt(static_cast<float>(stats_.maxHP) * hpMultiplier *
                                      GameData::EnemyHealthBoostPerWin());
    // Filled again because the maximum has just changed; otherwise the enemy would start with the
    // health of an earlier step.
    stats_.currentHP = stats_.maxHP;
    // 9. Grown to battle size; the spawn puff.
    gameObject().transform().localScale *= kSpawnScale;
    if (const GameManager* gm = GameManager::Existing()) SpawnShared(gm->SpawnEffect, transform().position());
    // 10. The rest pose of the sprites.
    presentation_.NoteRestPose();
    // 11. A trail in the forest.
    if (const GameManager* trailFrom = GameManager::Existing(); trailFrom && trailFrom->ForestShown())
        presentation_.AttachTrail(scene(), trailFrom->TrailPrefab, gameObject());
    // Enemies never report each other: their colliders only serve projectiles and area queries.
    if (engine::BoxCollider2D* box = boxCollider_.Get()) box->SetTrigger(true);
}

// Order matters here. The flip must come before HideBar, which is told whether the enemy is
// mirrored, and the reach jitter must follow the balance row, which sets the reach itself. That
// jitter adds up to about 0.75: a roll of 40 gives 0.3.
void Enemy::Init(engine::GameObject* targetTransform) {
    // 1. Aim, full health, walking.
    SetTarget(targetTransform);
    stats_.currentHP = stats_.maxHP;
    presentation_.PlayWalk();
    // 2. Height jitter; a flying enemy starts high above.
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    // Only ever raises the enemy, in steps of 0.02: a roll of 50 lifts it by 1. A flying enemy
    // gets its fixed lift on top of this.
    p.y += static_cast<float>(engine::Random::Range(0, 100)) / 100.0f * 2.0f;
    if (settings_.isFlying) p.y += kFlyingLift;
    t.SetPosition(p);
    // 3. Mirrored when the target lies to its left.
    if (targetTransform && targetTransform->transform().position().x < p.x) t.localScale.x = -t.localScale.x;
    // 4. The bar starts hidden; it reads the right way round on a mirrored enemy.
    presentation_.HideBar(mirrored());
    // 5. The balance row.
    if (const std::shared_ptr<BalanceDatabase> db = BalanceDatabase::Existing()) db->ApplyToEnemy(this);
    // 6. Reach jitter.
    stats_.attackDistance += static_cast<float>(engine::Random::Range(0, 100)) / 100.0f * 0.75f;
}

// The sign of the x scale is the one record of the flip made in Init. Growing by a positive factor
// keeps it: -1 becomes -1.3.
bool Enemy::mirrored() const {
    return transform().localScale.x < 0;
}

// ---- the enemy grid ----

void Enemy::RegisterInGrid() {
    // Having a slot already makes a repeated call harmless. If there is no grid the slot stays
    // kNoSlot, and GetSeparationOffset falls back to the enemy list.
    if (gridSlot_ != SpatialGrid::kNoSlot) return;
    EnemyGrid* g = EnemyGrid::Instance();
    if (!g) return;
    // The grid that was joined is remembered, so later moves and the removal use the slot number
    // in the grid that issued it.
    grid_ = g;
    gridSlot_ = g->Add(*this);
}

// Runs in Die and again in OnDestroy. The first call clears both the slot and the handle, so the
// second finds no grid and removes nothing.
void Enemy::UnregisterFromGrid() {
    if (EnemyGrid* g = grid_.Get()) g->Remove(gridSlot_);
    gridSlot_ = SpatialGrid::kNoSlot;
    grid_.Reset();
}

// Called after the step in Update, so the grid follows the enemy as it walks or flies. Without a
// slot there is nothing to report.
void Enemy::MoveInGrid() {
    if (gridSlot_ == SpatialGrid::kNoSlot) return;
    if (EnemyGrid* g = grid_.Get()) g->Move(gridSlot_, transform().position().xy());
}

// ---- each frame ----

void Enemy::Update() {
    if (isDead || !initialized_ || RunPaused()) return;
    const float dt = scene().time().deltaTime();

    // 1. Effects, last to first.
    effects_.Tick(dt, *this);
    // An effect is given this enemy and may have killed it during the tick, so the flag is read a
    // second time.
    if (isDead) return;
    // 2. A running attack holds the enemy in place.
    if (isAttacking_) return;
    // 3. Target.
    UpdateTarget();
    engine::GameObject* t = target_.Get();
    if (!t) return;
    const engine::Vec3 targetPos = t->transform().position();
    engine::Transform& self = transform();
    const engine::Vec3 pos = self.position();

    // 4. Move.
    bool inReach = false;
    if (settings_.isFlying) {
        const std::optional<float> roomY = HighestCreatedRoomY();
        if (!roomY) return;  // nothing to fly at
        // The flight goal lies above or below the target, at the height of the highest room. A
        // target at x 3 with rooms at y 4 and 9 gives a goal of (3, 9).
        const engine::Vec3 goal{targetPos.x, *roomY, targetPos.z};
        const engine::Vec3 next = engine::Vec3::MoveTowards(pos, goal, stats_.moveSpeed * dt);
        self.SetPosition(next);
        FaceTarget(goal);
        // Reach is measured from the new position to the flight goal, not to the target itself.
        // Walkers below use the distances from before their step.
        inReach = engine::Vec3::Distance(next, goal) < stats_.attackDistance;
    } else {
        const float dx = std::fabs(pos.x - targetPos.x);
        const float dy = std::fabs(pos.y - targetPos.y);
        engine::Vec3 goal = targetPos;
        // Stops closing in at 90% of the reach, which lies inside the attack test below. With a
        // reach of 2 the enemy holds its x once dx is under 1.8, while dx under 2 already allows
        // an attack.
        if (dx < 0.9f * stats_.attackDistance) goal.x = pos.x;
        // A small dead zone, so the enemy does not keep correcting tiny height differences.
        if (dy < 0.15f) goal.y = pos.y;
        // Added to the goal rather than to the position, so crowding can push an enemy that is
        // otherwise holding still, yet the step stays limited to moveSpeed * dt.
        goal += GetSeparationOffset();
        self.SetPosition(engine::Vec3::MoveTowards(pos, goal, stats_.moveSpeed * dt));
        FaceTarget(goal);
        // The axes are tested separately, so the reach is a square and not a circle: with a reach
        // of 2, an offset of (1.9, 1.9) counts although the distance is about 2.7.
        inReach = dx < stats_.attackDistance && dy < stats_.attackDistance;
    }
    MoveInGrid();

    // 5. Attack.
    if (!inReach) return;
    if (settings_.attackType == AttackTypeEnum::Kamikaze)
        KamikazeBlast();
    else
        StartAttack();
}

void Enemy::LateUpdate() {
    presentation_.DepthSort(transform().position().y, isAttacking_);
}

// Finds the component that can take damage and caches it, so setting the same object again skips
// the search. The first matching component wins. An object with none still becomes the target: the
// enemy walks to it, but StartAttack does not begin.
void Enemy::SetTarget(engine::GameObject* t) {
    target_ = t;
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

// targetReceiver_ is a raw pointer into the component held by targetOwner_, so it may be used only
// while that handle is alive. Go through this method rather than reading the field alone.
IEnemyTarget* Enemy::currentTargetComponent() const {
    return targetOwner_ ? targetReceiver_ : nullptr;
}

// One running minimum covers heroes first and summons second; the tower is taken only when neither
// list has a living unit. The comparison is strict, so a tie keeps the earlier unit: a hero at 4
// beats a summon at 4 but loses to one at 3.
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
        // No living hero and no enemy manager to name a tower, so the old target is dropped and
        // Update stands still.
        SetTarget(nullptr);
        return;
    }
    // Sets the four target fields directly, since the receiver is already known and needs no
    // component search. They must change together: a stale targetFor_ would let SetTarget skip its
    // search and keep the wrong receiver.
    target_ = &best->gameObject();
    targetFor_ = target_;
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
            // The lower bound leaves out enemies on the same spot, where no direction to push
            // exists. The push fades in a straight line with distance: half of kSeparationStrength
            // at half the radius, nothing at its edge.
            if (d > 0.01f && d < kSeparationRadius)
                sum += (pos - o).Normalized() * ((1 - d / kSeparationRadius) * kSeparationStrength);
        }
    }
    return sum;
}

// A straight-line estimate towards the target at full speed. It leaves out separation, the hold
// near the target and a flyer's own goal, and is zero without a target or during an attack.
engine::Vec3 Enemy::GetVelocity() const {
    const engine::GameObject* t = target_.Get();
    if (!t || isAttacking_) return {};
    return (t->transform().position() - transform().position()).Normalized() * stats_.moveSpeed;
}

// False only for a living flying enemy while no room exists, the same case in which Update returns
// before moving it.
bool Enemy::HoldsWave() const {
    if (!settings_.isFlying || isDead) return true;
    return HighestCreatedRoomY().has_value();
}

// ---- attacks ----

void Enemy::StartAttack() {
    // A target that cannot be hurt ends the routine at once; starting it would change nothing.
    IEnemyTarget* receiver = currentTargetComponent();
    if (isAttacking_ || !receiver || receiver->isDead()) return;
    // The handle is kept so that Die can stop the routine in the middle of a cooldown.
    attackRoutine_ = StartRoutine(AttackRoutine());
}

// Strikes at once, then waits for the cooldown and repeats. The target is fixed at the start, and
// reach is not tested again, so the enemy goes on until the target dies or vanishes, the enemy
// dies, or the run is found paused after a cooldown. After a pause Update can start a new routine,
// which again strikes at once.
engine::Routine Enemy::AttackRoutine() {
    isAttacking_ = true;
    const engine::Handle<engine::Component> owner = targetOwner_;
    IEnemyTarget* const receiver = targetReceiver_;
    const engine::Handle<engine::GameObject> aim = target_;
    // The handle is tested first because the receiver points into that component, which may be
    // destroyed during the cooldown.
    auto targetAlive = [&] { return owner && !receiver->isDead(); };
    while (!isDead && !RunPaused() && targetAlive()) {
        presentation_.PlayAttack();
        if (const engine::GameObject* a = aim.Get()) FaceTarget(a->transform().position());
        switch (settings_.attackType) {
            case AttackTypeEnum::Mage:
                SoundManager::PlaySound(SoundNames::ArcherShoot);
                ShootProjectile(false);
                break;
            case AttackTypeEnum::Ranged:
                SoundManager::PlaySound(SoundNames::ArcherShoot);
                ShootProjectile(true);
                break;
            case AttackTypeEnum::Melee:
                receiver->TakeDamage(static_cast<float>(stats_.damage));
                // A boss also hurts those around it. Its main target, if inside the circle, takes
                // the area share on top of the full hit.
                if (settings_.myType == EnemyKind::Boss) {
                    DoAoeOnHeroes();
                    FeedbackManager::Punch(FeedbackManager::Impact::Heavy);
                }
                break;
            // Update sends this type to KamikazeBlast, so no strike belongs here.
            case AttackTypeEnum::Kamikaze:
                break;
        }
        // Leaves without the cooldown when the strike killed the target, so the enemy is free to
        // choose another straight away.
        if (!targetAlive()) break;
        co_await engine::WaitSeconds(stats_.attackCooldown);
    }
    isAttacking_ = false;
}

// One hit on the current target, then death, even if there was no receiver to hurt. Because it
// ends in Die, the blast pays the run experience and the coin like a kill, but no hero gets kill
// experience.
void Enemy::KamikazeBlast() {
    isAttacking_ = true;
    if (IEnemyTarget* receiver = currentTargetComponent()) {
        float mult = 1;
        // The fivefold hit needs a hero of one of two classes: damage 10 becomes 50. Summons, and
        // a target that is gone, fail the cast and leave the factor at 1.
        if (const auto* hero = dynamic_cast<const Character*>(targetOwner_.Get())) {
            const ArenaClass c = hero->characterClass();
            if (c == ArenaClass::Tank || c == ArenaClass::Melee) mult = 5;
        }
        receiver->TakeDamage(static_cast<float>(stats_.damage) * mult);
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
    const float amount = static_cast<float>(stats_.damage) * kAoeShare;
    for (engine::Collider2D* c : aoeHits_) {
        if (!c) continue;
        // The target on the collider's object, or on the object of the body it is a shape of.
        IEnemyTarget* receiver = nullptr;
        for (const auto& comp : c->gameObject().components())
            if ((receiver = dynamic_cast<IEnemyTarget*>(comp.get()))) break;
        // Tried when the collider's own object holds no target: first a hero further up the
        // parents, then a summoned unit.
        if (!receiver) receiver = c->gameObject().GetComponentInParent<CharacterBase>();
        if (!receiver) receiver = c->gameObject().GetComponentInParent<SummonedUnitBase>();
        if (receiver) receiver->TakeDamage(amount);
    }
}

void Enemy::ShootProjectile(bool arc) {
    const engine::GameObject* t = target_.Get();
    engine::GameObject* from = shootPoint_.Get();
    const std::string& projectilePrefab = settings_.projectilePrefab;
    // A missing template name, shoot point or target means no shot and no message. A name that is
    // set but not in the catalog is reported below, once per enemy, since the attack routine comes
    // here for each shot.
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
    // Aimed at where the target stands now. The arc goes to the target's own position with no
    // area; the straight shot aims one unit higher and carries an area of 1.5.
    if (arc)
        LaunchEnemyShot(*shot, true, aim, stats_.damage, 0);
    else
        LaunchEnemyShot(*shot, false, aim + engine::Vec3{0, 1, 0}, stats_.damage, 1.5f);
}

void Enemy::PlayVibrate() {
    if (engine::Runtime::Exists())
        engine::Runtime::Current().haptics().Play(engine::HapticPreset::HeavyImpact);
}

// ---- damage ----

void Enemy::TakeDamage(Character* owner, int dmg, std::optional<GameData::ProjectileEffects> aEffect,
                       DamageTypeEnum aDamageType, Projectile* /*theProjectile*/) {
    // Empty for a hit without an owner. Such a hit gets no class bonus or shake, but it differs
    // from Melee in the tests below, so it draws blood and can miss.
    const std::optional<ArenaClass> ownerClass = ClassOf(owner);
    // 1. Class bonuses.
    const EnemyKind kind = settings_.myType;
    // Saturating, so a huge hit stays at the int limit instead of overflowing. The raised value
    // carries through to the number shown, criticals, health and lifesteal: 20 becomes 60 here.
    if (ownerClass == ArenaClass::Summoner && kind == EnemyKind::Mage) dmg = engine::SaturatingMul(dmg, 3);
    if (ownerClass == ArenaClass::Mage && kind == EnemyKind::Minion) dmg = engine::SaturatingMul(dmg, 4);
    // 2. Where the hit shows.
    const engine::Vec3 hitPoint = HitPosition();
    // 3. Shaken away from the hitter.
    if (owner) {
        const engine::Vec3 away = transform().position() - owner->transform().position();
        // Hitter and enemy on the same spot give no usable direction, so a zero vector is passed
        // instead of normalizing a near-zero one.
        const engine::Vec3 dir = away.Length() < 0.00001f ? engine::Vec3{} : away.Normalized();
        PlayHitShake(dir, 1, kHitShakeSeconds);
    }
    // 4. Blood, unless a melee hero's blade (its own swipe shows the hit).
    const GameManager* gm = GameManager::Existing();
    if (ownerClass != ArenaClass::Melee && gm) SpawnShared(gm->BloodEffect, hitPoint);
    // 5. Sound, hit burst and flash.
    SoundManager::PlaySound(SoundNames::EnemyHit);
    if (gm) SpawnShared(gm->OnHitEffect, hitPoint);
    presentation_.Flash();
    // 6. The dead feel nothing more.
    if (isDead) return;
    // 7. Evasion; melee heroes never miss.
    const float v = engine::Random::Value();
    // Evasion is a percentage: 25 means a miss for rolls under 0.25. A missed hit has already
    // played its sound, burst and flash above, but costs no health.
    if (v < stats_.Evasion / 100 && ownerClass != ArenaClass::Melee) {
        ShowText("MISS", kTextRed, 1, 7, false);
        return;
    }
    // 8. The floating number.
    switch (aDamageType) {
        // Fire and poison skip the critical rolls; only normal damage can be raised below.
        case DamageTypeEnum::FIRE:
            ShowText(std::to_string(dmg), kTextRed, 1, 6, false);
            break;
        case DamageTypeEnum::POISON:
            ShowText(std::to_string(dmg), kTextGreen, 1, 6, false);
            break;
        case DamageTypeEnum::NORMAL:
            // The talent chance is rolled first and the common one only if that fails. With a
            // talent chance of 0.25, a quarter of hits are doubled, and 0.2 of the other three
            // quarters, 15% in total, get the common factor. dmg itself changes, so health and
            // lifesteal use the raised value.
            if (owner && owner->talentCritChance() > 0 &&
                engine::Random::Value() < owner->talentCritChance()) {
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
    stats_.currentHP = engine::SaturatingSub(stats_.currentHP, dmg);
    UpdateHealthUI(false, 2.5f);
    // 10. Lifesteal heals the hitter.
    if (owner && owner->stats().Lifesteal > 0)
        owner->HealFlat(owner->stats().Lifesteal / 100 * static_cast<float>(dmg));
    // 11. Death.
    if (stats_.currentHP > 0) return;
    // Experience for the hero that landed the blow; the run's own experience, rewardXP_, is paid
    // in Die.
    if (owner) owner->AddXP(kKillXP);
    // Apart from the hitter's lifesteal stat, this works only on the killing hit and raises the
    // health kept in GameData by a share of the enemy's maximum: a value of 0.05 on 200 health
    // adds 10.
    if (aEffect && aEffect->myType == ProjectileEffectEnum::Lifesteal)
        GameData::SetCurrentHealth(GameData::CurrentHealth() +
                                   aEffect->myValue * static_cast<float>(stats_.maxHP));
    Die();
}

void Enemy::Die() {
    // isDead is set only further down, after the effects and the experience, so this separate flag
    // is what keeps a second call from paying them twice.
    if (dieDone_) return;
    dieDone_ = true;
    engine::Scene& sc = scene();
    const GameManager* gm = GameManager::Existing();
    const engine::Vec3 pos = transform().position();
    const EnemyKind kind = settings_.myType;
    const engine::Vec3 hitPoint = HitPosition();
    // 1. The trail stays behind a while.
    presentation_.DropTrail(Container(), kTrailLifeAfterDeath);
    // 2. The kind's own death effect; 3. the shared one.
    if (!settings_.OnDieEffect.empty())
        SpawnShared(settings_.OnDieEffect,
                    pos + engine::Vec3{0, kind == EnemyKind::Kamikaze ? 0.5f : 0.0f, 0});
    if (gm) SpawnShared(gm->DeathEffect, hitPoint);
    // 4. A pool of blood under ordinary enemies.
    if (gm && kind != EnemyKind::Miniboss && kind != EnemyKind::Boss && !gm->BloodAreaEffect.empty()) {
        // With a body sprite the pool waits and appears where the body then is; without one it
        // appears at once at the enemy's position.
        if (engine::SpriteRenderer* body = presentation_.Body()) {
            StartRoutine(
                SpawnBloodAreaLater(gm->BloodAreaEffect, engine::Handle<engine::SpriteRenderer>(body)));
        } else {
            SpawnShared(gm->BloodAreaEffect, pos);
        }
    }
    // 5. Run experience, the sound, dead.
    if (PlayerXPSystem* xp = PlayerXPSystem::Existing()) xp->GainXP(rewardXP_);
    SoundManager::PlaySound(SoundNames::EnemyDie);
    // From here Update and the attack loop stop, and OnDestroy knows the enemy has already left
    // the run's list.
    isDead = true;
    // A stopped routine does not reach its own last line, so isAttacking_ has to be cleared here.
    if (attackRoutine_.IsRunning()) StopRoutine(attackRoutine_);
    isAttacking_ = false;
    // 6. The fall.
    presentation_.PlayDeath();
    // 7. Out of the run's lists at once; the object goes after the animation.
    if (EnemyManager* em = EnemyManager::Existing()) em->RemoveEnemy(this);
    // Living enemies must not be pushed aside by a body that is still fading.
    UnregisterFromGrid();
    // The delayed removal keeps the object alive for the steps below, which still use it, and for
    // the fade and the delayed blood pool.
    sc.Destroy(gameObject(), kRemoveDelay);
    // Keeps projectiles and area queries from meeting the body while it waits for removal.
    if (engine::BoxCollider2D* box = boxCollider_.Get()) box->SetEnabled(false);
    // 8. The sprites fade out.
    presentation_.FadeOut();
    // 9. The coin.
    if (GameManager* manager = GameManager::Existing()) manager->SpawnGoldCoin(gameObject(), 1);
    // 10. The bar goes.
    UpdateHealthUI(false, 0.1f);
    // 11. Heroes holding a slot on this enemy look for another.
    slots_.ReleaseAll();
}

// The name is taken by value because the routine outlives the call that started it, so a reference
// might no longer be valid after the wait. The handle covers the sprite: if it has gone by then,
// no pool is made.
engine::Routine Enemy::SpawnBloodAreaLater(std::string templateName,
                                           engine::Handle<engine::SpriteRenderer> body) {
    co_await engine::WaitRealSeconds(kBloodAreaDelay);
    if (engine::SpriteRenderer* r = body.Get())
        SpawnShared(templateName, r->transform().position() + engine::Vec3{0, 0, 1});
}

// ---- slots ----

engine::Vec2 Enemy::GetSlotPosition(int index) const {
    // Worked out from the current position on each call, so the slots travel with the enemy and a
    // stored result goes out of date.
    return slots_.Position(transform().position().xy(), index);
}

std::vector<engine::Vec2> Enemy::GetAttackSlots() const {
    return slots_.Positions(transform().position().xy());
}

// A ring without slots is given one first, so a requester is not turned away just because none
// were set up. The reservations are given up together in Die.
std::optional<int> Enemy::ReserveClosestFreeSlot(engine::Vec2 requesterPosition) {
    // Read before EnsureASlot can change the count, so the warning names the number that was
    // configured.
    const int authored = slots_.size();
    if (slots_.EnsureASlot())
        engine::Log::Warning("Enemy \"" + gameObject().name + "\" has " + std::to_string(authored) +
                             " attack slots; it offers 1");
    return slots_.ReserveClosestFree(transform().position().xy(), requesterPosition);
}

// ---- presentation ----

void Enemy::PlayHitShake(engine::Vec3 direction, float /*power*/, float /*duration*/) {
    presentation_.PlayHitShake(direction, mirrored());
}

void Enemy::UpdateHealthUI(bool /*forceShow*/, float aFadeOutTime) {
    // Divided as floats, since 30 of 120 must give 0.25 and not 0. A maximum of zero or less shows
    // an empty bar instead of dividing by it.
    presentation_.ShowHealth(
        stats_.maxHP > 0 ? static_cast<float>(stats_.currentHP) / static_cast<float>(stats_.maxHP) : 0.0f,
        aFadeOutTime);
}

void Enemy::FaceTarget(engine::Vec3 targetPos) {
    // A target straight above or below, with equal x, counts as lying to the right.
    presentation_.Face(targetPos.x >= transform().position().x, mirrored());
}

// Falls back to the enemy's own position when the template has no "HitPoint" child.
engine::Vec3 Enemy::HitPosition() const {
    const engine::GameObject* hit = hitPoint_.Get();
    return hit ? hit->transform().position() : transform().position();
}

void Enemy::ShowText(const std::string& message, engine::Color color, float duration, float size,
                     bool critical) {
    TextOverlayManager* texts = TextOverlayManager::Existing();
    if (!texts) return;
    texts->ShowOverlayText(&transform(), message, color, duration, size, true, critical);
}

void Enemy::SpawnShared(const std::string& templateName, engine::Vec3 position) const {
    // Shared effects are optional: an empty or unknown name is skipped without a message, unlike a
    // missing projectile template.
    if (templateName.empty() || !scene().catalog().FindTemplate(templateName)) return;
    if (engine::GameObject* fx = scene().Instantiate(templateName, position, Container()))
        fx->transform().localRotation = 0;
}

void Enemy::OnDestroy() {
    // Covers an enemy destroyed without dying, which would otherwise stay in the run's list. After
    // Die the entry is already gone.
    if (!isDead)
        if (EnemyManager* em = EnemyManager::Existing()) em->RemoveEnemy(this);
    UnregisterFromGrid();
}

}  // namespace game
