#pragma once
// SpatialGrid: a uniform hash grid over the x-y plane, for the radius rules of crowds of units
// (enemy separation, hero separation, ally and target search).
//
// Items live in slots: Insert hands out a slot (a small int, reused after Remove) holding a
// position and an ordering key chosen by the caller. Move updates an item whenever its unit moves,
// so the grid always holds the live positions: a query made at any moment in the frame sees what
// a plain loop over the units would see at that moment. Clear + Insert rebuilds it whole instead.
//
// Exactness. Every query visits the cells that overlap the square [center - r, center + r]
// (padded by a small margin against rounding), so it finds every item whose 2D distance to the
// centre is at most r, and any rule that measures at least the 2D distance (the 3D distance of
// units at z = 0, a strict "< r", "0.01 < d < r") is answered exactly by filtering the candidates
// with that rule. Results come sorted by the caller's key, ascending: with keys that follow the
// caller's list order, sums and first-found ties come out exactly as the plain loop makes them.
//
// Cost: after the first frames nothing allocates (the caller keeps its result vector). A query
// costs the cells of its square plus the items in them. Game thread only; not copyable.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace game {

class SpatialGrid {
public:
    using Slot = int;
    using Key = std::uint64_t;
    static constexpr Slot kNoSlot = -1;

    // How slots are handed out. Reuse: a removed item's slot is given to the next Insert (memory
    // stays bounded by the most items ever held at once). Ascending: slots are never reused until
    // Clear, and keys must be inserted in ascending order; slot order is then key order, which
    // makes sorting results cheaper (for crowds that join in order, such as a list of units).
    enum class Slots { Reuse, Ascending };

    // cellSize: world units; about the most common query radius. Values below 0.01 are raised.
    explicit SpatialGrid(float cellSize = 2.5f, int bucketCountPowerOfTwo = 1024, Slots slots = Slots::Reuse);
    SpatialGrid(const SpatialGrid&) = delete;
    SpatialGrid& operator=(const SpatialGrid&) = delete;

    float cellSize() const { return cellSize_; }
    // Number of items in the grid.
    int size() const { return count_; }
    // Makes room for this many items without allocating later.
    void Reserve(int items);

    // Adds an item; returns its slot. The key orders query results (ties: the lower slot first).
    // In Ascending mode a key below an earlier one is still taken, but results are then sorted by
    // slot order only where keys agree with it (a warning is logged once).
    Slot Insert(Key key, engine::Vec2 position);
    // Moves an item; cheap when it stays in its cell. Unknown slots are ignored.
    void Move(Slot slot, engine::Vec2 position);
    // Removes an item; its slot may be handed out again. Unknown slots are ignored.
    void Remove(Slot slot);
    // Removes every item (capacity is kept).
    void Clear();

    bool Contains(Slot slot) const;
    engine::Vec2 PositionOf(Slot slot) const;  // (0, 0) for an unknown slot
    Key KeyOf(Slot slot) const;                // 0 for an unknown slot

    // Every item in the cells around the square of half side `radius` about `center`: a superset
    // of the items within `radius` (see Exactness). Slots sorted by key into `out` (cleared first).
    // A negative or non-finite radius finds nothing.
    void QueryCandidates(engine::Vec2 center, float radius, std::vector<Slot>& out) const;
    // Exactly the items with Vec2::Distance(center, position) <= radius, sorted by key.
    void QueryRadius(engine::Vec2 center, float radius, std::vector<Slot>& out) const;

    // Calls visit(slot, position) for every item of the cells QueryCandidates looks at, in no
    // particular order: for callers that filter first and sort only what they keep (SortByKey).
    template <class F>
    void ForEachCandidate(engine::Vec2 center, float radius, F&& visit) const;
    // Sorts slots by key, ascending (ties: the lower slot first). Allocates nothing.
    void SortByKey(std::vector<Slot>& slots) const;

    // The nearest item by a caller's distance rule: distance(slot) returns the item's distance to
    // `center`, or a negative value to skip the item. The rule must never measure less than the 2D
    // distance to the item's grid position. Ties go to the lower key. Searches outwards ring by
    // ring and stops as soon as no farther ring can hold anything nearer; when the items lie so far
    // apart that the rings would cost more than the items, it looks at every item instead.
    template <class DistanceFn>
    std::optional<Slot> FindNearest(engine::Vec2 center, DistanceFn&& distance) const;

    struct Nearby {
        Slot slot;
        float distance;
        Key key;
    };
    // The `count` nearest items within maxDistance by the same kind of rule as FindNearest, nearest
    // first (ties: the lower key), into `out` (cleared first): what a stable sort of every item by
    // distance, in key order, would put first. Searches as the other FindNearest, stopping as soon
    // as no farther ring can hold anything nearer than the last one kept or within maxDistance.
    template <class DistanceFn>
    void FindNearest(engine::Vec2 center, std::size_t count, float maxDistance, DistanceFn&& distance,
                     std::vector<Nearby>& out) const;

private:
    struct Item {
        engine::Vec2 position;
        Key key = 0;
        int cx = 0, cy = 0;
        int bucket = -1;  // -1: free slot
        Slot prev = kNoSlot, next = kNoSlot;
    };
    int CellOf(float v) const;
    int BucketOf(int cx, int cy) const;
    void Link(Slot slot);
    void Unlink(Slot slot);
    // The cell range of a query square, clamped to the occupied bounds; false when it is empty or
    // the query is not usable.
    bool CellRange(engine::Vec2 center, float radius, int& x0, int& x1, int& y0, int& y1) const;
    // Calls visit(slot) for every item in cell (cx, cy).
    template <class F>
    void ForEachInCell(int cx, int cy, F&& visit) const;
    // Calls visit(slot) for every item of the occupied cells in the ring of cells at Chebyshev
    // distance `ring` from cell (ccx, ccy).
    template <class F>
    void ForEachInRing(int ccx, int ccy, int ring, F&& visit) const;
    // The outward ring search of the nearest queries: consider(slot) for the items ring by ring,
    // stopping when done(ring) is true before a ring.
    template <class Consider, class Done>
    void SearchOutwards(engine::Vec2 center, Consider&& consider, Done&& done) const;

    float cellSize_;
    float inverseCell_;
    int bucketMask_;
    std::vector<Slot> heads_;  // per bucket: first slot or kNoSlot
    std::vector<Item> items_;
    std::vector<Slot> free_;
    int count_ = 0;
    Slots slots_ = Slots::Reuse;
    bool keysInSlotOrder_ = true;  // Ascending mode and every key so far above the one before
    Key lastKey_ = 0;
    mutable std::vector<std::uint64_t> bits_;  // SortByKey's scratch, all zero between calls
    // Cells ever occupied since the last Clear (conservative bounds for FindNearest).
    int minCx_ = 0, maxCx_ = -1, minCy_ = 0, maxCy_ = -1;
};

// ---- implementation of the templates ----

template <class F>
void SpatialGrid::ForEachInCell(int cx, int cy, F&& visit) const {
    for (Slot s = heads_[static_cast<std::size_t>(BucketOf(cx, cy))]; s != kNoSlot;) {
        const Item& it = items_[static_cast<std::size_t>(s)];
        const Slot next = it.next;
        if (it.cx == cx && it.cy == cy) visit(s);
        s = next;
    }
}

template <class F>
void SpatialGrid::ForEachCandidate(engine::Vec2 center, float radius, F&& visit) const {
    int x0, x1, y0, y1;
    if (!CellRange(center, radius, x0, x1, y0, y1)) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            ForEachInCell(x, y, [&](Slot s) { visit(s, items_[static_cast<std::size_t>(s)].position); });
}

template <class F>
void SpatialGrid::ForEachInRing(int ccx, int ccy, int k, F&& visit) const {
    if (k == 0) {
        if (ccx >= minCx_ && ccx <= maxCx_ && ccy >= minCy_ && ccy <= maxCy_) ForEachInCell(ccx, ccy, visit);
        return;
    }
    const int x0 = std::max(ccx - k, minCx_), x1 = std::min(ccx + k, maxCx_);
    const int y0 = std::max(ccy - k + 1, minCy_), y1 = std::min(ccy + k - 1, maxCy_);
    for (int x = x0; x <= x1; ++x) {
        if (ccy - k >= minCy_ && ccy - k <= maxCy_) ForEachInCell(x, ccy - k, visit);
        if (ccy + k >= minCy_ && ccy + k <= maxCy_) ForEachInCell(x, ccy + k, visit);
    }
    for (int y = y0; y <= y1; ++y) {
        if (ccx - k >= minCx_ && ccx - k <= maxCx_) ForEachInCell(ccx - k, y, visit);
        if (ccx + k >= minCx_ && ccx + k <= maxCx_) ForEachInCell(ccx + k, y, visit);
    }
}

template <class Consider, class Done>
void SpatialGrid::SearchOutwards(engine::Vec2 center, Consider&& consider, Done&& done) const {
    const int ccx = CellOf(center.x), ccy = CellOf(center.y);
    // Rings of cells at Chebyshev distance k from the centre cell, from the first that reaches the
    // occupied bounds until the last, or until done(k) says no farther ring can matter.
    const int first = std::max({minCx_ - ccx, ccx - maxCx_, minCy_ - ccy, ccy - maxCy_, 0});
    const int last = std::max({ccx - minCx_, maxCx_ - ccx, ccy - minCy_, maxCy_ - ccy, 0});
    // Items spread far apart (one thrown far off) leave many empty cells between them; once the
    // rings would cost more cells than there are items, every item is looked at instead.
    const long long budget = 4LL * count_ + 64;
    long long cells = 0;
    for (int k = first; k <= last; ++k) {
        if (done(k)) return;
        cells += k == 0 ? 1 : 8LL * k;
        if (cells > budget) {
            for (std::size_t s = 0; s < items_.size(); ++s)
                if (items_[s].bucket >= 0) consider(static_cast<Slot>(s));
            return;
        }
        ForEachInRing(ccx, ccy, k, consider);
    }
}

template <class DistanceFn>
std::optional<SpatialGrid::Slot> SpatialGrid::FindNearest(engine::Vec2 center, DistanceFn&& distance) const {
    if (count_ == 0 || !std::isfinite(center.x) || !std::isfinite(center.y)) return std::nullopt;
    std::optional<Slot> best;
    float bestDistance = 0;
    Key bestKey = 0;
    // Considering an item twice changes nothing: it is not strictly better than itself.
    auto consider = [&](Slot s) {
        const float d = distance(s);
        if (!(d >= 0)) return;
        const Key k = items_[static_cast<std::size_t>(s)].key;
        if (!best || d < bestDistance || (d == bestDistance && k < bestKey)) {
            best = s;
            bestDistance = d;
            bestKey = k;
        }
    };
    SearchOutwards(center, consider, [&](int k) {
        return best && static_cast<float>(k - 1) * cellSize_ > bestDistance + 1e-3f;
    });
    return best;
}

template <class DistanceFn>
void SpatialGrid::FindNearest(engine::Vec2 center, std::size_t count, float maxDistance,
                              DistanceFn&& distance, std::vector<Nearby>& out) const {
    out.clear();
    if (count == 0 || count_ == 0 || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !(maxDistance >= 0))
        return;
    auto before = [](const Nearby& a, const Nearby& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.key < b.key;
    };
    auto consider = [&](Slot s) {
        const float d = distance(s);
        if (!(d >= 0) || !(d <= maxDistance)) return;
        const Nearby near{s, d, items_[static_cast<std::size_t>(s)].key};
        if (out.size() == count && !before(near, out.back())) return;
        const auto at = std::lower_bound(out.begin(), out.end(), near, before);
        if (at != out.end() && at->slot == s) return;  // seen already (the fallback looks at everything)
        out.insert(at, near);
        if (out.size() > count) out.pop_back();
    };
    SearchOutwards(center, consider, [&](int k) {
        const float ringNearest = static_cast<float>(k - 1) * cellSize_ - 1e-3f;
        return ringNearest > maxDistance || (out.size() == count && ringNearest > out.back().distance);
    });
}

}  // namespace game
