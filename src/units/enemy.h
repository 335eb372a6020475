#pragma once
// Enemy: one attacker spawned by the wave runner. It walks (or flies) towards the nearest hero or
// summoned ally, keeps apart from the other enemies, and attacks in one of four ways: a melee
// blow, an arcing shot, a straight magic shot, or a suicide blast. With no hero or summon in play
// it marches on the tower. It takes damage with evasion, class bonuses, critical hits and floating
// numbers, and when it dies it pays run experience and a flying gold coin, and leaves blood and a
// death animation behind. It also offers the ring of attack slots melee heroes surround it with.
//
// An Enemy is a component on an authored template (units/enemy_templates.h): the template gives the
// kind, the attack type and base stats; the balance table and the wave group's multipliers adjust
// them in Initialize. The fighting values (maxHP, currentHP, damage, moveSpeed, attackCooldown,
// attackDistance, Evasion) are in its `stats` block.
//
// Template contract (what set-up looks for under the enemy's root):
//   "Sprites"      the child holding every sprite renderer (spritesObj): flipped to face the target
//                  and shaken on hits; a renderer whose object name contains "Body" is the body
//   an Animator    on the root, with the states "Walk", "Attack", "Die" and optionally "Die2";
//                  it must animate children of "Sprites", never "Sprites" itself (facing and shake
//                  own that transform)
//   "HitPoint"     optional: where hit and death effects appear
//   "ShootPoint"   optional: where projectiles start (Ranged and Mage)
//   a HealthBar    (units/health_bar.h) anywhere below the root
//   a BoxCollider2D trigger on the root, what projectiles and area queries find
// Every template field may also be set by code before Initialize.
//
// Lifecycle: spawned and set up (Initialize) -> moving (re-targeting every frame) <-> attacking (its
// attack routine runs; no movement, no re-targeting) -> dead. Death is final: isDead is set, the
// enemy leaves EnemyManager::allEnemies at once, its collider is switched off, and its object stays
// 2 s for the death animation and fade before it is destroyed (until then it still counts for a
// wave waiting for all enemies). While the run is paused (GameManager::isPaused) enemies neither
// move, attack, tick effects nor start attacks.
//
// Units: world units, seconds, radians for attackSlotAngleOffset; health and damage in health
// points. Game thread only. Frame costs: no allocation, no component search and no string compare
// per frame; the separation rule goes through the shared enemy spatial grid (units/enemy_grid.h).
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "run/game_data.h"
#include "run/unit_stats.h"
#include "units/spatial_grid.h"
#include "vocab/shared_types.h"
#include "vocab/unit.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Character;
class Enemy;
class EnemyGrid;
class GlowSpot;
class HealthBar;
class Projectile;
class SimpleFlash;

// How an enemy attacks.
enum class AttackTypeEnum { Melee = 0, Ranged = 1, Kamikaze = 2, Mage = 3 };

// A timed effect on an enemy (poison). Effects are owned by the enemy's activeEffects list.
class EnemyEffect {
public:
    float duration = 0;  // seconds
    float timer = 0;     // seconds run so far
    bool IsExpired = false;

    virtual ~EnemyEffect() = default;
    virtual void OnApply(Enemy& /*enemy*/) {}
    // Nothing once expired; else timer += deltaTime, ApplyEffect, and expiry once timer >= duration.
    virtual void Tick(float deltaTime, Enemy& enemy);
    virtual void ApplyEffect(Enemy& /*enemy*/, float /*deltaTime*/) {}
    // The same effect again: the timer restarts at 0 and it is no longer expired; the new effect's
    // values are not taken.
    virtual void Refresh(const EnemyEffect& newEffect);
};

// Poison: every tickInterval seconds, round(damagePerTick) (halves to even) as POISON damage
// without owner; at most one tick per frame.
class PoisonEffect : public EnemyEffect {
public:
    float damagePerTick = 0;
    float tickInterval = 1;  // seconds
    float tickTimer = 0;

    PoisonEffect() = default;
    // damagePerTick = dps x tickRate, tickInterval = tickRate.
    PoisonEffect(float aDuration, float dps, float tickRate);
    void ApplyEffect(Enemy& enemy, float deltaTime) override;
};

class Enemy : public EnemyBase, public IBalanceEnemy {
public:
    // Radius and strength of the separation rule.
    static constexpr float kSeparationRadius = 2.5f;
    static constexpr float kSeparationStrength = 2.2f;
    // Radius of the boss's area blow and its share of the damage.
    static constexpr float kAoeRadius = 2;
    static constexpr float kAoeShare = 0.4f;
    // Seconds a dead enemy's object stays for its death animation and fade.
    static constexpr float kRemoveDelay = 2;
    // Hero experience paid to the hero whose hit kills.
    static constexpr int kKillXP = 15;

    // The fighting values the balance table and the wave group set.
    EnemyStats stats;

    // ---- authored (template) ----
    EnemyKind myType = EnemyKind::Orc;
    AttackTypeEnum attackType = AttackTypeEnum::Melee;
    int baseXP = 5;
    bool isFlying = false;
    float AttackOffset = 0.6f;     // the slot ring's radius is 2.8 x AttackOffset
    int AttackSlots = 6;           // slots on the ring; doubles when every slot is taken
    std::string projectilePrefab;  // Catalog name of the shot of Ranged and Mage enemies
    std::string OnDieEffect;       // Catalog name of an extra death effect; empty: none
    engine::Handle<engine::GameObject> spritesObj;
    engine::Handle<engine::GameObject> HitPoint;  // none: the enemy's own position
    engine::Handle<engine::GameObject> shootPoint;
    engine::Handle<engine::Animator> anim;
    engine::Handle<HealthBar> healthBar;
    engine::Handle<engine::BoxCollider2D> boxCollider;

    // ---- run time ----
    int rewardXP = 0;                 // run experience paid on death (GetXP)
    float attackSlotAngleOffset = 0;  // radians, drawn at set-up
    // Who holds which slot; a null handle marks a free slot.
    std::map<int, engine::Handle<Character>> reservedSlotIndices;
    engine::Handle<engine::GameObject> target;  // a hero, a summon or the tower target
    bool isAttacking = false;
    std::vector<std::unique_ptr<EnemyEffect>> activeEffects;
    // Every sprite renderer under spritesObj, gathered at set-up; stuck arrows append theirs.
    std::vector<engine::Handle<engine::SpriteRenderer>> spriteRenderers;
    engine::Handle<SimpleFlash> flash;
    engine::Handle<engine::GameObject> trailEffect;
    engine::Vec3 originalPos;  // local rest position of spritesObj, for the hit shake
    float lastY = std::numeric_limits<float>::lowest();

    // The damage receiver of `target`, or null (none, or gone).
    IEnemyTarget* currentTargetComponent() const;

    // ---- set-up ----
    // Full set-up of a freshly spawned enemy (see the order in enemy.cpp); called by the wave runner.
    void Initialize(float hpMultiplier, float speedMultiplier, float damageMultiplier,
                    int xpRewardOverride) override;
    // The inner set-up step: target, health, walk, height jitter, mirroring, hidden bar, balance,
    // reach jitter.
    void Init(engine::GameObject* targetTransform);

    // ---- damage ----
    // A hit from a hero (owner), a summon's owner, poison, a chain ability or a card (no owner).
    // See TakeDamage in enemy.cpp for the steps: class bonus, hit shake, blood, sound, hit effect,
    // flash, evasion ("MISS"), critical hits, floating number, lifesteal, kill experience, death.
    void TakeDamage(Character* owner, int dmg,
                    std::optional<GameData::ProjectileEffects> aEffect = std::nullopt,
                    DamageTypeEnum aDamageType = DamageTypeEnum::NORMAL, Projectile* theProjectile = nullptr);
    // Adds the effect, or refreshes an active one of exactly the same class (the new one is dropped).
    void ApplyEffect(std::unique_ptr<EnemyEffect> effect);
    void RemoveEffect(const EnemyEffect* effect);
    void Die();

    // ---- queries ----
    int GetXP() const { return rewardXP; }
    // Zero with no target or while attacking; else the unit direction to the target x moveSpeed.
    engine::Vec3 GetVelocity() const;
    // The sum of the pushes away from the other living enemies within kSeparationRadius.
    engine::Vec3 GetSeparationOffset() const;
    // Picks target: the nearest living hero, a strictly nearer living summon, else the tower.
    void UpdateTarget();
    // Whether the enemy keeps a waiting wave from ending: not while it is a flying enemy that
    // cannot reach anything (no room on the tower).
    bool HoldsWave() const override;

    // ---- attack slots (melee heroes) ----
    std::vector<engine::Vec2> GetAttackSlots() const;
    engine::Vec2 GetSlotPosition(int index) const;
    // The free slot nearest to the requester (the lowest index on ties); it stays free until
    // assigned. Doubles AttackSlots when every slot is held. Always yields an index.
    std::optional<int> ReserveClosestFreeSlot(engine::Vec2 requesterPosition);
    // Records owner at index after removing every other index held by owner.
    void AssignSlot(int index, Character* owner);
    // Marks the index free if it is present.
    void FreeSlot(int index);

    // ---- presentation ----
    void PlayHitShake(engine::Vec3 direction, float power, float duration);
    void UpdateHealthUI(bool forceShow, float aFadeOutTime);
    void FaceTarget(engine::Vec3 targetPos);
    void ShootProjectile(bool arc);
    void DoAoeOnHeroes();
    // A heavy-impact haptic; for authored animation events.
    void PlayVibrate();

    // ---- IBalanceEnemy ----
    EnemyStats& GetEnemyStats() override { return stats; }
    EnemyKind GetEnemyKind() const override { return myType; }

    // ---- seams ----
    // Whether the level being played uses the Forest background (enemies get a trail there).
    // Empty: the selected level's background is not known, so no trail.
    inline static std::function<bool()> levelUsesForest;

    // The current attack routine, if one runs.
    bool attackRoutineRunning() const { return attackRoutine_.IsRunning(); }
    // Whether Initialize ran.
    bool initialized() const { return initialized_; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine AttackRoutine();
    engine::Routine SpawnBloodAreaLater(std::string templateName,
                                        engine::Handle<engine::SpriteRenderer> body);
    void StartAttack();
    void KamikazeBlast();
    void FindTemplateParts();
    void ResolveStates();
    void PlayState(int stateId, bool restart);
    void SetTarget(engine::GameObject* t);
    void AttachTrail();
    void RegisterInGrid();
    void UnregisterFromGrid();
    void MoveInGrid();
    void ShowText(const std::string& message, engine::Color color, float duration, float size, bool critical);
    void SpawnShared(const std::string& templateName, engine::Vec3 position) const;
    void FadeOutSprites();
    void DepthSort();
    bool mirrored() const;

    engine::RoutineHandle attackRoutine_;
    engine::TweenHandle shake_;
    engine::Handle<engine::Component> targetOwner_;  // the component behind targetReceiver_
    IEnemyTarget* targetReceiver_ = nullptr;
    engine::Handle<engine::GameObject> targetFor_;  // the object the receiver was looked up on
    engine::Handle<GlowSpot> shadow_;
    float baseScaleX_ = 1;  // absolute x scale of spritesObj at rest
    SpatialGrid::Slot gridSlot_ = SpatialGrid::kNoSlot;
    engine::Handle<EnemyGrid> grid_;
    std::vector<engine::Collider2D*> aoeHits_;  // reused by DoAoeOnHeroes
    bool initialized_ = false;
    bool dieDone_ = false;
    bool warnedShot_ = false;
    int stateWalk_ = -1, stateAttack_ = -1, stateDie_ = -1, stateDie2_ = -1;
};

}  // namespace game
