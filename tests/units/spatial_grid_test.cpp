// The spatial grid must answer every radius rule exactly as the plain loop over all items does,
// on crowded random sets, after moves and removals, at cell borders and for the nearest item.
#include "units/spatial_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"

using engine::Vec2;
using game::SpatialGrid;

namespace {

// The test's own record of what it put into the grid. A removed item keeps its entry with alive
// set to false, so the vector never shrinks and size() + 1 stays a fresh key.
struct Item {
    Vec2 position;
    SpatialGrid::Key key;
    // Identifies the item only while it is alive: under Slots::Reuse a later insert may be given
    // the same slot.
    SpatialGrid::Slot slot;
    bool alive = true;
};

// The plain rule: every live item with Distance <= radius, by key.
std::vector<SpatialGrid::Slot> Plain(const std::vector<Item>& items, Vec2 c, float r) {
    std::vector<const Item*> hits;
    for (const Item& it : items)
        if (it.alive && Vec2::Distance(c, it.position) <= r) hits.push_back(&it);
    // The grid answers in ascending key order, so sorting the same way lets the tests compare
    // whole vectors, order included.
    std::sort(hits.begin(), hits.end(), [](const Item* a, const Item* b) { return a->key < b->key; });
    std::vector<SpatialGrid::Slot> out;
    for (const Item* it : hits) out.push_back(it->slot);
    return out;
}

// Every rule is checked with both ways of handing out slots.
class SpatialGridTest : public ::testing::TestWithParam<SpatialGrid::Slots> {
protected:
    // `count` items scattered over a square of side `side` centred on (x0, y0), keys 1..count.
    void Scatter(int count, float side, float x0 = 0, float y0 = 0) {
        // Repeated calls continue the numbering, so keys go up with each insert, the order that
        // Slots::Ascending expects. Items therefore lie in key order in the vector, and several
        // plain searches below rely on that.
        std::uniform_real_distribution<float> u(-side / 2, side / 2);
        for (int i = 0; i < count; ++i) {
            const Vec2 p{x0 + u(rng), y0 + u(rng)};
            const auto key = static_cast<SpatialGrid::Key>(items.size() + 1);
            items.push_back({p, key, grid.Insert(key, p)});
        }
    }
    // Centres range over -12 to 12, beyond the edge of the scattered crowds, so some queries reach
    // in from outside. One result vector serves all queries, so entries left over from an earlier
    // one would show up as a mismatch.
    void ExpectMatchesPlain(int queries, float maxRadius) {
        std::uniform_real_distribution<float> u(-12, 12), ur(0, maxRadius);
        std::vector<SpatialGrid::Slot> got;
        for (int q = 0; q < queries; ++q) {
            const Vec2 c{u(rng), u(rng)};
            const float r = ur(rng);
            grid.QueryRadius(c, r, got);
            ASSERT_EQ(got, Plain(items, c, r)) << "query at (" << c.x << ", " << c.y << ") r " << r;
        }
    }

    // A fixed seed gives the same sequence on each run with the same standard library, so a
    // failing query can be repeated.
    std::mt19937 rng{12345};
    // Cells are 2.5 wide, which is why the border tests use multiples of 2.5. GetParam can be
    // called in this initializer because GoogleTest sets the parameter before it constructs the
    // fixture.
    SpatialGrid grid{2.5f, 1024, GetParam()};
    std::vector<Item> items;
};

TEST_P(SpatialGridTest, RadiusQueriesMatchThePlainLoopOnCrowdsInKeyOrder) {
    Scatter(600, 20);
    EXPECT_EQ(grid.size(), 600);
    ExpectMatchesPlain(400, 6);
}

TEST_P(SpatialGridTest, MovesAndRemovalsKeepQueriesExact) {
    Scatter(300, 16);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    std::uniform_int_distribution<int> pick(0, 299);
    for (int round = 0; round < 20; ++round) {
        for (Item& it : items) {
            if (!it.alive) continue;
            // A move is at most 1.5 along each axis, less than a cell, so some items stay in their
            // cell and others cross into a neighbouring one.
            it.position += Vec2{step(rng), step(rng)};
            grid.Move(it.slot, it.position);
        }
        // The pick may fall on an item that is already gone, and then the round removes nothing.
        // The first round always removes one, so a dead item is sure to exist after the loop.
        Item& gone = items[static_cast<std::size_t>(pick(rng))];
        if (gone.alive) {
            grid.Remove(gone.slot);
            gone.alive = false;
        }
        ExpectMatchesPlain(30, 5);
    }
    // A new item after removals gets its key, whichever slot it lands in.
    const int before = grid.size();
    const auto it = std::find_if(items.begin(), items.end(), [](const Item& i) { return !i.alive; });
    ASSERT_NE(it, items.end());
    // The key is above the 300 in use, so this insert stays in ascending order for both kinds of
    // grid.
    const SpatialGrid::Slot reused = grid.Insert(9999, {0, 0});
    if (GetParam() == SpatialGrid::Slots::Reuse) {
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const Item& i) {
            return !i.alive && i.slot == reused;
        })) << "a freed slot is handed out again";
    } else {
        // Slots count up from 0, so 300 inserts used 0 to 299 and the next is 300, however many
        // were removed in between.
        EXPECT_EQ(reused, static_cast<SpatialGrid::Slot>(items.size())) << "a fresh slot after the last";
    }
    EXPECT_EQ(grid.size(), before + 1);
    EXPECT_EQ(grid.KeyOf(reused), 9999u);
}

TEST_P(SpatialGridTest, ItemsOnCellBordersAndExactlyAtTheRadiusAreFound) {
    // Points on cell corners and edges, queried from across the border at exactly their distance.
    const std::vector<Vec2> spots{{0, 0}, {2.5f, 0}, {-2.5f, 2.5f}, {5, -5}, {-0.0001f, 7.5f}, {7.5f, 7.5f}};
    for (const Vec2& p : spots) {
        const auto key = static_cast<SpatialGrid::Key>(items.size() + 1);
        items.push_back({p, key, grid.Insert(key, p)});
    }
    std::vector<SpatialGrid::Slot> got;
    for (const Vec2& p : spots) {
        // The offsets have lengths 2.5, 2.5, 2.5 and 5, at least one full cell, so the search has
        // to leave the centre's own cell to find the item.
        for (const Vec2 d : {Vec2{2.5f, 0}, Vec2{0, -2.5f}, Vec2{1.5f, 2}, Vec2{-3, -4}}) {
            const Vec2 c = p + d;
            // Measured with the same function and the same points as the plain rule, so rounding
            // cannot push the item off the circle.
            const float r = Vec2::Distance(c, p);  // the item lies exactly on the circle
            grid.QueryRadius(c, r, got);
            EXPECT_EQ(got, Plain(items, c, r));
            // The index comes from the address of p within spots, so the loop has to bind by
            // reference; a copy would break the subtraction. Items were added in the order of
            // spots, which makes the index valid for both. This check also fails if the grid and
            // the plain loop were to miss the item together.
            EXPECT_NE(
                std::find(got.begin(), got.end(), items[static_cast<std::size_t>(&p - spots.data())].slot),
                got.end());
        }
    }
}

TEST_P(SpatialGridTest, CandidatesAreASupersetForStricterRules) {
    Scatter(400, 14);
    std::vector<SpatialGrid::Slot> candidates;
    std::uniform_real_distribution<float> u(-8, 8);
    for (int q = 0; q < 200; ++q) {
        const Vec2 c{u(rng), u(rng)};
        // Candidates may include items beyond the radius, so callers apply their own rule to them.
        // What counts is that none within 2.5 is missing and that they come in key order.
        grid.QueryCandidates(c, 2.5f, candidates);
        ASSERT_TRUE(std::is_sorted(candidates.begin(), candidates.end(),
                                   [&](auto a, auto b) { return grid.KeyOf(a) < grid.KeyOf(b); }));
        // The separation rule 0.01 < d < 2.5, filtered from the candidates, equals the plain rule.
        std::vector<SpatialGrid::Slot> viaGrid, plain;
        for (SpatialGrid::Slot s : candidates) {
            const float d = Vec2::Distance(c, grid.PositionOf(s));
            if (d > 0.01f && d < 2.5f) viaGrid.push_back(s);
        }
        // No sort is needed: nothing was removed and the items already lie in key order.
        for (const Item& it : items) {
            const float d = Vec2::Distance(c, it.position);
            if (d > 0.01f && d < 2.5f) plain.push_back(it.slot);
        }
        ASSERT_EQ(viaGrid, plain);
    }
}

TEST_P(SpatialGridTest, NearestMatchesThePlainSearchWithTiesToTheLowerKey) {
    Scatter(250, 30);
    std::uniform_real_distribution<float> u(-25, 25);
    for (int q = 0; q < 300; ++q) {
        const Vec2 c{u(rng), u(rng)};
        // Every third item is refused, as a rule that skips some units would.
        auto rule = [&](SpatialGrid::Slot s) -> float {
            // A negative result refuses the item; zero or more is taken as its distance.
            if (grid.KeyOf(s) % 3 == 0) return -1;
            return Vec2::Distance(c, grid.PositionOf(s));
        };
        const Item* best = nullptr;
        float bestD = 0;
        for (const Item& it : items) {
            if (it.key % 3 == 0) continue;
            const float d = Vec2::Distance(c, it.position);
            // The strict comparison keeps the earlier item on a tie, which is the one with the
            // lower key.
            if (!best || d < bestD) {
                best = &it;
                bestD = d;
            }
        }
        const auto found = grid.FindNearest(c, rule);
        ASSERT_TRUE(found.has_value());
        ASSERT_EQ(*found, best->slot);
    }
    // Two items at the same distance: the lower key wins, whatever the slot order.
    SpatialGrid tie{2.5f, 1024, GetParam()};
    // The higher key goes in first, so slot order and key order disagree, and picking by slot
    // would return the wrong one.
    const SpatialGrid::Slot later = tie.Insert(20, {3, 0});
    const SpatialGrid::Slot earlier = tie.Insert(10, {-3, 0});
    const auto found = tie.FindNearest({0, 0}, [&](SpatialGrid::Slot s) {
        return Vec2::Distance({0, 0}, tie.PositionOf(s));
    });
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, earlier);
    EXPECT_NE(*found, later);
}

// The plain k-nearest rule: a stable sort by distance of the accepted items within maxDistance,
// in key order, cut after `count`.
std::vector<SpatialGrid::Slot> PlainNearest(const std::vector<Item>& items, Vec2 c, std::size_t count,
                                            float maxDistance, bool (*accept)(const Item&)) {
    std::vector<const Item*> byKey;
    for (const Item& it : items)
        if (it.alive && accept(it) && Vec2::Distance(c, it.position) <= maxDistance) byKey.push_back(&it);
    // Sorting by key first and then stably by distance leaves equal distances in key order, the
    // tie rule that the grid has to follow.
    std::sort(byKey.begin(), byKey.end(), [](const Item* a, const Item* b) { return a->key < b->key; });
    std::stable_sort(byKey.begin(), byKey.end(), [&](const Item* a, const Item* b) {
        return Vec2::Distance(c, a->position) < Vec2::Distance(c, b->position);
    });
    std::vector<SpatialGrid::Slot> out;
    for (std::size_t i = 0; i < byKey.size() && i < count; ++i) out.push_back(byKey[i]->slot);
    return out;
}

std::vector<SpatialGrid::Slot> SlotsOf(const std::vector<SpatialGrid::Nearby>& found) {
    std::vector<SpatialGrid::Slot> out;
    for (const auto& n : found) out.push_back(n.slot);
    return out;
}

TEST_P(SpatialGridTest, TheNearestFewMatchAStableSortOfTheCrowd) {
    // A dense patch, a sparse ring far off with empty cells between, items on cell borders and
    // one far outside anything the queries look at.
    Scatter(300, 8);
    for (int i = 0; i < 12; ++i) {
        // Steps of about 30 degrees, so twelve items close the ring at radius 30.
        const float a = static_cast<float>(i) * 0.5236f;
        const Vec2 p{30 * std::cos(a), 30 * std::sin(a)};
        const auto key = static_cast<SpatialGrid::Key>(items.size() + 1);
        items.push_back({p, key, grid.Insert(key, p)});
    }
    for (float x : {-5.0f, -2.5f, 0.0f, 2.5f, 5.0f}) {
        const Vec2 p{x, 7.5f};
        const auto key = static_cast<SpatialGrid::Key>(items.size() + 1);
        items.push_back({p, key, grid.Insert(key, p)});
    }
    const Vec2 outside{1e9f, -1e9f};
    // Goes in last, at index 317. The removal loop below takes multiples of 7 and so passes it by,
    // which the searches for the last item at the end depend on.
    items.push_back(
        {outside, static_cast<SpatialGrid::Key>(items.size() + 1), grid.Insert(items.size() + 1, outside)});
    for (std::size_t i = 0; i < items.size(); i += 7) {  // removed ones are never found
        grid.Remove(items[i].slot);
        items[i].alive = false;
    }
    // Accepts the keys that are not multiples of three. The lambdas capture nothing, so they
    // convert to the plain function pointers that PlainNearest takes.
    bool (*everyThird)(const Item&) = [](const Item& it) { return it.key % 3 != 0; };
    bool (*all)(const Item&) = [](const Item&) { return true; };
    std::uniform_real_distribution<float> u(-40, 40), ur(0, 60);
    std::vector<SpatialGrid::Nearby> found;
    for (int q = 0; q < 400; ++q) {
        const bool onBorder = q % 4 == 0;
        // Every fourth query sits on a cell corner, with x between -10 and 10 in steps of 2.5 and
        // y at 7.5, the line on which the border items lie.
        const Vec2 c = onBorder ? Vec2{2.5f * static_cast<float>(q % 9 - 4), 7.5f} : Vec2{u(rng), u(rng)};
        // Runs from 0 to 6, so asking for none is covered as well.
        const std::size_t count = static_cast<std::size_t>(q % 7);
        // Every fifth query has in effect no limit, so the search must end on its count or on
        // running out of items.
        const float maxDistance = q % 5 == 0 ? 1e30f : ur(rng);
        auto* accept = q % 2 ? everyThird : all;
        grid.FindNearest(
            c, count, maxDistance,
            [&](SpatialGrid::Slot s) -> float {
                // Looks among live items alone and dereferences the result, so it relies on the
                // grid offering no removed slot.
                const Item& it = *std::find_if(items.begin(), items.end(),
                                               [&](const Item& i) { return i.alive && i.slot == s; });
                return accept(it) ? Vec2::Distance(c, grid.PositionOf(s)) : -1.0f;
            },
            found);
        ASSERT_EQ(SlotsOf(found), PlainNearest(items, c, count, maxDistance, accept))
            << "query at (" << c.x << ", " << c.y << ") count " << count << " within " << maxDistance;
        for (std::size_t i = 1; i < found.size(); ++i) ASSERT_LE(found[i - 1].distance, found[i].distance);
    }
    // From far outside, the search still walks in to the crowd.
    grid.FindNearest(
        {-1e9f, 1e9f}, 1, 1e30f,
        [&](SpatialGrid::Slot s) {
            return Vec2::Distance({-1e9f, 1e9f}, grid.PositionOf(s));
        },
        found);
    // Only the number is checked. Near 1e9 neighbouring floats are 64 apart, so coordinates of up
    // to 30 vanish in the subtraction and the crowd's items no longer differ in distance.
    EXPECT_EQ(found.size(), 1u);
    // With everything near refused, the one far outside is still found, without walking every
    // empty cell on the way out to it.
    const SpatialGrid::Slot farSlot = items.back().slot;
    const auto farthest = grid.FindNearest({0, 0}, [&](SpatialGrid::Slot s) {
        return s == farSlot ? Vec2::Distance({0, 0}, grid.PositionOf(s)) : -1.0f;
    });
    ASSERT_TRUE(farthest.has_value());
    EXPECT_EQ(*farthest, farSlot);
    // Two are asked for but the rule accepts one, so the search has to finish with a short result.
    grid.FindNearest(
        {0, 0}, 2, 1e30f, [&](SpatialGrid::Slot s) { return s == farSlot ? 1e9f : -1.0f; }, found);
    EXPECT_EQ(SlotsOf(found), std::vector<SpatialGrid::Slot>{farSlot});
}

TEST_P(SpatialGridTest, NearestFewBreakTiesByKeyAndAskForNothingSilly) {
    SpatialGrid tie{2.5f, 1024, GetParam()};
    // Four items at distance 3 in four different cells, keys not in slot order.
    const SpatialGrid::Slot k40 = tie.Insert(40, {3, 0});
    const SpatialGrid::Slot k10 = tie.Insert(10, {0, 3});
    const SpatialGrid::Slot k30 = tie.Insert(30, {-3, 0});
    const SpatialGrid::Slot k20 = tie.Insert(20, {0, -3});
    auto rule = [&](SpatialGrid::Slot s) { return Vec2::Distance({0, 0}, tie.PositionOf(s)); };
    std::vector<SpatialGrid::Nearby> found;
    tie.FindNearest({0, 0}, 3, 10, rule, found);
    // All four are equally far, so the cut after three falls on the highest key.
    EXPECT_EQ(SlotsOf(found), (std::vector<SpatialGrid::Slot>{k10, k20, k30}));
    tie.FindNearest({0, 0}, 9, 10, rule, found);
    EXPECT_EQ(SlotsOf(found), (std::vector<SpatialGrid::Slot>{k10, k20, k30, k40})) << "fewer than asked for";
    tie.FindNearest({0, 0}, 3, 3, rule, found);
    EXPECT_EQ(found.size(), 3u) << "exactly at the limit counts";
    tie.FindNearest({0, 0}, 3, 2.99f, rule, found);
    EXPECT_TRUE(found.empty());
    // A negative limit and one that is not a number both give an empty result. The vector still
    // holds whatever the previous call left, so each call has to clear it.
    for (float bad : {-1.0f, std::nanf("")}) {
        tie.FindNearest({0, 0}, 3, bad, rule, found);
        EXPECT_TRUE(found.empty());
    }
    tie.FindNearest({std::nanf(""), 0}, 3, 10, rule, found);
    EXPECT_TRUE(found.empty());
    tie.FindNearest({0, 0}, 0, 10, rule, found);
    EXPECT_TRUE(found.empty());
    // This searches the fixture's grid, which is still empty. The rule reads from the other one,
    // which does not matter because there is no slot to pass to it.
    grid.FindNearest({0, 0}, 3, 10, rule, found);
    EXPECT_TRUE(found.empty()) << "an empty grid";
}

TEST_P(SpatialGridTest, EmptyGridsAndBadQueriesFindNothing) {
    // Filled beforehand, so the check fails if a query on an empty grid leaves its output
    // untouched.
    std::vector<SpatialGrid::Slot> got{1, 2, 3};
    grid.QueryRadius({0, 0}, 5, got);
    EXPECT_TRUE(got.empty());
    // The rule would accept anything at distance 0, so the missing result can come only from the
    // grid being empty.
    EXPECT_FALSE(grid.FindNearest({0, 0}, [](SpatialGrid::Slot) { return 0.0f; }).has_value());
    Scatter(20, 4);
    grid.QueryRadius({0, 0}, -1, got);
    EXPECT_TRUE(got.empty());
    grid.QueryRadius({0, 0}, std::nanf(""), got);
    EXPECT_TRUE(got.empty());
    grid.QueryRadius({std::nanf(""), 0}, 3, got);
    EXPECT_TRUE(got.empty());
    // Unknown slots are ignored; far-away and huge coordinates still land in a cell.
    grid.Move(12345, {1, 1});
    // Neither call may disturb the stored items: 12345 lies beyond the slots given out and -3
    // below the first.
    grid.Remove(-3);
    const SpatialGrid::Slot far = grid.Insert(777, {1e9f, -1e9f});
    grid.QueryRadius({1e9f, -1e9f}, 1, got);
    // The centre equals the item's position exactly, so the distance is 0 even at this size, where
    // a radius of 1 is smaller than the gap between floats.
    EXPECT_EQ(got, std::vector<SpatialGrid::Slot>{far});
    grid.Clear();
    EXPECT_EQ(grid.size(), 0);
    grid.QueryRadius({0, 0}, 100, got);
    EXPECT_TRUE(got.empty());
}

// Stands apart from the fixture because it concerns Slots::Ascending alone. Keys that arrive out
// of order bring a warning, yet queries still have to answer by key.
TEST(SpatialGridSlotsTest, AscendingSlotsStayExactWhenKeysArriveOutOfOrder) {
    // Created before the inserts so that the warning they cause is captured.
    engine::LogCapture log;
    SpatialGrid grid{1.0f, 64, SpatialGrid::Slots::Ascending};
    const SpatialGrid::Slot a = grid.Insert(10, {0, 0});
    const SpatialGrid::Slot b = grid.Insert(5, {0.5f, 0});  // out of order
    const SpatialGrid::Slot c = grid.Insert(7, {0, 0.5f});
    EXPECT_TRUE(log.Contains("out of order", engine::LogLevel::Warning));
    std::vector<SpatialGrid::Slot> got;
    grid.QueryRadius({0, 0}, 1, got);
    // Slots were given out as a, b, c, while the keys 5, 7 and 10 call for b, c, a, so the answer
    // cannot simply follow the slots.
    EXPECT_EQ(got, (std::vector<SpatialGrid::Slot>{b, c, a})) << "still by key";
    grid.Remove(b);
    // Under Slots::Reuse the freed slot could come back here. This key, 1, is again lower than the
    // earlier ones.
    EXPECT_NE(grid.Insert(1, {3, 3}), b) << "slots are not reused before Clear";
    grid.Clear();
    EXPECT_EQ(grid.size(), 0);
    EXPECT_EQ(grid.Insert(100, {0, 0}), 0) << "after Clear, slots start over";
}

// Runs each fixture test twice, once for each way of handing out slots, and the name shows which
// of the two failed.
INSTANTIATE_TEST_SUITE_P(Slots, SpatialGridTest,
                         ::testing::Values(SpatialGrid::Slots::Reuse, SpatialGrid::Slots::Ascending),
                         [](const auto& info) {
                             return info.param == SpatialGrid::Slots::Reuse ? std::string("Reuse")
                                                                            : std::string("Ascending");
                         });

}  // namespace
