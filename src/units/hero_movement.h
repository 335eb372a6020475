#pragma once
// A hero's movement state: whom it fights, the attack slot it holds on that enemy's ring, the attack
// cycle's flags, and the flocking that steers it among the other heroes. The steering itself is the
// hero's (Character::CombatUpdate, PassiveMovmentUpdate); this part keeps what those remember from
// frame to frame.
#include <optional>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace game {

class Character;
class Enemy;

// How a hero keeps apart from its neighbours and eases into place.
struct FlockingTunables {
    float separationWeight = 1.5f;
    float dirSmoothTime = 0.08f;  // seconds
    float arriveSlowRadius = 1.25f;
    float threatMargin = 0.75f;  // world units beyond the safe distance within which a support hero flees
    float holdRadius = 0.35f;    // world units from its spot within which a hero counts as there
    float classSepBonus = 0.3f;  // support heroes keep this much wider apart
};

class HeroMovement {
public:
    // The enemy the hero fights.
    Enemy* currentTarget() const { return currentTarget_.Get(); }
    // The slot held on currentTarget's ring.
    const std::optional<int>& reservedSlotIndex() const { return reservedSlotIndex_; }
    bool isInPosition() const { return isInPosition_; }  // arrived in its slot
    bool isAttacking() const { return isAttacking_; }
    float targetUpdateTimer() const { return targetUpdateTimer_; }
    float passiveFleeUntil() const { return passiveFleeUntil_; }  // game time (seconds)

    const FlockingTunables& tunables() const { return tunables_; }
    void SetTunables(const FlockingTunables& tunables) { tunables_ = tunables; }

    // Swings the attack cycle has started so far, and the trigger of the latest one ("Attack",
    // "AttackUp", "AttackDown"); for tools and tests, the game does not read them.
    int swingCount() const { return swingCount_; }
    std::string_view lastSwingTrigger() const { return lastSwingTrigger_; }

    // Forgets the slot without freeing it (its enemy died and cleared its ring).
    void ForgetReservedSlot() {
        reservedSlotIndex_.reset();
        isInPosition_ = false;
    }

private:
    friend class Character;

    engine::Handle<Enemy> currentTarget_;
    engine::Handle<Enemy> lastTarget_;  // whose slot bookkeeping was last reset
    float targetUpdateTimer_ = 0;
    std::optional<int> reservedSlotIndex_;
    bool isInPosition_ = false;
    bool isAttacking_ = false;
    engine::RoutineHandle attackRoutine_;
    float resetTime_ = 0;         // seconds spent regrouping since the last enemy vanished
    float passiveFleeUntil_ = 0;  // game time (seconds) until which a support hero flees
    FlockingTunables tunables_;
    engine::Vec3 smoothedDir_;  // the smoothed walking direction
    int swingCount_ = 0;
    std::string_view lastSwingTrigger_;
};

}  // namespace game
