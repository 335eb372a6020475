#pragma once
// SoundManager: every sound effect and the music of the game go through here. Effects are looked up
// by name (ignoring case) in the clip entries and played on a pool of players that grows as needed;
// the music is one looping track. The persistent sound and music switches are asked before
// anything new starts.
//
// A loaded singleton: built from the template "Singletons/SoundManager" on first use, kept across
// scene loads. The template is the game's own (RegisterSoundContent); a catalog that lacks it (a
// test building only part of the game) gets it on first use, so every caller can simply play.
//
// What was played is kept (recentPlays, PlayCount) so that a run without a sound device can be
// checked. Game thread only.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "framework/singleton.h"

namespace engine {
class Catalog;
}

namespace game {

// One authored clip entry.
struct AudioData {
    std::string clipName;
    engine::AudioClip clip;  // none: the entry plays nothing
    float volume = 1;
    // 0 = 2D. Kept with the entry; the mixer plays every effect in 2D.
    float spatialBlend = 0;
    // The pitch range that a normalised pitch of 0..1 is mapped to.
    engine::Vec2 pitchLimits{1, 1};

    // Fills an empty clipName with the clip's own name.
    void Validate();
};

// One pooled player. Active while it plays; a one-shot that has ended deactivates itself, which
// hands it back to the pool.
class AudioSourceCtrl : public engine::Component {
public:
    engine::Vec2 pitchLimits{1, 1};  // copied from the entry at each play
    float maxVolume = 1;             // the entry's volume

    // Plays the entry's clip once / looping at the entry's volume x `volume`, at SetPitch(pitch).
    void PlaySound(const AudioData& data, float volume, float pitch);
    void PlayLooping(const AudioData& data, float volume, float pitch);
    // Player volume = maxVolume x volume.
    void SetVolume(float volume);
    // pitch = pitchLimits.x + clamp01(normalizedPitch) x (pitchLimits.y - pitchLimits.x). The mixer
    // cannot change the rate of a voice already playing, so a new pitch is heard from the next play.
    void SetPitch(float normalizedPitch);
    // A one-shot whose clip has run its length (at its pitch) or whose voice has ended; never a
    // looping play that has not been stopped.
    bool IsDonePlaying() const;
    void StopSound();

    const std::string& clipName() const { return clipName_; }
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    bool looping() const { return looping_; }

    void Update() override;

private:
    void Begin(const AudioData& data, float volume, float pitch, bool loop);

    std::string clipName_;
    engine::AudioClip clip_;
    engine::SoundVoice voice_ = 0;
    float volume_ = 1;
    float pitch_ = 1;
    bool looping_ = false;
    double startedAt_ = 0;  // unscaled clock: sounds play on through a time scale of 0
};

// The player's sound and music settings, as the sound manager reads them before each play.
class SoundSwitches {
public:
    virtual ~SoundSwitches() = default;
    virtual bool SoundEnabled() const = 0;
    virtual bool MusicEnabled() const = 0;
};

class SoundManager : public framework::SingletonLoad<SoundManager> {
public:
    static constexpr int kInitialPlayers = 10;
    static constexpr std::size_t kRecentPlayCount = 64;

    // ---- authored ----
    std::string audioSourcePrefab = "AudioSource";  // template of a pooled player
    std::vector<AudioData> musicData;
    std::vector<AudioData> clipData;

    // ---- state ----
    std::vector<engine::Handle<AudioSourceCtrl>> audioSources;

    // The persistent switches, put here by the player data. None: both on.
    inline static const SoundSwitches* switches = nullptr;

    // Plays an effect once. The game passes position (0, 0, 0), volume 1 and pitch 0, so each
    // effect plays at the low end of its entry's pitch range. Nothing with sound off or no clip.
    static void PlaySound(std::string_view clipName, engine::Vec3 pos = {}, float volume = 1,
                          float pitch = 0);
    // Plays an effect looping; the caller stops it with StopSound(). Null with sound off or no clip.
    static AudioSourceCtrl* PlayLooping(std::string_view clipName, float volume = 1, float pitch = 0);

    // Starts the track (looping) in place of any other. With music off nothing plays, but the track
    // is remembered, so that ResumeMusic after switching music on plays this track and not the last
    // one heard.
    static void PlayMusic(std::string_view clipName);
    static void StopMusic();
    static void PauseMusic();
    // Plays the music player's track again (paused: from where it stood) when music is on.
    static void ResumeMusic();

    // Stops every effect playing (the sound switch turned off).
    static void StopAllSounds();
    // Master level of effects and music, 0..1 (the pause popup's mute).
    static void SetMasterVolume(float volume);

    // The first entry named so ignoring case; none: the warning "No clipData with name " / "No
    // musicData with name " and an empty entry.
    const AudioData& GetClipData(std::string_view clipName) const;
    const AudioData& GetMusicData(std::string_view clipName) const;

    // ---- what was played ----
    struct PlayRecord {
        std::string clipName;  // the entry's name
        float volume = 1;      // the player's volume
        float pitch = 1;       // the pitch it played at
        bool looping = false;
    };
    // The last kRecentPlayCount effects started, oldest first.
    const std::deque<PlayRecord>& recentPlays() const { return recentPlays_; }
    // Effects started under that entry name (ignoring case) since the manager was made.
    int PlayCount(std::string_view clipName) const;
    // Told of every effect started, as it starts (for tools and tests that follow a run).
    inline static std::function<void(const PlayRecord&)> onPlayed;
    // The music player's track, and whether it is heard now.
    const std::string& musicTrack() const { return musicClip_.clipName; }
    bool musicPlaying() const { return musicPlaying_; }

    void Init() override;

private:
    static AudioSourceCtrl* Play(std::string_view clipName, engine::Vec3 pos, float volume, float pitch,
                                 bool loop);
    AudioSourceCtrl* FreePlayer();
    AudioSourceCtrl* AddPlayer();
    void Record(const AudioSourceCtrl& player, const AudioData& entry);
    // The instance, built on first use (registering the game's template if the catalog lacks it).
    static SoundManager* Get();

    AudioData musicClip_;  // the music player's clip and volume
    bool musicPlaying_ = false;
    std::deque<PlayRecord> recentPlays_;
    std::vector<int> playCounts_;  // by index in clipData
};

// Registers the templates "Singletons/SoundManager" (its entries are the game's own sounds, made
// by its synthesiser) and the pooled player "AudioSource".
void RegisterSoundContent(engine::Catalog& catalog);

}  // namespace game
