#pragma once
// Sound effects and music from clips that the game registers (AddClip): the mixer, knowing no names
// of its own.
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
// every call keeps its bookkeeping (volumes, current music, voices, recent sounds) and nothing is
// heard; no clip is rendered. A one-shot voice then ends at once; a looping one lasts until it is
// stopped.
//
// Whether sound or music is wanted at all is the caller's business: this class plays what it is
// asked to. Master volumes act at once, on what is playing as well.
//
// Game thread only. Runtime owns the one instance (Runtime::Current().audio()).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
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

// A clip registered with an Audio: what a play names. The default clip is none (id 0).
struct AudioClip {
    std::uint32_t id = 0;
    std::string name;  // as registered; what currentMusic() and recentSounds() report
    float length = 0;  // seconds, at pitch 1
    explicit operator bool() const { return id != 0; }
};

// Makes a clip's mono samples at synth::kSampleRate, each in [-1, 1].
using ClipRenderer = std::function<std::vector<float>()>;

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

    // --- clips ---
    // Registers a clip of `sampleCount` samples that `render` makes. With a device, an effect clip
    // (looping music false) is rendered at once so that its first play costs nothing; a music loop
    // on its first PlayMusic. Silent: never rendered. A second registration under the same name
    // (ignoring ASCII case) returns the first clip and keeps its renderer.
    AudioClip AddClip(std::string name, int sampleCount, ClipRenderer render, bool music = false);
    // The clip registered under that name ignoring ASCII case, or none.
    AudioClip FindClip(std::string_view name) const;

    // --- effects ---
    // Plays a clip once. volume 0..1 (clamped), pitch as a playback-rate factor (1 = as made).
    // Returns the voice, or 0 when nothing plays (no such clip: a warning, once).
    SoundVoice PlaySound(const AudioClip& clip, float volume = 1, float pitch = 1);
    // As PlaySound, but the clip repeats until StopSound(voice) or StopAllSounds().
    SoundVoice PlayLoopingSound(const AudioClip& clip, float volume = 1, float pitch = 1);
    void StopSound(SoundVoice voice);
    void StopAllSounds();
    bool IsPlaying(SoundVoice voice) const;
    // Changes a playing voice's volume (0..1); a voice that has ended is ignored.
    void SetVoiceVolume(SoundVoice voice, float volume);
    // Voices heard now (silent: the looping voices not yet stopped).
    int activeVoiceCount() const;

    // --- music ---
    // Starts the clip as a loop at `volume` (0..1, under the music master volume), fading in over
    // fadeSeconds while any other track fades out. The same track already playing goes on
    // undisturbed (a paused one resumes). Returns false and plays nothing when there is no such
    // clip (a warning, once).
    bool PlayMusic(const AudioClip& clip, float fadeSeconds = 0, float volume = 1);
    // Fades the track out over fadeSeconds (0: at once); the track is remembered for ResumeMusic.
    void StopMusic(float fadeSeconds = 0);
    void PauseMusic();
    // Continues a paused track, or starts the last track again after StopMusic; nothing when no
    // track was ever played.
    void ResumeMusic();
    // Name of the track playing or paused; empty when none.
    const std::string& currentMusic() const { return currentMusic_.name; }
    bool musicPaused() const { return musicPaused_; }

    // --- master volumes ---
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

    struct Clip {
        std::string name;
        int sampleCount = 0;
        ClipRenderer render;
        bool music = false;
        std::vector<float> samples;  // rendered (device only); empty until then
    };

    SoundVoice Play(const AudioClip& clip, float volume, float pitch, bool looping);
    const Clip* Registered(const AudioClip& clip, const char* what);
    const std::vector<float>& Samples(std::size_t clipIndex);
    float CheckVolume(float volume, const char* what);
    float CheckPitch(float pitch);
    void WarnOnce(const std::string& key, const std::string& text);
    int FindChannel(SoundVoice voice) const;
    int TakeChannel();
    Mix_Chunk* EffectChunk(std::size_t clipIndex, int pitchStep);
    Mix_Chunk* MusicChunk(std::size_t clipIndex);
    void DropIdleVariants();
    void StartMusicChannel(Mix_Chunk* chunk, float fadeSeconds, float volume);
    void HaltMusicChannels(float fadeSeconds);

    bool device_ = false;
    float soundVolume_ = 1;
    float musicVolume_ = 1;

    SoundVoice nextVoice_ = 1;
    std::set<SoundVoice> silentLoops_;  // silent backend: looping voices not yet stopped
    std::array<Channel, kSoundChannels> channels_{};
    std::deque<std::string> recent_;
    std::set<std::string> warned_;  // warnings already written, by key

    std::vector<Clip> clips_;                                       // clip id - 1 indexes this
    std::map<std::pair<std::size_t, int>, ChunkPtr> effectChunks_;  // (clip index, pitch step)
    std::map<std::size_t, ChunkPtr> musicChunks_;                   // by clip index

    AudioClip currentMusic_;
    AudioClip lastMusic_;
    float lastMusicVolume_ = 1;
    bool musicPaused_ = false;
    int musicChannel_ = 0;  // which of the two reserved channels holds the current track
};

}  // namespace engine
