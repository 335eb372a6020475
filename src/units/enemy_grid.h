#pragma once
// EnemyGrid: the spatial index of a scene's living enemies, shared by the separation rule and by
// every search for enemies near a point.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "framework/singleton.h"
#include "units/enemy.h"
#include "units/spatial_grid.h"

namespace game {

// The spatial grid of the living enemies of the scene: every enemy in EnemyManager::allEnemies is
// in it (added at set-up, removed at death), keyed by the order it joined the list, so query
// results come in list order. Positions are live: the first query of each frame takes every
// enemy's position from its transform, and an enemy that walks updates its entry at once, so a
// query anywhere in the frame sees what a loop over allEnemies would see (enemies are moved only by
// their own frame step; anything else that moves one mid-frame is seen from the next frame on).
// Created on first use (a scene object "EnemyGrid"); reach it with EnemyGrid::Instance().
class EnemyGrid : public framework::SingletonCreate<EnemyGrid> {
public:
    // Mutable: queries bring the positions up to date (see SyncIfNewFrame) without changing the set.
    mutable SpatialGrid grid{Enemy::kSeparationRadius * 0.5f, 1024, SpatialGrid::Slots::Ascending};

    // The enemy in a slot, or null.
    Enemy* EnemyAt(SpatialGrid::Slot slot) const;
    // The living enemies whose 2D distance to `center` is at most `radius`, in list order, into
    // `out` (cleared first).
    void QueryRadius(engine::Vec2 center, float radius, std::vector<Enemy*>& out) const;
    // The nearest enemy by 3D distance that `accept` takes (ties: the earlier listed), or null.
    Enemy* FindNearest(engine::Vec3 center, const std::function<bool(const Enemy&)>& accept) const;
    // Takes every enemy's position from its transform, once per frame.
    void SyncIfNewFrame() const;
    // The separation push on the enemy in `self` standing at `pos`: the sum, in list order, of the
    // pushes away from every other living enemy within Enemy::kSeparationRadius.
    engine::Vec3 SeparationOffset(SpatialGrid::Slot self, engine::Vec3 pos) const;

private:
    friend class Enemy;
    SpatialGrid::Slot Add(Enemy& enemy);
    void Remove(SpatialGrid::Slot slot);
    std::vector<engine::Handle<Enemy>> bySlot_;
    std::uint64_t nextKey_ = 1;
    mutable std::uint64_t syncedFrame_ = ~std::uint64_t{0};
    mutable std::vector<SpatialGrid::Slot> scratch_;
    mutable std::vector<engine::Vec3> pushScratch_;  // by slot: one enemy's pushes while it sums them
};

}  // namespace game
