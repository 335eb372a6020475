#pragma once
// Projectile: everything that flies in a fight. The arrows of ranged heroes, the fireballs and
// meteors of mages and the shots of ranged enemies are all this one component on a template
// (units/projectile_templates.h).
//
// Flight. Init: a straight flight towards a point at `speed`, turned once to face it; it ends on
// arrival (a burst, no damage) or after kStraightLifetime seconds. InitWithArc: a ballistic arc on
// the 2D physics body (gravity), ending once the projectile falls below minY (landing height:
// a burst and the summon object, no damage).
//
// Hits. Damage is dealt only on overlap, through the physics trigger events (a CircleCollider2D
// trigger on a dynamic Rigidbody2D with gravity scale 0 for straight shots):
//   hero shot (firedByEnemy false)   the first enemy touched takes `damage`; with aoeRadius > 0 every
//                                    other enemy in the circle takes 0.45 x damage (truncated); poison
//                                    follows when appliesPoison; then the shot sticks (StuckOnHero) or
//                                    goes. Anything that is not an enemy is flown through.
//   enemy shot (firedByEnemy true)   every hero, summon or room (IEnemyTarget) it overlaps takes
//                                    `damage` (1 against a summoned unit), plus the area pass
//                                    DoAoeOnHeroes when aoeRadius > 0 and aoeEffect is set. Enemies
//                                    are flown through.
// A projectile that carries a summonObject never hits anything.
//
// Pause: while the run is paused (framework::PauseState, the GameManager's isPaused) a straight
// shot stands still and its lifetime does not run; an arcing one keeps its velocity in
// cachedVelocity, hangs kinematic in the air and flies on with that velocity afterwards.
//
// Ownership: the projectile belongs to the scene (spawned under GameManager::Container); `owner` is
// a handle, so a hero that dies mid-flight reads as none and the hit simply gives no experience.
// Effects (aoeEffect, hitEffect, summonObject) are Catalog template names; empty means none
// (hitEffect falls back to GameManager::OnHitEffect). Units: world units, seconds, degrees.
// Game thread only. Per frame a projectile allocates nothing and looks nothing up.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "run/game_data.h"
#include "vocab/battlefield_layout.h"
#include "vocab/unit.h"

namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Character;
class Enemy;

class Projectile : public engine::Component {
public:
    enum class ProjectileBehaviourEnum {
        Normal = 0,
        FaceDirection = 1,  // an arcing projectile keeps turning to its velocity
        Spinning = 2,       // an arcing projectile spins
    };

    // Seconds a straight projectile flies before it is removed.
    static constexpr float kStraightLifetime = 4;
    // A straight projectile this close to its target point (3D) has arrived.
    static constexpr float kArrivalDistance = 0.1f;
    // Spin of a Spinning arc, degrees per second.
    static constexpr float kSpinSpeed = 450;
    // Share of a hero shot's damage taken by the other enemies of its area (truncated).
    static constexpr float kAreaShare = 0.45f;
    // Share of an enemy shot's damage taken by every target of its area pass (not rounded).
    static constexpr float kEnemyAreaShare = 0.4f;
    // What an enemy shot deals to a summoned unit.
    static constexpr int kSummonShotDamage = 1;
    // Arc launch: the aim is moved this far beyond the target, the apex this far above the higher
    // end, the landing height this far below the lower end; the arc is flown this much faster.
    static constexpr float kArcOvershoot = 0.5f;
    static constexpr float kArcApexLift = 1.5f;
    static constexpr float kArcLandingDrop = 0.25f;
    static constexpr float kArcSpeedUp = 1.5f;
    // The object layer of flying projectiles. Projectiles never meet each other (the layer ignores
    // itself in the physics world), so a volley costs no trigger pairs among its own shots.
    static constexpr int kLayer = 8;
    // Seconds a stuck arrow stays, and how far it is pushed into the enemy.
    static constexpr float kStuckLifetime = 2;
    static constexpr float kStuckPush = 0.1f;

    // ---- authored (template) ----
    float speed = 10;          // straight flight, world units per second; also the speed abilities aim with
    bool StuckOnHero = false;  // stays stuck in the enemy it hits
    std::string StuckSprite;   // sprite shown once stuck (icon name); empty keeps the flight sprite
    engine::Handle<engine::SpriteRenderer> _spriteRenderer;  // the projectile's sprite
    float aoeRadius = 0;    // above 0 the hit damages an area; usually set by Init
    std::string aoeEffect;  // area burst template
    std::string hitEffect;  // hit burst template; empty: GameManager::OnHitEffect
    bool appliesPoison = false;
    float poisonDuration = 3;    // seconds
    float poisonDPS = 5;         // damage per tick, one tick per second
    std::string summonObject;    // spawned where an arc lands; a carrier never hits anything
    std::string attackThrowSFX;  // sound played on a hit; empty: none
    // The effect a hero shot hands to every enemy it damages (GameData::ProjectileEffects, read by
    // Enemy::TakeDamage: lifesteal, explode on kill). None by default; abilities pass theirs on.
    std::optional<GameData::ProjectileEffects> projectileEffect;

    // ---- run time ----
    engine::Vec3 target;
    int damage = 0;
    ProjectileBehaviourEnum myProjectileBehaviour = ProjectileBehaviourEnum::Normal;
    engine::Handle<Character> owner;  // none: enemy shots, triple fireballs
    bool firedByEnemy = false;        // set by the shooter after Init / InitWithArc
    bool hasHit = false;
    bool useArc = false;
    float lifetime = 0;                      // seconds of straight flight so far
    float minY = layout::kGroundY;           // landing height of an arc
    engine::Handle<engine::Rigidbody2D> rb;  // the physics body (added when missing)
    engine::Vec2 cachedVelocity;             // the arc's velocity kept during a pause

    // Straight flight towards targetPos: sets owner, aoeRadius = aAoe, target, damage and the
    // behaviour, and turns the projectile about z to face targetPos. Call once, after the template
    // was instantiated at the launch point.
    void Init(Character* aOwner, engine::Vec3 targetPos, int dmg,
              ProjectileBehaviourEnum aProjectileBehaviour, float aAoe);
    // Ballistic flight landing at targetPos (aimed kArcOvershoot beyond it); arcHeight2 raises the
    // apex. Makes the body dynamic with gravity (scale 2.25 after the speed-up), continuous.
    void InitWithArc(Character* aOwner, engine::Vec3 targetPos, int dmg, float arcHeight2,
                     ProjectileBehaviourEnum aProjectileBehaviour, float aAoe);

    // The area part of an enemy hit: every enemy target whose collider lies in the circle of
    // aoeRadius around the projectile takes 0.4 x damage (not rounded), the one touched included.
    void DoAoeOnHeroes();

    // Whether the projectile is stuck in an enemy (its flight is over).
    bool stuck() const { return stuck_; }

    void Awake() override;
    // Before each physics step: the shot's colliders meet only the side it can hit.
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    void UpdateArc(float deltaTime, bool paused);
    void UpdateStraight(float deltaTime, bool paused);
    void Land();
    void HitTarget(engine::Component& targetComponent, IEnemyTarget& receiver);
    void HitEnemy(Enemy& enemy);
    void DamageEnemy(Enemy& enemy, int amount);
    void StickTo(Enemy& enemy);
    void SpawnEffect(const std::string& templateName) const;
    void SpawnHitEffect() const;
    engine::Rigidbody2D& Body();

    bool stuck_ = false;
    bool ended_ = false;                       // destroyed or landed: no more flight or hits
    std::optional<bool> filteredAsEnemyShot_;  // the side the colliders' filter was last set for
};

// Destroys its scene object `lifetime` seconds (scaled) after it first becomes active.
class DestroyAfterTime : public engine::Component {
public:
    float lifetime = 2;

    void OnEnable() override;

private:
    bool scheduled_ = false;
};

}  // namespace game
