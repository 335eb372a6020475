#pragma once
// Enemy: one attacker spawned by the wave runner. It walks (or flies) towards the nearest hero or
// summoned ally, keeps apart from the other enemies, and attacks in one of four ways: a melee
// blow, an arcing shot, a straight magic shot, or a suicide blast. With no hero or summon in play
// it marches on the tower. It takes damage with evasion, class bonuses, critical hits and floating
// numbers, and when it dies it pays run experience and a flying gold coin, and leaves blood and a
// death animation behind. It also offers the ring of attack slots melee heroes surround it with.
//
// An Enemy is a component on an authored template (units/enemy_templates.h): the template gives the
// settings (EnemySettings: kind, attack type, experience, flying, slot ring, shot and death
// templates) and the base fighting values; the balance table and the wave group's multipliers
// adjust the values in Initialize. The fighting values (maxHP, currentHP, damage, moveSpeed,
// attackCooldown, attackDistance, Evasion) are its stats block (stats(), GetEnemyStats()).
//
// It is made of parts held by value: the settings, the ring of attack slots (AttackSlotRing), the
// active effects (EnemyEffects) and how it shows (EnemyPresentation); the component itself keeps
// the fight: set-up, targeting, moving, attacking, damage and death.
//
// Template contract (what set-up looks for under the enemy's root):
//   "Sprites"      the child holding every sprite renderer: flipped to face the target and shaken
//                  on hits; a renderer whose object name contains "Body" is the body
//   an Animator    on the root, with the states "Walk", "Attack", "Die" and optionally "Die2";
//                  it must animate children of "Sprites", never "Sprites" itself (facing and shake
//                  own that transform)
//   "HitPoint"     optional: where hit and death effects appear
//   "ShootPoint"   optional: where projectiles start (Ranged and Mage)
//   a HealthBar    (units/health_bar.h) anywhere below the root
//   a BoxCollider2D trigger on the root, what projectiles and area queries find
//
// Lifecycle: spawned and set up (Initialize) -> moving (re-targeting every frame) <-> attacking (its
// attack routine runs; no movement, no re-targeting) -> dead. Death is final: isDead is set, the
// enemy leaves EnemyManager::allEnemies at once, its collider is switched off, and its object stays
// 2 s for the death animation and fade before it is destroyed (until then it still counts for a
// wave waiting for all enemies). While the run is paused (GameManager::isPaused) enemies neither
// move, attack, tick effects nor start attacks.
//
// Units: world units, seconds, radians for the slot ring's angle; health and damage in health
// points. Game thread only. Frame costs: no allocation, no component search and no string compare
// per frame; the separation rule goes through the shared enemy spatial grid (units/enemy_grid.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "run/game_data.h"
#include "run/unit_stats.h"
#include "units/attack_slot_ring.h"
#include "units/enemy_effects.h"
#include "units/enemy_presentation.h"
#include "units/enemy_settings.h"
#include "units/spatial_grid.h"
#include "vocab/shared_types.h"
#include "vocab/unit.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Character;
class EnemyGrid;
class Projectile;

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

    // ---- authored ----
    // Takes the template's settings; before Initialize only (later calls are refused with a warning).
    void Configure(EnemySettings settings);
    const EnemySettings& settings() const { return settings_; }
    EnemyKind myType() const { return settings_.myType; }
    AttackTypeEnum attackType() const { return settings_.attackType; }
    bool isFlying() const { return settings_.isFlying; }
    // What scales the slot ring's radius; heroes add it to their reach.
    float AttackOffset() const { return slots_.attackOffset(); }

    // ---- fighting values ----
    const EnemyStats& stats() const { return stats_; }
    EnemyStats& GetEnemyStats() override { return stats_; }
    EnemyKind GetEnemyKind() const override { return settings_.myType; }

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
    void ApplyEffect(std::unique_ptr<EnemyEffect> effect) { effects_.Apply(std::move(effect), *this); }
    void RemoveEffect(const EnemyEffect* effect) { effects_.Remove(effect); }
    const EnemyEffects& activeEffects() const { return effects_; }
    void Die();

    // ---- queries ----
    // Run experience paid on death.
    int GetXP() const { return rewardXP_; }
    // What it moves to and attacks: a hero, a summon or the tower target; null before set-up.
    engine::GameObject* target() const { return target_.Get(); }
    // The damage receiver of the target, or null (none, or gone).
    IEnemyTarget* currentTargetComponent() const;
    bool isAttacking() const { return isAttacking_; }
    // Where hits show and aimed shots go: the "HitPoint" child, else the enemy's own position.
    engine::Vec3 HitPosition() const;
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
    // assigned. Doubles the ring when every slot is held. Always yields an index.
    std::optional<int> ReserveClosestFreeSlot(engine::Vec2 requesterPosition);
    // Records owner at index after removing every other index held by owner.
    void AssignSlot(int index, Character* owner) { slots_.Assign(index, owner); }
    // Marks the index free if it is present.
    void FreeSlot(int index) { slots_.Free(index); }
    // The ring itself: its size, angle and holders.
    AttackSlotRing& slotRing() { return slots_; }
    const AttackSlotRing& slotRing() const { return slots_; }

    // ---- presentation ----
    void PlayHitShake(engine::Vec3 direction, float power, float duration);
    void UpdateHealthUI(bool forceShow, float aFadeOutTime);
    void FaceTarget(engine::Vec3 targetPos);
    void ShootProjectile(bool arc);
    void DoAoeOnHeroes();
    // A heavy-impact haptic; for authored animation events.
    void PlayVibrate();
    const EnemyPresentation& presentation() const { return presentation_; }
    // A sprite stuck in the enemy (an arrow) becomes part of its picture.
    void AddSpriteRenderer(engine::SpriteRenderer& renderer) { presentation_.AddRenderer(renderer); }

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
    void SetTarget(engine::GameObject* t);
    void RegisterInGrid();
    void UnregisterFromGrid();
    void MoveInGrid();
    void ShowText(const std::string& message, engine::Color color, float duration, float size, bool critical);
    void SpawnShared(const std::string& templateName, engine::Vec3 position) const;
    bool mirrored() const;

    EnemySettings settings_;
    EnemyStats stats_;
    AttackSlotRing slots_;
    EnemyEffects effects_;
    EnemyPresentation presentation_;

    engine::Handle<engine::GameObject> hitPoint_;  // none: the enemy's own position
    engine::Handle<engine::GameObject> shootPoint_;
    engine::Handle<engine::BoxCollider2D> boxCollider_;
    int rewardXP_ = 0;
    bool isAttacking_ = false;

    engine::Handle<engine::GameObject> target_;
    engine::RoutineHandle attackRoutine_;
    engine::Handle<engine::Component> targetOwner_;  // the component behind targetReceiver_
    IEnemyTarget* targetReceiver_ = nullptr;
    engine::Handle<engine::GameObject> targetFor_;  // the object the receiver was looked up on
    SpatialGrid::Slot gridSlot_ = SpatialGrid::kNoSlot;
    engine::Handle<EnemyGrid> grid_;
    std::vector<engine::Collider2D*> aoeHits_;  // reused by DoAoeOnHeroes
    bool initialized_ = false;
    bool dieDone_ = false;
    bool warnedShot_ = false;
};

}  // namespace game
