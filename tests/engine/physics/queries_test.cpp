/*
 * Checks which colliders the physics world's circle, point and ray queries return for shapes
 * placed at known spots. The tests build objects with the shared helpers, query straight away and
 * compare the names found with a set worked out by hand. No frame is stepped here, so a query must
 * already see colliders that were just created, disabled or filtered. The parameterised tests run
 * one layout twice, as solid shapes and as triggers without a body, and expect the same answers
 * from both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

using NameSet = std::set<std::string>;

// Going through a set drops order and duplicates, so tests using this do not depend on the order
// of results. Entries are dereferenced unchecked: a null left in the vector crashes the test
// instead of being skipped.
NameSet NamesOf(const std::vector<Collider2D*>& colliders) {
    NameSet names;
    for (Collider2D* c : colliders) names.insert(c->gameObject().name);
    return names;
}

// Colliders laid out around a query circle of radius 1 at the origin.
struct Placed {
    const char* name;
    Vec2 at;
    float rotation;
    Vec2 boxSize;  // zero: a circle of `radius`
    float radius;
    bool inCircle;  // the shape really reaches the query circle
};

constexpr Placed kLayout[] = {
    {"circleReaching", {1.4f, 0}, 0, {}, 0.5f, true},           // 0.9 from the centre
    {"boxTouching", {1.45f, 0}, 0, {1, 1}, 0, true},            // face at 0.95
    {"boxJustOutside", {1.505f, 0}, 0, {1, 1}, 0, false},       // face at 1.005
    {"diamondOutside", {1.3f, 1.3f}, 45, {1, 1}, 0, false},     // its bounding box reaches in
    {"smallCircleInCorner", {0.8f, 0.8f}, 0, {}, 0.1f, false},  // 1.03 away; bounds overlap
    {"boxAroundTheCentre", {0, 0}, 0, {0.2f, 0.2f}, 0, true},  {"farAway", {10, 10}, 0, {1, 1}, 0, false},
};

// Solid shapes, or triggers (which, without a body, stand outside Box2D).
class QueryTest : public PhysicsTest, public testing::WithParamInterface<bool> {
protected:
    // The rotation is set before the collider is added, and nothing is stepped afterwards, so the
    // shape must pick up the transform by the time of the first query.
    QueryTest() {
        for (const Placed& p : kLayout) {
            GameObject& o = MakeObject(scene(), p.name, p.at);
            o.transform().localRotation = p.rotation;
            if (p.boxSize.x > 0)
                AddBox(o, p.boxSize, GetParam());
            else
                AddCircle(o, p.radius, GetParam());
        }
    }
    NameSet Expected() const {
        NameSet names;
        for (const Placed& p : kLayout)
            if (p.inCircle) names.insert(p.name);
        return names;
    }
};

TEST_P(QueryTest, OverlapCircleFindsExactlyTheShapesThatReachIt) {
    EXPECT_EQ(NamesOf(physics().OverlapCircleAll({0, 0}, 1)), Expected());
    // The single-result query may return any of the matching shapes, so only membership in the
    // expected set is checked.
    Collider2D* first = physics().OverlapCircle({0, 0}, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Expected().count(first->gameObject().name));
    EXPECT_EQ(physics().OverlapCircle({5, 5}, 1), nullptr);
}

TEST_P(QueryTest, NonAllocQueryClearsAndRefillsTheCallersVector) {
    // Starts with seven nulls where three hits are expected: a query that appended or left the
    // tail in place would fail on the count or crash in NamesOf. The second query then has to
    // shrink the three hits to one.
    std::vector<Collider2D*> results(7, nullptr);
    EXPECT_EQ(physics().OverlapCircleNonAlloc({0, 0}, 1, results), static_cast<int>(Expected().size()));
    EXPECT_EQ(NamesOf(results), Expected());
    EXPECT_EQ(physics().OverlapCircleNonAlloc({10, 10}, 0.1f, results), 1);
    EXPECT_EQ(NamesOf(results), NameSet{"farAway"});
}

TEST_P(QueryTest, ARadiusOfZeroIsAPointTest) {
    // The point is 0.45 from the centre of circleReaching, whose radius is 0.5, and just past the
    // face of boxTouching at 0.95. boxJustOutside starts at 1.005 and stays out.
    EXPECT_EQ(NamesOf(physics().OverlapCircleAll({1.0f, 0.2f}, 0)),
              (NameSet{"circleReaching", "boxTouching"}));
}

TEST_P(QueryTest, InvalidRadiusLogsAndFindsNothing) {
    LogCapture log;
    EXPECT_TRUE(physics().OverlapCircleAll({0, 0}, -1).empty());
    // NaN compares false with everything, so a plain "radius < 0" check would let it through. It
    // has to be rejected and logged like the negative radius, hence two messages.
    EXPECT_EQ(physics().OverlapCircle({0, 0}, std::nanf("")), nullptr);
    EXPECT_EQ(log.Count("OverlapCircle"), 2);
}

TEST_P(QueryTest, TriggersAreFoundAndOutOfWorldCollidersAreNot) {
    // All five extra colliders lie within the query circle, so position excludes none of them;
    // only the disabled component, the inactive object and the unsimulated body do. "cloud" is a
    // trigger in both variants, which puts a trigger among solid shapes in the Solid run.
    GameObject& cloud = MakeObject(scene(), "cloud", {0, -0.5f});
    AddCircle(cloud, 0.1f, /*trigger=*/true);
    GameObject& off = MakeObject(scene(), "switchedOff", {0, 0.5f});
    AddCircle(off, 0.1f).SetEnabled(false);
    GameObject& inactive = MakeObject(scene(), "inactive", {-0.5f, 0});
    AddBox(inactive, {0.2f, 0.2f});
    inactive.SetActive(false);
    GameObject& unsimulated = MakeObject(scene(), "unsimulated", {0.5f, 0.3f});
    AddBody(unsimulated, BodyType::Dynamic).SetSimulated(false);
    AddCircle(unsimulated, 0.1f);
    GameObject& moving = MakeObject(scene(), "moving", {-0.9f, 0});
    AddBody(moving, BodyType::Dynamic);
    AddCircle(moving, 0.05f);

    NameSet expected = Expected();
    expected.insert({"cloud", "moving"});
    EXPECT_EQ(NamesOf(physics().OverlapCircleAll({0, 0}, 1)), expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, QueryTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Triggers" : "Solid"; });

TEST_F(PhysicsTest, LayerMasksSelectByTheObjectsLayer) {
    struct LayerCase {
        const char* name;
        int layer;
        bool trigger;
    };
    // Layer 40 has no bit in a 32-bit mask. If its shift wrapped around, 40 - 32 = 8 would make
    // "odd" turn up among the enemies; it may be found only with kAllLayers.
    const LayerCase placed[] = {{"default", 0, false},
                                {"enemyA", 8, false},
                                {"enemyB", 8, true},
                                {"hero", 9, true},
                                {"odd", 40, false}};
    for (const LayerCase& p : placed) {
        GameObject& o = MakeObject(scene(), p.name, {0, 0});
        o.layer = p.layer;
        AddCircle(o, 0.5f, p.trigger);
    }
    struct MaskCase {
        std::uint32_t mask;
        NameSet found;
    };
    const MaskCase cases[] = {
        {1u << 8, {"enemyA", "enemyB"}},
        {(1u << 8) | (1u << 9), {"enemyA", "enemyB", "hero"}},
        {1u << 0, {"default"}},
        {1u << 5, {}},
        {PhysicsWorld::kAllLayers, {"default", "enemyA", "enemyB", "hero", "odd"}},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(NamesOf(physics().OverlapCircleAll({0.2f, 0}, 0.1f, c.mask)), c.found) << "mask " << c.mask;
        Collider2D* one = physics().OverlapCircle({0.2f, 0}, 0.1f, c.mask);
        if (c.found.empty()) {
            EXPECT_EQ(one, nullptr);
        } else {
            ASSERT_NE(one, nullptr);
            EXPECT_TRUE(c.found.count(one->gameObject().name));
        }
        Collider2D* point = physics().OverlapPoint({0.2f, 0}, c.mask);
        EXPECT_EQ(point != nullptr, !c.found.empty());
    }
}

TEST_F(PhysicsTest, ACategoryMaskLeavesOutCollidersOfOtherCategories) {
    struct Placed {
        const char* name;
        Collider2D::Filter filter;
        bool trigger;
    };
    const Placed placed[] = {
        {"default", {}, false}, {"enemy", {0x0002, 0xfffd}, true}, {"ally", {0x0004, 0xfff9}, false}};
    for (const Placed& p : placed)
        AddCircle(MakeObject(scene(), p.name, {0, 0}), 0.5f, p.trigger).SetFilter(p.filter);
    struct MaskCase {
        std::uint16_t categories;
        NameSet found;
    };
    const MaskCase cases[] = {{0xffff, {"default", "enemy", "ally"}},
                              {0xfffd, {"default", "ally"}},
                              {0x0002, {"enemy"}},
                              {0x0008, {}}};
    // Reused for every case, so the last one, which matches nothing, also shows that old hits are
    // cleared.
    std::vector<Collider2D*> results;
    for (const MaskCase& c : cases) {
        physics().OverlapCircleNonAlloc({0.2f, 0}, 0.1f, results, PhysicsWorld::kAllLayers, c.categories);
        EXPECT_EQ(NamesOf(results), c.found) << "categories " << c.categories;
    }
}

TEST_F(PhysicsTest, RaycastHitsTheNearestShapeOnItsLayers) {
    GameObject& nearBox = MakeObject(scene(), "near", {3, 0});
    nearBox.layer = 1;
    BoxCollider2D& nearShape = AddBox(nearBox, {1, 1});
    GameObject& farBox = MakeObject(scene(), "far", {6, 0});
    farBox.layer = 2;
    BoxCollider2D& farShape = AddBox(farBox, {1, 1});

    // The direction has length 2 on purpose: the distance must come back in world units, 2.5 to
    // the face of the near box, and not as 1.25 multiples of the direction.
    RaycastHit2D hit = physics().Raycast({0, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &nearShape);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);

    hit = physics().Raycast({0, 0}, {1, 0}, 100, 1u << 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &farShape);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);

    // The maximum distance of 2 ends before the near face at 2.5.
    EXPECT_FALSE(physics().Raycast({0, 0}, {1, 0}, 2));
    EXPECT_EQ(physics().Raycast({3, 0}, {1, 0}).collider, &farShape)
        << "a ray starting inside skips that shape";

    // A trigger without a body stands outside Box2D; the nearest shape still wins either way.
    GameObject& mist = MakeObject(scene(), "mist", {4.5f, 0});
    mist.layer = 3;
    BoxCollider2D& mistShape = AddBox(mist, {1, 1}, /*trigger=*/true);
    EXPECT_EQ(physics().Raycast({0, 0}, {1, 0}).collider, &nearShape);
    // Starts inside the near box, which is skipped, and meets the left face of the mist box at 4.5
    // - 0.5 = 4, one unit on.
    hit = physics().Raycast({3, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &mistShape);
    EXPECT_NEAR(hit.distance, 1, 1e-5f);
    EXPECT_NEAR(hit.point.x, 4, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
    EXPECT_EQ(physics().Raycast({4.5f, 0}, {1, 0}).collider, &farShape);
    EXPECT_EQ(physics().Raycast({10, 0}, {-1, 0}).collider, &farShape);
    EXPECT_EQ(physics().Raycast({10, 0}, {-1, 0}, 100, 1u << 3).collider, &mistShape);

    LogCapture log;
    // A zero vector gives the ray no direction, so the call reports a miss and a warning.
    EXPECT_FALSE(physics().Raycast({0, 0}, {0, 0}));
    EXPECT_TRUE(log.Contains("Raycast", LogLevel::Warning));
}

}  // namespace
