#pragma once
// The ring of attack slots an enemy offers the melee heroes that surround it. Slot i of N lies at
// 2.8 x attackOffset from the enemy, at the angle angleOffset + i x 2 pi / N. A hero asks for the
// free slot nearest to it, then holds it until it frees it, takes another, or the enemy dies.
// Positions are worked out around the centre the caller passes (the enemy's position).
#include <map>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

class Character;

class AttackSlotRing {
public:
    static constexpr float kRadiusPerOffset = 2.8f;

    // A ring of `slots` slots (held as given; see EnsureASlot) at kRadiusPerOffset x attackOffset;
    // every slot free.
    void Configure(int slots, float attackOffset);
    void SetAngleOffset(float radians) { angleOffset_ = radians; }
    void SetAttackOffset(float attackOffset) { attackOffset_ = attackOffset; }

    int size() const { return slots_; }
    float attackOffset() const { return attackOffset_; }
    float angleOffset() const { return angleOffset_; }

    engine::Vec2 Position(engine::Vec2 centre, int index) const;
    std::vector<engine::Vec2> Positions(engine::Vec2 centre) const;

    // A ring of no slots offers one; true when it had to be mended.
    bool EnsureASlot();
    // The free slot nearest to the requester (the lowest index on ties); it stays free until
    // assigned. Doubles the ring while every slot is held. Needs at least one slot (EnsureASlot).
    int ReserveClosestFree(engine::Vec2 centre, engine::Vec2 requester);
    // Records owner at index after removing every other index held by owner.
    void Assign(int index, Character* owner);
    // Marks the index free if it is present.
    void Free(int index);
    // The living hero holding index, or null (free, absent or gone).
    Character* HolderOf(int index) const;
    bool Contains(int index) const { return held_.contains(index); }
    // Every living holder forgets its slot; the ring is left empty.
    void ReleaseAll();

private:
    int slots_ = 6;
    float attackOffset_ = 0.6f;
    float angleOffset_ = 0;                          // radians
    std::map<int, engine::Handle<Character>> held_;  // a null handle marks a free slot
};

}  // namespace game
