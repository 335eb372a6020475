/*
 * Renders the game's synthesized effects and music into samples and measures their length,
 * loudness and peak, without a runtime or an audio player. The lists of name ids drive it: Names
 * turns them into the parameters of the per-sound and per-track tests, and FindSound and FindMusic
 * lead from a name back to its definition. Other tests compare whole banks: the set of names, the
 * spread of loudness and the tempo of the two tracks.
 */
#include "feedback/sound_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "feedback/sound_names.h"

using namespace engine::synth;
using game::GameMusic;
using game::GameSounds;

namespace {

// The match is exact, and null means no such sound, so callers assert on the result before they
// use it.
const SoundDef* FindSound(std::string_view name) {
    for (const SoundDef& s : GameSounds())
        if (s.name == name) return &s;
    return nullptr;
}
const MusicTrack* FindMusic(std::string_view name) {
    for (const MusicTrack& m : GameMusic())
        if (m.name == name) return &m;
    return nullptr;
}

// Empty ids are left out: they have no definition to render, and GoogleTest does not accept an
// empty name for a parameterised test.
std::vector<std::string> Names(std::span<const std::string_view> ids) {
    std::vector<std::string> out;
    for (std::string_view id : ids)
        if (!id.empty()) out.emplace_back(id);
    return out;
}
const std::vector<std::string> kGameSounds = Names(game::SoundNames::allIds);

TEST(SoundLibraryTest, HoldsExactlyTheGamesSoundNames) {
    std::vector<std::string> bank;
    for (const SoundDef& s : GameSounds()) bank.emplace_back(s.name);
    std::vector<std::string> expected = kGameSounds;
    // Sorting both sides makes the order irrelevant while the comparison still catches a missing,
    // an extra or a doubled name.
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
    EXPECT_GT(LoudestWindowRms(clip), 0.05f);
    // Full scale is 1, so a peak of at most 0.9 leaves room before a clip distorts.
    EXPECT_LE(Peak(clip), 0.9f);
}

// The sound's name becomes the test's name, so a failure tells which sound it was. GoogleTest
// allows letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(SoundNames, EverySound, ::testing::ValuesIn(kGameSounds),
                         [](const auto& info) { return info.param; });

TEST(SoundLibraryTest, EffectsAreLevelledAgainstEachOther) {
    float quietest = 1, loudest = 0;
    for (const SoundDef& s : GameSounds()) {
        float level = LoudestWindowRms(RenderSound(s));
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    // A ratio of 2.5 in RMS level is about 8 dB between the quietest and the loudest effect.
    EXPECT_LT(loudest / quietest, 2.5f);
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
    // The limit is lower than the 0.9 for effects, so music leaves them room in the mix.
    EXPECT_LE(Peak(loop), 0.75f);
}

INSTANTIATE_TEST_SUITE_P(MusicNames, EveryTrack, ::testing::ValuesIn(Names(game::MusicNames::allIds)),
                         [](const auto& info) { return info.param; });

TEST(SoundLibraryTest, BattleMusicDrivesHarderThanTheMenu) {
    const MusicTrack* menu = FindMusic(game::MusicNames::MainMenuBG);
    const MusicTrack* battle = FindMusic(game::MusicNames::InGameBG);
    ASSERT_TRUE(menu && battle);
    EXPECT_GT(battle->bpm, menu->bpm + 30);
    EXPECT_EQ(GameMusic().size(), 2u);
}

}  // namespace
