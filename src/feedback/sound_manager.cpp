/*
 * Turns an effect or track name into something heard on the runtime's audio. An effect passes from
 * the static calls through the switch check, the entry lookup and the pool to a player that holds
 * one voice, and what was started is then recorded. The player's active flag is the pool's only
 * mark of use: Begin sets it, StopSound clears it, and Update calls StopSound once the voice is
 * done. Music takes no player; it goes straight to the audio, with the manager keeping the chosen
 * entry. Init must run before lookups by name, because the registered entries get their clipName
 * there.
 */
#include "feedback/sound_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/sound_recipe.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "feedback/sound_library.h"
#include "feedback/sound_names.h"

namespace game {

namespace {

constexpr std::string_view kManagerTemplate = "Singletons/SoundManager";
constexpr std::string_view kPlayerTemplate = "AudioSource";

// Names of different length never match; "coin" matches "Coin". The casts are needed because
// std::tolower is undefined for negative char values.
bool NamesEqual(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Returns a pointer into the list, so it lasts only until the vector reallocates. Record and
// PlayCount turn such a pointer into an index. Of duplicate names, the first wins.
const AudioData* Find(const std::vector<AudioData>& list, std::string_view name) {
    for (const AudioData& d : list)
        if (NamesEqual(d.clipName, name)) return &d;
    return nullptr;
}

bool SoundOn() {
    return !SoundManager::switches || SoundManager::switches->SoundEnabled();
}
bool MusicOn() {
    return !SoundManager::switches || SoundManager::switches->MusicEnabled();
}

// Null when no runtime exists, so callers test the result before using it.
engine::Audio* CurrentAudio() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current().audio() : nullptr;
}

// Effects heard often sit a little lower than the ones that mark an event.
float EntryVolume(std::string_view name) {
    if (name == SoundNames::EnemyHit) return 0.7f;
    if (name == SoundNames::Coin || name == SoundNames::ArcherShoot || name == SoundNames::MageShoot ||
        name == SoundNames::Throw2)
        return 0.85f;
    return 1;
}

}  // namespace

// ---- AudioData ----

void AudioData::Validate() {
    if (clipName.empty()) clipName = clip.name;
}

// ---- AudioSourceCtrl ----

void AudioSourceCtrl::PlaySound(const AudioData& data, float volume, float pitch) {
    Begin(data, volume, pitch, false);
}

void AudioSourceCtrl::PlayLooping(const AudioData& data, float volume, float pitch) {
    Begin(data, volume, pitch, true);
}

// The old voice is stopped first, so that SetVolume below finds voice_ at 0 and cannot alter it.
// The entry's maxVolume and pitchLimits must be copied before SetVolume and SetPitch, which
// compute from them. Without audio voice_ stays 0, so the next Update counts the player as done
// and frees it.
void AudioSourceCtrl::Begin(const AudioData& data, float volume, float pitch, bool loop) {
    StopSound();
    clipName_ = data.clipName;
    clip_ = data.clip;
    maxVolume = data.volume;
    pitchLimits = data.pitchLimits;
    looping_ = loop;
    gameObject().name = data.clipName;
    SetVolume(volume);
    SetPitch(pitch);
    gameObject().SetActive(true);
    if (engine::Audio* audio = CurrentAudio()) {
        voice_ =
            loop ? audio->PlayLoopingSound(clip_, volume_, pitch_) : audio->PlaySound(clip_, volume_, pitch_);
        startedAt_ = engine::Runtime::Current().time().unscaledTime();
    }
}

// With an entry volume of 0.7, a request of 0.5 gives 0.35, and a request of 2 gives 1.4, clamped
// to 1. A voice already playing is changed at once.
void AudioSourceCtrl::SetVolume(float volume) {
    volume_ = std::clamp(maxVolume * volume, 0.0f, 1.0f);
    if (engine::Audio* audio = CurrentAudio(); audio && voice_) audio->SetVoiceVolume(voice_, volume_);
}

// Limits of 0.8 and 1.2 with 0.5 give 0.8 + 0.5 x 0.4 = 1.0. Equal limits, the default, give the
// same pitch for every argument.
void AudioSourceCtrl::SetPitch(float normalizedPitch) {
    const float t = std::clamp(normalizedPitch, 0.0f, 1.0f);
    pitch_ = pitchLimits.x + t * (pitchLimits.y - pitchLimits.x);
}

bool AudioSourceCtrl::IsDonePlaying() const {
    if (!voice_) return true;
    if (looping_) return false;
    engine::Audio* audio = CurrentAudio();
    if (!audio) return true;
    // A device tells when the voice ends (it may be cut short by a busier mixer); silent, the
    // clip's own length does, so that a headless run keeps its players as long as a player would.
    if (!audio->silent()) return !audio->IsPlaying(voice_);
    // A clip of length 2 at pitch 0.5 lasts 4 on the unscaled clock. The floor of 0.01 keeps a
    // zero or negative pitch from dividing by zero or ending the play at once.
    const double length = clip_.length / std::max(pitch_, 0.01f);
    return engine::Runtime::Current().time().unscaledTime() - startedAt_ >= length;
}

// Clearing voice_ makes a second call harmless and lets go of a voice that ended by itself.
// Deactivating the object is what makes the player free for FreePlayer.
void AudioSourceCtrl::StopSound() {
    if (voice_) {
        if (engine::Audio* audio = CurrentAudio()) audio->StopSound(voice_);
        voice_ = 0;
    }
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void AudioSourceCtrl::Update() {
    if (IsDonePlaying()) StopSound();
}

// ---- SoundManager ----

void SoundManager::Init() {
    for (AudioData& d : clipData) d.Validate();
    for (AudioData& d : musicData) d.Validate();
    for (int i = 0; i < kInitialPlayers; ++i) AddPlayer();
}

AudioSourceCtrl* SoundManager::AddPlayer() {
    engine::GameObject* player = gameObject().scene().Instantiate(audioSourcePrefab, &gameObject());
    if (!player) return nullptr;
    auto* ctrl = player->GetComponent<AudioSourceCtrl>();
    if (!ctrl) {
        engine::Log::Error("Sound player template \"{}\" has no AudioSourceCtrl", audioSourcePrefab);
        gameObject().scene().Destroy(*player);
        return nullptr;
    }
    // A new player must be inactive, or FreePlayer would take it for one in use.
    player->SetActive(false);
    audioSources.emplace_back(ctrl);
    if (audioSources.size() > static_cast<std::size_t>(kInitialPlayers))
        engine::Log::Info("Sound players: the pool grew to {}", audioSources.size());
    return ctrl;
}

AudioSourceCtrl* SoundManager::FreePlayer() {
    // Handles of destroyed players go first, since the loop below dereferences each one unchecked.
    std::erase_if(audioSources, [](const engine::Handle<AudioSourceCtrl>& h) { return !h; });
    for (const engine::Handle<AudioSourceCtrl>& h : audioSources)
        if (!h->gameObject().activeSelf()) return h.Get();
    return AddPlayer();
}

SoundManager* SoundManager::Get() {
    if (SoundManager* existing = Existing()) return existing;
    if (!engine::Runtime::Exists()) return nullptr;
    engine::Catalog& catalog = engine::Runtime::Current().catalog();
    // The template must be in the catalog before Instance() builds the manager from it. One
    // already registered is kept.
    if (!catalog.FindTemplate(kManagerTemplate)) RegisterSoundContent(catalog);
    return Instance();
}

const AudioData& SoundManager::GetClipData(std::string_view clipName) const {
    static const AudioData kEmpty;
    if (const AudioData* d = Find(clipData, clipName)) return *d;
    engine::Log::Warning("No clipData with name " + std::string(clipName));
    return kEmpty;
}

const AudioData& SoundManager::GetMusicData(std::string_view clipName) const {
    static const AudioData kEmpty;
    if (const AudioData* d = Find(musicData, clipName)) return *d;
    engine::Log::Warning("No musicData with name " + std::string(clipName));
    return kEmpty;
}

void SoundManager::PlaySound(std::string_view clipName, engine::Vec3 pos, float volume, float pitch) {
    Play(clipName, pos, volume, pitch, false);
}

AudioSourceCtrl* SoundManager::PlayLooping(std::string_view clipName, float volume, float pitch) {
    return Play(clipName, {}, volume, pitch, true);
}

// The switch is asked before Get, so with sound off no manager is built. An entry without a clip
// is turned away before a player is taken. The returned player belongs to the pool: once stopped
// it may be handed to another effect, so a caller should drop the pointer then.
AudioSourceCtrl* SoundManager::Play(std::string_view clipName, engine::Vec3 pos, float volume, float pitch,
                                    bool loop) {
    if (!SoundOn()) return nullptr;
    SoundManager* self = Get();
    if (!self) return nullptr;
    const AudioData& data = self->GetClipData(clipName);
    if (!data.clip) return nullptr;
    AudioSourceCtrl* player = self->FreePlayer();
    if (!player) return nullptr;
    player->transform().SetPosition(pos);
    if (loop)
        player->PlayLooping(data, volume, pitch);
    else
        player->PlaySound(data, volume, pitch);
    // Comes after the start because it reads the volume and pitch that the player worked out.
    self->Record(*player, data);
    return player;
}

// The entry must be an element of clipData, as its offset from the start is its index in
// playCounts_. The counts are sized here, on the first play and again if clipData has grown.
void SoundManager::Record(const AudioSourceCtrl& player, const AudioData& entry) {
    recentPlays_.push_back({player.clipName(), player.volume(), player.pitch(), player.looping()});
    if (recentPlays_.size() > kRecentPlayCount) recentPlays_.pop_front();
    const auto index = static_cast<std::size_t>(&entry - clipData.data());
    if (playCounts_.size() < clipData.size()) playCounts_.resize(clipData.size(), 0);
    if (index < playCounts_.size()) ++playCounts_[index];
    if (onPlayed) onPlayed(recentPlays_.back());
}

int SoundManager::PlayCount(std::string_view clipName) const {
    const AudioData* entry = Find(clipData, clipName);
    if (!entry) return 0;
    const auto index = static_cast<std::size_t>(entry - clipData.data());
    return index < playCounts_.size() ? playCounts_[index] : 0;
}

void SoundManager::PlayMusic(std::string_view clipName) {
    SoundManager* self = Get();
    if (!self) return;
    const AudioData& data = self->GetMusicData(clipName);
    if (!data.clip) {
        engine::Log::Warning("No audioclip in musicData: " + data.clipName);
        return;
    }
    if (!MusicOn()) {
        // Remembered only: the player hears it once music is switched on and resumed.
        if (self->musicPlaying_) StopMusic();
        self->musicClip_ = data;
        return;
    }
    // Stored before playback is tried, so that ResumeMusic can start this track even if no audio
    // is there now.
    self->musicClip_ = data;
    engine::Audio* audio = CurrentAudio();
    self->musicPlaying_ = audio && audio->PlayMusic(data.clip, 0.5f, data.volume);
}

void SoundManager::StopMusic() {
    SoundManager* self = Get();
    if (!self) return;
    if (engine::Audio* audio = CurrentAudio()) audio->StopMusic(0.1f);
    self->musicPlaying_ = false;
}

void SoundManager::PauseMusic() {
    SoundManager* self = Get();
    // Only music marked as playing is paused, so a repeated call does nothing.
    if (!self || !self->musicPlaying_) return;
    if (engine::Audio* audio = CurrentAudio()) audio->PauseMusic();
    self->musicPlaying_ = false;
}

void SoundManager::ResumeMusic() {
    SoundManager* self = Get();
    if (!self || !MusicOn() || !self->musicClip_.clip) return;
    engine::Audio* audio = CurrentAudio();
    if (!audio) return;
    // A paused track is continued only if it is still the remembered one. If PlayMusic chose
    // another while music was off, the names differ and the new track is started instead.
    if (audio->musicPaused() && audio->currentMusic() == self->musicClip_.clip.name) {
        audio->ResumeMusic();
        self->musicPlaying_ = true;
        return;
    }
    self->musicPlaying_ = audio->PlayMusic(self->musicClip_.clip, 0.5f, self->musicClip_.volume);
}

void SoundManager::StopAllSounds() {
    SoundManager* self = Get();
    if (!self) return;
    for (const engine::Handle<AudioSourceCtrl>& h : self->audioSources)
        if (h) h->StopSound();
}

// Goes straight to the audio without Get, so it builds no manager and leaves entry and player
// volumes as they are.
void SoundManager::SetMasterVolume(float volume) {
    if (engine::Audio* audio = CurrentAudio()) {
        audio->SetSoundVolume(volume);
        audio->SetMusicVolume(volume);
    }
}

// ---- content ----

void RegisterSoundContent(engine::Catalog& catalog) {
    catalog.RegisterTemplate(std::string(kPlayerTemplate),
                             [](engine::GameObject& root) { root.AddComponent<AudioSourceCtrl>(); });
    // The function runs when the template is instantiated, not here, so a runtime must exist by
    // then.
    catalog.RegisterTemplate(std::string(kManagerTemplate), [](engine::GameObject& root) {
        auto& manager = root.AddComponent<SoundManager>();
        manager.audioSourcePrefab = std::string(kPlayerTemplate);
        engine::Audio& audio = engine::Runtime::Current().audio();
        for (const engine::synth::SoundDef& def : GameSounds()) {
            AudioData entry;
            // The sample count is given up front, while rendering is left to the callback. That
            // callback holds a reference to the definition, so the data behind GameSounds() must
            // outlive the clip; the same holds for GameMusic() below.
            entry.clip = audio.AddClip(std::string(def.name), engine::synth::SoundSampleCount(def),
                                       [&def] { return engine::synth::RenderSound(def); });
            entry.volume = EntryVolume(def.name);
            manager.clipData.push_back(std::move(entry));
        }
        for (const engine::synth::MusicTrack& track : GameMusic()) {
            AudioData entry;
            entry.clip = audio.AddClip(
                track.name, engine::synth::TrackSampleCount(track),
                [&track] { return engine::synth::RenderMusic(track); }, true);
            manager.musicData.push_back(std::move(entry));
        }
    });
}

}  // namespace game
