/*
 * Checks the store of special unlocks, which keeps one magnitude for each pair of hero class and
 * unlock. Unlock writes an entry, Get and the two-argument Has look up that exact pair, and the
 * one-argument Has finds the unlock under whichever class holds it. The fixture adds the component
 * to a fresh scene for each test, while the last test builds two runtimes in turn to show that
 * nothing carries over.
 */
#include "run/run_unlocks.h"

#include <gtest/gtest.h>

#include "support/runtime_fixture.h"

using namespace game;

namespace {

class RunUnlocksTest : public testing_support::RuntimeTest {
protected:
    // Built while the fixture is constructed, so the base class must already offer a working
    // scene() before SetUp runs.
    RunUnlocks& unlocks = scene().CreateObject("RunUnlocks").AddComponent<RunUnlocks>();
};

TEST_F(RunUnlocksTest, IsTheScenesSingletonAndStartsEmpty) {
    EXPECT_EQ(RunUnlocks::Instance(), &unlocks);
    EXPECT_TRUE(unlocks.magnitudes().empty());
    EXPECT_FALSE(unlocks.Has(SpecialUnlock::Tank_Special));
    EXPECT_FLOAT_EQ(unlocks.Get(ArenaClass::Tank, SpecialUnlock::Tank_Special), 0);
}

TEST_F(RunUnlocksTest, ARepeatedUnlockReplacesTheMagnitude) {
    unlocks.Unlock(ArenaClass::Healer, SpecialUnlock::Healer_HealBoost, 25, false);
    // The second call overwrites: 25 becomes 10, not 35 and not the larger of the two, and there
    // is still one entry.
    unlocks.Unlock(ArenaClass::Healer, SpecialUnlock::Healer_HealBoost, 10, true);
    EXPECT_TRUE(unlocks.Has(ArenaClass::Healer, SpecialUnlock::Healer_HealBoost));
    EXPECT_FLOAT_EQ(unlocks.Get(ArenaClass::Healer, SpecialUnlock::Healer_HealBoost), 10);
    EXPECT_EQ(unlocks.magnitudes().size(), 1u);
}

TEST_F(RunUnlocksTest, LookupsMatchTheExactPairWithoutWildcards) {
    // Any is stored as a key like the others, so an entry under it does not answer for Tank.
    unlocks.Unlock(ArenaClass::Any, SpecialUnlock::Tank_Special, 1, false);
    unlocks.Unlock(ArenaClass::Mage, SpecialUnlock::Mage_Damage, 30, false);

    EXPECT_FALSE(unlocks.Has(ArenaClass::Tank, SpecialUnlock::Tank_Special));
    EXPECT_FLOAT_EQ(unlocks.Get(ArenaClass::Tank, SpecialUnlock::Tank_Special), 0);
    EXPECT_TRUE(unlocks.Has(ArenaClass::Any, SpecialUnlock::Tank_Special));
    EXPECT_TRUE(unlocks.Has(SpecialUnlock::Tank_Special));

    // Nor does Any work as a wildcard in the question: Mage's entry stays hidden from it.
    EXPECT_FALSE(unlocks.Has(ArenaClass::Any, SpecialUnlock::Mage_Damage));
    EXPECT_FALSE(unlocks.Has(ArenaClass::Ranged, SpecialUnlock::Mage_Damage));
    EXPECT_FLOAT_EQ(unlocks.Get(ArenaClass::Mage, SpecialUnlock::Mage_Damage), 30);
    EXPECT_TRUE(unlocks.Has(SpecialUnlock::Mage_Damage));
    EXPECT_FALSE(unlocks.Has(SpecialUnlock::Mage_Special));
}

TEST_F(RunUnlocksTest, AZeroMagnitudeStillCountsAsUnlocked) {
    unlocks.Unlock(ArenaClass::Summoner, SpecialUnlock::Summoner_MaxSpawns, 0, false);
    EXPECT_TRUE(unlocks.Has(ArenaClass::Summoner, SpecialUnlock::Summoner_MaxSpawns));
    // Get returns 0 for a missing entry too, so only Has can tell the two apart.
    EXPECT_FLOAT_EQ(unlocks.Get(ArenaClass::Summoner, SpecialUnlock::Summoner_MaxSpawns), 0);
}

// Needs no fixture, since it controls the life of both runtimes; the inner block destroys the
// first before the second exists.
TEST(RunUnlocksLifetime, ANewSceneStartsWithNothingUnlocked) {
    {
        engine::Runtime runtime;
        RunUnlocks& first = runtime.scene().CreateObject("RunUnlocks").AddComponent<RunUnlocks>();
        first.Unlock(ArenaClass::Tank, SpecialUnlock::Tank_Special, 1, false);
    }
    engine::Runtime runtime;
    runtime.scene().CreateObject("RunUnlocks").AddComponent<RunUnlocks>();
    ASSERT_NE(RunUnlocks::Instance(), nullptr);
    EXPECT_FALSE(RunUnlocks::Instance()->Has(SpecialUnlock::Tank_Special));
}

}  // namespace
