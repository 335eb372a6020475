/*
 * Runs a multicast callback list through changes made during its own dispatch, then checks the
 * stored form of one float, one list and one int value. The notification tests stand alone, while
 * the storage tests use the fixture's store and its notification counter. A value is written by
 * Set, or changed in place through value() and then written by Commit.
 */
#include "meta/persistent_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta_fixture.h"

namespace {

using game::Notification;

// ---- the multicast notification ----

TEST(NotificationTest, SubscribersRunInOrderAndAnEmptyCallbackIsRefused) {
    Notification n;
    std::string order;
    n.Subscribe([&] { order += "a"; });
    n.Subscribe([&] { order += "b"; });
    EXPECT_EQ(n.Subscribe({}), 0u);
    EXPECT_FALSE(n.Unsubscribe(0));
    n.Invoke();
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(n.subscriberCount(), 2u);
}

TEST(NotificationTest, UnsubscribingDuringDispatchIsSafeAndSkipsWhoWasRemoved) {
    Notification n;
    std::string order;
    Notification::Subscription self = 0, later = 0;
    // The lambda captures both ids by reference because neither is known when it is registered;
    // they hold their real values by the time Invoke runs it.
    self = n.Subscribe([&] {
        order += "s";
        n.Unsubscribe(self);   // itself, while running
        n.Unsubscribe(later);  // one that has not run yet
    });
    later = n.Subscribe([&] { order += "l"; });
    n.Subscribe([&] { order += "z"; });
    n.Invoke();
    EXPECT_EQ(order, "sz");
    n.Invoke();
    EXPECT_EQ(order, "szz");
    EXPECT_EQ(n.subscriberCount(), 1u);
}

TEST(NotificationTest, ASubscriberAddedDuringDispatchWaitsForTheNextOne) {
    Notification n;
    int added = 0;
    bool once = false;
    n.Subscribe([&] {
        if (!once) n.Subscribe([&] { ++added; });
        once = true;
    });
    n.Invoke();
    EXPECT_EQ(added, 0);
    n.Invoke();
    EXPECT_EQ(added, 1);
}

TEST(NotificationTest, AReentrantInvokeRunsEveryoneOnceMore) {
    Notification n;
    int depth = 0;
    std::vector<std::string> calls;
    // The nested Invoke runs to its end before the outer dispatch reaches the second subscriber.
    // The order is therefore outer0, then outer1 and second from the inner round, then second from
    // the outer one. Raising depth inside the condition stops the recursion, since the inner call
    // already sees 1.
    n.Subscribe([&] {
        calls.push_back("outer" + std::to_string(depth));
        if (depth++ == 0) n.Invoke();  // a subscriber that writes a notifying value
    });
    n.Subscribe([&] { calls.push_back("second"); });
    n.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "second", "second"}));
}

// ---- a value of each kind ----

class PersistentKindsTest : public meta_testing::MetaTest {};

TEST_F(PersistentKindsTest, EachKindHasItsStoredFormAndCallsItsOwnCallback) {
    std::vector<float> seen;
    game::FloatData volume{"testVolume", 0.8f, [&](const float& v) { seen.push_back(v); }};
    EXPECT_FLOAT_EQ(volume.value(), 0.8f);
    EXPECT_FALSE(Has("PlayerData:testVolume"));
    volume.Set(0.25f);
    // The fallback of -1 differs from the expected value, so a missing key cannot pass.
    EXPECT_FLOAT_EQ(store().GetFloat("PlayerData:testVolume", -1), 0.25f);
    EXPECT_EQ(seen, std::vector<float>{0.25f});

    game::ListData<std::string> names{"testNames", {"a"}};
    names.value().push_back("b");
    names.Commit();
    EXPECT_EQ(RawString("PlayerData:testNames"), R"({"list":["a","b"]})");

    game::IntData count{"testCount", 2};
    store().SetString("PlayerData:testCount", "12");  // wrong type: the default, with a warning
    EXPECT_EQ(count.value(), 2);
    count.Set(5);
    EXPECT_EQ(store().GetInt("PlayerData:testCount", 0), 5);
    EXPECT_EQ(notifications, 0);  // none of these notify the catalogue's subscribers
}

}  // namespace
