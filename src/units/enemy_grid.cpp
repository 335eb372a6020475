#include "units/enemy_grid.h"

#include <cstddef>
#include <optional>

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace game {

SpatialGrid::Slot EnemyGrid::Add(Enemy& enemy) {
    const SpatialGrid::Slot slot = grid.Insert(nextKey_++, enemy.transform().position().xy());
    if (static_cast<std::size_t>(slot) >= bySlot_.size()) bySlot_.resize(static_cast<std::size_t>(slot) + 1);
    bySlot_[static_cast<std::size_t>(slot)] = &enemy;
    return slot;
}

void EnemyGrid::Remove(SpatialGrid::Slot slot) {
    if (!grid.Contains(slot)) return;
    grid.Remove(slot);
    bySlot_[static_cast<std::size_t>(slot)].Reset();
    // Slots are handed out in joining order and never reused; once the field is empty they start over.
    if (grid.size() == 0) {
        grid.Clear();
        bySlot_.clear();
    }
}

void EnemyGrid::SyncIfNewFrame() const {
    const std::uint64_t frame = scene().time().frameCount();
    if (frame == syncedFrame_) return;
    syncedFrame_ = frame;
    for (std::size_t i = 0; i < bySlot_.size(); ++i) {
        const Enemy* e = bySlot_[i].Get();
        if (e && grid.Contains(static_cast<SpatialGrid::Slot>(i)))
            grid.Move(static_cast<SpatialGrid::Slot>(i), e->transform().position().xy());
    }
}

Enemy* EnemyGrid::EnemyAt(SpatialGrid::Slot slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= bySlot_.size()) return nullptr;
    return bySlot_[static_cast<std::size_t>(slot)].Get();
}

void EnemyGrid::QueryRadius(engine::Vec2 center, float radius, std::vector<Enemy*>& out) const {
    out.clear();
    SyncIfNewFrame();
    grid.QueryRadius(center, radius, scratch_);
    for (SpatialGrid::Slot s : scratch_)
        if (Enemy* e = EnemyAt(s); e && !e->isDead) out.push_back(e);
}

Enemy* EnemyGrid::FindNearest(engine::Vec3 center, const std::function<bool(const Enemy&)>& accept) const {
    SyncIfNewFrame();
    const std::optional<SpatialGrid::Slot> found = grid.FindNearest(center.xy(), [&](SpatialGrid::Slot s) {
        const Enemy* e = EnemyAt(s);
        if (!e || e->isDead || (accept && !accept(*e))) return -1.0f;
        // The live position (units stand at z 0): never below the 2D distance the search assumes.
        return engine::Vec3::Distance(center, engine::Vec3(grid.PositionOf(s)));
    });
    return found ? EnemyAt(*found) : nullptr;
}

engine::Vec3 EnemyGrid::SeparationOffset(SpatialGrid::Slot self, engine::Vec3 pos) const {
    constexpr float kRadius = Enemy::kSeparationRadius;
    constexpr float kStrength = Enemy::kSeparationStrength;
    // The grid holds exactly the living listed enemies at their live positions (units stand at
    // z 0). Each push is worked out once, as the rule is applied to the candidates; what it keeps
    // is then summed in list order, so the sum is the plain loop's to the last bit.
    SyncIfNewFrame();
    std::vector<SpatialGrid::Slot>& kept = scratch_;
    std::vector<engine::Vec3>& push = pushScratch_;
    if (push.size() < bySlot_.size()) push.resize(bySlot_.size());
    kept.clear();
    constexpr float kRadiusSquared = kRadius * kRadius;
    grid.ForEachCandidate(pos.xy(), kRadius, [&](SpatialGrid::Slot s, engine::Vec2 p) {
        if (s == self) return;
        const engine::Vec3 away = pos - engine::Vec3(p);
        // Square root is monotonic: a squared length of at least R² is a distance of at least R.
        if (!(away.SqrLength() < kRadiusSquared)) return;
        const float d = away.Length();
        if (!(d > 0.01f && d < kRadius)) return;
        // away.Normalized(), with the length already in hand (d > 0.01, so never the zero case).
        push[static_cast<std::size_t>(s)] =
            engine::Vec3{away.x / d, away.y / d, away.z / d} * ((1 - d / kRadius) * kStrength);
        kept.push_back(s);
    });
    grid.SortByKey(kept);
    engine::Vec3 sum;
    for (SpatialGrid::Slot s : kept) sum += push[static_cast<std::size_t>(s)];
    return sum;
}

}  // namespace game
