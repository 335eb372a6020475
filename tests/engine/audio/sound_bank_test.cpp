/*
 * Checks the table of synthesised effects and music tracks against the names the game asks for,
 * then renders the entries and bounds their length, loudness and peak. One name list drives both
 * the exact comparison with the bank and a parameterised case per effect, so an effect is added or
 * removed in both places together. Lookups return pointers that are null for an unknown name, so
 * the tests assert on them before reading a field.
 */
#include "engine/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine::synth;

namespace {

// Every sound effect the game plays by name.
const std::vector<std::string> kGameSounds = {
    "ButtonClick_pop",
    "SpawnCharacter",
    "ToolTipShow",
    "CardFlip",
    "CardSparkle",
    "Victory",
    "Defeat",
    "WaveWarning",
    "CardPull",
    "ChainCreated",
    "ActivateSpecialAbility",
    "Throw1",
    "Throw3",
    "KnifeThrow",
    "Shoot2",
    "Shoot3",
    "PotionSmash1",
    "Throw2",
    "MeteoriteExplosion",
    "SmokeBomb",
    "Coin",
    "LevelUp",
    "Heal",
    "Summon",
    "MageShoot",
    "ArcherShoot",
    "EnemyDie",
    "EnemyHit",
    "UpgradeCard",
    "ExpLevelUp",
};

TEST(SoundBankTest, HoldsExactlyTheGamesSoundNames) {
    std::vector<std::string> bank;
    for (const SoundDef& s : SoundBank()) bank.emplace_back(s.name);
    std::vector<std::string> expected = kGameSounds;
    // Sorting leaves the bank free to keep its own order, while comparing vectors still catches a
    // name entered twice.
    std::sort(bank.begin(), bank.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bank, expected);
}

class EverySound : public ::testing::TestWithParam<std::string> {};

TEST_P(EverySound, RendersAnAudibleClipWithHeadroom) {
    const SoundDef* def = FindSound(GetParam());
    ASSERT_NE(def, nullptr) << GetParam();
    std::vector<float> clip = RenderSound(*def);
    EXPECT_EQ(static_cast<int>(clip.size()), SoundSampleCount(*def));
    EXPECT_GT(clip.size(), static_cast<std::size_t>(kSampleRate / 50));  // at least 20 ms
    EXPECT_LT(clip.size(), static_cast<std::size_t>(2 * kSampleRate));   // effects stay short
    // The loudest window is measured, not the whole clip, so a long fading tail does not make a
    // sound count as too quiet.
    EXPECT_GT(LoudestWindowRms(clip), 0.05f);
    EXPECT_LE(Peak(clip), 0.9f);
}

// GoogleTest accepts only letters, digits and underscores in a generated test name, and no
// repeats, so the entries of kGameSounds must keep to that.
INSTANTIATE_TEST_SUITE_P(SoundNames, EverySound, ::testing::ValuesIn(kGameSounds),
                         [](const auto& info) { return info.param; });

TEST(SoundBankTest, EffectsAreLevelledAgainstEachOther) {
    // Levels lie between 0 and 1, so the first clip replaces both starting values.
    float quietest = 1, loudest = 0;
    for (const SoundDef& s : SoundBank()) {
        float level = LoudestWindowRms(RenderSound(s));
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    // A ratio of 2.5 is about 8 dB. A silent clip would make the quotient infinite and fail here
    // too.
    EXPECT_LT(loudest / quietest, 2.5f);
}

TEST(SoundBankTest, LookupIgnoresCase) {
    const SoundDef* victory = FindSound("victory");
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->name, "Victory");
    // This compares addresses: both spellings must lead to the same bank entry, not to equal
    // copies.
    EXPECT_EQ(FindSound("COIN"), FindSound("Coin"));
    EXPECT_EQ(FindSound("Victor"), nullptr);
    EXPECT_EQ(FindSound(""), nullptr);
    EXPECT_NE(FindMusic("ingamebg"), nullptr);
    EXPECT_EQ(FindMusic("Coin"), nullptr);
}

class EveryTrack : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryTrack, IsAnAudibleLoopBelowTheEffects) {
    const MusicTrack* track = FindMusic(GetParam());
    ASSERT_NE(track, nullptr) << GetParam();
    EXPECT_GE(track->bars, 8);
    EXPECT_LE(track->bars, 16);
    std::vector<float> loop = RenderMusic(*track);
    EXPECT_EQ(static_cast<int>(loop.size()), TrackSampleCount(*track));
    EXPECT_GT(loop.size(), static_cast<std::size_t>(10 * kSampleRate));
    EXPECT_GT(LoudestWindowRms(loop), 0.05f);
    // The ceiling is lower than the 0.9 allowed for effects, which keeps music peaks under theirs.
    EXPECT_LE(Peak(loop), 0.75f);
}

INSTANTIATE_TEST_SUITE_P(MusicNames, EveryTrack, ::testing::Values("MainMenuBG", "InGameBG"),
                         [](const auto& info) { return info.param; });

TEST(SoundBankTest, BattleMusicDrivesHarderThanTheMenu) {
    const MusicTrack* menu = FindMusic("MainMenuBG");
    const MusicTrack* battle = FindMusic("InGameBG");
    ASSERT_TRUE(menu && battle);
    EXPECT_GT(battle->bpm, menu->bpm + 30);
    // A third track fails here, a reminder that the names given to EveryTrack are written out by
    // hand.
    EXPECT_EQ(MusicBank().size(), 2u);
}

}  // namespace
