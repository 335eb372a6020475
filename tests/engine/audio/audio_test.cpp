#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// A short sine blip of `seconds`, as a clip renderer.
ClipRenderer Blip(float seconds, float frequency = 660) {
    return [=] {
        synth::SoundPreset p;
        p.wave = synth::Waveform::Sine;
        p.sustain = seconds / 2;
        p.decay = seconds / 2;
        p.frequency = frequency;
        return synth::RenderPreset(p);
    };
}
int Samples(float seconds) {
    return static_cast<int>(std::lround(seconds * synth::kSampleRate));
}

// An audio with a few effects and two loops registered, as the game registers its own.
struct TestClips {
    explicit TestClips(Audio& audio)
        : coin(audio.AddClip("Coin", Samples(0.2f), Blip(0.2f))),
          boom(audio.AddClip("Boom", Samples(0.6f), Blip(0.6f, 90))),
          alarm(audio.AddClip("Alarm", Samples(0.4f), Blip(0.4f, 880))),
          calm(audio.AddClip("Calm", Samples(2.0f), Blip(2.0f, 220), true)),
          drive(audio.AddClip("Drive", Samples(2.0f), Blip(2.0f, 330), true)) {}
    AudioClip coin, boom, alarm, calm, drive;
};

class SilentAudioTest : public ::testing::Test {
protected:
    LogCapture log;
    Audio audio{true};
    TestClips clips{audio};
};

TEST_F(SilentAudioTest, AcceptsEveryCallAndRecordsWhatPlayed) {
    EXPECT_TRUE(audio.silent());
    for (int i = 0; i < static_cast<int>(Audio::kRecentSoundCount) + 2; ++i)
        EXPECT_NE(audio.PlaySound(i % 2 ? clips.boom : clips.coin, 0.7f, 1.3f), 0u);
    EXPECT_NE(audio.PlaySound(clips.alarm), 0u);
    EXPECT_TRUE(audio.PlayMusic(clips.calm, 1.0f, 0.8f));
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.StopMusic(0.5f);
    audio.SetSoundVolume(0.5f);
    audio.SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    EXPECT_FALSE(log.Contains("Audio:", LogLevel::Warning));

    // The ring keeps the newest sounds, oldest first, by registered name.
    std::vector<std::string> recent = audio.recentSounds();
    ASSERT_EQ(recent.size(), Audio::kRecentSoundCount);
    EXPECT_EQ(recent.back(), "Alarm");
    EXPECT_EQ(recent.front(), "Boom");
}

TEST_F(SilentAudioTest, ClipsAreFoundIgnoringCaseAndRegisteredOnce) {
    EXPECT_EQ(audio.FindClip("coin").id, clips.coin.id);
    EXPECT_EQ(audio.FindClip("COIN").name, "Coin");
    EXPECT_FALSE(audio.FindClip("Coi"));
    EXPECT_FALSE(audio.FindClip(""));
    // A second registration under the same name is the first clip.
    AudioClip again = audio.AddClip("coin", 5, Blip(0.1f));
    EXPECT_EQ(again.id, clips.coin.id);
    EXPECT_FLOAT_EQ(again.length, 0.2f);
    EXPECT_NEAR(clips.boom.length, 0.6f, 1e-4f);
}

TEST_F(SilentAudioTest, ClipsNotRegisteredWarnOnceAndPlayNothing) {
    const AudioClip none;
    const AudioClip stranger{999, "Stranger", 1};
    EXPECT_EQ(audio.PlaySound(none), 0u);
    EXPECT_EQ(audio.PlaySound(none), 0u);
    EXPECT_EQ(audio.PlaySound(stranger), 0u);
    EXPECT_FALSE(audio.PlayMusic(stranger));
    EXPECT_FALSE(audio.PlayMusic(stranger));
    EXPECT_EQ(log.Count("no sound clip"), 2);  // once for "none", once for the stranger
    EXPECT_EQ(log.Count("no music clip 'Stranger'"), 1);
    EXPECT_TRUE(audio.recentSounds().empty());
    EXPECT_TRUE(audio.currentMusic().empty());
}

TEST_F(SilentAudioTest, StoppedMusicComesBackOnlyWhenAskedFor) {
    audio.ResumeMusic();  // nothing was ever played: nothing to resume
    EXPECT_TRUE(audio.currentMusic().empty());
    ASSERT_TRUE(audio.PlayMusic(clips.drive));
    EXPECT_EQ(audio.currentMusic(), "Drive");
    audio.StopMusic();
    EXPECT_TRUE(audio.currentMusic().empty());
    audio.ResumeMusic();  // the last track comes back when asked
    EXPECT_EQ(audio.currentMusic(), "Drive");
}

TEST_F(SilentAudioTest, PauseResumeAndChangeOfTrack) {
    ASSERT_TRUE(audio.PlayMusic(clips.calm, 0.5f));
    audio.PauseMusic();
    EXPECT_TRUE(audio.musicPaused());
    EXPECT_TRUE(audio.PlayMusic(clips.calm));  // the same track resumes rather than restarting
    EXPECT_FALSE(audio.musicPaused());
    audio.PauseMusic();
    EXPECT_TRUE(audio.PlayMusic(clips.drive, 1.0f));  // another track replaces the paused one
    EXPECT_EQ(audio.currentMusic(), "Drive");
    EXPECT_FALSE(audio.musicPaused());
    audio.StopMusic(1.0f);
    EXPECT_TRUE(audio.currentMusic().empty());
    EXPECT_FALSE(audio.musicPaused());
    audio.PauseMusic();  // nothing playing: no effect
    EXPECT_FALSE(audio.musicPaused());
}

TEST_F(SilentAudioTest, VoicesEndAtOnceUnlessTheyLoop) {
    SoundVoice once = audio.PlaySound(clips.coin);
    SoundVoice loopA = audio.PlayLoopingSound(clips.alarm);
    SoundVoice loopB = audio.PlayLoopingSound(clips.boom);
    EXPECT_NE(once, loopA);
    EXPECT_FALSE(audio.IsPlaying(once));
    EXPECT_TRUE(audio.IsPlaying(loopA));
    EXPECT_EQ(audio.activeVoiceCount(), 2);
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
    EXPECT_NE(audio.PlaySound(clips.coin, nan, 1), 0u);
    EXPECT_NE(audio.PlaySound(clips.coin, nan, 1), 0u);
    EXPECT_NE(audio.PlaySound(clips.coin, 1, -2), 0u);
    EXPECT_NE(audio.PlaySound(clips.coin, 1, std::numeric_limits<float>::infinity()), 0u);
    EXPECT_EQ(log.Count("invalid sound volume"), 1);
    EXPECT_EQ(log.Count("invalid pitch"), 1);
    audio.SetSoundVolume(-1);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 0.0f);
    audio.SetMusicVolume(3);  // too loud is clamped without fuss
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);
    EXPECT_TRUE(log.Contains("invalid sound master volume", LogLevel::Warning));
}

TEST_F(SilentAudioTest, SilentBackendRendersNothing) {
    int renders = 0;
    AudioClip counted = audio.AddClip("Counted", Samples(0.1f), [&] {
        ++renders;
        return Blip(0.1f)();
    });
    audio.PlaySound(counted);
    audio.PlayMusic(audio.AddClip(
        "CountedLoop", Samples(0.1f),
        [&] {
            ++renders;
            return Blip(0.1f)();
        },
        true));
    EXPECT_EQ(renders, 0);
}

class RuntimeAudioTest : public testing_support::RuntimeTest {};

TEST_F(RuntimeAudioTest, HeadlessRuntimeHasASilentAudio) {
    Audio& a = Runtime::Current().audio();
    EXPECT_EQ(&a, &rt().audio());
    EXPECT_TRUE(a.silent());
    a.PlaySound(a.AddClip("Pop", Samples(0.1f), Blip(0.1f)));
    Step(3);
    EXPECT_EQ(a.recentSounds(), (std::vector<std::string>{"Pop"}));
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
    TestClips clips(audio);

    SoundVoice loop = audio.PlayLoopingSound(clips.alarm, 0.5f);
    ASSERT_NE(loop, 0u);
    // More effects than channels: each takes a free channel or the oldest one-shot, never the loop.
    for (int i = 0; i < Audio::kSoundChannels + 8; ++i) {
        EXPECT_NE(audio.PlaySound(clips.boom, 0.2f), 0u);
    }
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_LE(audio.activeVoiceCount(), Audio::kSoundChannels);

    // Many pitches: each variant is made once, and the cache stays bounded.
    for (int i = 0; i < 100; ++i) audio.PlaySound(clips.coin, 0.1f, 0.5f + 0.015f * static_cast<float>(i));
    audio.SetSoundVolume(0.5f);
    audio.SetVoiceVolume(loop, 0.2f);

    EXPECT_TRUE(audio.PlayMusic(clips.calm, 0.2f));
    EXPECT_TRUE(audio.PlayMusic(clips.drive, 0.2f, 0.6f));  // cross-fade on the second music channel
    audio.SetMusicVolume(0.5f);
    audio.PauseMusic();
    audio.ResumeMusic();
    EXPECT_EQ(audio.currentMusic(), "Drive");
    audio.StopMusic(0);
    audio.StopSound(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    audio.StopAllSounds();
    EXPECT_EQ(audio.activeVoiceCount(), 0);
    EXPECT_FALSE(log.Contains("could not", LogLevel::Warning));
    EXPECT_FALSE(log.Contains("every sound channel", LogLevel::Warning));
}

}  // namespace
