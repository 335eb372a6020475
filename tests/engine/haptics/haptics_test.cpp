/*
 * Plays haptic presets and checks that the log lines agree with the state Haptics keeps, its play
 * count and last preset. A LogCapture must be alive before Play is called, since the log is how
 * these tests see an effect.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

using namespace engine;

namespace {

TEST(HapticsTest, EachPresetWritesItsOwnLine) {
    struct Case {
        HapticPreset preset;
        const char* line;
    };
    const Case cases[] = {{HapticPreset::LightImpact, "Haptic: LightImpact"},
                          {HapticPreset::MediumImpact, "Haptic: MediumImpact"},
                          {HapticPreset::HeavyImpact, "Haptic: HeavyImpact"},
                          {HapticPreset::Selection, "Haptic: Selection"}};
    Haptics haptics;
    int played = 0;
    for (const Case& c : cases) {
        // A new capture for each preset keeps earlier lines out, while the one Haptics object
        // counts on from 1 to 4.
        LogCapture log;
        haptics.Play(c.preset);
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.lines()[0].text, c.line);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
        EXPECT_EQ(haptics.playCount(), ++played);
        EXPECT_EQ(haptics.lastPlayed(), c.preset);
    }
}

TEST(HapticsTest, SwitchedOffHapticsAreSilent) {
    Haptics haptics;
    LogCapture log;
    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.enabled());
    haptics.Play(HapticPreset::HeavyImpact);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(haptics.playCount(), 0);
    EXPECT_FALSE(haptics.lastPlayed().has_value());

    // The play refused while disabled is not made up for later, so the count ends at 1, not 2.
    haptics.SetEnabled(true);
    haptics.Play(HapticPreset::Selection);
    EXPECT_EQ(log.Count("Haptic: Selection"), 1);
    EXPECT_EQ(haptics.playCount(), 1);
}

TEST(HapticsTest, AValueOutsideThePresetsWarnsAndPlaysNothing) {
    Haptics haptics;
    LogCapture log;
    // The cast is legal C++, so the rejection has to happen at run time inside Play.
    haptics.Play(static_cast<HapticPreset>(42));
    EXPECT_TRUE(log.Contains("unknown preset 42", LogLevel::Warning));
    EXPECT_EQ(haptics.playCount(), 0);
    EXPECT_EQ(HapticPresetName(static_cast<HapticPreset>(42)), "");
}

}  // namespace
