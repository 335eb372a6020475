#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

class SilentAudioTest : public ::testing::Test {
protected:
    LogCapture log;
    Audio audio{true};
};

TEST_F(SilentAudioTest, AcceptsEveryCallAndRecordsWhatPlayed) {
    EXPECT_TRUE(audio.silent());
    for (const synth::SoundDef& s : synth::SoundBank()) {
        EXPECT_TRUE(audio.HasSound(s.name));
        EXPECT_NE(audio.PlaySound(s.name, 0.7f, 1.3f), 0u) << s.name;
    }
    EXPECT_TRUE(audio.PlayMusic("MainMenuBG", 1.0f));
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.StopMusic(0.5f);
    audio.SetSoundVolume(0.5f);
    audio.SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    EXPECT_FALSE(log.Contains("Audio:", LogLevel::Warning));

    // The ring keeps the newest sounds, oldest first.
    std::vector<std::string> recent = audio.recentSounds();
    ASSERT_EQ(recent.size(), Audio::kRecentSoundCount);
    std::span<const synth::SoundDef> bank = synth::SoundBank();
    EXPECT_EQ(recent.back(), bank.back().name);
    EXPECT_EQ(recent.front(), bank[bank.size() - Audio::kRecentSoundCount].name);
}

TEST_F(SilentAudioTest, NamesAreMatchedIgnoringCaseAndRecordedAsInTheBank) {
    EXPECT_NE(audio.PlaySound("victory"), 0u);
    EXPECT_NE(audio.PlaySound("COIN"), 0u);
    EXPECT_EQ(audio.recentSounds(), (std::vector<std::string>{"Victory", "Coin"}));
    EXPECT_TRUE(audio.PlayMusic("ingamebg"));
    EXPECT_EQ(audio.currentMusic(), "InGameBG");
}

TEST_F(SilentAudioTest, UnknownNamesWarnOnceAndPlayNothing) {
    EXPECT_EQ(audio.PlaySound("NoSuchSound"), 0u);
    EXPECT_EQ(audio.PlaySound("nosuchsound"), 0u);  // the same name in other case is the same name
    EXPECT_EQ(audio.PlaySound("OtherMissing"), 0u);
    EXPECT_FALSE(audio.PlayMusic("NoSuchTrack"));
    EXPECT_FALSE(audio.PlayMusic("NoSuchTrack"));
    EXPECT_EQ(log.Count("NoSuchSound"), 1);
    EXPECT_EQ(log.Count("OtherMissing"), 1);
    EXPECT_EQ(log.Count("NoSuchTrack"), 1);
    EXPECT_TRUE(log.Contains("no sound named 'NoSuchSound'", LogLevel::Warning));
    EXPECT_TRUE(audio.recentSounds().empty());
    EXPECT_TRUE(audio.currentMusic().empty());
    EXPECT_FALSE(audio.HasSound("NoSuchSound"));
    EXPECT_FLOAT_EQ(audio.SoundLength("NoSuchSound"), 0.0f);
}

TEST_F(SilentAudioTest, SoundSwitchStopsAndBlocksEffectsAtOnce) {
    SoundVoice loop = audio.PlayLoopingSound("WaveWarning");
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.activeVoiceCount(), 1);

    audio.SetSoundEnabled(false);
    EXPECT_FALSE(audio.soundEnabled());
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.PlaySound("Coin"), 0u);
    EXPECT_EQ(audio.PlayLoopingSound("Coin"), 0u);
    EXPECT_EQ(audio.recentSounds(), (std::vector<std::string>{"WaveWarning"}));

    audio.SetSoundEnabled(true);
    EXPECT_FALSE(audio.IsPlaying(loop));  // nothing comes back by itself
    EXPECT_NE(audio.PlaySound("Coin"), 0u);
}

TEST_F(SilentAudioTest, MusicSwitchStopsTheTrackAndNeverRestartsItAlone) {
    audio.SetMusicEnabled(false);
    EXPECT_FALSE(audio.PlayMusic("InGameBG"));
    EXPECT_TRUE(audio.currentMusic().empty());
    audio.SetMusicEnabled(true);
    EXPECT_TRUE(audio.currentMusic().empty());  // switching on starts nothing
    ASSERT_TRUE(audio.PlayMusic("InGameBG"));
    EXPECT_EQ(audio.currentMusic(), "InGameBG");

    audio.SetMusicEnabled(false);
    EXPECT_TRUE(audio.currentMusic().empty());
    audio.ResumeMusic();  // off: stays off
    EXPECT_TRUE(audio.currentMusic().empty());
    audio.SetMusicEnabled(true);
    audio.ResumeMusic();  // on again: the last track comes back when asked
    EXPECT_EQ(audio.currentMusic(), "InGameBG");
}

TEST_F(SilentAudioTest, PauseResumeAndChangeOfTrack) {
    audio.ResumeMusic();  // nothing was ever played: nothing to resume
    EXPECT_TRUE(audio.currentMusic().empty());
    ASSERT_TRUE(audio.PlayMusic("MainMenuBG", 0.5f));
    audio.PauseMusic();
    EXPECT_TRUE(audio.musicPaused());
    EXPECT_TRUE(audio.PlayMusic("MainMenuBG"));  // the same track resumes rather than restarting
    EXPECT_FALSE(audio.musicPaused());
    audio.PauseMusic();
    EXPECT_TRUE(audio.PlayMusic("InGameBG", 1.0f));  // another track replaces the paused one
    EXPECT_EQ(audio.currentMusic(), "InGameBG");
    EXPECT_FALSE(audio.musicPaused());
    audio.StopMusic(1.0f);
    EXPECT_TRUE(audio.currentMusic().empty());
    EXPECT_FALSE(audio.musicPaused());
    audio.PauseMusic();  // nothing playing: no effect
    EXPECT_FALSE(audio.musicPaused());
}

TEST_F(SilentAudioTest, VoicesEndAtOnceUnlessTheyLoop) {
    SoundVoice once = audio.PlaySound("Coin");
    SoundVoice loopA = audio.PlayLoopingSound("Heal");
    SoundVoice loopB = audio.PlayLoopingSound("Summon");
    EXPECT_NE(once, loopA);
    EXPECT_FALSE(audio.IsPlaying(once));
    EXPECT_TRUE(audio.IsPlaying(loopA));
    audio.StopSound(loopA);
    EXPECT_FALSE(audio.IsPlaying(loopA));
    EXPECT_TRUE(audio.IsPlaying(loopB));
    audio.SetVoiceVolume(loopB, 0.3f);
    audio.StopSound(0);  // no voice: ignored
    audio.StopAllSounds();
    EXPECT_FALSE(audio.IsPlaying(loopB));
    EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(SilentAudioTest, BadVolumesAndPitchesWarnOnceAndFallBack) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(audio.PlaySound("Coin", nan, 1), 0u);
    EXPECT_NE(audio.PlaySound("Coin", nan, 1), 0u);
    EXPECT_NE(audio.PlaySound("Coin", 1, -2), 0u);
    EXPECT_NE(audio.PlaySound("Coin", 1, std::numeric_limits<float>::infinity()), 0u);
    EXPECT_EQ(log.Count("invalid sound volume"), 1);
    EXPECT_EQ(log.Count("invalid pitch"), 1);
    audio.SetSoundVolume(-1);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 0.0f);
    audio.SetMusicVolume(3);  // too loud is clamped without fuss
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);
    EXPECT_TRUE(log.Contains("invalid sound master volume", LogLevel::Warning));
}

TEST_F(SilentAudioTest, SilentBackendSynthesisesNothingButKnowsLengths) {
    // The length comes from the recipe, so it is there even though no clip was made.
    const synth::SoundDef* coin = synth::FindSound("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(audio.SoundLength("coin"),
                    static_cast<float>(synth::SoundSampleCount(*coin)) / synth::kSampleRate);
    EXPECT_TRUE(audio.HasMusic("MainMenuBG"));
    EXPECT_FALSE(audio.HasMusic("Coin"));
}

class RuntimeAudioTest : public testing_support::RuntimeTest {};

TEST_F(RuntimeAudioTest, HeadlessRuntimeHasASilentAudio) {
    Audio& a = Runtime::Current().audio();
    EXPECT_EQ(&a, &rt().audio());
    EXPECT_TRUE(a.silent());
    a.PlaySound("ButtonClick_pop");
    Step(3);
    EXPECT_EQ(a.recentSounds(), (std::vector<std::string>{"ButtonClick_pop"}));
}

// With a device (the dummy driver when no sound card is there) the same calls drive the mixer.
// Opening may still fail on a machine without any audio driver: then the backend is silent, with
// one warning, and the calls must behave as they do headless.
TEST(DeviceAudioTest, PoolPitchAndMusicWorkOnARealMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    LogCapture log;
    Audio audio(false);
    if (audio.silent()) {
        EXPECT_EQ(log.Count("plays silently"), 1);
    } else {
        EXPECT_TRUE(log.Contains("device open", LogLevel::Info));
    }

    SoundVoice loop = audio.PlayLoopingSound("WaveWarning", 0.5f);
    ASSERT_NE(loop, 0u);
    // More effects than channels: each takes a free channel or the oldest one-shot, never the loop.
    for (int i = 0; i < Audio::kSoundChannels + 8; ++i) {
        EXPECT_NE(audio.PlaySound("MeteoriteExplosion", 0.2f), 0u);
    }
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_LE(audio.activeVoiceCount(), Audio::kSoundChannels);

    // Many pitches: each variant is made once, and the cache stays bounded.
    for (int i = 0; i < 100; ++i) audio.PlaySound("Coin", 0.1f, 0.5f + 0.015f * static_cast<float>(i));
    audio.SetSoundVolume(0.5f);
    audio.SetVoiceVolume(loop, 0.2f);

    EXPECT_TRUE(audio.PlayMusic("MainMenuBG", 0.2f));
    EXPECT_TRUE(audio.PlayMusic("InGameBG", 0.2f));  // cross-fade on the second music channel
    audio.SetMusicVolume(0.5f);
    audio.PauseMusic();
    audio.ResumeMusic();
    EXPECT_EQ(audio.currentMusic(), "InGameBG");
    audio.StopMusic(0);
    audio.StopSound(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    audio.SetSoundEnabled(false);
    EXPECT_EQ(audio.activeVoiceCount(), 0);
    EXPECT_FALSE(log.Contains("could not", LogLevel::Warning));
    EXPECT_FALSE(log.Contains("every sound channel", LogLevel::Warning));
}

}  // namespace
