/*
 * Keeps track of which places around an enemy are taken and finds the nearest free one.
 * ReserveClosestFree merely picks an index; until Assign records a holder, another request can be
 * given the same one. Positions are computed from the current slot count on demand, so doubling
 * the ring also shifts them: slot 1 moves from 60 degrees to 30.
 */
#include "units/attack_slot_ring.h"

#include <algorithm>
#include <cmath>

#include "units/character.h"

namespace game {

void AttackSlotRing::Configure(int slots, float attackOffset) {
    slots_ = slots;
    attackOffset_ = attackOffset;
    held_.clear();
}

engine::Vec2 AttackSlotRing::Position(engine::Vec2 centre, int index) const {
    // Avoids dividing by zero for an empty ring, which a const method cannot mend.
    const int n = std::max(slots_, 1);
    const float phi = angleOffset_ + static_cast<float>(index) * 2 * engine::kPi / static_cast<float>(n);
    const float radius = kRadiusPerOffset * attackOffset_;
    return centre + engine::Vec2{std::cos(phi), std::sin(phi)} * radius;
}

std::vector<engine::Vec2> AttackSlotRing::Positions(engine::Vec2 centre) const {
    std::vector<engine::Vec2> slots;
    const int n = std::max(slots_, 1);
    slots.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) slots.push_back(Position(centre, i));
    return slots;
}

bool AttackSlotRing::EnsureASlot() {
    if (slots_ >= 1) return false;
    slots_ = 1;
    return true;
}

int AttackSlotRing::ReserveClosestFree(engine::Vec2 centre, engine::Vec2 requester) {
    EnsureASlot();
    for (;;) {
        for (int i = 0; i < slots_; ++i) held_.try_emplace(i);
        int best = -1;
        float bestDistance = 0;
        for (int i = 0; i < slots_; ++i) {
            if (held_[i]) continue;  // held by a living hero
            const float d = engine::Vec2::Distance(Position(centre, i), requester);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best >= 0) return best;
        // Six held slots become twelve, and the next pass adds free entries 6 to 11, which ends
        // the loop. Doubling zero would loop forever, hence EnsureASlot at the top.
        slots_ *= 2;
    }
}

void AttackSlotRing::Assign(int index, Character* owner) {
    for (auto& [i, holder] : held_)
        if (i != index && owner && holder.Get() == owner) holder.Reset();
    // Drops free entries beyond the ring's end; held ones stay.
    std::erase_if(held_, [&](const auto& entry) {
        return entry.first != index && entry.first >= slots_ && !entry.second;
    });
    held_[index] = owner;
}

void AttackSlotRing::Free(int index) {
    auto it = held_.find(index);
    if (it != held_.end()) it->second.Reset();
}

Character* AttackSlotRing::HolderOf(int index) const {
    auto it = held_.find(index);
    return it == held_.end() ? nullptr : it->second.Get();
}

void AttackSlotRing::ReleaseAll() {
    for (auto& [index, holder] : held_)
        if (Character* hero = holder.Get()) hero->ForgetReservedSlot();
    held_.clear();
}

}  // namespace game
