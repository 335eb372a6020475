/*
 * Turns registered clips into mixer chunks and plays them on numbered mixer channels. An effect
 * goes through Play, which checks its arguments, gets a cached chunk for the clip and pitch step,
 * then claims a channel and records the voice there. Music goes through PlayMusic, which swaps
 * between the two reserved channels. Records in channels_ outlive their sounds, so code asking
 * what is heard also asks the mixer. Loudness has two layers: the channel volume belongs to one
 * play, the chunk volume carries the master level. Without a device, only the bookkeeping runs.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {

namespace {

constexpr int kMusicChannels = 2;  // mixer channels 0 and 1, reserved: the current and the fading track
constexpr int kEffectGroup = 1;
constexpr int kLoopGroup = 2;  // looping effects, kept out of the "take the oldest" choice

// Pool indexes start after the music channels: index 0 is mixer channel 2 and index 15 is channel
// 17. TakeChannel undoes this by subtracting kMusicChannels.
int MixerChannel(int index) {
    return kMusicChannels + index;
}
int MixerVolume(float v) {
    return std::clamp(RoundToInt(v * MIX_MAX_VOLUME), 0, MIX_MAX_VOLUME);
}
// NaN, infinite, zero and negative times all give 0, which callers treat as "no fade"; 0.25 s
// gives 250.
int Millis(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? RoundToInt(seconds * 1000.0f) : 0;
}

// The casts matter: std::tolower is undefined for a negative char, which bytes above 127 can be.
bool NamesEqual(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Builds a mixer chunk from float samples by way of an in-memory WAV, so the mixer converts it to
// whatever format the device opened with.
Mix_Chunk* LoadChunk(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm = synth::ToPcm16(samples);
    std::vector<std::uint8_t> wav = synth::EncodeWav(pcm, synth::kSampleRate);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (!rw) return nullptr;
    // The 1 makes the mixer close `rw` itself, so it must not be closed here.
    return Mix_LoadWAV_RW(rw, 1);  // copies the samples; `wav` may go
}

}  // namespace

void Audio::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

Audio::Audio(bool silent) {
    if (silent) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no sound device ({}); the game plays silently", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(synth::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("Audio: the sound device could not be opened ({}); the game plays silently",
                     Mix_GetError());
        // Undoes the SDL_InitSubSystem above: device_ stays false on this path, so the destructor
        // will not do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Set only once both steps have succeeded; the destructor relies on it to know there is
    // something to close.
    device_ = true;
    Mix_AllocateChannels(kMusicChannels + kSoundChannels);
    Mix_ReserveChannels(kMusicChannels);
    Mix_GroupChannels(MixerChannel(0), MixerChannel(kSoundChannels - 1), kEffectGroup);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Log::Info("Audio: device open at {} Hz, {} output channels", frequency, channels);
}

Audio::~Audio() {
    if (!device_) return;
    Mix_HaltChannel(-1);
    // The chunks must be freed while the mixer is still open. Left to the members' own
    // destruction, they would be freed after Mix_CloseAudio.
    effectChunks_.clear();
    musicChunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// insert reports whether the key was new, so a repeated fault, such as a bad volume passed each
// frame, logs once per key.
void Audio::WarnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) Log::Warning(text);
}

// NaN becomes 1, while negative and infinite values become 0, each with a warning. A finite value
// above 1 is lowered to 1 silently. `what` is part of the key, so each kind of volume warns
// separately.
float Audio::CheckVolume(float volume, const char* what) {
    if (!std::isfinite(volume) || volume < 0) {
        WarnOnce(std::string("volume:") + what, fmt::format("Audio: invalid {} volume {}; using {}", what,
                                                            volume, std::isnan(volume) ? 1 : 0));
        return std::isnan(volume) ? 1.0f : 0.0f;
    }
    return std::min(volume, 1.0f);
}

// Zero, negative and non-finite pitches are replaced by 1, which also keeps them away from the
// log2 in Play. Valid ones are clamped without a warning: 8 becomes 4.
float Audio::CheckPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0) {
        WarnOnce("pitch", fmt::format("Audio: invalid pitch {}; playing at pitch 1", pitch));
        return 1;
    }
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

// --- effects ---

// --- clips ---

AudioClip Audio::AddClip(std::string name, int sampleCount, ClipRenderer render, bool music) {
    if (AudioClip known = FindClip(name)) return known;
    clips_.push_back({std::move(name), std::max(sampleCount, 0), std::move(render), music, {}});
    const std::size_t index = clips_.size() - 1;
    if (device_ && !music) Samples(index);
    // The id is the index plus one, leaving 0 for "none". The length comes from the declared
    // sampleCount, not from what the renderer delivers.
    return {static_cast<std::uint32_t>(index + 1), clips_[index].name,
            static_cast<float>(clips_[index].sampleCount) / synth::kSampleRate};
}

AudioClip Audio::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (NamesEqual(clips_[i].name, name))
            return {static_cast<std::uint32_t>(i + 1), clips_[i].name,
                    static_cast<float>(clips_[i].sampleCount) / synth::kSampleRate};
    }
    return {};
}

// Only the id is checked; the name just feeds the warning. The pointer goes into clips_, so a
// later AddClip may invalidate it.
const Audio::Clip* Audio::Registered(const AudioClip& clip, const char* what) {
    if (clip.id == 0 || clip.id > clips_.size()) {
        WarnOnce(fmt::format("{}:{}", what, clip.id),
                 fmt::format("Audio: no {} clip '{}' is registered", what, clip.name));
        return nullptr;
    }
    return &clips_[clip.id - 1];
}

// Renders on first use and keeps the result. The single silent sample also marks the clip as
// rendered, since an empty vector would run the renderer again on the next call.
const std::vector<float>& Audio::Samples(std::size_t clipIndex) {
    Clip& c = clips_[clipIndex];
    if (c.samples.empty() && c.render) {
        c.samples = c.render();
        if (c.samples.empty()) c.samples.assign(1, 0.0f);  // a renderer that made nothing: one silent sample
    }
    return c.samples;
}

// --- effects ---

SoundVoice Audio::PlaySound(const AudioClip& clip, float volume, float pitch) {
    return Play(clip, volume, pitch, false);
}

SoundVoice Audio::PlayLoopingSound(const AudioClip& clip, float volume, float pitch) {
    return Play(clip, volume, pitch, true);
}

SoundVoice Audio::Play(const AudioClip& clip, float volume, float pitch, bool looping) {
    volume = CheckVolume(volume, "sound");
    pitch = CheckPitch(pitch);
    const Clip* c = Registered(clip, "sound");
    if (!c) return 0;

    // The id is used up even if the play fails below, so ids may skip numbers.
    const SoundVoice voice = nextVoice_++;
    if (device_) {
        // Pitch becomes a whole number of steps: 1.5 gives log2(1.5) * 48 = 28.08, so step 28. The
        // clamped range 0.25 to 4 spans steps -96 to 96.
        const int step = RoundToInt(std::log2(pitch) * kPitchStepsPerOctave);
        // Fetched before TakeChannel, so a clip that cannot be prepared does not cut off another
        // sound.
        Mix_Chunk* chunk = EffectChunk(clip.id - 1, step);
        if (!chunk) return 0;
        const int index = TakeChannel();
        if (index < 0) {
            WarnOnce(
                "channels",
                fmt::format("Audio: every sound channel holds a looping sound; '{}' not played", c->name));
            return 0;
        }
        const int ch = MixerChannel(index);
        Mix_Volume(ch, MixerVolume(volume));
        if (Mix_PlayChannel(ch, chunk, looping ? -1 : 0) < 0) {
            WarnOnce("play", fmt::format("Audio: could not play '{}' ({})", c->name, Mix_GetError()));
            return 0;
        }
        // Tagged on every play, because the tag decides whether TakeChannel may later cut this
        // channel off.
        Mix_GroupChannel(ch, looping ? kLoopGroup : kEffectGroup);
        // Overwrites the previous voice, so an old id no longer finds this channel and cannot stop
        // the new sound.
        channels_[static_cast<std::size_t>(index)] = {voice, looping, chunk};
    } else if (looping) {
        silentLoops_.insert(voice);
    }

    recent_.emplace_back(c->name);
    if (recent_.size() > kRecentSoundCount) recent_.pop_front();
    return voice;
}

// Returns a pool index, preferring an idle channel. Otherwise it halts the longest-playing
// one-shot; loops carry the other group tag, so -1 means loops hold all the channels.
int Audio::TakeChannel() {
    for (int i = 0; i < kSoundChannels; ++i) {
        if (!Mix_Playing(MixerChannel(i))) return i;
    }
    int oldest = Mix_GroupOldest(kEffectGroup);
    if (oldest < 0) return -1;
    Mix_HaltChannel(oldest);
    return oldest - kMusicChannels;
}

int Audio::FindChannel(SoundVoice voice) const {
    // Unused records hold voice 0, so without this test the "none" id would match one of them.
    if (voice == 0) return -1;
    for (int i = 0; i < kSoundChannels; ++i) {
        if (channels_[static_cast<std::size_t>(i)].voice == voice) return i;
    }
    return -1;
}

void Audio::StopSound(SoundVoice voice) {
    if (!device_) {
        silentLoops_.erase(voice);
        return;
    }
    int index = FindChannel(voice);
    if (index < 0) return;
    Mix_HaltChannel(MixerChannel(index));
    // Back to the effect group, so the channel no longer counts as a loop.
    Mix_GroupChannel(MixerChannel(index), kEffectGroup);
    channels_[static_cast<std::size_t>(index)] = {};
}

// Touches only the effect pool; music on the reserved channels plays on.
void Audio::StopAllSounds() {
    silentLoops_.clear();
    if (!device_) return;
    for (int i = 0; i < kSoundChannels; ++i) {
        Mix_HaltChannel(MixerChannel(i));
        Mix_GroupChannel(MixerChannel(i), kEffectGroup);
        channels_[static_cast<std::size_t>(i)] = {};
    }
}

bool Audio::IsPlaying(SoundVoice voice) const {
    if (!device_) return silentLoops_.contains(voice);
    int index = FindChannel(voice);
    // The record alone is not enough: a one-shot that has ended keeps its record until the channel
    // is reused or stopped.
    return index >= 0 && Mix_Playing(MixerChannel(index)) != 0;
}

void Audio::SetVoiceVolume(SoundVoice voice, float volume) {
    volume = CheckVolume(volume, "voice");
    if (!device_) return;
    int index = FindChannel(voice);
    if (index >= 0 && Mix_Playing(MixerChannel(index))) Mix_Volume(MixerChannel(index), MixerVolume(volume));
}

int Audio::activeVoiceCount() const {
    if (!device_) return static_cast<int>(silentLoops_.size());
    int n = 0;
    for (int i = 0; i < kSoundChannels; ++i) n += Mix_Playing(MixerChannel(i)) ? 1 : 0;
    return n;
}

Mix_Chunk* Audio::EffectChunk(std::size_t clipIndex, int pitchStep) {
    auto key = std::make_pair(clipIndex, pitchStep);
    if (auto it = effectChunks_.find(key); it != effectChunks_.end()) return it->second.get();
    // The clip count leaves room for one unpitched chunk per clip: with 10 clips, dropping starts
    // at 74 entries. Variants still playing survive, so the cache can pass this limit for a while.
    if (pitchStep != 0 && effectChunks_.size() >= kMaxPitchVariants + clips_.size()) DropIdleVariants();

    const std::vector<float>& base = Samples(clipIndex);
    Mix_Chunk* raw = nullptr;
    if (pitchStep == 0) {
        raw = LoadChunk(base);
    } else {
        // The inverse of the rounding in Play: step 28 gives 2^(28/48), about 1.498, so a
        // requested 1.5 plays very slightly lower.
        float pitch = std::exp2(static_cast<float>(pitchStep) / kPitchStepsPerOctave);
        raw = LoadChunk(synth::Resample(base, pitch));
    }
    if (!raw) {
        WarnOnce("load", fmt::format("Audio: could not prepare a clip for the mixer ({})", Mix_GetError()));
        return nullptr;
    }
    // A new chunk starts at full volume, so it must be given the current master level here;
    // SetSoundVolume only reaches chunks already cached.
    Mix_VolumeChunk(raw, MixerVolume(soundVolume_));
    effectChunks_.emplace(key, ChunkPtr(raw));
    return raw;
}

// Frees pitched chunks that no effect channel is playing. Step 0 chunks stay, and playing ones
// must, since freeing a chunk stops its sound.
void Audio::DropIdleVariants() {
    auto playing = [&](const Mix_Chunk* chunk) {
        for (int i = 0; i < kSoundChannels; ++i) {
            if (channels_[static_cast<std::size_t>(i)].chunk == chunk && Mix_Playing(MixerChannel(i)))
                return true;
        }
        return false;
    };
    for (auto it = effectChunks_.begin(); it != effectChunks_.end();) {
        if (it->first.second != 0 && !playing(it->second.get())) {
            // erase returns the next iterator; incrementing the erased one would be invalid.
            it = effectChunks_.erase(it);
        } else {
            ++it;
        }
    }
    // A channel that still names a dropped chunk has finished with it; forget the name.
    for (int i = 0; i < kSoundChannels; ++i) {
        auto& c = channels_[static_cast<std::size_t>(i)];
        if (c.chunk && !Mix_Playing(MixerChannel(i))) c.chunk = nullptr;
    }
}

// --- music ---

Mix_Chunk* Audio::MusicChunk(std::size_t clipIndex) {
    if (auto it = musicChunks_.find(clipIndex); it != musicChunks_.end()) return it->second.get();
    Mix_Chunk* raw = LoadChunk(Samples(clipIndex));
    if (!raw) {
        WarnOnce("load", fmt::format("Audio: could not prepare a clip for the mixer ({})", Mix_GetError()));
        return nullptr;
    }
    Mix_VolumeChunk(raw, MixerVolume(musicVolume_));
    musicChunks_.emplace(clipIndex, ChunkPtr(raw));
    return raw;
}

void Audio::HaltMusicChannels(float fadeSeconds) {
    if (!device_) return;
    const int ms = Millis(fadeSeconds);
    for (int ch = 0; ch < kMusicChannels; ++ch) {
        if (!Mix_Playing(ch)) continue;
        // Only the current, unpaused track fades. A track already fading out from an earlier
        // change is cut, and so is a paused one, whose fade would not advance.
        if (ms > 0 && ch == musicChannel_ && !musicPaused_) {
            Mix_FadeOutChannel(ch, ms);
        } else {
            Mix_HaltChannel(ch);
        }
    }
}

void Audio::StartMusicChannel(Mix_Chunk* chunk, float fadeSeconds, float volume) {
    const int old = musicChannel_;
    // Flips between channels 0 and 1, so the old track can fade out on one while the new one fades
    // in on the other.
    const int next = 1 - old;
    Mix_HaltChannel(next);  // a track still fading from an earlier change gives way
    const int ms = Millis(fadeSeconds);
    if (Mix_Playing(old)) {
        if (ms > 0 && !musicPaused_) {
            Mix_FadeOutChannel(old, ms);
        } else {
            Mix_HaltChannel(old);
        }
    }
    // Must come before the start: a fade-in rises to the volume the channel has at that moment.
    Mix_Volume(next, MixerVolume(volume));
    int result = ms > 0 ? Mix_FadeInChannel(next, chunk, -1, ms) : Mix_PlayChannel(next, chunk, -1);
    if (result < 0) WarnOnce("music", fmt::format("Audio: could not start the music ({})", Mix_GetError()));
    musicChannel_ = next;
}

bool Audio::PlayMusic(const AudioClip& clip, float fadeSeconds, float volume) {
    volume = CheckVolume(volume, "music");
    if (!Registered(clip, "music")) return false;
    // The same track keeps its place, and the new volume and fade time are ignored.
    if (currentMusic_.id == clip.id) {
        if (musicPaused_) ResumeMusic();
        return true;
    }
    if (device_) {
        Mix_Chunk* chunk = MusicChunk(clip.id - 1);
        // Nothing has been changed yet, so on failure the current track plays on.
        if (!chunk) return false;
        StartMusicChannel(chunk, fadeSeconds, volume);
    }
    currentMusic_ = {clip.id, clips_[clip.id - 1].name, clip.length};
    lastMusic_ = currentMusic_;
    lastMusicVolume_ = volume;
    // Cleared only after StartMusicChannel, which reads the flag to decide whether the old track
    // can fade.
    musicPaused_ = false;
    return true;
}

void Audio::StopMusic(float fadeSeconds) {
    // Runs before the flag is cleared, since it needs to know whether the track was paused.
    // lastMusic_ is left alone so that ResumeMusic can start it again.
    HaltMusicChannels(fadeSeconds);
    currentMusic_ = {};
    musicPaused_ = false;
}

void Audio::PauseMusic() {
    if (!currentMusic_ || musicPaused_) return;
    // Pauses the current channel only; an older track still fading out on the other one finishes
    // its fade.
    if (device_) Mix_Pause(musicChannel_);
    musicPaused_ = true;
}

void Audio::ResumeMusic() {
    if (musicPaused_) {
        if (device_) Mix_Resume(musicChannel_);
        musicPaused_ = false;
        return;
    }
    if (!currentMusic_ && lastMusic_) {
        // A copy, because PlayMusic takes a reference and assigns lastMusic_ while still using its
        // argument's data.
        AudioClip track = lastMusic_;
        PlayMusic(track, 0, lastMusicVolume_);
    }
}

// --- master volumes ---

void Audio::SetSoundVolume(float volume) {
    soundVolume_ = CheckVolume(volume, "sound master");
    // The mixer multiplies chunk and channel volumes, so a voice at 0.5 under a master of 0.5 is
    // heard at a quarter, and each voice's own level is kept.
    for (auto& [key, chunk] : effectChunks_) Mix_VolumeChunk(chunk.get(), MixerVolume(soundVolume_));
}

void Audio::SetMusicVolume(float volume) {
    musicVolume_ = CheckVolume(volume, "music master");
    for (auto& [key, chunk] : musicChunks_) Mix_VolumeChunk(chunk.get(), MixerVolume(musicVolume_));
}

}  // namespace engine
