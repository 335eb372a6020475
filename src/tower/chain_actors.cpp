/*
 * Moves the chain abilities' actors and settles what their touches do. Each actor schedules its
 * own removal in its first OnEnable; Update then moves the travelling ones by scaled time, and
 * trigger entries lead through ChainEnemyOf to HurtByChain. started_ keeps a re-enabled actor from
 * scheduling, sounding or bombing a second time, and exploded_ lets a meteorite end only once.
 */
#include "tower/chain_actors.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "tower/chain_ability.h"
#include "tower/grid_cell.h"
#include "units/enemy.h"

namespace game {

namespace {

// Zero without a runtime, so the actors then stay where they are.
float ScaledDelta() {
    return engine::Runtime::Exists() ? engine::Runtime::Current().time().deltaTime() : 0;
}

// Bursts are effects, not actors: they are left where they were spawned, unrotated.
void Burst(const std::string& templateName, engine::Vec3 at) {
    if (!templateName.empty()) SpawnChainActor(templateName, at);
}

}  // namespace

Enemy* ChainEnemyOf(const engine::Collider2D& collider) {
    return collider.gameObject().GetComponentInParent<Enemy>();
}

bool IsPointerTargetOrChainActor(const engine::Collider2D& collider) {
    const engine::GameObject& o = collider.gameObject();
    return o.GetComponentInParent<GridCell>() || o.GetComponentInParent<FallingMeteorite>() ||
           o.GetComponentInParent<BloodPoison>() || o.GetComponentInParent<HorseChariot>();
}

void HurtByChain(Enemy& enemy, int damage) {
    // An enemy already marked dead takes no further damage, though its collider may still enter a
    // trigger. A chariot leaves its burst there all the same.
    if (enemy.isDead) return;
    enemy.TakeDamage(nullptr, damage, std::nullopt, DamageTypeEnum::NORMAL, nullptr);
}

// ---- HorseChariot ----

void HorseChariot::Init(engine::Vec3 dir) {
    moveDirection = dir.Length() > 0.00001f ? dir.Normalized() : engine::Vec3{};
    engine::Vec3& scale = transform().localScale;
    // fabs drops any earlier flip first, so calling Init again cannot mirror the picture back. A
    // zero direction faces right.
    scale.x = moveDirection.x < 0 ? -std::fabs(scale.x) : std::fabs(scale.x);
}

void HorseChariot::OnEnable() {
    if (started_) return;
    started_ = true;
    scene().Destroy(gameObject(), duration);
}

void HorseChariot::Update() {
    transform().Translate(moveDirection * (speed * ScaledDelta()));
}

void HorseChariot::OnTriggerEnter2D(engine::Collider2D& other) {
    Enemy* enemy = ChainEnemyOf(other);
    if (!enemy) return;
    HurtByChain(*enemy, damage);
    Burst(explosionPS, transform().position());
}

// ---- ArmyPlane ----

void ArmyPlane::OnEnable() {
    if (started_) return;
    started_ = true;
    StartRoutine(DropBombs());
    scene().Destroy(gameObject(), duration);
}

void ArmyPlane::Update() {
    transform().Translate(moveDirection * (speed * ScaledDelta()));
}

engine::Routine ArmyPlane::DropBombs() {
    float elapsed = 0;
    // With duration 5 and bombcd 1.25 the bombs fall at 0, 1.25, 2.5 and 3.75 s; at 5 the test
    // fails and the loop ends. bombcd must be above 0 for that to happen.
    while (elapsed < duration) {
        SpawnChainActor(bombPrefab, transform().position());
        co_await engine::WaitSeconds(bombcd);
        elapsed += bombcd;
    }
}

// ---- BloodPoison ----

void BloodPoison::OnEnable() {
    if (started_) return;
    started_ = true;
    SoundManager::PlaySound(SoundNames::SmokeBomb);
    const auto* ps = gameObject().GetComponentInChildren<engine::ParticleSystem>();
    // Without a particle system the delay is 0, so the cloud gets no time to stand.
    scene().Destroy(gameObject(), ps ? ps->duration : 0);
}

void BloodPoison::OnTriggerEnter2D(engine::Collider2D& other) {
    if (Enemy* enemy = ChainEnemyOf(other)) HurtByChain(*enemy, damage);
}

// ---- FallingMeteorite ----

void FallingMeteorite::OnEnable() {
    if (started_) return;
    started_ = true;
    scene().Destroy(gameObject(), duration);
    fallSpeed = engine::Random::Range(fallSpeedMin, fallSpeedMax);
}

void FallingMeteorite::Update() {
    if (exploded_) return;
    transform().Translate(transform().up() * (-fallSpeed * ScaledDelta()));
}

void FallingMeteorite::OnTriggerEnter2D(engine::Collider2D& other) {
    // Two colliders can be entered in quick succession, before the object is gone. Without this
    // test the second enemy would be hurt too and a second burst spawned.
    if (exploded_) return;
    if (Enemy* enemy = ChainEnemyOf(other)) {
        HurtByChain(*enemy, damage);
        Explode();
    } else if (other.gameObject().tag == kDestroyGroundTag) {
        Explode();
    } else if (!IsPointerTargetOrChainActor(other)) {
        SoundManager::PlaySound(SoundNames::MeteoriteExplosion);
    }
}

void FallingMeteorite::Explode() {
    exploded_ = true;
    Burst(explosionPS, transform().position());
    scene().Destroy(gameObject());
    SoundManager::PlaySound(SoundNames::MeteoriteExplosion);
}

}  // namespace game
