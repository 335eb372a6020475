#pragma once
// Sound effects and music, by name from the built-in sound bank (engine/audio/sound_bank.h).
//
// Effects play from a pool of kSoundChannels mixer channels; an effect started while every channel
// is busy takes the channel that has played longest (a looping effect is never taken). Music is one
// looping track at a time on two reserved channels, so a change of track cross-fades without ever
// blocking the game thread.
//
// Pitch: the mixer has no playback-rate control, so a play at pitch p uses a copy of the clip
// resampled by p. Pitches are quantised to quarter-semitone steps (kPitchStepsPerOctave) within
// [kMinPitch, kMaxPitch]; each (clip, step) copy is made once and cached, at most kMaxPitchVariants
// of them (beyond that, copies not playing are dropped and made again when needed).
//
// Silent backend: with `silent` (headless runs) or when no audio device can be opened (one warning),
// every call keeps its bookkeeping (switches, volumes, current music, voices, recent sounds) and
// nothing is heard; no clip is synthesised. A one-shot voice then ends at once; a looping one lasts
// until it is stopped.
//
// Switches and master volumes act at once: turning sound off stops every effect, turning music off
// stops the track; turning either on again starts nothing by itself.
//
// Game thread only. Runtime owns the one instance (Runtime::Current().audio()).
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace engine {

// One play of an effect; 0 means none. A voice id is never reused, so a stale id simply reads as
// not playing.
using SoundVoice = std::uint32_t;

class Audio {
public:
    static constexpr int kSoundChannels = 16;
    static constexpr std::size_t kRecentSoundCount = 16;
    static constexpr int kPitchStepsPerOctave = 48;
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;
    static constexpr std::size_t kMaxPitchVariants = 64;

    // silent: never open a device (headless). Otherwise the device is opened and every effect clip is
    // synthesised here (music loops are made on their first PlayMusic).
    explicit Audio(bool silent);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // True when nothing reaches a device (asked to be silent, or the device could not be opened).
    bool silent() const { return !device_; }

    // --- effects ---
    // Plays an effect once. volume 0..1 (clamped), pitch as a playback-rate factor (1 = as made).
    // Returns the voice, or 0 when nothing plays: sound switched off, or no sound of that name (a
    // warning, once per name). Names are matched ignoring ASCII case.
    SoundVoice PlaySound(std::string_view name, float volume = 1, float pitch = 1);
    // As PlaySound, but the effect repeats until StopSound(voice) or StopAllSounds().
    SoundVoice PlayLoopingSound(std::string_view name, float volume = 1, float pitch = 1);
    void StopSound(SoundVoice voice);
    void StopAllSounds();
    bool IsPlaying(SoundVoice voice) const;
    // Changes a playing voice's volume (0..1); a voice that has ended is ignored.
    void SetVoiceVolume(SoundVoice voice, float volume);
    bool HasSound(std::string_view name) const;
    // Length of the named effect in seconds as made at pitch 1; 0 for an unknown name.
    float SoundLength(std::string_view name) const;
    // Voices heard now (silent: the looping voices not yet stopped).
    int activeVoiceCount() const;

    // --- music ---
    // Starts the named loop, fading in over fadeSeconds while any other track fades out. The same
    // track already playing goes on undisturbed (a paused one resumes). Returns false and plays
    // nothing when music is switched off or there is no track of that name (a warning, once per name).
    bool PlayMusic(std::string_view name, float fadeSeconds = 0);
    // Fades the track out over fadeSeconds (0: at once); the track is remembered for ResumeMusic.
    void StopMusic(float fadeSeconds = 0);
    void PauseMusic();
    // Continues a paused track, or starts the last track again after StopMusic; nothing when music
    // is switched off or no track was ever played.
    void ResumeMusic();
    bool HasMusic(std::string_view name) const;
    // Bank name of the track playing or paused; empty when none.
    const std::string& currentMusic() const { return currentMusic_; }
    bool musicPaused() const { return musicPaused_; }

    // --- switches and master volumes ---
    void SetSoundEnabled(bool enabled);
    bool soundEnabled() const { return soundEnabled_; }
    void SetMusicEnabled(bool enabled);
    bool musicEnabled() const { return musicEnabled_; }
    // Master levels 0..1 (clamped), applied to what is playing as well.
    void SetSoundVolume(float volume);
    float soundVolume() const { return soundVolume_; }
    void SetMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    // The last kRecentSoundCount effects started, oldest first, by bank name.
    std::vector<std::string> recentSounds() const { return {recent_.begin(), recent_.end()}; }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    struct Channel {
        SoundVoice voice = 0;
        bool looping = false;
        const Mix_Chunk* chunk = nullptr;  // not owned: which cached clip the channel plays
    };

    SoundVoice Play(std::string_view name, float volume, float pitch, bool looping);
    float CheckVolume(float volume, const char* what);
    float CheckPitch(float pitch);
    void WarnOnce(const std::string& key, const std::string& text);
    int FindChannel(SoundVoice voice) const;
    int TakeChannel();
    Mix_Chunk* EffectChunk(std::size_t soundIndex, int pitchStep);
    Mix_Chunk* MusicChunk(std::size_t trackIndex);
    void DropIdleVariants();
    void StartMusicChannel(Mix_Chunk* chunk, float fadeSeconds);
    void HaltMusicChannels(float fadeSeconds);

    bool device_ = false;
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
    float soundVolume_ = 1;
    float musicVolume_ = 1;

    SoundVoice nextVoice_ = 1;
    std::set<SoundVoice> silentLoops_;  // silent backend: looping voices not yet stopped
    std::array<Channel, kSoundChannels> channels_{};
    std::deque<std::string> recent_;
    std::set<std::string> warned_;  // warnings already written, by key

    std::vector<std::vector<float>> effectClips_;                   // rendered effects, by bank index
    std::map<std::pair<std::size_t, int>, ChunkPtr> effectChunks_;  // (bank index, pitch step)
    std::map<std::size_t, ChunkPtr> musicChunks_;                   // by music bank index

    std::string currentMusic_;
    std::string lastMusic_;
    bool musicPaused_ = false;
    int musicChannel_ = 0;  // which of the two reserved channels holds the current track
};

}  // namespace engine
