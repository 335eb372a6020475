#pragma once
// The actors of the chain abilities: short-lived scene objects that hurt the enemies they touch.
// None of them aims; each carries a trigger collider on a dynamic body without gravity (moved by
// its transform), and its damage goes through Enemy::TakeDamage with no owner, no projectile
// effect, type NORMAL and no projectile.
//
//   HorseChariot      drives along moveDirection at speed; hurts every enemy it drives into
//                     (once per entry) and leaves a burst there; gone `duration` s after it starts.
//   ArmyPlane         flies along moveDirection; drops bombPrefab at 0, bombcd, 2 bombcd, ...
//                     while that is below duration; gone after `duration` s.
//   BloodPoison       stands; plays "SmokeBomb"; hurts each enemy once per entry; gone when its
//                     first particle system's loop ends.
//   FallingMeteorite  falls along its own down axis at a speed drawn from [min, max]; hurts the
//                     first enemy it meets and explodes there, explodes on the ground tagged
//                     "ParticleDestroyGround", and only sounds "MeteoriteExplosion" passing
//                     anything else (a hero); gone `duration` s after it starts. The tower's
//                     click cells and the other chain actors are not things it passes: silent.
//
// Everything runs on scaled time: actors stand still while an offer freezes the game. Templates
// named by the fields are Catalog names, built under GameManager::Container. Game thread only.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Collider2D;
}

namespace game {

class Enemy;

inline constexpr const char* kDestroyGroundTag = "ParticleDestroyGround";

class HorseChariot : public engine::Component {
public:
    float speed = 10;
    int damage = 10;
    float duration = 5;
    std::string explosionPS;
    engine::Vec3 moveDirection{-1, 0, 0};

    // Normalises dir (zero when its length is not above 0.00001) and faces the chariot that way:
    // x scale -|x| when driving left, +|x| otherwise.
    void Init(engine::Vec3 dir);

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    bool started_ = false;
};

class ArmyPlane : public engine::Component {
public:
    float speed = 10;
    float duration = 5;
    std::string bombPrefab;
    float bombcd = 1.25f;
    engine::Vec3 moveDirection{1, 0, 0};

    void OnEnable() override;
    void Update() override;

private:
    engine::Routine DropBombs();
    bool started_ = false;
};

class BloodPoison : public engine::Component {
public:
    int damage = 50;

    void OnEnable() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    bool started_ = false;
};

class FallingMeteorite : public engine::Component {
public:
    float fallSpeedMin = 10;
    float fallSpeedMax = 20;
    int damage = 10;
    float duration = 5;
    std::string explosionPS;
    float fallSpeed = 0;  // drawn when it starts

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    bool exploded() const { return exploded_; }

private:
    void Explode();
    bool started_ = false;
    bool exploded_ = false;
};

// The enemy a collider belongs to (its object or a parent), or null.
Enemy* ChainEnemyOf(const engine::Collider2D& collider);
// The tower cells' pointer colliders and the chain actors themselves: nothing a meteorite meets.
bool IsPointerTargetOrChainActor(const engine::Collider2D& collider);
// Deals an ability's damage to an enemy: no owner, no effect, NORMAL, no projectile.
void HurtByChain(Enemy& enemy, int damage);

}  // namespace game
