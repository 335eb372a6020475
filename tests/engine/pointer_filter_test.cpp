/*
 * Checks engine::PointerFilter from the outside: an added address must read as possibly held, an
 * address not added may do so only rarely, and Clear wipes out what was added.
 */
#include "engine/core/pointer_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(PointerFilterTest, NeverMissesAnAddedAddressAndForgetsThemAllOnClear) {
    // Both sets stay allocated together, so no address in others can equal one in added.
    std::vector<std::unique_ptr<int>> added, others;
    for (int i = 0; i < 5000; ++i) {
        added.push_back(std::make_unique<int>(i));
        others.push_back(std::make_unique<int>(i));
    }
    auto filter = std::make_unique<engine::PointerFilter>();
    for (const auto& p : added) filter->Add(p.get());
    for (const auto& p : added) ASSERT_TRUE(filter->MayHold(p.get()));
    // With 5,000 of 65,536 bits set, most addresses never added read as absent.
    int maybes = 0;
    for (const auto& p : others) maybes += filter->MayHold(p.get()) ? 1 : 0;
    EXPECT_LT(maybes, 1000);
    filter->Clear();
    for (const auto& p : added) ASSERT_FALSE(filter->MayHold(p.get()));
}

}  // namespace
