#include "units/projectile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "framework/pause_state.h"
#include "framework/vorrin_helper.h"
#include "run/game_manager.h"
#include "units/character.h"
#include "units/enemy.h"
#include "units/unit_collision.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;

// A projectile at rest in the air: a squared velocity below this counts as none.
constexpr float kNoVelocitySq = 1e-10f;

engine::GameObject* SpawnParent() {
    GameManager* gm = GameManager::Existing();
    return gm ? gm->Container.Get() : nullptr;
}

// The colliders found by an area query. Hits are rare events, not per frame, but a burst of shots
// should still not allocate: the buffer is handed out and given back, so a nested query (a kill
// that sets off another area) simply gets a fresh one.
std::vector<engine::Collider2D*>& SpareBuffer() {
    static std::vector<engine::Collider2D*> spare;
    return spare;
}

// categories: the collider categories looked at (unit_collision).
template <class F>
void ForEachColliderInCircle(Vec2 center, float radius, std::uint16_t categories, F&& visit) {
    if (!engine::Runtime::Exists()) return;
    std::vector<engine::Collider2D*> hits = std::move(SpareBuffer());
    engine::Runtime::Current().physics().OverlapCircleNonAlloc(center, radius, hits,
                                                               engine::PhysicsWorld::kAllLayers, categories);
    for (engine::Collider2D* c : hits)
        if (c) visit(*c);
    hits.clear();
    if (SpareBuffer().capacity() < hits.capacity()) SpareBuffer() = std::move(hits);
}

// The enemy a collider belongs to (on its object or a parent), or null.
Enemy* EnemyOf(const engine::Collider2D& c) {
    return c.gameObject().GetComponentInParent<Enemy>();
}

// The component of a collider's object (or a parent) that enemies can hit, or null.
IEnemyTarget* EnemyTargetOf(const engine::Collider2D& c, engine::Component** component) {
    for (engine::GameObject* o = &c.gameObject(); o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            if (auto* t = dynamic_cast<IEnemyTarget*>(comp.get())) {
                if (component) *component = comp.get();
                return t;
            }
        }
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void Projectile::Awake() {
    gameObject().layer = kLayer;
    if (engine::Runtime::Exists()) engine::Runtime::Current().physics().IgnoreLayerCollision(kLayer, kLayer);
    if (!rb) rb = GetComponent<engine::Rigidbody2D>();
    if (!_spriteRenderer) _spriteRenderer = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
}

void Projectile::FixedUpdate() {
    if (filteredAsEnemyShot_ == firedByEnemy) return;
    filteredAsEnemyShot_ = firedByEnemy;
    // A shot flies through its own side unnoticed (OnTriggerEnter2D ignores it), so it makes no
    // contacts with it: an enemy shot crossing the crowd would otherwise touch dozens of enemies.
    engine::Collider2D::Filter filter;
    filter.mask = firedByEnemy ? unit_collision::kMeetsAllButEnemies : unit_collision::kMeetsAllButAllies;
    for (engine::Collider2D* c : gameObject().GetComponents<engine::Collider2D>()) c->SetFilter(filter);
}

engine::Rigidbody2D& Projectile::Body() {
    if (engine::Rigidbody2D* body = rb.Get()) return *body;
    engine::Rigidbody2D* body = GetComponent<engine::Rigidbody2D>();
    if (!body) {
        body = &gameObject().AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(0);
        body->SetFreezeRotation(true);
    }
    rb = body;
    return *body;
}

void Projectile::Init(Character* aOwner, Vec3 targetPos, int dmg,
                      ProjectileBehaviourEnum aProjectileBehaviour, float aAoe) {
    owner = aOwner;
    aoeRadius = aAoe;
    target = targetPos;
    damage = dmg;
    myProjectileBehaviour = aProjectileBehaviour;
    useArc = false;
    // A straight shot is moved by its transform; its body only carries the trigger, so it must not
    // fall or drift (a dynamic body, so that it meets enemies moved by their transforms too).
    engine::Rigidbody2D& body = Body();
    body.SetBodyType(engine::BodyType::Dynamic);
    body.SetGravityScale(0);
    body.SetVelocity({});
    const Vec3 d = targetPos - transform().position();
    transform().SetRotation(std::atan2(d.y, d.x) * engine::kRad2Deg);
}

void Projectile::InitWithArc(Character* aOwner, Vec3 targetPos, int dmg, float arcHeight2,
                             ProjectileBehaviourEnum aProjectileBehaviour, float aAoe) {
    owner = aOwner;
    aoeRadius = aAoe;
    damage = dmg;
    myProjectileBehaviour = aProjectileBehaviour;
    target = targetPos;

    engine::Rigidbody2D& body = Body();
    body.SetBodyType(engine::BodyType::Dynamic);
    body.SetGravityScale(1);
    body.SetContinuousCollision(true);

    const Vec3 p = transform().position();
    const float g = engine::Runtime::Exists()
                        ? std::fabs(engine::Runtime::Current().physics().gravity().y * body.gravityScale())
                        : 0.0f;
    if (!(g > 0)) {
        // Nothing falls in this world: an arc could never come down. Fly straight instead.
        engine::Log::Warning("Projectile {}: no gravity for an arc, flying straight", gameObject().name);
        Init(aOwner, targetPos, dmg, aProjectileBehaviour, aAoe);
        return;
    }
    useArc = true;
    minY = std::min(p.y, targetPos.y) - kArcLandingDrop;

    const Vec3 u = (targetPos - p).Normalized();
    const float aimX = targetPos.x + kArcOvershoot * u.x;
    const float aimY = targetPos.y + kArcOvershoot * u.y;
    const float apex = arcHeight2 + kArcApexLift + std::max(p.y, aimY);
    const float rise = std::sqrt(2 * (apex - p.y) / g);
    const float fall = std::sqrt(2 * (apex - aimY) / g);
    Vec2 velocity{(aimX - p.x) / (rise + fall), g * rise};
    // The same parabola flown faster: velocity x k and gravity x k^2.
    velocity *= kArcSpeedUp;
    body.SetGravityScale(body.gravityScale() * kArcSpeedUp * kArcSpeedUp);
    body.SetVelocity(velocity);
    cachedVelocity = {};
    if (myProjectileBehaviour == ProjectileBehaviourEnum::FaceDirection)
        transform().SetRotation(std::atan2(velocity.y, velocity.x) * engine::kRad2Deg);
}

// ---------------------------------------------------------------------------------------------
// Flight

void Projectile::Update() {
    if (ended_) return;
    const float dt = scene().time().deltaTime();
    const bool paused = framework::PauseState::IsPaused();
    if (useArc)
        UpdateArc(dt, paused);
    else
        UpdateStraight(dt, paused);
}

void Projectile::UpdateArc(float deltaTime, bool paused) {
    engine::Rigidbody2D* body = rb.Get();
    if (paused) {
        if (body) {
            if (cachedVelocity.SqrLength() < kNoVelocitySq) cachedVelocity = body->velocity();
            body->SetVelocity({});
            body->SetKinematic(true);
        }
        return;
    }
    if (body && body->isKinematic()) {
        body->SetKinematic(false);
        body->SetVelocity(cachedVelocity);
        cachedVelocity = {};
    }
    switch (myProjectileBehaviour) {
        case ProjectileBehaviourEnum::FaceDirection:
            if (body) {
                const Vec2 v = body->velocity();
                transform().SetRotation(std::atan2(v.y, v.x) * engine::kRad2Deg);
            }
            break;
        case ProjectileBehaviourEnum::Spinning:
            transform().localRotation += kSpinSpeed * deltaTime;
            break;
        case ProjectileBehaviourEnum::Normal:
            break;
    }
    if (transform().position().y < minY) Land();
}

void Projectile::UpdateStraight(float deltaTime, bool paused) {
    if (paused) return;
    const Vec3 pos = Vec3::MoveTowards(transform().position(), target, speed * deltaTime);
    transform().SetPosition(pos);
    lifetime += deltaTime;
    if (lifetime > kStraightLifetime) {
        ended_ = true;
        scene().Destroy(gameObject());
        return;
    }
    if (Vec3::Distance(pos, target) < kArrivalDistance) {
        ended_ = true;
        if (GameManager* gm = GameManager::Existing(); gm && !gm->OnHitEffect.empty())
            scene().Instantiate(gm->OnHitEffect, target, SpawnParent());
        scene().Destroy(gameObject());
    }
}

void Projectile::Land() {
    ended_ = true;
    if (!summonObject.empty()) SpawnEffect(summonObject);
    if (aoeRadius > 0 && !aoeEffect.empty()) SpawnEffect(aoeEffect);
    SpawnHitEffect();
    scene().Destroy(gameObject());
}

// ---------------------------------------------------------------------------------------------
// Hits

void Projectile::OnTriggerEnter2D(engine::Collider2D& other) {
    if (hasHit || !summonObject.empty() || stuck_) return;
    if (firedByEnemy) {
        if (EnemyOf(other)) return;
        engine::Component* component = nullptr;
        if (IEnemyTarget* receiver = EnemyTargetOf(other, &component)) HitTarget(*component, *receiver);
        return;
    }
    if (Enemy* enemy = EnemyOf(other)) HitEnemy(*enemy);
    // Anything else is flown through.
}

void Projectile::HitTarget(engine::Component& targetComponent, IEnemyTarget& receiver) {
    if (dynamic_cast<SummonedUnitBase*>(&targetComponent)) damage = kSummonShotDamage;
    receiver.TakeDamage(static_cast<float>(damage));
    if (GameManager* gm = GameManager::Existing(); gm && !gm->OnHitEffect.empty())
        scene().Instantiate(gm->OnHitEffect, transform().position(), SpawnParent());
    if (aoeRadius > 0 && !aoeEffect.empty()) {
        SpawnEffect(aoeEffect);
        DoAoeOnHeroes();
    }
    // hasHit stays clear: every target overlapped in this step is hit; the object goes at the end
    // of the frame.
    ended_ = true;
    scene().Destroy(gameObject());
}

void Projectile::DoAoeOnHeroes() {
    const float share = kEnemyAreaShare * static_cast<float>(damage);
    // Enemies hold no target, and an enemy shot lands in their crowd: they are not even looked at.
    ForEachColliderInCircle(transform().position().xy(), aoeRadius, unit_collision::kMeetsAllButEnemies,
                            [&](engine::Collider2D& c) {
                                if (IEnemyTarget* t = EnemyTargetOf(c, nullptr)) t->TakeDamage(share);
                            });
}

void Projectile::DamageEnemy(Enemy& enemy, int amount) {
    enemy.TakeDamage(owner.Get(), amount, projectileEffect, DamageTypeEnum::NORMAL, this);
    if (appliesPoison) enemy.ApplyEffect(std::make_unique<PoisonEffect>(poisonDuration, poisonDPS, 1.0f));
}

void Projectile::HitEnemy(Enemy& enemy) {
    hasHit = true;
    engine::Handle<Enemy> touched(&enemy);
    if (aoeRadius > 0) {
        const int splash = static_cast<int>(kAreaShare * static_cast<float>(damage));
        bool touchedHit = false;
        ForEachColliderInCircle(transform().position().xy(), aoeRadius, 0xffff, [&](engine::Collider2D& c) {
            Enemy* e = EnemyOf(c);
            if (!e) return;
            const bool isTouched = e == touched.Get();
            touchedHit = touchedHit || isTouched;
            DamageEnemy(*e, isTouched ? damage : splash);
        });
        // The query sees the world as of the last step; the enemy that was touched always takes
        // the full hit, even if its shape slipped out of the circle.
        if (!touchedHit && touched) DamageEnemy(*touched, damage);
    } else {
        DamageEnemy(enemy, damage);
    }
    SpawnHitEffect();
    if (aoeRadius > 0 && !aoeEffect.empty()) SpawnEffect(aoeEffect);
    if (!attackThrowSFX.empty()) SoundManager::PlaySound(attackThrowSFX);
    if (StuckOnHero && touched) {
        StickTo(*touched);
    } else {
        ended_ = true;
        scene().Destroy(gameObject());
    }
}

void Projectile::StickTo(Enemy& enemy) {
    stuck_ = true;
    ended_ = true;
    SetEnabled(false);

    engine::GameObject* sprites = enemy.presentation().spritesObj();
    engine::GameObject* bodyObject = sprites ? sprites->FindChild("Body") : nullptr;
    if (!bodyObject) bodyObject = sprites ? sprites : &enemy.gameObject();
    // Keep the arrow's size and side: the enemy is scaled up and may be mirrored.
    const Vec3 lossy = transform().lossyScale();
    gameObject().SetParent(bodyObject, true);
    const Vec3 parentLossy = bodyObject->transform().lossyScale();
    auto ratio = [](float a, float b) { return b == 0 ? a : a / b; };
    transform().localScale = {ratio(lossy.x, parentLossy.x), ratio(lossy.y, parentLossy.y),
                              ratio(lossy.z, parentLossy.z)};

    // A stuck arrow is part of the enemy's picture now: no more contacts, no more motion.
    for (engine::Collider2D* c : gameObject().GetComponents<engine::Collider2D>()) c->SetEnabled(false);
    if (engine::Rigidbody2D* body = rb.Get()) {
        body->SetVelocity({});
        body->SetKinematic(true);
        body->SetSimulated(false);
    }
    transform().SetPosition(
        Vec3::MoveTowards(transform().position(), enemy.transform().position(), kStuckPush));

    engine::SpriteRenderer* sprite = _spriteRenderer.Get();
    if (sprite) {
        if (!StuckSprite.empty()) sprite->SetSprite(StuckSprite);
        if (const auto* bodySprite = bodyObject->GetComponent<engine::SpriteRenderer>()) {
            sprite->sortingOrder = bodySprite->sortingOrder;
            sprite->sortingLayer = bodySprite->sortingLayer;
        }
        sprite->gameObject().layer = enemy.gameObject().layer;
        enemy.AddSpriteRenderer(*sprite);
        if (auto* trail = sprite->GetComponent<engine::TrailRenderer>()) trail->SetEnabled(false);
    }
    if (engine::GameObject* trail = gameObject().FindChild("Trail")) trail->SetActive(false);
    if (engine::GameObject* sparks = gameObject().FindChild("Sparks")) sparks->SetActive(false);

    engine::GameObject& spriteObject = sprite ? sprite->gameObject() : gameObject();
    spriteObject.AddComponent<DestroyAfterTime>().lifetime = kStuckLifetime;
    // The root goes with its sprite, so no empty arrow stays behind on a long-lived enemy.
    if (&spriteObject != &gameObject())
        gameObject().AddComponent<DestroyAfterTime>().lifetime = kStuckLifetime;

    if (enemy.isDead && sprite) framework::VorrinHelper::FadeSpriteToColor(sprite, {1, 1, 1, 0}, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Effects

void Projectile::SpawnEffect(const std::string& templateName) const {
    if (templateName.empty()) return;
    scene().Instantiate(templateName, transform().position(), SpawnParent());
}

void Projectile::SpawnHitEffect() const {
    if (!hitEffect.empty()) {
        SpawnEffect(hitEffect);
    } else if (GameManager* gm = GameManager::Existing()) {
        SpawnEffect(gm->OnHitEffect);
    }
}

// ---------------------------------------------------------------------------------------------

void DestroyAfterTime::OnEnable() {
    if (scheduled_) return;
    scheduled_ = true;
    scene().Destroy(gameObject(), lifetime);
}

}  // namespace game
