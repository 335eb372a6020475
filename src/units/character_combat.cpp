// The hero's movement and attack: target choice, flocking, slots, the attack cycle and the hit.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/run_unlocks.h"
#include "units/attack_ability.h"
#include "units/character.h"
#include "units/character_animator.h"
#include "units/enemy.h"
#include "units/enemy_grid.h"
#include "units/projectile.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kRegroupTime = 1;         // seconds a hero without target drifts
constexpr float kRegroupTurn = 0.75f;     // ... away from its ally until this time, then back
constexpr float kSlotLeeway = 1;          // a slot farther than AttackOffset + this is re-reserved
constexpr float kInSlotDistance = 0.75f;  // 3D distance to the slot within which a hero swings
constexpr float kSnapRate = 3;            // share per second of the way to the slot when in position
constexpr float kPullInRate = 1.5f;       // share per second of the pull into the slot while attacking
constexpr float kHeightMatch = 0.1f;      // height difference worth closing while in position
constexpr float kSwingAngle = 40;         // degrees: above it "AttackUp", below minus it "AttackDown"
// The swing wait divides by the speed multiplier. This floor keeps a multiplier of 0 from dividing
// by zero and limits the slowdown to 20 times the cooldown.
constexpr float kMinSpeedMultiplier = 0.05f;
constexpr float kMinSwingWait = 0.05f;  // seconds
constexpr float kOutOfSlotWait = 0.1f;  // seconds between checks while not yet in the slot
constexpr float kArrowLead = 0.75f;     // seconds of enemy movement an arrow leads by
// Support movement.
constexpr float kCentroidRadius = 6;
constexpr int kCentroidSamples = 5;
// The safe distance is the larger of attackDistance + 1.25 and 3.5: a range of 3 gives 4.25, while
// a range of 2 gives 3.25 and is raised to 3.5.
constexpr float kSafeExtra = 1.25f;
constexpr float kSafeMinimum = 3.5f;
constexpr float kFleeHold = 0.5f;  // seconds a support hero keeps fleeing after a threat
// The guard point lies this share of the hero's reach behind the ally, but at least kGuardMinimum:
// a reach of 4 gives 3.2, a reach of 2 gives 1.6 and becomes 2.
constexpr float kGuardShare = 0.8f;
constexpr float kGuardMinimum = 2;
constexpr float kGuardSlowShare = 0.6f;
// Together with kCloseInShare this forms a band around the target. With an attackDistance of 5 the
// hero backs off below 3, closes in above 4.75 and holds its distance between them.
constexpr float kBackOffShare = 0.6f;
constexpr float kCloseInShare = 0.95f;

Vec3 Flat(Vec3 v) {
    return {v.x, v.y, 0};
}

// The unit vector from a to b in the plane (z = 0); zero for (nearly) equal points.
Vec3 PlanarDirection(Vec3 from, Vec3 to) {
    return Flat(to - from).Normalized();
}

float Distance2D(Vec3 a, Vec3 b) {
    return Vec2::Distance(a.xy(), b.xy());
}

float DeltaTime() {
    return engine::Runtime::Current().time().deltaTime();
}

// Without a GameManager the game counts as running, so heroes can still attack.
bool Paused() {
    const GameManager* gm = GameManager::Existing();
    return gm && gm->isPaused;
}

}  // namespace

// ---- target choice ----

Enemy* Character::AcquireClosestEnemy() {
    // A hero in the middle of its attack cycle keeps a living target whose slot it holds, even
    // when another enemy is closer. Otherwise the periodic re-targeting would move currentTarget_
    // away from the enemy that reservedSlotIndex_ belongs to.
    if (movement_.isAttacking_ && movement_.currentTarget_ && !movement_.currentTarget_->isDead &&
        movement_.reservedSlotIndex_)
        return movement_.currentTarget_.Get();
    const Vec3 p = transform().position();
    if (const EnemyGrid* grid = EnemyGrid::Existing())
        return grid->FindNearest(p, [](const Enemy& e) { return !e.isDead && !e.isFlying(); });
    // No grid: no enemy has been set up in this scene; scan the list as the rule says.
    const EnemyManager* enemies = EnemyManager::Existing();
    if (!enemies) return nullptr;
    Enemy* best = nullptr;
    float bestDistance = 0;
    for (const auto& handle : enemies->allEnemies) {
        auto* e = dynamic_cast<Enemy*>(handle.Get());
        if (!e || e->isDead || e->isFlying()) continue;
        const float d = Vec3::Distance(p, e->transform().position());
        // The strict comparison keeps the earlier enemy in the list when two are equally far.
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

// An ally qualifies by being front line or by having the melee attack type. The callback returns
// -1 to leave a candidate out: an empty handle, this hero itself, the dead and the remaining
// ranged heroes. Callers must handle null, which means nobody qualified.
Character* Character::GetClosestMeleeAlly() const {
    HeroRegistry& reg = Registry();
    const Vec2 p = transform().position().xy();
    const auto found = reg.grid.FindNearest(p, [&](SpatialGrid::Slot slot) -> float {
        const Character* other = reg.bySlot[static_cast<std::size_t>(slot)].Get();
        if (!other || other == this || other->IsDead) return -1;
        if (!other->IsFrontLine() && other->attackType_ != AttackType::Melee) return -1;
        return Vec2::Distance(p, other->transform().position().xy());
    });
    return found ? reg.bySlot[static_cast<std::size_t>(*found)].Get() : nullptr;
}

Vec3 Character::GetEnemiesCentroid(float radius, float& nearestDist, int maxSamples) {
    // Infinity remains when there are no enemies or no grid, so a caller's test for a nearby
    // threat comes out false without a special case.
    nearestDist = std::numeric_limits<float>::infinity();
    const Vec3 p = transform().position();
    const EnemyManager* enemies = EnemyManager::Existing();
    const EnemyGrid* grid = EnemyGrid::Existing();
    if (!enemies || enemies->allEnemies.empty() || !grid) return p;

    // The nearest maxSamples within the radius, in order of distance and then of the list (what a
    // stable sort of all of them would put first), found without visiting the whole crowd. One is
    // looked for even when no sample is wanted: it tells whether anybody is within the radius.
    const std::size_t samples = static_cast<std::size_t>(std::max(maxSamples, 0));
    // The query below goes straight to the inner grid, so the positions have to be brought up to
    // date for this frame first.
    grid->SyncIfNewFrame();
    grid->grid.FindNearest(
        p.xy(), std::max<std::size_t>(samples, 1), radius,
        [&](SpatialGrid::Slot slot) -> float {
            const Enemy* e = grid->EnemyAt(slot);
            if (!e || e->isDead) return -1;
            return Vec2::Distance(p.xy(), grid->grid.PositionOf(slot));
        },
        nearestScratch_);
    if (nearestScratch_.empty()) {
        // Nobody within the radius: the nearest enemy may stand anywhere.
        if (Enemy* nearest = grid->FindNearest(p, [](const Enemy& e) { return !e.isDead; }))
            nearestDist = Distance2D(p, nearest->transform().position());
        return p + Vec3{0.01f, 0, 0};
    }
    // The results are ordered by distance, so the first one is the nearest enemy.
    nearestDist = nearestScratch_.front().distance;
    if (samples == 0) return p + Vec3{0.01f, 0, 0};
    Vec3 sum;
    for (const SpatialGrid::Nearby& near : nearestScratch_)
        sum += grid->EnemyAt(near.slot)->transform().position();
    // Divides by the number found, not the number asked for: with three enemies in range and five
    // samples wanted, the sum is divided by 3. The empty case has already returned, so this is
    // never zero.
    return sum / static_cast<float>(nearestScratch_.size());
}

// ---- flocking ----

Vec3 Character::ComputeSeparation() const {
    const GameManager* gm = GameManager::Existing();
    if (gm && gm->CreatedCharacters.empty()) return {};
    HeroRegistry& reg = Registry();
    if (reg.grid.size() == 0) return {};
    const float R = separationRadius + (IsSupport() ? movement_.tunables_.classSepBonus : 0.0f);
    const Vec3 p = transform().position();
    // The result list belongs to the shared registry, so nothing called inside the loop below may
    // run another query into it.
    reg.grid.QueryRadius(p.xy(), R, reg.scratch);
    Vec3 sum;
    int count = 0;
    for (SpatialGrid::Slot slot : reg.scratch) {
        const Character* other = reg.bySlot[static_cast<std::size_t>(slot)].Get();
        if (!other || other == this || other->IsDead) continue;
        const Vec3 q = other->transform().position();
        const float d = Distance2D(p, q);
        // Heroes at practically the same point are skipped because there is no direction to push
        // along. The negated form also rejects a distance that is not a number.
        if (!(d > 0.0001f && d < R)) continue;
        // The push fades linearly with distance: with R = 2, a neighbour at 0.5 weighs 0.75 and
        // one at 1.5 weighs 0.25.
        const float w = engine::InverseLerp(R, 0, d);  // clamp01((d - R) / (0 - R)); 0 when R is 0
        sum += (p - q).Normalized() * w;
        ++count;
    }
    if (count == 0) return {};
    Vec3 average = sum / static_cast<float>(count);
    // The average is capped at length 1 before weighting, so crowding cannot push harder than
    // separationWeight, or 1.25 times that for support heroes.
    if (average.Length() > 1) average = average.Normalized();
    return average * (movement_.tunables_.separationWeight * (IsSupport() ? 1.25f : 1.0f));
}

// Every flocking move ends up here. The wanted direction has length 1 or 0 and the separation push
// is added to it, so a hero can be steered around its neighbours while it walks. speedMul scales
// the step only: a negative value walks backwards, and 0 updates the smoothed direction without
// moving.
void Character::MoveWithFlocking(Vec3 desiredDir, float speedMul) {
    const Vec3 S = ComputeSeparation();
    const Vec3 D = Flat(desiredDir).Normalized();
    const Vec3 M = S + D;
    // When the wish and the push cancel out there is no direction to normalize. Clearing the
    // smoothed direction keeps an old heading from carrying over into the next move.
    if (M.SqrLength() < 0.000001f) {
        movement_.smoothedDir_ = {};
        return;
    }
    const float dt = DeltaTime();
    // Exponential smoothing makes the turn depend on elapsed time rather than on the number of
    // frames. With dirSmoothTime 0.1, a step of 0.1 s covers about 63% of the way to the new
    // direction and a step of 0.01 s about 9.5%. The lower bound of 0.0001 avoids dividing by
    // zero.
    const float k = engine::Clamp01(1 - std::exp(-dt / std::max(movement_.tunables_.dirSmoothTime, 0.0001f)));
    movement_.smoothedDir_ += (M.Normalized() - movement_.smoothedDir_) * k;
    if (movement_.smoothedDir_.SqrLength() < 0.000001f) return;
    // Normalizing again means that smoothing changes the heading but not the speed.
    transform().Translate(movement_.smoothedDir_.Normalized() * (stats_.moveSpeed * speedMul * dt));
    // Must follow the move, because the separation and ally searches of other heroes read
    // positions from the shared grid.
    SyncGrid();
}

// Slows down on arrival: the speed falls linearly from full at slowRadius to 35% at the point.
// With slowRadius 2 and 1 left to go the share is 0.35 + 0.65 * 0.5 = 0.675. The 35% floor keeps
// the last stretch from taking forever.
void Character::MoveToPointWithFlocking(Vec3 point, float slowRadius) {
    const Vec3 p = transform().position();
    const float d = Distance2D(p, point);
    if (d < 0.001f) return;
    MoveWithFlocking(PlanarDirection(p, point),
                     0.35f + 0.65f * engine::Clamp01(d / std::max(slowRadius, 0.001f)));
}

void Character::ApproachTargetWithFlocking(Vec3 target, float desiredRange) {
    const Vec3 p = transform().position();
    const float d = Distance2D(p, target);
    if (d <= desiredRange) return;
    // The slowdown covers the last 0.75 before the desired range: at 0.375 outside it the hero
    // moves at 0.675 of its speed.
    MoveWithFlocking(PlanarDirection(p, target), 0.35f + 0.65f * engine::Clamp01((d - desiredRange) / 0.75f));
}

// ---- combat movement ----

void Character::CombatUpdate() {
    // The numbered steps depend on their order. An early return skips the rest, so a hero without
    // a living target neither swings nor reserves a slot, and each later step works with the
    // target the earlier ones have settled on.
    const float dt = DeltaTime();
    Enemy* target = movement_.currentTarget_.Get();

    // 1. Lost target.
    if (!target || target->isDead) {
        if (movement_.reservedSlotIndex_ && target) target->FreeSlot(*movement_.reservedSlotIndex_);
        movement_.currentTarget_ = AcquireClosestEnemy();
        if (movement_.currentTarget_.Get() != movement_.lastTarget_.Get()) {
            // The slot is given back to the enemy it was reserved on, which is lastTarget_, since
            // currentTarget_ already names the new choice.
            if (movement_.reservedSlotIndex_ && movement_.lastTarget_)
                movement_.lastTarget_->FreeSlot(*movement_.reservedSlotIndex_);
            movement_.reservedSlotIndex_.reset();
            movement_.isInPosition_ = false;
            movement_.lastTarget_ = movement_.currentTarget_;
        }
        if (movement_.reservedSlotIndex_ && movement_.currentTarget_)
            movement_.currentTarget_->FreeSlot(*movement_.reservedSlotIndex_);
        // A slot index means something only on the enemy that handed it out, so it must not
        // outlive the loss of that enemy.
        movement_.reservedSlotIndex_.reset();
        movement_.isInPosition_ = false;

        if (!movement_.currentTarget_) {
            // Regroup: drift away from the nearest front-line ally, then back, then stand.
            SetRunningUnlessAttacking(true);
            // The speed passed below is 0.75 - resetTime_: it starts near 0.75, reaches 0 at 0.75
            // s and ends near -0.25, which turns the drift around. resetTime_ goes back to 0 only
            // in step 2, which needs a target, so the hero drifts once and then stands until an
            // enemy turns up.
            if (movement_.resetTime_ < kRegroupTime) {
                movement_.resetTime_ += dt;
                SetRunning(true);
                if (const Character* ally = GetClosestMeleeAlly())
                    MoveWithFlocking(transform().position() - ally->transform().position(),
                                     kRegroupTurn - movement_.resetTime_);
            } else {
                SetRunning(false);
            }
            return;
        }
    }

    // 2. Re-targeting on the interval.
    movement_.targetUpdateTimer_ -= dt;
    if (movement_.targetUpdateTimer_ <= 0) {
        movement_.resetTime_ = 0;
        movement_.targetUpdateTimer_ = TargetUpdateInterval;
        movement_.currentTarget_ = AcquireClosestEnemy();
        if (movement_.isInPosition_ && !movement_.isAttacking_ && movement_.reservedSlotIndex_) {
            if (movement_.lastTarget_)
                movement_.lastTarget_->FreeSlot(*movement_.reservedSlotIndex_);  // the hero keeps the index
            if (movement_.currentTarget_) FaceTarget(movement_.currentTarget_->transform().position());
            StartAttackRoutine();
        }
    }

    // 3.
    target = movement_.currentTarget_.Get();
    // Read again because steps 1 and 2 may have replaced the target, and the new choice can be
    // null.
    if (!target || target->isDead) {
        SetRunningUnlessAttacking(false);
        return;
    }

    // 4. Start swinging or shooting when in reach.
    const Vec3 targetPos = target->transform().position();
    const float d = Distance2D(transform().position(), targetPos);
    const float reach = stats_.attackDistance + target->AttackOffset();
    // A ranged hero may start before it stands in its slot, others only once in position.
    // AttackRoutine still needs a reserved slot and ends at its first check without one; step 5
    // reserves it, so the cycle can take hold on a later frame.
    if (!movement_.isAttacking_ && (movement_.isInPosition_ || attackType_ == AttackType::Ranged) &&
        d <= reach) {
        FaceTarget(targetPos);
        StartAttackRoutine();
    }

    // 5. Walk to a slot.
    if (!settings_.canMove) {
        SetRunningUnlessAttacking(false);
    } else if (!movement_.isAttacking_) {
        const bool needSlot = !movement_.reservedSlotIndex_ ||
                              Vec2::Distance(target->GetSlotPosition(*movement_.reservedSlotIndex_),
                                             targetPos.xy()) > target->AttackOffset() + kSlotLeeway;
        if (needSlot) {
            // The slot held counts as free for the question: otherwise a hero asking every frame
            // (any ring wider than AttackOffset + 1, which is every ring with AttackOffset above
            // 1 / 1.8) would be handed its neighbour slot each time and shuttle between the two
            // without ever arriving. So a hero switches only to a slot nearer than its own.
            const std::optional<int> held = movement_.reservedSlotIndex_;
            if (held) target->FreeSlot(*held);
            if (const std::optional<int> index =
                    target->ReserveClosestFreeSlot(transform().position().xy())) {
                TakeSlot(*target, *index);
            } else if (held) {
                // No slot was available, so the hero takes back the one it released for the search
                // and does not end up without a place.
                target->AssignSlot(*held, this);
            }
        }
        // The enemy has no free slot for this hero, so it stands still and asks again on the next
        // update.
        if (!movement_.reservedSlotIndex_) {
            SetRunning(false);
            return;
        }
        const Vec2 s = target->GetSlotPosition(*movement_.reservedSlotIndex_);
        const Vec3 slot{s.x, s.y, 0};
        auto snap = [&] {
            // The snap moves straight towards the slot without flocking, so the old heading is
            // dropped. A frame of 0.02 s covers 6% of the remaining way, and the clamp prevents
            // overshooting once a frame lasts longer than a third of a second.
            movement_.smoothedDir_ = {};
            const Vec3 p = transform().position();
            transform().SetPosition(p + (slot - p) * engine::Clamp01(kSnapRate * dt));
            SyncGrid();
        };
        if (movement_.isInPosition_) {
            SetRunning(false);
            snap();
        } else if (Distance2D(transform().position(), slot) > movement_.tunables_.holdRadius) {
            // This branch runs only beyond holdRadius, and the same radius is passed as the
            // slowing distance, so the hero walks at full speed right up to it.
            MoveToPointWithFlocking(slot, movement_.tunables_.holdRadius);
            SetRunning(true);
        } else {
            // Once set, this stays true through the following updates and selects the snap branch
            // above instead of walking. Within this function only losing the target clears it.
            movement_.isInPosition_ = true;
            SetRunning(false);
            snap();
            FaceTarget(targetPos);
        }
        if (movement_.isInPosition_ && d <= reach) {
            const float dy = targetPos.y - transform().position().y;
            if (std::fabs(dy) > kHeightMatch)
                MoveWithFlocking({0, dy, 0}, 0.85f);
            else
                MoveWithFlocking({}, 0);
            FaceTarget(targetPos);
        }
    }

    // 6.
    if (movement_.currentTarget_) FaceTarget(movement_.currentTarget_->transform().position());
}

// ---- support movement ----

void Character::PassiveMovmentUpdate() {
    const float dt = DeltaTime();
    movement_.targetUpdateTimer_ -= dt;
    // The target is chosen again on an interval rather than on every update, which keeps the
    // nearest-enemy searches few.
    if (movement_.targetUpdateTimer_ <= 0) {
        movement_.targetUpdateTimer_ = TargetUpdateInterval;
        movement_.currentTarget_ = AcquireClosestEnemy();
    }

    Character* ally = GetClosestMeleeAlly();
    const EnemyManager* enemies = EnemyManager::Existing();
    if (!enemies || enemies->allEnemies.empty()) {
        if (ally && settings_.canMove) {
            SetRunning(true);
            MoveToPointWithFlocking(ally->transform().position(), movement_.tunables_.arriveSlowRadius);
        } else {
            SetRunningUnlessAttacking(false);
        }
        return;
    }

    float nearest = 0;
    const Vec3 C = GetEnemiesCentroid(kCentroidRadius, nearest, kCentroidSamples);
    const float safe = std::max(stats_.attackDistance + kSafeExtra, kSafeMinimum);
    const float flee = safe + movement_.tunables_.threatMargin;
    const float now = static_cast<float>(engine::Runtime::Current().time().time());
    // Each update with an enemy inside the safe distance extends the flight by another 0.5 s. The
    // hero goes on fleeing until that time runs out or the nearest enemy is beyond the wider flee
    // distance. With safe 4.25 and a threatMargin of 1, flight starts below 4.25 and can last out
    // to 5.25, which stops the hero from flickering between the two states at the border.
    if (nearest < safe) movement_.passiveFleeUntil_ = now + kFleeHold;

    // Flee.
    if (nearest < flee && now < movement_.passiveFleeUntil_) {
        SetRunning(true);
        const Vec3 p = transform().position();
        Vec3 away = p - C;
        // When the centroid lies on the hero there is no direction away from it, so +x is used.
        if (away.SqrLength() < 0.0001f) away = {1, 0, 0};
        away = away.Normalized();
        Vec3 direction = away;
        if (ally)
            direction = (away * 0.6f + (ally->transform().position() - p).Normalized() * 0.4f).Normalized();
        MoveWithFlocking(direction, 1);
        // A running attack cycle would otherwise go on swinging while the hero runs away.
        if (movement_.isAttacking_) StopAttackRoutine();
        FaceTarget(transform().position() + away);
        return;
    }

    Enemy* target = movement_.currentTarget_.Get();
    if (ally && target) {
        // Guard: stand behind the ally as seen from the enemies.
        const float reach = stats_.attackDistance + target->AttackOffset();
        const Vec3 a = ally->transform().position();
        // The point lies on the line from the enemies through the ally, on the far side. With the
        // centroid at (4, 0), the ally at (1, 0) and a reach of 4, it is 3.2 beyond the ally, at
        // (-2.2, 0).
        const Vec3 P = a + (a - C).Normalized() * std::max(reach * kGuardShare, kGuardMinimum);
        if (settings_.canMove) {
            if (Distance2D(transform().position(), P) > movement_.tunables_.holdRadius) {
                SetRunning(true);
                MoveToPointWithFlocking(P, reach * kGuardSlowShare);
            } else {
                SetRunningUnlessAttacking(false);
                // Zero speed leaves the hero where it is, but smoothedDir_ keeps following the
                // separation push.
                MoveWithFlocking({}, 0);
            }
        } else {
            SetRunningUnlessAttacking(false);
        }
    } else {
        if (!target) {
            movement_.currentTarget_ = AcquireClosestEnemy();
            target = movement_.currentTarget_.Get();
            // The interval search may have found nothing or its enemy may be gone, so one more
            // search is made before giving up for this update.
            if (!target) return;
        }
        const Vec3 p = transform().position();
        const Vec3 t = target->transform().position();
        const float g = Distance2D(p, t);
        if (settings_.canMove) {
            if (g < stats_.attackDistance * kBackOffShare) {
                SetRunning(true);
                if (g > movement_.tunables_.holdRadius) MoveWithFlocking(PlanarDirection(t, p), 1);
            } else if (g > stats_.attackDistance * kCloseInShare) {
                SetRunning(false);
                MoveWithFlocking(PlanarDirection(p, t), 1);
            }
        } else {
            SetRunningUnlessAttacking(false);
        }
    }

    // Read again because the branch above may have picked a new target.
    target = movement_.currentTarget_.Get();
    if (!target) return;
    const Vec3 t = target->transform().position();
    if (!movement_.isAttacking_ &&
        Distance2D(transform().position(), t) <= stats_.attackDistance + target->AttackOffset())
        StartAttackRoutine();
    FaceTarget(t);
}

// Records the reservation on both sides: the hero keeps the enemy and the index, and the enemy
// keeps the hero. Setting just one side would let the slot be given out twice or leave it blocked.
void Character::TakeSlot(Enemy& target, int index) {
    movement_.currentTarget_ = &target;
    movement_.reservedSlotIndex_ = index;
    target.AssignSlot(index, this);
}

// ---- the attack cycle ----

void Character::StartAttackRoutine() {
    // Allows one cycle per hero at a time; a second one would double the swings.
    if (movement_.isAttacking_) return;
    movement_.attackRoutine_ = StartRoutine(AttackRoutine());
}

// A stopped routine does not reach its own cleanup, so the flag and the handle are cleared here.
// If isAttacking_ stayed true, StartAttackRoutine would refuse every later start.
void Character::StopAttackRoutine() {
    if (movement_.attackRoutine_) StopRoutine(movement_.attackRoutine_);
    movement_.attackRoutine_ = {};
    movement_.isAttacking_ = false;
}

// Repeats a check, a swing and a wait until a condition fails. The swing only starts the animation
// and its sounds and effects; damage is dealt in AnimEvent_AttackHit, when the animation event
// arrives. So a hit depends on the clip reaching that event, not on this loop.
engine::Routine Character::AttackRoutine() {
    movement_.isAttacking_ = true;
    while (true) {
        Enemy* target = movement_.currentTarget_.Get();
        // Checked again after every wait, because the target, the slot or the hero itself may be
        // gone by then. Clearing the flag on the way out lets the movement code start a new cycle,
        // for example after a pause.
        if (IsDead || Paused() || !target || target->isDead || !movement_.reservedSlotIndex_) {
            movement_.isAttacking_ = false;
            movement_.attackRoutine_ = {};
            co_return;
        }
        const Vec3 targetPos = target->transform().position();
        FaceTarget(targetPos);
        const Vec2 s = target->GetSlotPosition(*movement_.reservedSlotIndex_);
        if (Vec3::Distance(transform().position(), Vec3{s.x, s.y, 0}) < kInSlotDistance ||
            attackType_ == AttackType::Ranged) {
            HandleTankAttackEffect();
            if (CharacterAnimator* squash = presentation_.rig_.characterAnimator.Get())
                squash->PlayAttackAnimation();
            // Must come before the trigger and parameter ids are used below.
            presentation_.ResolveAnimatorIds();
            engine::Animator* animator = presentation_.rig_.anim.Get();
            if (characterClass() == ArenaClass::Melee) {
                SoundManager::PlaySound(SoundNames::Throw2);
                if (animator) {
                    // All three are cleared first, so a trigger left over from an earlier swing
                    // cannot fire alongside the new one.
                    animator->ResetTrigger(presentation_.idAttackUp_);
                    animator->ResetTrigger(presentation_.idAttackDown_);
                    animator->ResetTrigger(presentation_.idAttack_);
                }
                // The angle from +x to the target's chest, positive when it points up.
                const Vec3 v = targetPos + Vec3{0, 1, 0} - transform().position();
                const float length = v.xy().Length();
                float theta = 0;
                // Rounding can push the ratio just past 1 or -1, where acos gives no number, hence
                // the clamp. The length test avoids dividing by zero.
                if (length > 0) theta = std::acos(std::clamp(v.x / length, -1.0f, 1.0f)) * engine::kRad2Deg;
                if (v.y < 0) theta = -theta;
                const int trigger = theta > kSwingAngle ? presentation_.idAttackUp_
                                                        : (theta < -kSwingAngle ? presentation_.idAttackDown_
                                                                                : presentation_.idAttack_);
                if (animator) animator->SetTrigger(trigger);
                movement_.lastSwingTrigger_ =
                    trigger == presentation_.idAttackUp_
                        ? "AttackUp"
                        : (trigger == presentation_.idAttackDown_ ? "AttackDown" : "Attack");
            } else {
                if (animator) {
                    animator->ResetTrigger(presentation_.idAttack_);
                    animator->SetTrigger(presentation_.idAttack_);
                }
                movement_.lastSwingTrigger_ = "Attack";
            }
            const float multiplier = std::max(attackSpeedMultiplier_, kMinSpeedMultiplier);
            if (animator) animator->SetFloat(presentation_.idAttackSpeed_, multiplier);
            ++movement_.swingCount_;
            float wait = std::max(stats_.attackCooldown / multiplier, kMinSwingWait);
            const float timeScale = engine::Runtime::Current().time().timeScale();
            // The wait runs in real seconds, so dividing by the time scale keeps the cooldown in
            // game time: cooldown 1 with multiplier 2 gives 0.5, and at time scale 2 that is 0.25
            // real seconds. At scale 0 the division is skipped. The scale is read once, so a later
            // change affects only the next wait.
            if (timeScale > 0) wait /= timeScale;
            co_await engine::WaitRealSeconds(wait);
        } else {
            co_await engine::WaitRealSeconds(kOutOfSlotWait);
        }
    }
}

void Character::HandleTankAttackEffect() {
    if (characterClass() != ArenaClass::Tank || settings_.meleeParticleEffect.empty()) return;
    presentation_.SetSwipeLook(presentation_.FacingLeft());
}

// ---- the hit ----

void Character::AnimEvent_AttackHit() {
    // The hit lands on the target held when the event arrives, which need not be the one the swing
    // began with. If that enemy has died in the meantime the swing has no effect.
    Enemy* target = movement_.currentTarget_.Get();
    if (IsDead || !target || target->isDead) return;
    FaceTarget(target->transform().position());
    if (characterClass() == ArenaClass::Mage) {
        if (attackAbility_) attackAbility_->Execute(*this, target, std::nullopt);
        SoundManager::PlaySound(SoundNames::MageShoot);
    } else if (attackType_ == AttackType::Ranged) {
        ShootProjectileAt(target);
    } else {
        // Damage is scaled by the buff multiplier and rounded to a whole number: 12 at 1.3 is 15.6
        // and becomes 16.
        target->TakeDamage(this,
                           engine::RoundToInt(attackDamageMultiplier_ * static_cast<float>(stats_.Damage)),
                           std::nullopt, DamageTypeEnum::NORMAL, nullptr);
        SoundManager::PlaySound(SoundNames::ArcherShoot);
    }
}

void Character::ShootProjectileAt(Enemy* enemy) {
    if (!enemy || settings_.projectilePrefab.empty()) return;
    engine::Scene& scene = gameObject().scene();
    if (!scene.catalog().FindTemplate(settings_.projectilePrefab)) return;
    // The arrow starts at shootPoint if the rig has one, then at shooterPos, and otherwise at the
    // hero itself.
    const engine::GameObject* from =
        presentation_.rig_.shootPoint
            ? presentation_.rig_.shootPoint.Get()
            : (presentation_.rig_.shooterPos ? presentation_.rig_.shooterPos.Get() : &gameObject());
    const Vec3 start = from->transform().position();
    const GameManager* gm = GameManager::Existing();
    engine::GameObject* parent = gm ? gm->Container.Get() : nullptr;

    // The lead time is fixed and does not depend on the distance: an enemy moving at 2 units per
    // second is aimed at 1.5 units ahead.
    const Vec3 aim = enemy->transform().position() + enemy->GetVelocity() * kArrowLead;
    const int damage = engine::RoundToInt(attackDamageMultiplier_ * static_cast<float>(stats_.Damage));
    const RunUnlocks* unlocks = RunUnlocks::Existing();
    const int shots = unlocks && unlocks->Has(ArenaClass::Ranged, SpecialUnlock::Ranger_Special) ? 2 : 1;
    for (int i = 0; i < shots; ++i) {
        engine::GameObject* object = scene.Instantiate(settings_.projectilePrefab, start, parent);
        if (!object) continue;
        object->transform().localRotation = 0;
        auto* projectile = object->GetComponent<Projectile>();
        if (!projectile) continue;
        // With two shots, the index passed here (0, then 1) is the only argument that differs
        // between them. Each arrow carries the full damage.
        projectile->InitWithArc(this, aim, damage, static_cast<float>(i),
                                Projectile::ProjectileBehaviourEnum::FaceDirection, 0);
        projectile->firedByEnemy = false;
    }
    // Played once per call, however many arrows were fired.
    if (stats_.myData && !stats_.myData->attackThrowSFX.empty())
        SoundManager::PlaySound(stats_.myData->attackThrowSFX);
}

void Character::SpawnBlood() {
    if (!movement_.currentTarget_ || settings_.meleeParticleEffect.empty()) return;
    engine::Scene& scene = gameObject().scene();
    if (!scene.catalog().FindTemplate(settings_.meleeParticleEffect)) return;
    // Without a swipePoint the effect takes the hero's own position and rotation.
    const engine::GameObject* at =
        presentation_.rig_.swipePoint ? presentation_.rig_.swipePoint.Get() : &gameObject();
    const GameManager* gm = GameManager::Existing();
    engine::GameObject* effect = scene.Instantiate(settings_.meleeParticleEffect, at->transform().position(),
                                                   gm ? gm->Container.Get() : nullptr);
    if (!effect) return;
    effect->transform().SetRotation(at->transform().rotation());
    effect->SetActive(true);
    // The particles fly the way the swing goes: mirrored when the hero faces left (a tank by its
    // swipe's flip, others by their facing).
    const bool mirrored =
        characterClass() == ArenaClass::Tank ? presentation_.swipeFlip_.x > 0 : presentation_.FacingLeft();
    // Subtracting from 180 mirrors an angle left to right: 30 degrees becomes 150. Inactive child
    // systems are included, so those enabled later fly the same way.
    if (mirrored)
        for (engine::ParticleSystem* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->direction = 180 - ps->direction;
}

// Event names must match exactly, and other names are ignored. This is the link between the
// animation started in AttackRoutine and the damage and particles of the swing.
void Character::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "AnimEvent_AttackHit")
        AnimEvent_AttackHit();
    else if (eventName == "SpawnBlood")
        SpawnBlood();
}

}  // namespace game
