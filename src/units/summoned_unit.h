#pragma once
// SummonedUnit: a small ally called onto the battlefield by a Summoner hero. After a short spawn
// animation it picks an enemy (enemy mages first, then the nearest shooter or bomber, else the
// nearest enemy), walks straight at it, hits it on a fixed cooldown, can be attacked by enemies
// (IEnemyTarget), lives for a limited time and dies with a fade, exploding when the run has the
// summoner's special.
//
// Its hits count as the summoner's own (owner): they pay the summoner experience and carry its
// class bonus against enemy mages. A unit instantiated any other way has no owner.
//
// Template contract (units/summon_templates.h builds them; every field may also be set by code
// before the unit's first activation):
//   "Sprites"   child holding the unit's sprite renderers (spritesObj); they get the sorting layer
//               "Game" and, each, one value of GameData::SortingLayerCharacters
//   an Animator on the root with the states "SummonSpawn", "Walk", "Attack", "Die" (optional: a
//               unit without one skips its animations but still waits out the spawn)
//   a HealthBar (units/health_bar.h) anywhere below the root (optional)
//
// Lifecycle: spawning (0.45 s of game time, inert) -> hunting (walking to the target) -> attacking
// (AttackLoop runs until the target dies, the run pauses or the unit dies) -> dead (0.5 s fade, then
// destroyed). The unit is in EnemyManager::allSummons from its first activation until it dies.
// While GameManager::isPaused is set nothing moves and the attack loop ends.
//
// Units: world units, seconds (game time unless stated), health points. Game thread only. Frame
// costs: no allocation, no component search and no string compare per frame.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "vocab/unit.h"

namespace engine {
class Animator;
class Collider2D;
class ParticleSystem;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Character;
class Enemy;
class HealthBar;
class GlowSpot;
class SimpleFlash;

class SummonedUnit : public SummonedUnitBase {
public:
    // Game seconds of the spawn animation before the unit acts.
    static constexpr float kSpawnSeconds = 0.45f;
    // Game seconds of the death fade; the object is destroyed after it.
    static constexpr float kDeathSeconds = 0.5f;
    // The summoner's special: radius of the death explosion (2D) and its fixed damage per collider.
    static constexpr float kExplosionRadius = 2;
    static constexpr int kExplosionDamage = 25;
    // Height difference below which an attacking unit stops lining up with its target.
    static constexpr float kLineUpTolerance = 0.2f;

    // ---- authored (template) ----
    float HP = 3;
    float maxHP = 3;  // set to HP when the unit starts
    int damage = 1;
    float attackCooldown = 1;  // seconds of game time between hits
    float attackRange = 1.5f;  // 2D distance at which it starts hitting
    float moveSpeed = 3;       // world units per second
    // Remaining life in seconds; runs down only while the unit has a live target. At 0 or below the
    // unit dies in its first frame with a target, so templates author a positive value.
    float LifeTime = -1;
    // Effect templates (Catalog names; empty or unknown: none).
    std::string deathPS;      // death particles
    std::string OnDieEffect;  // the special's explosion
    std::string spawnPS;      // the arrival puff, played with the spawn animation

    // ---- run time ----
    bool dead = false;  // isDead()
    engine::Handle<Enemy> currentTarget;
    bool isAttacking = false;
    bool hasSummoned = false;         // the spawn animation is over
    engine::Handle<Character> owner;  // the summoner; none for a unit summoned by nothing

    // ---- presentation ----
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> spritesObj;
    std::vector<engine::Handle<engine::SpriteRenderer>> spriteRenderers;
    engine::Vec3 originalScale{1, 1, 1};
    engine::Handle<engine::SpriteRenderer> sprite;  // the body
    float _lastY = std::numeric_limits<float>::lowest();
    engine::Handle<HealthBar> healthBar;  // fill, fade group and canvas of the bar
    float lastHPRatio = -1;

    // ---- IEnemyTarget ----
    bool isDead() const override { return dead; }
    // Hit effect and the amount in red over the unit, then (alive) HP -= dmg, the bar, death at 0.
    void TakeDamage(float dmg) override;

    // HP / maxHP clamped to [0, 1]; 0 when maxHP <= 0.
    float HPRatio() const;
    // The damage of one hit: damage, times the run's Summoner_DmgSummons magnitude when unlocked,
    // rounded half to even.
    int HitDamage() const;
    // Leaves allSummons, death particles, "Die", the fade and the destroy 0.5 s later; the special's
    // explosion when unlocked. Dying twice does nothing.
    void Die();
    // Walks EnemyManager::allEnemies in list order, skipping gone, dead and flying enemies (3D
    // distances): an enemy mage becomes the preferred target whatever its distance (its distance the
    // preferred distance); an enemy of attack type Ranged or Kamikaze becomes it when nearer than the
    // preferred distance (which starts at the largest float); any other enemy is a fallback, the
    // nearest one winning (the earlier listed on ties). currentTarget = the preferred target, else
    // the fallback, else none.
    void FindTarget();
    // r = HPRatio; unless forced, nothing when r moved by less than 0.001 since the last call;
    // otherwise the bar fades in and hides aFadeOutTime game seconds later; fill HP / maxHP.
    void UpdateHealthUI(bool forceShow, float aFadeOutTime);

    // Where the unit faces: spritesObj's horizontal scale (the root's without it), so that the health
    // bar never mirrors. originalScale is that transform's local scale at start.
    engine::GameObject& facingObject() const;

    // Routines: the spawn wait, and the attack loop (started by the frame step).
    engine::Routine SummonSpawn();
    engine::Routine AttackLoop();

    // Counts the enemy colliders the special's explosion hit, for feedback and tests.
    int lastExplosionHits() const { return lastExplosionHits_; }

    // Awake finds the template parts; Start runs the set-up (after the summoner set owner and any
    // field): spawn routine, first target, sorting, health, registration in allSummons.
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Register();
    void Unregister();
    void Explode();
    void PlayState(int stateId, bool restart);
    void ResolveStates();
    void SpawnEffect(const std::string& templateName, engine::Vec3 position) const;
    void FadeOutSprites();
    void ApplySortingOrder(int order);
    void FindTemplateParts();

    bool registered_ = false;
    engine::RoutineHandle attackRoutine_;
    engine::Handle<SimpleFlash> flash_;  // the hit flash, when the template has one
    int stateSpawn_ = -1, stateWalk_ = -1, stateAttack_ = -1, stateDie_ = -1;
    engine::Animator* statesFor_ = nullptr;
    std::vector<engine::Handle<GlowSpot>> glows_;  // shadow and halo, drawn just below the sprites
    std::vector<engine::Handle<engine::ParticleSystem>> particles_;  // drawn just above them
    std::vector<engine::Collider2D*> explosionHits_;                 // reused by Explode
    int lastExplosionHits_ = 0;
};

}  // namespace game
