/*
 * Keeps points in square cells hashed into a fixed table of buckets, each bucket heading a doubly
 * linked list threaded through the item array by slot index. Insert and Move work out an item's
 * cell and link it in, while Remove unlinks it and marks the slot dead. Queries turn a square into
 * a range of cells, clamped to bounds that Link widens, collect the matching slots, then order
 * them in SortByKey. That sort has a fast path which holds only while keys have arrived strictly
 * ascending in Ascending mode.
 */
#include "units/spatial_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace game {

namespace {
// Padding of every query square, so that rounding in `center - radius` never drops an item that
// the exact rule would take.
constexpr float kQueryMargin = 1e-3f;
// Cell coordinates are clamped to this range, so positions far outside the battlefield (or
// garbage) still land in a cell instead of overflowing.
constexpr float kMaxCell = 1 << 20;

// Rounds up to a power of two from 16 to 2^24, so 5 gives 16 and 1000 gives 1024. BucketOf masks
// with this size minus one, which reaches every bucket only for a power of two.
int NextPowerOfTwo(int v) {
    int p = 16;
    while (p < v && p < (1 << 24)) p <<= 1;
    return p;
}
}  // namespace

SpatialGrid::SpatialGrid(float cellSize, int bucketCountPowerOfTwo, Slots slots)
    : cellSize_(std::isfinite(cellSize) && cellSize > 0.01f ? cellSize : 0.01f),
      inverseCell_(1.0f / cellSize_),
      bucketMask_(NextPowerOfTwo(bucketCountPowerOfTwo) - 1),
      heads_(static_cast<std::size_t>(bucketMask_ + 1), kNoSlot),
      slots_(slots),
      keysInSlotOrder_(slots == Slots::Ascending) {}

void SpatialGrid::Reserve(int items) {
    if (items > 0) {
        items_.reserve(static_cast<std::size_t>(items));
        free_.reserve(static_cast<std::size_t>(items));
    }
}

// Floor, not truncation, keeps cells equally wide across zero: with cells of 2.5, -0.1 falls in
// cell -1 and 0.1 in cell 0.
int SpatialGrid::CellOf(float v) const {
    float c = std::floor(v * inverseCell_);
    if (!(c > -kMaxCell)) c = -kMaxCell;  // also catches NaN
    if (c > kMaxCell) c = kMaxCell;
    return static_cast<int>(c);
}

// Unsigned arithmetic lets the products wrap without undefined behaviour, negative cells included.
// Different cells may share a bucket, so ForEachInCell compares cx and cy again.
int SpatialGrid::BucketOf(int cx, int cy) const {
    const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
    return static_cast<int>((h ^ (h >> 13)) & static_cast<std::uint32_t>(bucketMask_));
}

// Pushes the slot at the front of its bucket's list; cx and cy must be set beforehand.
void SpatialGrid::Link(Slot slot) {
    Item& it = items_[static_cast<std::size_t>(slot)];
    it.bucket = BucketOf(it.cx, it.cy);
    Slot& head = heads_[static_cast<std::size_t>(it.bucket)];
    it.prev = kNoSlot;
    it.next = head;
    if (head != kNoSlot) items_[static_cast<std::size_t>(head)].prev = slot;
    head = slot;
    // A maximum below the minimum means nothing was linked since the last Clear, so this cell
    // starts the bounds.
    if (maxCx_ < minCx_) {
        minCx_ = maxCx_ = it.cx;
        minCy_ = maxCy_ = it.cy;
    } else {
        minCx_ = std::min(minCx_, it.cx);
        maxCx_ = std::max(maxCx_, it.cx);
        minCy_ = std::min(minCy_, it.cy);
        maxCy_ = std::max(maxCy_, it.cy);
    }
}

// Relies on the bucket stored by Link and leaves it set, so the caller must relink the slot or
// mark it dead. The occupied bounds don't shrink, which costs queries some empty cells but loses
// no item.
void SpatialGrid::Unlink(Slot slot) {
    Item& it = items_[static_cast<std::size_t>(slot)];
    if (it.prev != kNoSlot)
        items_[static_cast<std::size_t>(it.prev)].next = it.next;
    else
        heads_[static_cast<std::size_t>(it.bucket)] = it.next;
    if (it.next != kNoSlot) items_[static_cast<std::size_t>(it.next)].prev = it.prev;
    it.prev = it.next = kNoSlot;
}

SpatialGrid::Slot SpatialGrid::Insert(Key key, engine::Vec2 position) {
    if (slots_ == Slots::Ascending) {
        // An equal key also ends the fast path: 5, 7, 7 trips on the third. It stays off until
        // Clear.
        if (keysInSlotOrder_ && !items_.empty() && key <= lastKey_) {
            keysInSlotOrder_ = false;
            engine::Log::Warning("SpatialGrid: a key arrived out of order; results are sorted the slow way");
        }
        lastKey_ = key;
    }
    Slot slot;
    if (slots_ == Slots::Reuse && !free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<Slot>(items_.size());
        items_.emplace_back();
    }
    // Taken only after emplace_back, which may move the whole array.
    Item& it = items_[static_cast<std::size_t>(slot)];
    it.position = position;
    it.key = key;
    it.cx = CellOf(position.x);
    it.cy = CellOf(position.y);
    Link(slot);
    ++count_;
    return slot;
}

bool SpatialGrid::Contains(Slot slot) const {
    return slot >= 0 && static_cast<std::size_t>(slot) < items_.size() &&
           items_[static_cast<std::size_t>(slot)].bucket >= 0;
}

void SpatialGrid::Move(Slot slot, engine::Vec2 position) {
    if (!Contains(slot)) return;
    Item& it = items_[static_cast<std::size_t>(slot)];
    // Stored even when the cell stays the same, since QueryRadius measures from this position.
    it.position = position;
    const int cx = CellOf(position.x), cy = CellOf(position.y);
    if (cx == it.cx && cy == it.cy) return;
    Unlink(slot);
    it.cx = cx;
    it.cy = cy;
    Link(slot);
}

void SpatialGrid::Remove(Slot slot) {
    if (!Contains(slot)) return;
    Unlink(slot);
    // Makes Contains false, so a second Remove can't free the slot or lower the count twice.
    items_[static_cast<std::size_t>(slot)].bucket = -1;
    if (slots_ == Slots::Reuse) free_.push_back(slot);
    --count_;
}

void SpatialGrid::Clear() {
    std::fill(heads_.begin(), heads_.end(), kNoSlot);
    free_.clear();
    if (slots_ == Slots::Ascending) {
        items_.clear();  // capacity is kept
        keysInSlotOrder_ = true;
        lastKey_ = 0;
    } else {
        // Walks backwards so that the lowest slot ends up last in free_ and is handed out first.
        for (std::size_t i = items_.size(); i-- > 0;) {
            items_[i].bucket = -1;
            free_.push_back(static_cast<Slot>(i));
        }
    }
    count_ = 0;
    minCx_ = 0;
    maxCx_ = -1;
    minCy_ = 0;
    maxCy_ = -1;
}

engine::Vec2 SpatialGrid::PositionOf(Slot slot) const {
    return Contains(slot) ? items_[static_cast<std::size_t>(slot)].position : engine::Vec2{};
}

SpatialGrid::Key SpatialGrid::KeyOf(Slot slot) const {
    return Contains(slot) ? items_[static_cast<std::size_t>(slot)].key : 0;
}

void SpatialGrid::SortByKey(std::vector<Slot>& out) const {
    if (keysInSlotOrder_) {
        // Slot order is key order. Few slots: insertion sort; many: a bitmap pass, linear in the
        // count and the span of slots, with no comparisons at all.
        if (out.size() <= 16) {
            for (std::size_t i = 1; i < out.size(); ++i) {
                const Slot s = out[i];
                std::size_t j = i;
                for (; j > 0 && s < out[j - 1]; --j) out[j] = out[j - 1];
                out[j] = s;
            }
            return;
        }
        // Slot 70 becomes bit 6 of word 1; 130 items need 3 words. A slot listed twice would come
        // out once here.
        const std::size_t words = (items_.size() + 63) / 64;
        if (bits_.size() < words) bits_.resize(words, 0);
        std::size_t lo = words, hi = 0;
        for (Slot s : out) {
            const std::size_t w = static_cast<std::size_t>(s) >> 6;
            bits_[w] |= std::uint64_t{1} << (static_cast<unsigned>(s) & 63u);
            lo = std::min(lo, w);
            hi = std::max(hi, w);
        }
        out.clear();
        for (std::size_t w = lo; w <= hi; ++w) {
            std::uint64_t word = bits_[w];
            // Restores the all-zero state the next call depends on.
            bits_[w] = 0;
            while (word) {
                out.push_back(static_cast<Slot>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
                // Clears the lowest set bit, so slots come out ascending.
                word &= word - 1;
            }
        }
        return;
    }
    // Breaking ties by slot leaves no two different slots equal, so the unstable std::sort still
    // gives one fixed order.
    auto before = [this](Slot a, Slot b) {
        const Key ka = items_[static_cast<std::size_t>(a)].key, kb = items_[static_cast<std::size_t>(b)].key;
        return ka != kb ? ka < kb : a < b;
    };
    if (out.size() > 24) {
        std::sort(out.begin(), out.end(), before);
        return;
    }
    // Small lists (a unit's neighbours): insertion sort, which beats std::sort here.
    for (std::size_t i = 1; i < out.size(); ++i) {
        const Slot s = out[i];
        std::size_t j = i;
        for (; j > 0 && before(s, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = s;
    }
}

bool SpatialGrid::CellRange(engine::Vec2 center, float radius, int& x0, int& x1, int& y0, int& y1) const {
    // The negated comparison rejects a NaN radius as well as a negative one; zero is accepted.
    if (count_ == 0 || !(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) ||
        !std::isfinite(center.y))
        return false;
    const float r = radius + kQueryMargin;
    // With cells of 2.5, x = 4 and radius 2 span 1.999 to 6.001, cells 0 to 2. Clamping to the
    // occupied bounds keeps a huge radius from walking endless empty cells.
    x0 = std::max(CellOf(center.x - r), minCx_);
    x1 = std::min(CellOf(center.x + r), maxCx_);
    y0 = std::max(CellOf(center.y - r), minCy_);
    y1 = std::min(CellOf(center.y + r), maxCy_);
    return x0 <= x1 && y0 <= y1;
}

void SpatialGrid::QueryCandidates(engine::Vec2 center, float radius, std::vector<Slot>& out) const {
    out.clear();
    ForEachCandidate(center, radius, [&](Slot s, engine::Vec2) { out.push_back(s); });
    SortByKey(out);
}

// Filters before sorting, so only the items kept are ordered.
void SpatialGrid::QueryRadius(engine::Vec2 center, float radius, std::vector<Slot>& out) const {
    out.clear();
    ForEachCandidate(center, radius, [&](Slot s, engine::Vec2 p) {
        if (engine::Vec2::Distance(center, p) <= radius) out.push_back(s);
    });
    SortByKey(out);
}

}  // namespace game
