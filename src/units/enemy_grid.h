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
    // Read it freely; an enemy's moves go through Move, which also keeps the separation index.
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
    void Move(SpatialGrid::Slot slot, engine::Vec2 position);

    // The separation index: the grid's items copied once per frame into flat arrays sorted by
    // cell (rows of cells lie one after another, so a query reads a few runs of memory instead of
    // chasing lists). Cells are those of the copy's positions; moves since then update the
    // positions in place, and queries widen by the farthest anyone has moved (slack), so the
    // answers stay those of the live grid. Enemies added since the copy are looked at one by one.
    struct SeparationIndex {
        bool valid = false;
        float minX = 0, minY = 0;
        int columns = 0, rows = 0;
        float slack = 0;
        std::vector<int> cellStart;         // columns * rows + 1 offsets into the arrays below
        std::vector<SpatialGrid::Slot> at;  // by position in cell order: slot, kNoSlot once removed
        std::vector<float> x, y;            // by position in cell order: live position
        std::vector<int> where;             // by slot: position in cell order, -1 when not in it
        std::vector<engine::Vec2> copied;   // by slot: position when copied
        std::vector<SpatialGrid::Slot> added;
        std::vector<std::uint64_t> marks;  // a query's kept slots, one bit each; all zero between queries
        std::vector<int> near;             // a query's candidates that passed the 2D cut
    };
    // False when the positions are too spread out (or not finite) for a flat table of cells.
    bool BuildSeparationIndex() const;
    engine::Vec3 SeparationFromGrid(SpatialGrid::Slot self, engine::Vec3 pos) const;

    std::vector<engine::Handle<Enemy>> bySlot_;
    std::uint64_t nextKey_ = 1;
    mutable std::uint64_t syncedFrame_ = ~std::uint64_t{0};
    mutable std::vector<SpatialGrid::Slot> scratch_;
    mutable std::vector<engine::Vec3> pushScratch_;  // by slot: one enemy's pushes while it sums them
    mutable SeparationIndex index_;
};

}  // namespace game
