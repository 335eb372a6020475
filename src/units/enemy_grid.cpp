#include "units/enemy_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <optional>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace game {

namespace {

constexpr float kRadius = Enemy::kSeparationRadius;
constexpr float kStrength = Enemy::kSeparationStrength;
constexpr float kRadiusSquared = kRadius * kRadius;
constexpr float kCell = kRadius * 0.5f;
// Widens every query of the separation index against rounding in its cell arithmetic.
constexpr float kMargin = 1e-3f;
// Enemies that join mid-frame are looked at one by one; past this many the index is copied anew.
constexpr std::size_t kMaxAdded = 64;

}  // namespace

SpatialGrid::Slot EnemyGrid::Add(Enemy& enemy) {
    const SpatialGrid::Slot slot = grid.Insert(nextKey_++, enemy.transform().position().xy());
    if (static_cast<std::size_t>(slot) >= bySlot_.size()) bySlot_.resize(static_cast<std::size_t>(slot) + 1);
    bySlot_[static_cast<std::size_t>(slot)] = &enemy;
    if (index_.valid) {
        index_.added.push_back(slot);
        if (index_.added.size() > kMaxAdded) index_.valid = false;
    }
    return slot;
}

void EnemyGrid::Move(SpatialGrid::Slot slot, engine::Vec2 position) {
    grid.Move(slot, position);
    SeparationIndex& ix = index_;
    if (!ix.valid || slot < 0 || static_cast<std::size_t>(slot) >= ix.where.size()) return;
    const int i = ix.where[static_cast<std::size_t>(slot)];
    if (i < 0) return;
    ix.x[static_cast<std::size_t>(i)] = position.x;
    ix.y[static_cast<std::size_t>(i)] = position.y;
    const float moved = engine::Vec2::Distance(position, ix.copied[static_cast<std::size_t>(slot)]);
    if (moved > ix.slack) ix.slack = moved;
    if (!std::isfinite(ix.slack)) ix.valid = false;
}

void EnemyGrid::Remove(SpatialGrid::Slot slot) {
    if (!grid.Contains(slot)) return;
    grid.Remove(slot);
    if (index_.valid) {
        SeparationIndex& ix = index_;
        if (static_cast<std::size_t>(slot) < ix.where.size()) {
            int& i = ix.where[static_cast<std::size_t>(slot)];
            if (i >= 0) ix.at[static_cast<std::size_t>(i)] = SpatialGrid::kNoSlot;
            i = -1;
        }
        std::erase(ix.added, slot);
    }
    bySlot_[static_cast<std::size_t>(slot)].Reset();
    // Slots are handed out in joining order and never reused; once the field is empty they start over.
    if (grid.size() == 0) {
        grid.Clear();
        bySlot_.clear();
        index_.valid = false;
    }
}

void EnemyGrid::SyncIfNewFrame() const {
    const std::uint64_t frame = scene().time().frameCount();
    if (frame == syncedFrame_) return;
    syncedFrame_ = frame;
    index_.valid = false;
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

bool EnemyGrid::BuildSeparationIndex() const {
    SeparationIndex& ix = index_;
    ix.valid = false;
    ix.added.clear();
    ix.slack = 0;
    const std::size_t slots = bySlot_.size();
    ix.where.assign(slots, -1);
    ix.copied.resize(slots);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::size_t count = 0;
    for (std::size_t s = 0; s < slots; ++s) {
        if (!grid.Contains(static_cast<SpatialGrid::Slot>(s))) continue;
        const engine::Vec2 p = grid.PositionOf(static_cast<SpatialGrid::Slot>(s));
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        ix.copied[s] = p;
        if (count++ == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // A table of cells costs its size; one enemy thrown far off must not make it huge.
    const float columns = std::floor((maxX - minX) / kCell) + 1, rows = std::floor((maxY - minY) / kCell) + 1;
    if (!(columns * rows <= 4.0f * static_cast<float>(count) + 4096)) return false;
    ix.minX = minX;
    ix.minY = minY;
    ix.columns = static_cast<int>(columns);
    ix.rows = static_cast<int>(rows);
    const std::size_t cells = static_cast<std::size_t>(ix.columns) * static_cast<std::size_t>(ix.rows);
    auto cellOf = [&](engine::Vec2 p) {
        const int cx = std::clamp(static_cast<int>(std::floor((p.x - minX) / kCell)), 0, ix.columns - 1);
        const int cy = std::clamp(static_cast<int>(std::floor((p.y - minY) / kCell)), 0, ix.rows - 1);
        return static_cast<std::size_t>(cy) * static_cast<std::size_t>(ix.columns) +
               static_cast<std::size_t>(cx);
    };
    // Counting sort by cell; slots go in ascending order, so each cell lists them in list order.
    ix.cellStart.assign(cells + 1, 0);
    for (std::size_t s = 0; s < slots; ++s)
        if (grid.Contains(static_cast<SpatialGrid::Slot>(s))) ++ix.cellStart[cellOf(ix.copied[s]) + 1];
    for (std::size_t c = 0; c < cells; ++c) ix.cellStart[c + 1] += ix.cellStart[c];
    ix.at.resize(count);
    ix.x.resize(count);
    ix.y.resize(count);
    for (std::size_t s = 0; s < slots; ++s) {
        if (!grid.Contains(static_cast<SpatialGrid::Slot>(s))) continue;
        const engine::Vec2 p = ix.copied[s];
        const std::size_t c = cellOf(p);
        // cellStart[c] is used as the fill cursor and restored below.
        const auto i = static_cast<std::size_t>(ix.cellStart[c]++);
        ix.at[i] = static_cast<SpatialGrid::Slot>(s);
        ix.x[i] = p.x;
        ix.y[i] = p.y;
        ix.where[s] = static_cast<int>(i);
    }
    for (std::size_t c = cells; c > 0; --c) ix.cellStart[c] = ix.cellStart[c - 1];
    ix.cellStart[0] = 0;
    ix.valid = true;
    return true;
}

engine::Vec3 EnemyGrid::SeparationOffset(SpatialGrid::Slot self, engine::Vec3 pos) const {
    SyncIfNewFrame();
    if (!index_.valid && !BuildSeparationIndex()) return SeparationFromGrid(self, pos);
    SeparationIndex& ix = index_;
    // Each push is worked out as the rule is applied to the candidates and marked by its slot; the
    // marks are then read in slot order, which is list order (slots are handed out in joining
    // order), so the sum is the plain loop's to the last bit.
    std::vector<engine::Vec3>& push = pushScratch_;
    if (push.size() < bySlot_.size()) push.resize(bySlot_.size());
    const std::size_t words = (bySlot_.size() + 63) / 64;
    if (ix.marks.size() < words) ix.marks.resize(words, 0);
    std::size_t lo = words, hi = 0;
    // At z 0 (as units stand) the squared length is the 2D one to the bit: adding a zero is exact.
    const bool flat = pos.z == 0;
    auto mark = [&](SpatialGrid::Slot s) {
        const std::size_t w = static_cast<std::size_t>(s) >> 6;
        ix.marks[w] |= std::uint64_t{1} << (static_cast<unsigned>(s) & 63u);
        lo = std::min(lo, w);
        hi = std::max(hi, w);
    };
    auto keep = [&](SpatialGrid::Slot s, float ax, float ay, float squared) {
        if (s == self || s == SpatialGrid::kNoSlot) return;
        const engine::Vec3 away{ax, ay, pos.z};
        if (!flat) {
            squared = away.SqrLength();
            if (!(squared < kRadiusSquared)) return;
        }
        const float d = std::sqrt(squared);
        if (!(d > 0.01f && d < kRadius)) return;
        // away.Normalized(), with the length already in hand (d > 0.01, so never the zero case).
        push[static_cast<std::size_t>(s)] =
            engine::Vec3{away.x / d, away.y / d, away.z / d} * ((1 - d / kRadius) * kStrength);
        mark(s);
    };
    // Every copied position within reach of a live one that is within the radius.
    const float reach = kRadius + ix.slack + kMargin;
    const float top = (pos.y + reach - ix.minY) / kCell, bottom = (pos.y - reach - ix.minY) / kCell;
    if (top >= 0 && bottom < static_cast<float>(ix.rows)) {
        const int y0 = std::max(static_cast<int>(std::floor(bottom)), 0);
        const int y1 = std::min(static_cast<int>(std::floor(top)), ix.rows - 1);
        for (int cy = y0; cy <= y1; ++cy) {
            // The row's nearest height to the query, a margin nearer, bounds its span of columns.
            const float rowLow = ix.minY + static_cast<float>(cy) * kCell;
            const float dy = std::max({rowLow - pos.y, pos.y - (rowLow + kCell), 0.0f});
            const float nearDy = std::max(dy - kMargin, 0.0f);
            const float half = std::sqrt(std::max(reach * reach - nearDy * nearDy, 0.0f));
            const float right = (pos.x + half - ix.minX) / kCell, left = (pos.x - half - ix.minX) / kCell;
            if (right < 0 || left >= static_cast<float>(ix.columns)) continue;
            const int x0 = std::max(static_cast<int>(std::floor(left)), 0);
            const int x1 = std::min(static_cast<int>(std::floor(right)), ix.columns - 1);
            const std::size_t row = static_cast<std::size_t>(cy) * static_cast<std::size_t>(ix.columns);
            const auto begin = static_cast<std::size_t>(ix.cellStart[row + static_cast<std::size_t>(x0)]);
            const auto end = static_cast<std::size_t>(ix.cellStart[row + static_cast<std::size_t>(x1) + 1]);
            // First the cheap 2D cut over the whole run, without branches (in a crowd about half
            // pass, which no branch predictor guesses), then the rule on those that passed.
            if (ix.near.size() < end - begin) ix.near.resize(end - begin);
            std::size_t n = 0;
            std::size_t i = begin;
#if defined(__SSE2__)
            {
                const __m128 px = _mm_set1_ps(pos.x), py = _mm_set1_ps(pos.y);
                const __m128 squaredRadius = _mm_set1_ps(kRadiusSquared);
                for (; i + 4 <= end; i += 4) {
                    const __m128 ax = _mm_sub_ps(px, _mm_loadu_ps(&ix.x[i]));
                    const __m128 ay = _mm_sub_ps(py, _mm_loadu_ps(&ix.y[i]));
                    const __m128 squared = _mm_add_ps(_mm_mul_ps(ax, ax), _mm_mul_ps(ay, ay));
                    for (unsigned m =
                             static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(squared, squaredRadius)));
                         m; m &= m - 1)
                        ix.near[n++] = static_cast<int>(i + static_cast<std::size_t>(std::countr_zero(m)));
                }
            }
#endif
            for (; i < end; ++i) {
                const float ax = pos.x - ix.x[i], ay = pos.y - ix.y[i];
                ix.near[n] = static_cast<int>(i);
                n += ax * ax + ay * ay < kRadiusSquared ? 1 : 0;
            }
            std::size_t k = 0;
#if defined(__SSE2__)
            // Four at a time: the same IEEE operations in the same order as one by one (square
            // root and division are exact in both), so the same bits.
            if (flat) {
                const __m128 px = _mm_set1_ps(pos.x), py = _mm_set1_ps(pos.y), pz = _mm_set1_ps(pos.z);
                const __m128 radius = _mm_set1_ps(kRadius), strength = _mm_set1_ps(kStrength);
                const __m128 nearest = _mm_set1_ps(0.01f), one = _mm_set1_ps(1.0f);
                alignas(16) float ox[4], oy[4], oz[4];
                for (; k + 4 <= n; k += 4) {
                    const int* at = &ix.near[k];
                    const __m128 xs = _mm_setr_ps(
                        ix.x[static_cast<std::size_t>(at[0])], ix.x[static_cast<std::size_t>(at[1])],
                        ix.x[static_cast<std::size_t>(at[2])], ix.x[static_cast<std::size_t>(at[3])]);
                    const __m128 ys = _mm_setr_ps(
                        ix.y[static_cast<std::size_t>(at[0])], ix.y[static_cast<std::size_t>(at[1])],
                        ix.y[static_cast<std::size_t>(at[2])], ix.y[static_cast<std::size_t>(at[3])]);
                    const __m128 ax = _mm_sub_ps(px, xs), ay = _mm_sub_ps(py, ys);
                    const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ax, ax), _mm_mul_ps(ay, ay)));
                    const int ok =
                        _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(d, nearest), _mm_cmplt_ps(d, radius)));
                    if (!ok) continue;
                    const __m128 f = _mm_mul_ps(_mm_sub_ps(one, _mm_div_ps(d, radius)), strength);
                    _mm_store_ps(ox, _mm_mul_ps(_mm_div_ps(ax, d), f));
                    _mm_store_ps(oy, _mm_mul_ps(_mm_div_ps(ay, d), f));
                    _mm_store_ps(oz, _mm_mul_ps(_mm_div_ps(pz, d), f));
                    for (int lane = 0; lane < 4; ++lane) {
                        if (!((ok >> lane) & 1)) continue;
                        const SpatialGrid::Slot s = ix.at[static_cast<std::size_t>(at[lane])];
                        if (s == self || s == SpatialGrid::kNoSlot) continue;
                        push[static_cast<std::size_t>(s)] = {ox[lane], oy[lane], oz[lane]};
                        mark(s);
                    }
                }
            }
#endif
            for (; k < n; ++k) {
                const auto i = static_cast<std::size_t>(ix.near[k]);
                const float ax = pos.x - ix.x[i], ay = pos.y - ix.y[i];
                keep(ix.at[i], ax, ay, ax * ax + ay * ay);
            }
        }
    }
    for (SpatialGrid::Slot s : ix.added) {
        const engine::Vec2 p = grid.PositionOf(s);
        const float ax = pos.x - p.x, ay = pos.y - p.y;
        if (ax * ax + ay * ay < kRadiusSquared) keep(s, ax, ay, ax * ax + ay * ay);
    }
    engine::Vec3 sum;
    for (std::size_t w = lo; w <= hi && w < words; ++w) {
        std::uint64_t word = ix.marks[w];
        ix.marks[w] = 0;
        while (word) {
            sum += push[w * 64 + static_cast<std::size_t>(std::countr_zero(word))];
            word &= word - 1;
        }
    }
    return sum;
}

engine::Vec3 EnemyGrid::SeparationFromGrid(SpatialGrid::Slot self, engine::Vec3 pos) const {
    // The grid holds exactly the living listed enemies at their live positions (units stand at
    // z 0). Each push is worked out once, as the rule is applied to the candidates; what it keeps
    // is then summed in list order, so the sum is the plain loop's to the last bit.
    std::vector<SpatialGrid::Slot>& kept = scratch_;
    std::vector<engine::Vec3>& push = pushScratch_;
    if (push.size() < bySlot_.size()) push.resize(bySlot_.size());
    kept.clear();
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
