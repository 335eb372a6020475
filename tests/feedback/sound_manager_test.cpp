/*
 * Drives the sound manager through its static calls and checks what comes of them in three places:
 * the pool of players, the manager's record of plays, and the engine's audio state. The manager is
 * built on first use, so a test begins with a play call or with manager(). Clips end as the tests
 * step time forward, which is when players go back to the pool. The fixture puts its own sound and
 * music switches in place, backed by two flags that a test can flip midway.
 */
#include "feedback/sound_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "feedback/sound_names.h"
#include "support/runtime_fixture.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class SoundManagerTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RegisterSoundContent(rt().catalog());
        // The switches pointer is static while switches_ belongs to this fixture, so the old
        // pointer is kept for TearDown. Without that, the next user would read through a pointer
        // to a destroyed object.
        saved_ = SoundManager::switches;
        SoundManager::switches = &switches_;
    }
    void TearDown() override { SoundManager::switches = saved_; }

    SoundManager& manager() {
        SoundManager* m = SoundManager::Instance();
        // An ASSERT cannot be used in a function that returns a value, so a null manager is
        // reported here just before it is dereferenced.
        EXPECT_NE(m, nullptr);
        return *m;
    }
    AudioData& entry(std::string_view name) {
        for (AudioData& d : manager().clipData)
            if (d.clipName == name) return d;
        ADD_FAILURE() << "no entry " << name;
        return manager().clipData.front();
    }
    // A player counts as busy while its object is active. The handle is checked first, so one
    // whose player is gone adds nothing.
    int activePlayers() {
        int n = 0;
        for (const auto& h : manager().audioSources) n += h && h->gameObject().activeSelf() ? 1 : 0;
        return n;
    }

    bool soundOn = true;
    bool musicOn = true;

private:
    // It holds a reference to the test and reads the flags on each question, so a flip counts from
    // the next call on.
    struct Switches final : SoundSwitches {
        explicit Switches(const SoundManagerTest& test) : test(test) {}
        bool SoundEnabled() const override { return test.soundOn; }
        bool MusicEnabled() const override { return test.musicOn; }
        const SoundManagerTest& test;
    };
    Switches switches_{*this};
    const SoundSwitches* saved_ = nullptr;
};

TEST_F(SoundManagerTest, StartsWithTenIdlePlayersAndAnEntryForEveryName) {
    SoundManager::PlaySound(SoundNames::Coin);
    EXPECT_EQ(manager().audioSources.size(), 10u);
    EXPECT_EQ(activePlayers(), 1);
    for (std::string_view name : SoundNames::allIds) {
        if (name.empty()) continue;
        EXPECT_TRUE(manager().GetClipData(name).clip) << name;
    }
    for (std::string_view name : MusicNames::allIds) {
        if (name.empty()) continue;
        EXPECT_TRUE(manager().GetMusicData(name).clip) << name;
    }
}

TEST_F(SoundManagerTest, ElevenSoundsInOneFrameGrowThePoolToElevenAndKeepIt) {
    // No time passes between the calls, so no player is freed: the first ten sounds take the ten
    // players and the eleventh makes the pool grow by one.
    for (int i = 0; i < 11; ++i) SoundManager::PlaySound(SoundNames::EnemyHit);
    EXPECT_EQ(manager().audioSources.size(), 11u);
    EXPECT_EQ(activePlayers(), 11);

    StepSeconds(2);  // every hit has ended: the players went back to the pool, none was dropped
    EXPECT_EQ(activePlayers(), 0);
    EXPECT_EQ(manager().audioSources.size(), 11u);
    SoundManager::PlaySound(SoundNames::EnemyHit);
    EXPECT_EQ(manager().audioSources.size(), 11u);
    // Eleven plays and one more make 12: the count follows plays, not players, so reuse does not
    // reset it.
    EXPECT_EQ(manager().PlayCount("EnemyHit"), 12);
}

TEST_F(SoundManagerTest, APlayerStaysBusyForItsClipAndIsThenReused) {
    SoundManager::PlaySound(SoundNames::Victory);
    // The length is read from the entry, so the timing below still fits if the sound is changed.
    const float length = manager().GetClipData(SoundNames::Victory).clip.length;
    ASSERT_GT(length, 0.5f);
    StepSeconds(length / 2);
    EXPECT_EQ(activePlayers(), 1);
    SoundManager::PlaySound(SoundNames::Coin);  // the busy player is not taken
    EXPECT_EQ(activePlayers(), 2);
    // This is one and a half lengths after Victory began, so its player is free again, and the
    // coin has had more than 0.5 s to end as well.
    StepSeconds(length);
    EXPECT_EQ(activePlayers(), 0);
}

TEST_F(SoundManagerTest, NamesAreFoundIgnoringCase) {
    SoundManager::PlaySound("victory");
    ASSERT_EQ(manager().recentPlays().size(), 1u);
    // The record keeps the entry's own spelling, not the caller's.
    EXPECT_EQ(manager().recentPlays().back().clipName, "Victory");
    EXPECT_EQ(manager().PlayCount("VICTORY"), 1);
    EXPECT_EQ(rt().audio().recentSounds().back(), "Victory");
}

TEST_F(SoundManagerTest, AMissingNameWarnsAndPlaysNothing) {
    LogCapture log;
    SoundManager::PlaySound("NoSuchSound");
    EXPECT_TRUE(log.Contains("No clipData with name NoSuchSound", LogLevel::Warning));
    EXPECT_TRUE(manager().recentPlays().empty());
    EXPECT_EQ(activePlayers(), 0);
    // A loop that cannot start gives back null, so callers have to check before they use the
    // player.
    EXPECT_EQ(SoundManager::PlayLooping("NoSuchLoop"), nullptr);
    EXPECT_TRUE(log.Contains("No clipData with name NoSuchLoop", LogLevel::Warning));

    SoundManager::PlayMusic("NoSuchTrack");
    // A missing track warns twice: once for the failed lookup and once because what it gave back
    // has no clip.
    EXPECT_TRUE(log.Contains("No musicData with name NoSuchTrack", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("No audioclip in musicData: ", LogLevel::Warning));
    EXPECT_FALSE(manager().musicPlaying());
}

TEST_F(SoundManagerTest, PitchLimitsMapTheGamesPitchZeroToTheLowEnd) {
    SoundManager& m = manager();
    // The caller's pitch is a position from 0 to 1 between the limits: 0 gives 0.9, 0.5 gives 0.9
    // + 0.5 * 0.2 = 1.0, and 7 is held at the upper limit of 1.1.
    entry(SoundNames::Coin).pitchLimits = {0.9f, 1.1f};
    for (int i = 0; i < 3; ++i) SoundManager::PlaySound(SoundNames::Coin);  // as the game calls it
    for (const SoundManager::PlayRecord& play : m.recentPlays()) EXPECT_FLOAT_EQ(play.pitch, 0.9f);

    // A caller that does pass a pitch gets the mapped value, clamped to the range.
    AudioSourceCtrl* loop = SoundManager::PlayLooping(SoundNames::Coin, 1, 0.5f);
    ASSERT_NE(loop, nullptr);
    EXPECT_FLOAT_EQ(loop->pitch(), 1.0f);
    loop->SetPitch(7);
    EXPECT_FLOAT_EQ(loop->pitch(), 1.1f);
}

TEST_F(SoundManagerTest, VolumeIsTheEntrysTimesTheCallers) {
    // The entry's 0.5 times the caller's 0.5 gives 0.25. SetVolume later replaces the caller's
    // share alone, so 0.2 gives 0.5 * 0.2 = 0.1.
    entry(SoundNames::Heal).volume = 0.5f;
    SoundManager::PlaySound(SoundNames::Heal, {}, 0.5f);
    EXPECT_FLOAT_EQ(manager().recentPlays().back().volume, 0.25f);
    AudioSourceCtrl* loop = SoundManager::PlayLooping(SoundNames::Heal);
    ASSERT_NE(loop, nullptr);
    loop->SetVolume(0.2f);
    EXPECT_FLOAT_EQ(loop->volume(), 0.1f);
}

TEST_F(SoundManagerTest, ALoopPlaysUntilStoppedThenReturnsToThePool) {
    AudioSourceCtrl* loop = SoundManager::PlayLooping(SoundNames::WaveWarning);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->looping());
    // The sound library tests keep effects under 2 s, so a sound that does not loop would have
    // ended well before this.
    StepSeconds(5);
    EXPECT_TRUE(loop->gameObject().activeSelf());
    EXPECT_FALSE(loop->IsDonePlaying());
    EXPECT_EQ(rt().audio().activeVoiceCount(), 1);
    loop->StopSound();
    EXPECT_FALSE(loop->gameObject().activeSelf());
    // The engine's voice must be freed along with the player, or the loop would still sound with
    // no object to stop it.
    EXPECT_EQ(rt().audio().activeVoiceCount(), 0);
}

TEST_F(SoundManagerTest, SoundSwitchedOffPlaysNothingNew) {
    AudioSourceCtrl* loop = SoundManager::PlayLooping(SoundNames::WaveWarning);
    ASSERT_NE(loop, nullptr);
    soundOn = false;
    SoundManager::PlaySound(SoundNames::Coin);
    EXPECT_EQ(SoundManager::PlayLooping(SoundNames::Heal), nullptr);
    // A play refused by the switch is not counted either.
    EXPECT_EQ(manager().PlayCount(SoundNames::Coin), 0);
    EXPECT_TRUE(loop->gameObject().activeSelf());  // the switch alone stops nothing
    SoundManager::StopAllSounds();
    EXPECT_EQ(activePlayers(), 0);
}

TEST_F(SoundManagerTest, MusicSwitchedOffPlaysNothingUntilResumed) {
    musicOn = false;
    // Nothing sounds, but the manager remembers the track, and ResumeMusic below depends on that.
    SoundManager::PlayMusic(MusicNames::InGameBG);
    EXPECT_FALSE(manager().musicPlaying());
    EXPECT_TRUE(rt().audio().currentMusic().empty());

    musicOn = true;  // switching on does not start the track by itself
    Step(3);
    EXPECT_TRUE(rt().audio().currentMusic().empty());

    SoundManager::ResumeMusic();  // the track asked for while off, not an older one
    EXPECT_TRUE(manager().musicPlaying());
    EXPECT_EQ(rt().audio().currentMusic(), "InGameBG");
}

TEST_F(SoundManagerTest, MusicStopsPausesAndResumes) {
    SoundManager::PlayMusic(MusicNames::MainMenuBG);
    EXPECT_EQ(rt().audio().currentMusic(), "MainMenuBG");
    SoundManager::PauseMusic();
    EXPECT_TRUE(rt().audio().musicPaused());
    EXPECT_FALSE(manager().musicPlaying());
    SoundManager::ResumeMusic();
    EXPECT_FALSE(rt().audio().musicPaused());
    EXPECT_TRUE(manager().musicPlaying());

    SoundManager::PlayMusic("ingamebg");  // another track replaces it
    EXPECT_EQ(rt().audio().currentMusic(), "InGameBG");
    EXPECT_EQ(manager().musicTrack(), "InGameBG");
    // Stopping clears the engine's current music, yet the manager still knows the track, so
    // ResumeMusic can start it again as it does after a pause.
    SoundManager::StopMusic();
    EXPECT_TRUE(rt().audio().currentMusic().empty());
    SoundManager::ResumeMusic();
    EXPECT_EQ(rt().audio().currentMusic(), "InGameBG");

    musicOn = false;
    SoundManager::StopMusic();
    SoundManager::ResumeMusic();  // off: stays off
    EXPECT_TRUE(rt().audio().currentMusic().empty());
}

TEST_F(SoundManagerTest, TheManagerItsPlayersAndTheMusicOutliveASceneLoad) {
    rt().catalog().RegisterScene("Empty", [](engine::Scene&) {});
    SoundManager::PlayMusic(MusicNames::MainMenuBG);
    // Twelve plays in one frame grow the pool past its starting ten. The count of 12 after the
    // load then tells the surviving pool from a new one.
    for (int i = 0; i < 12; ++i) SoundManager::PlaySound(SoundNames::Coin);
    // The handle turns false if its object is destroyed, and comparing it with Instance()
    // afterwards rules out that a new manager took its place.
    engine::Handle<SoundManager> before(&manager());
    scene().Load("Empty");
    Step(2);
    ASSERT_TRUE(before);
    EXPECT_EQ(SoundManager::Instance(), before.Get());
    EXPECT_EQ(manager().audioSources.size(), 12u);
    EXPECT_EQ(rt().audio().currentMusic(), "MainMenuBG");
}

// A catalog without the game's content (a test of one part) still gets the manager on first use.
TEST(SoundManagerContentTest, FirstUseBuildsTheManagerEvenWithoutRegisteredContent) {
    // This test builds a runtime of its own and skips RegisterSoundContent, which the fixture
    // would have called.
    engine::Runtime runtime;
    engine::LogCapture log;
    SoundManager::PlaySound(SoundNames::Coin);
    ASSERT_NE(SoundManager::Existing(), nullptr);
    EXPECT_EQ(SoundManager::Existing()->PlayCount(SoundNames::Coin), 1);
    EXPECT_FALSE(log.Contains("Could not find singleton prefab"));
}

TEST_F(SoundManagerTest, ValidationNamesAnEntryAfterItsClip) {
    AudioData d;
    d.clip = rt().audio().AddClip("Chime", 10, [] { return std::vector<float>(10, 0.1f); });
    // An empty name is filled in from the clip; a name that is already set, like Bell below, is
    // kept.
    d.Validate();
    EXPECT_EQ(d.clipName, "Chime");
    d.clipName = "Bell";
    d.Validate();
    EXPECT_EQ(d.clipName, "Bell");
}

TEST_F(SoundManagerTest, ThePauseMuteSetsTheMasterVolume) {
    // One call sets both the sound and the music volume, so a mute covers the two together.
    SoundManager::SetMasterVolume(0);
    EXPECT_FLOAT_EQ(rt().audio().soundVolume(), 0);
    EXPECT_FLOAT_EQ(rt().audio().musicVolume(), 0);
    SoundManager::SetMasterVolume(1);
    EXPECT_FLOAT_EQ(rt().audio().soundVolume(), 1);
}

}  // namespace
}  // namespace game
