/*
 * Describes the game's sound effects and its two music loops as synthesizer settings and note
 * lists, without recorded audio. BuildSounds fills one list of effects, each a name, a stack of
 * layers and a closing level. BuildMenuTrack and BuildBattleTrack derive a step length from the
 * tempo, set up one instrument per part and lay the notes on a grid of steps. Sounds and Music
 * keep the finished lists in function statics, built on first request and constant from then on.
 * GameSounds and GameMusic hand out views of those lists, so callers share one copy and own
 * nothing.
 */
#include "feedback/sound_library.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "feedback/sound_names.h"

namespace game {

using namespace engine::synth;

namespace {

using W = Waveform;

// Pitches used below, in Hz.
constexpr float kG4 = 392.00f, kC5 = 523.25f, kE5 = 659.26f, kG5 = 783.99f, kB5 = 987.77f;
constexpr float kC6 = 1046.50f, kE6 = 1318.51f, kG6 = 1567.98f, kB6 = 1975.53f, kC7 = 2093.00f;

std::vector<SoundDef> BuildSounds() {
    // Several numbers in these entries depend on each other and have to change together. arpCount
    // equals the number of offsets listed in arpSemitones. A late layer is often timed to an
    // arpeggio step: Victory's two chord notes wait 3 * 0.13 = 0.39 s, when its fourth note
    // begins, and ExpLevelUp's bell waits 6 * 0.06 = 0.36 s for its seventh. ExpLevelUp also
    // sustains for 7 * 0.06 = 0.42 s, the length of its whole climb. WaveWarning repeats after 2 *
    // 0.14 = 0.28 s, one full pair of tones; a shorter repeat would cut the second tone.
    std::vector<SoundDef> s;

    // UI ------------------------------------------------------------------------------------
    // A round bubble pop: a sine that leaps up, with a tiny click on top.
    s.push_back({SoundNames::ButtonClick_pop,
                 {{{.wave = W::Sine,
                    .attack = 0.002f,
                    .sustain = 0.015f,
                    .punch = 0.3f,
                    .decay = 0.05f,
                    .frequency = 520,
                    .slide = 14}},
                  {{.wave = W::Noise, .sustain = 0.003f, .decay = 0.01f, .frequency = 4000, .highPass = 2000},
                   0,
                   0.25f}},
                 0.8f});
    // A soft two-note blip, gentle enough to accompany a hint.
    s.push_back({SoundNames::ToolTipShow,
                 {{{.wave = W::Sine,
                    .attack = 0.005f,
                    .sustain = 0.05f,
                    .decay = 0.14f,
                    .frequency = kG5,
                    .arpSemitones = {0, 5},
                    .arpCount = 2,
                    .arpInterval = 0.05f}},
                  {{.wave = W::Triangle,
                    .attack = 0.005f,
                    .sustain = 0.05f,
                    .decay = 0.1f,
                    .frequency = 2 * kG5,
                    .arpSemitones = {0, 5},
                    .arpCount = 2,
                    .arpInterval = 0.05f},
                   0,
                   0.2f}},
                 0.7f});

    // Cards ---------------------------------------------------------------------------------
    // Two quick paper flicks: "fl-ip".
    SoundPreset flick{.wave = W::Noise,
                      .attack = 0.004f,
                      .sustain = 0.015f,
                      .decay = 0.06f,
                      .frequency = 6000,
                      .lowPass = 5000,
                      .lowPassSweep = -3,
                      .highPass = 1200};
    // One preset serves both flicks, so a change to it alters both. A flick lasts 0.004 + 0.015 +
    // 0.06 = 0.079 s and the second starts at 0.045 s, while the first is still decaying. That
    // overlap and the lower level of 0.6 make the pair read as one movement; a delay above 0.079
    // would split it into two separate sounds.
    s.push_back({SoundNames::CardFlip, {{flick}, {flick, 0.045f, 0.6f}}, 0.75f});
    // A twinkle: a fast major arpeggio high up, slightly phased, with a bell answer.
    s.push_back({SoundNames::CardSparkle,
                 {{{.wave = W::Triangle,
                    .attack = 0.002f,
                    .sustain = 0.22f,
                    .decay = 0.3f,
                    .frequency = kG6,
                    .vibratoDepth = 0.15f,
                    .vibratoRate = 7,
                    .arpSemitones = {0, 4, 7, 12, 16},
                    .arpCount = 5,
                    .arpInterval = 0.045f,
                    .phaserDelay = 0.002f,
                    .phaserSweep = 0.004f}},
                  {{.wave = W::Sine,
                    .attack = 0.002f,
                    .sustain = 0.1f,
                    .decay = 0.35f,
                    .frequency = kC7,
                    .arpSemitones = {0, 7, 12},
                    .arpCount = 3,
                    .arpInterval = 0.06f},
                   0.06f,
                   0.4f}},
                 0.75f});
    // A rising swish that lands on a bright ding.
    s.push_back({SoundNames::CardPull,
                 {{{.wave = W::Noise,
                    .attack = 0.15f,
                    .sustain = 0.02f,
                    .decay = 0.1f,
                    .frequency = 3000,
                    .lowPass = 600,
                    .lowPassSweep = 4,
                    .highPass = 300}},
                  {{.wave = W::Sine,
                    .attack = 0.002f,
                    .sustain = 0.03f,
                    .punch = 0.5f,
                    .decay = 0.4f,
                    .frequency = kE6},
                   0.22f,
                   1.0f},
                  {{.wave = W::Triangle, .attack = 0.002f, .sustain = 0.02f, .decay = 0.3f, .frequency = kB6},
                   0.22f,
                   0.3f}},
                 0.85f});
    // Upgrading a hero: a shimmering climb through a major chord.
    s.push_back({SoundNames::UpgradeCard,
                 {{{.wave = W::Square,
                    .duty = 0.125f,
                    .sustain = 0.33f,
                    .decay = 0.3f,
                    .frequency = kG4,
                    .arpSemitones = {0, 4, 7, 12, 16, 19},
                    .arpCount = 6,
                    .arpInterval = 0.055f,
                    .lowPass = 5000,
                    .phaserDelay = 0.001f,
                    .phaserSweep = 0.008f}},
                  {{.wave = W::Triangle,
                    .sustain = 0.33f,
                    .decay = 0.3f,
                    .frequency = 2 * kG4,
                    .arpSemitones = {0, 4, 7, 12, 16, 19},
                    .arpCount = 6,
                    .arpInterval = 0.055f},
                   0,
                   0.3f}},
                 0.85f});

    // Run events ----------------------------------------------------------------------------
    // A hero appears: a rising magical sweep with a small chime at the top.
    s.push_back({SoundNames::SpawnCharacter,
                 {{{.wave = W::Square,
                    .duty = 0.35f,
                    .dutySweep = -0.3f,
                    .attack = 0.02f,
                    .sustain = 0.18f,
                    .decay = 0.22f,
                    .frequency = 196,
                    .slide = 3,
                    .vibratoDepth = 0.3f,
                    .vibratoRate = 12,
                    .lowPass = 2200,
                    .lowPassSweep = 1.5f}},
                  {{.wave = W::Noise,
                    .attack = 0.12f,
                    .sustain = 0.05f,
                    .decay = 0.2f,
                    .frequency = 2000,
                    .lowPass = 1500,
                    .lowPassSweep = 2,
                    .highPass = 600},
                   0,
                   0.35f},
                  {{.wave = W::Triangle,
                    .attack = 0.002f,
                    .sustain = 0.04f,
                    .decay = 0.3f,
                    .frequency = kC6,
                    .arpSemitones = {0, 7},
                    .arpCount = 2,
                    .arpInterval = 0.06f},
                   0.28f,
                   0.5f}},
                 0.9f});
    // The wave warning: a two-tone alarm, three times (the repeat restarts the pitch jump).
    s.push_back({SoundNames::WaveWarning,
                 {{{.wave = W::Square,
                    .attack = 0.01f,
                    .sustain = 0.75f,
                    .decay = 0.12f,
                    .frequency = 880,
                    .arpSemitones = {0, -5},
                    .arpCount = 2,
                    .arpInterval = 0.14f,
                    .repeat = 0.28f,
                    .lowPass = 3200}},
                  {{.wave = W::Triangle,
                    .attack = 0.01f,
                    .sustain = 0.75f,
                    .decay = 0.12f,
                    .frequency = 440,
                    .arpSemitones = {0, -5},
                    .arpCount = 2,
                    .arpInterval = 0.14f,
                    .repeat = 0.28f},
                   0,
                   0.5f}},
                 0.9f});
    // Victory: a major arpeggio fanfare that opens into a held chord.
    s.push_back({SoundNames::Victory,
                 {{{.wave = W::Square,
                    .duty = 0.25f,
                    .attack = 0.005f,
                    .sustain = 0.6f,
                    .punch = 0.2f,
                    .decay = 0.6f,
                    .frequency = kC5,
                    .vibratoDepth = 0.15f,
                    .vibratoRate = 5.5f,
                    .arpSemitones = {0, 4, 7, 12},
                    .arpCount = 4,
                    .arpInterval = 0.13f,
                    .lowPass = 4500}},
                  {{.wave = W::Triangle,
                    .attack = 0.005f,
                    .sustain = 0.6f,
                    .decay = 0.6f,
                    .frequency = kC5 / 2,
                    .arpSemitones = {0, 4, 7, 12},
                    .arpCount = 4,
                    .arpInterval = 0.13f},
                   0,
                   0.7f},
                  {{.wave = W::Square,
                    .attack = 0.01f,
                    .sustain = 0.2f,
                    .decay = 0.7f,
                    .frequency = kE5,
                    .lowPass = 3000},
                   0.39f,
                   0.35f},
                  {{.wave = W::Square,
                    .attack = 0.01f,
                    .sustain = 0.2f,
                    .decay = 0.7f,
                    .frequency = kG5,
                    .lowPass = 3000},
                   0.39f,
                   0.3f}},
                 1.0f});
    // Defeat: a falling minor triad that sags at the end.
    s.push_back({SoundNames::Defeat,
                 {{{.wave = W::Square,
                    .attack = 0.01f,
                    .sustain = 0.75f,
                    .decay = 0.6f,
                    .frequency = 392,
                    .slide = -0.15f,
                    .vibratoDepth = 0.25f,
                    .vibratoRate = 5,
                    .arpSemitones = {0, -4, -7},
                    .arpCount = 3,
                    .arpInterval = 0.28f,
                    .lowPass = 1400}},
                  {{.wave = W::Saw,
                    .attack = 0.01f,
                    .sustain = 0.75f,
                    .decay = 0.6f,
                    .frequency = 196,
                    .slide = -0.15f,
                    .arpSemitones = {0, -4, -7},
                    .arpCount = 3,
                    .arpInterval = 0.28f,
                    .lowPass = 900},
                   0,
                   0.5f}},
                 0.9f});
    // Heroes join up: three linked clinks climbing.
    SoundPreset clink{
        .wave = W::Noise, .sustain = 0.005f, .decay = 0.03f, .frequency = 8000, .highPass = 4000};
    // The clinks start at 0, 0.07 and 0.14 s, which are the multiples of arpInterval at which the
    // arpeggio steps from E5 to B5 to E6 (offsets 0, 7 and 12). The delays are written out by
    // hand, so a new arpInterval needs new delays too, or the clinks come loose from the notes.
    s.push_back({SoundNames::ChainCreated,
                 {{{.wave = W::Square,
                    .duty = 0.125f,
                    .attack = 0.002f,
                    .sustain = 0.12f,
                    .decay = 0.25f,
                    .frequency = kE5,
                    .arpSemitones = {0, 7, 12},
                    .arpCount = 3,
                    .arpInterval = 0.07f,
                    .lowPass = 5000,
                    .phaserDelay = 0.001f,
                    .phaserSweep = 0.01f}},
                  {clink, 0, 0.3f},
                  {clink, 0.07f, 0.3f},
                  {clink, 0.14f, 0.3f}},
                 0.85f});
    // A surge of power: a resonant rising growl, a whoosh and a sparkle on top.
    s.push_back({SoundNames::ActivateSpecialAbility,
                 {{{.wave = W::Saw,
                    .attack = 0.05f,
                    .sustain = 0.35f,
                    .decay = 0.35f,
                    .frequency = 110,
                    .slide = 2.2f,
                    .deltaSlide = -1.5f,
                    .vibratoDepth = 0.4f,
                    .vibratoRate = 8,
                    .lowPass = 400,
                    .lowPassResonance = 0.5f,
                    .lowPassSweep = 4}},
                  {{.wave = W::Noise,
                    .attack = 0.25f,
                    .sustain = 0.1f,
                    .decay = 0.3f,
                    .frequency = 1500,
                    .lowPass = 800,
                    .lowPassSweep = 3,
                    .highPass = 300},
                   0,
                   0.5f},
                  {{.wave = W::Square,
                    .duty = 0.25f,
                    .sustain = 0.15f,
                    .decay = 0.25f,
                    .frequency = kC6,
                    .arpSemitones = {0, 4, 7, 12},
                    .arpCount = 4,
                    .arpInterval = 0.05f},
                   0.3f,
                   0.35f}},
                 1.0f});
    // A bright rising two-note blip.
    s.push_back({SoundNames::Coin,
                 {{{.wave = W::Square,
                    .sustain = 0.09f,
                    .punch = 0.3f,
                    .decay = 0.28f,
                    .frequency = kB5,
                    .arpSemitones = {0, 5},
                    .arpCount = 2,
                    .arpInterval = 0.07f}},
                  {{.wave = W::Sine,
                    .sustain = 0.09f,
                    .decay = 0.28f,
                    .frequency = 2 * kB5,
                    .arpSemitones = {0, 5},
                    .arpCount = 2,
                    .arpInterval = 0.07f},
                   0,
                   0.15f}},
                 0.75f});
    // A hero's special upgrade: a quick major arpeggio with a sparkle.
    s.push_back({SoundNames::LevelUp,
                 {{{.wave = W::Square,
                    .duty = 0.25f,
                    .sustain = 0.3f,
                    .decay = 0.35f,
                    .frequency = kC5,
                    .arpSemitones = {0, 4, 7, 12},
                    .arpCount = 4,
                    .arpInterval = 0.07f,
                    .lowPass = 5000}},
                  {{.wave = W::Triangle,
                    .sustain = 0.3f,
                    .decay = 0.35f,
                    .frequency = kC5 / 2,
                    .arpSemitones = {0, 4, 7, 12},
                    .arpCount = 4,
                    .arpInterval = 0.07f},
                   0,
                   0.6f},
                  {{.wave = W::Triangle,
                    .sustain = 0.05f,
                    .decay = 0.25f,
                    .frequency = kC7,
                    .arpSemitones = {0, 7, 12},
                    .arpCount = 3,
                    .arpInterval = 0.05f},
                   0.21f,
                   0.3f}},
                 0.9f});
    // A hero's level-up: a longer climb, two octaves, ending on a bell.
    s.push_back({SoundNames::ExpLevelUp,
                 {{{.wave = W::Square,
                    .duty = 0.25f,
                    .sustain = 0.42f,
                    .punch = 0.2f,
                    .decay = 0.5f,
                    .frequency = kC5,
                    .vibratoDepth = 0.15f,
                    .vibratoRate = 6,
                    .arpSemitones = {0, 4, 7, 12, 16, 19, 24},
                    .arpCount = 7,
                    .arpInterval = 0.06f,
                    .lowPass = 5000}},
                  {{.wave = W::Triangle,
                    .sustain = 0.42f,
                    .decay = 0.5f,
                    .frequency = kC5 / 2,
                    .arpSemitones = {0, 4, 7, 12, 16, 19, 24},
                    .arpCount = 7,
                    .arpInterval = 0.06f},
                   0,
                   0.6f},
                  {{.wave = W::Noise,
                    .attack = 0.3f,
                    .sustain = 0.1f,
                    .decay = 0.4f,
                    .frequency = 9000,
                    .highPass = 6000},
                   0,
                   0.1f},
                  {{.wave = W::Sine, .sustain = 0.1f, .decay = 0.5f, .frequency = kG6}, 0.36f, 0.2f}},
                 0.95f});
    // Healing: a soft, slow rising arpeggio with a breath of air.
    s.push_back({SoundNames::Heal,
                 {{{.wave = W::Sine,
                    .attack = 0.03f,
                    .sustain = 0.38f,
                    .decay = 0.45f,
                    .frequency = kE5,
                    .vibratoDepth = 0.2f,
                    .vibratoRate = 5,
                    .arpSemitones = {0, 4, 7, 12},
                    .arpCount = 4,
                    .arpInterval = 0.09f,
                    .phaserDelay = 0.003f,
                    .phaserSweep = 0.005f}},
                  {{.wave = W::Triangle,
                    .attack = 0.05f,
                    .sustain = 0.36f,
                    .decay = 0.45f,
                    .frequency = 2 * kE5,
                    .arpSemitones = {0, 4, 7, 12},
                    .arpCount = 4,
                    .arpInterval = 0.09f},
                   0,
                   0.25f},
                  {{.wave = W::Noise,
                    .attack = 0.2f,
                    .sustain = 0.1f,
                    .decay = 0.4f,
                    .frequency = 9000,
                    .highPass = 5000},
                   0,
                   0.08f}},
                 0.75f});
    // A summoned ally: a mystic warble that rises and settles.
    s.push_back({SoundNames::Summon,
                 {{{.wave = W::Triangle,
                    .attack = 0.05f,
                    .sustain = 0.3f,
                    .decay = 0.35f,
                    .frequency = 220,
                    .slide = 2.3f,
                    .deltaSlide = -2,
                    .vibratoDepth = 0.8f,
                    .vibratoRate = 10,
                    .phaserDelay = 0.002f,
                    .phaserSweep = 0.01f}},
                  {{.wave = W::Square,
                    .duty = 0.125f,
                    .attack = 0.05f,
                    .sustain = 0.3f,
                    .decay = 0.35f,
                    .frequency = 440,
                    .slide = 2.3f,
                    .deltaSlide = -2,
                    .lowPass = 2000},
                   0,
                   0.3f},
                  {{.wave = W::Noise,
                    .attack = 0.2f,
                    .sustain = 0.1f,
                    .decay = 0.3f,
                    .frequency = 9000,
                    .highPass = 5000},
                   0,
                   0.15f}},
                 0.85f});

    // Combat --------------------------------------------------------------------------------
    // A light throw: a short filtered whoosh.
    s.push_back({SoundNames::Throw1,
                 {{{.wave = W::Noise,
                    .attack = 0.06f,
                    .sustain = 0.02f,
                    .decay = 0.1f,
                    .frequency = 1800,
                    .lowPass = 700,
                    .lowPassResonance = 0.3f,
                    .lowPassSweep = 5,
                    .highPass = 250}}},
                 0.7f});
    // A sword swing: a resonant noise swish sweeping up, with a faint steel ring.
    s.push_back(
        {SoundNames::Throw2,
         {{{.wave = W::Noise,
            .attack = 0.07f,
            .sustain = 0.02f,
            .decay = 0.12f,
            .frequency = 3000,
            .lowPass = 900,
            .lowPassResonance = 0.55f,
            .lowPassSweep = 6,
            .highPass = 500,
            .highPassSweep = 2}},
          {{.wave = W::Sine, .attack = 0.04f, .decay = 0.12f, .frequency = 2637, .slide = -0.5f}, 0, 0.08f}},
         0.8f});
    // A heavy throw: a lower, longer whoosh with weight behind it.
    s.push_back(
        {SoundNames::Throw3,
         {{{.wave = W::Noise,
            .attack = 0.09f,
            .sustain = 0.04f,
            .decay = 0.16f,
            .frequency = 900,
            .lowPass = 500,
            .lowPassResonance = 0.4f,
            .lowPassSweep = 4,
            .highPass = 150}},
          {{.wave = W::Sine, .sustain = 0.02f, .decay = 0.1f, .frequency = 90, .slide = -2}, 0, 0.4f}},
         0.8f});
    // A thrown knife: a thin fast zip.
    s.push_back({SoundNames::KnifeThrow,
                 {{{.wave = W::Noise,
                    .attack = 0.02f,
                    .sustain = 0.01f,
                    .decay = 0.08f,
                    .frequency = 7000,
                    .lowPass = 6000,
                    .lowPassSweep = 2,
                    .highPass = 2500}},
                  {{.wave = W::Sine,
                    .attack = 0.01f,
                    .sustain = 0.03f,
                    .decay = 0.06f,
                    .frequency = 1400,
                    .slide = 3},
                   0,
                   0.25f}},
                 0.7f});
    // A light shot: a falling "pew".
    s.push_back({SoundNames::Shoot2,
                 {{{.wave = W::Square,
                    .duty = 0.25f,
                    .dutySweep = 1.0f,
                    .sustain = 0.02f,
                    .punch = 0.4f,
                    .decay = 0.14f,
                    .frequency = 1100,
                    .slide = -5,
                    .deltaSlide = 5,
                    .minFrequency = 150,
                    .lowPass = 4500}}},
                 0.75f});
    // A heavier shot: a falling buzz with a burst of noise.
    s.push_back({SoundNames::Shoot3,
                 {{{.wave = W::Saw,
                    .sustain = 0.03f,
                    .punch = 0.5f,
                    .decay = 0.18f,
                    .frequency = 700,
                    .slide = -6,
                    .lowPass = 3000,
                    .lowPassSweep = -3}},
                  {{.wave = W::Noise, .sustain = 0.01f, .decay = 0.12f, .frequency = 1200, .lowPass = 2500},
                   0,
                   0.5f}},
                 0.8f});
    // A potion bursting: glass shatter, tinkling shards and a dull thud.
    s.push_back(
        {SoundNames::PotionSmash1,
         {{{.wave = W::Noise,
            .sustain = 0.02f,
            .punch = 0.5f,
            .decay = 0.28f,
            .frequency = 9000,
            .lowPass = 11000,
            .highPass = 2500}},
          {{.wave = W::Triangle,
            .sustain = 0.05f,
            .decay = 0.2f,
            .frequency = 2637,
            .arpSemitones = {0, 5, -3, 7, 2},
            .arpCount = 5,
            .arpInterval = 0.035f},
           0.02f,
           0.35f},
          {{.wave = W::Sine, .sustain = 0.01f, .decay = 0.08f, .frequency = 180, .slide = -2}, 0, 0.45f}},
         0.85f});
    // A meteor landing: a deep boom with a long rumble and crackle.
    s.push_back(
        {SoundNames::MeteoriteExplosion,
         {{{.wave = W::Noise,
            .attack = 0.003f,
            .sustain = 0.08f,
            .punch = 0.8f,
            .decay = 1.3f,
            .frequency = 260,
            .slide = -0.9f,
            .lowPass = 2400,
            .lowPassSweep = -1.6f}},
          {{.wave = W::Sine, .sustain = 0.05f, .punch = 0.5f, .decay = 0.7f, .frequency = 95, .slide = -1.6f},
           0,
           0.9f},
          {{.wave = W::Noise,
            .sustain = 0.05f,
            .decay = 0.5f,
            .frequency = 5000,
            .lowPass = 8000,
            .highPass = 3000},
           0.05f,
           0.12f}},
         1.15f});
    // A smoke bomb: a soft poof and a lingering hiss.
    s.push_back(
        {SoundNames::SmokeBomb,
         {{{.wave = W::Noise,
            .attack = 0.01f,
            .sustain = 0.05f,
            .punch = 0.5f,
            .decay = 0.5f,
            .frequency = 700,
            .lowPass = 1500,
            .lowPassSweep = -2}},
          {{.wave = W::Noise,
            .attack = 0.15f,
            .sustain = 0.3f,
            .decay = 0.6f,
            .frequency = 9000,
            .lowPass = 9000,
            .highPass = 3500},
           0,
           0.3f},
          {{.wave = W::Sine, .sustain = 0.02f, .decay = 0.12f, .frequency = 120, .slide = -2}, 0, 0.5f}},
         0.85f});
    // A fireball hit: noise falling in pitch with a long decay, over a low roar.
    s.push_back(
        {SoundNames::MageShoot,
         {{{.wave = W::Noise,
            .attack = 0.01f,
            .sustain = 0.06f,
            .punch = 0.6f,
            .decay = 0.5f,
            .frequency = 500,
            .slide = -1.5f,
            .lowPass = 3000,
            .lowPassSweep = -2.5f}},
          {{.wave = W::Saw,
            .sustain = 0.04f,
            .decay = 0.22f,
            .frequency = 220,
            .slide = -2.5f,
            .lowPass = 1500},
           0,
           0.4f},
          {{.wave = W::Sine, .sustain = 0.02f, .decay = 0.18f, .frequency = 110, .slide = -1.5f}, 0, 0.5f}},
         0.9f});
    // An arrow: a short falling whistle with a fluttering tail and a string twang.
    s.push_back(
        {SoundNames::ArcherShoot,
         {{{.wave = W::Sine,
            .attack = 0.005f,
            .sustain = 0.03f,
            .decay = 0.14f,
            .frequency = 2200,
            .slide = -2.8f,
            .vibratoDepth = 0.3f,
            .vibratoRate = 30}},
          {{.wave = W::Noise,
            .attack = 0.01f,
            .sustain = 0.02f,
            .decay = 0.1f,
            .frequency = 5000,
            .highPass = 2000},
           0,
           0.35f},
          {{.wave = W::Triangle, .sustain = 0.01f, .decay = 0.09f, .frequency = 160, .slide = -1}, 0, 0.35f}},
         0.7f});
    // A unit going down: a falling blip into a puff.
    s.push_back({SoundNames::EnemyDie,
                 {{{.wave = W::Square,
                    .dutySweep = -1.0f,
                    .sustain = 0.05f,
                    .punch = 0.4f,
                    .decay = 0.28f,
                    .frequency = 520,
                    .slide = -3.5f,
                    .deltaSlide = -3,
                    .lowPass = 3000}},
                  {{.wave = W::Noise,
                    .sustain = 0.03f,
                    .decay = 0.22f,
                    .frequency = 1000,
                    .lowPass = 2000,
                    .lowPassSweep = -2},
                   0,
                   0.6f}},
                 0.85f});
    // A hit: a short noise crack over a low thump.
    s.push_back(
        {SoundNames::EnemyHit,
         {{{.wave = W::Noise,
            .sustain = 0.012f,
            .punch = 0.6f,
            .decay = 0.07f,
            .frequency = 1600,
            .lowPass = 4000}},
          {{.wave = W::Sine, .sustain = 0.02f, .punch = 0.5f, .decay = 0.1f, .frequency = 170, .slide = -3},
           0,
           0.9f}},
         0.8f});
    // Every entry has to be added before this point: Sounds() stores the result as const, and the
    // views given to callers rely on it not growing or moving.
    return s;
}

// Chords of the loops: root, third and fifth as MIDI notes.
struct Chord {
    // Semitone numbers with 60 as middle C. The fifth lies 7 above the root; the third lies 4
    // above it in a major chord and 3 in a minor one.
    int root, third, fifth;
};
// Spelled out: kAm is A3 C4 E4, kF is F3 A3 C4, kC is C4 E4 G4, kG is G3 B3 D4 and kE is E3 G#3
// B3. Only kAm is minor. The G# in kE lies outside the plain A minor scale and leads up to A,
// which is why kE suits the end of a phrase that returns to kAm. A root below 52 or above 60 would
// take the bass out of its range.
constexpr Chord kAm{57, 60, 64}, kF{53, 57, 60}, kC{60, 64, 67}, kG{55, 59, 62}, kE{52, 56, 59};

// Copies the events of one pattern to the end of a part and leaves their steps as they are, so
// each pattern must already have been parsed with the start step of its bar. An empty pattern adds
// nothing. The two vectors must be different objects, since insert may not read from the vector it
// is growing.
void Append(std::vector<NoteEvent>& to, const std::vector<NoteEvent>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The menu: calm, in C major at 84 bpm on an eighth-note grid, eight bars.
MusicTrack BuildMenuTrack() {
    // Four beats of two steps make 8 steps a bar, and eight bars make 64 steps. At 84 beats a
    // minute the loop lasts 32 * 60 / 84 = 22.86 s. The code below has these sizes written in, as
    // the loop limit 8 and the start step bar * 8, so a change to bars or stepsPerBeat must be
    // carried through by hand.
    MusicTrack t{.name = std::string(MusicNames::MainMenuBG),
                 .bpm = 84,
                 .beatsPerBar = 4,
                 .stepsPerBeat = 2,
                 .bars = 8,
                 .parts = {}};
    // One beat is 60 / 84 = 0.714 s, so one of its two steps is 0.357 s. Echo delays are multiples
    // of this and therefore land on the grid. The 84 and the 2 repeat bpm and stepsPerBeat; if
    // only one side changes, the echoes drift away from the beat.
    const float stepSeconds = 60.0f / 84.0f / 2.0f;

    // The bass sets the harmony the other parts follow: C, A, F and G, one bar each, played twice.
    // Each bar opens on the root, moves to the fifth on the third beat and returns to the root on
    // the fourth. Each | closes eight tokens, and with one step a token the eight groups fill the
    // 64 steps. Fields left out of an instrument keep their defaults; the named ones must stay in
    // declaration order to compile.
    TrackPart bass{.instrument = {.wave = W::Triangle,
                                  .attack = 0.01f,
                                  .decay = 0.3f,
                                  .sustainLevel = 0.6f,
                                  .release = 0.2f,
                                  .gain = 0.45f,
                                  .lowPass = 900},
                   .notes = ParsePattern("C3 - - - G2 - C3 - | A2 - - - E2 - A2 - | F2 - - - C3 - F2 - | "
                                         "G2 - - - D3 - G2 - | C3 - - - G2 - C3 - | A2 - - - E2 - A2 - | "
                                         "F2 - - - C3 - F2 - | G2 - - - D3 - G2 -",
                                         1)};
    // The notes stay empty here and are filled bar by bar below. The echo comes 3 * 0.357 = 1.07 s
    // after a note, three steps later, so a note on a beat is first repeated between two beats.
    // With a feedback of 0.35 the repeats fall to 0.35, then about 0.12 of the note.
    TrackPart arp{.instrument = {.wave = W::Sine,
                                 .attack = 0.005f,
                                 .decay = 0.25f,
                                 .sustainLevel = 0.3f,
                                 .release = 0.3f,
                                 .gain = 0.16f,
                                 .echoDelay = 3 * stepSeconds,
                                 .echoFeedback = 0.35f},
                  .notes = {}};
    // One bar for each chord of the bass, in the same order. Each climbs through the chord and
    // comes back down, in exactly eight notes, so that it fills its bar without running into the
    // next.
    const char* arpBars[4] = {"C4 E4 G4 C5 E5 C5 G4 E4", "A3 C4 E4 A4 C5 A4 E4 C4", "F3 A3 C4 F4 A4 F4 C4 A3",
                              "G3 B3 D4 G4 B4 G4 D4 B3"};
    // The four bars are used twice: bar 5 takes arpBars[1], the A minor figure, and starts at step
    // 40. Without the start step all eight bars would pile up on the first one.
    for (int bar = 0; bar < 8; ++bar) Append(arp.notes, ParsePattern(arpBars[bar % 4], 1, bar * 8));
    // Each bar of the tune opens on a note of the chord below it: E over C, A over A minor, F over
    // F, D or B over G. Keep that when editing the bass or the arpeggio. The fourth and eighth
    // bars start no note on their last beat, and the echo of the D5 before it fills that gap.
    TrackPart melody{.instrument = {.wave = W::Triangle,
                                    .attack = 0.02f,
                                    .decay = 0.2f,
                                    .sustainLevel = 0.75f,
                                    .release = 0.25f,
                                    .gain = 0.32f,
                                    .lowPass = 3000,
                                    .vibratoDepth = 0.12f,
                                    .vibratoRate = 5,
                                    .echoDelay = 3 * stepSeconds,
                                    .echoFeedback = 0.3f},
                     .notes = ParsePattern("E5 - - - D5 - C5 - | A4 - - - C5 - E5 - | F5 - - - E5 - C5 - | "
                                           "D5 - - - - - . . | E5 - G5 - E5 - C5 - | A4 - C5 - E5 - - - | "
                                           "F5 - E5 - D5 - C5 - | B4 - - - D5 - . .",
                                           1)};
    // A sustain level of 0 lets the noise die within its decay however long the note is held,
    // about 0.05 s out of a step of 0.357 s, which leaves a short tick. The kick below relies on
    // the same setting.
    TrackPart shaker{.instrument = {.wave = W::Noise,
                                    .attack = 0.002f,
                                    .decay = 0.05f,
                                    .sustainLevel = 0,
                                    .release = 0.02f,
                                    .gain = 0.05f,
                                    .lowPass = 7000},
                     .notes = {}};
    TrackPart kick{.instrument = {.wave = W::Sine,
                                  .attack = 0.002f,
                                  .decay = 0.25f,
                                  .sustainLevel = 0,
                                  .release = 0.05f,
                                  .gain = 0.3f,
                                  .pitchDrop = 1,
                                  .pitchDropTime = 0.08f},
                   .notes = {}};
    for (int bar = 0; bar < 8; ++bar) {
        // The marks fall on steps 1, 3, 5 and 7, between the beats, while the kick takes steps 0
        // and 6, the first and fourth beats. The last argument is passed only for drum patterns,
        // whose x and X name no pitch of their own.
        Append(shaker.notes, ParsePattern(". x . x . x . X", 1, bar * 8, 110));
        Append(kick.notes, ParsePattern("X . . . . . x .", 1, bar * 8, 40));
    }
    // The braces copy the parts into the track, so notes added to bass or arp after this line
    // would not reach it.
    t.parts = {bass, arp, melody, shaker, kick};
    return t;
}

// The battle: driving, in A minor at 138 bpm on a sixteenth-note grid, sixteen bars.
MusicTrack BuildBattleTrack() {
    // Four beats of four steps make 16 steps a bar and 256 in the loop, which lasts 64 * 60 / 138
    // = 27.83 s. The chord table, the bar loop and the step offsets below are all written for this
    // size.
    MusicTrack t{.name = std::string(MusicNames::InGameBG),
                 .bpm = 138,
                 .beatsPerBar = 4,
                 .stepsPerBeat = 4,
                 .bars = 16,
                 .parts = {}};
    // 60 / 138 = 0.435 s a beat, and a quarter of that is 0.109 s a step. As in the menu track,
    // both numbers repeat fields of the track and must change with them.
    const float stepSeconds = 60.0f / 138.0f / 4.0f;
    // One chord a bar, so the table needs as many entries as the track has bars. The same eight
    // bars come twice, and each half ends on kE, which leads back to the kAm that opens the next
    // half or, at the end, the loop itself.
    const Chord chords[16] = {kAm, kF, kC, kG, kAm, kF, kG, kE, kAm, kF, kC, kG, kAm, kF, kG, kE};

    TrackPart bass{.instrument = {.wave = W::Saw,
                                  .attack = 0.005f,
                                  .decay = 0.08f,
                                  .sustainLevel = 0.6f,
                                  .release = 0.04f,
                                  .gain = 0.3f,
                                  .lowPass = 700},
                   .notes = {}};
    // The gain looks low beside the bass at 0.3 because three notes of this part start together,
    // which can add up to about 3 * 0.06 = 0.18.
    TrackPart stabs{.instrument = {.wave = W::Saw,
                                   .attack = 0.005f,
                                   .decay = 0.15f,
                                   .sustainLevel = 0.3f,
                                   .release = 0.08f,
                                   .gain = 0.06f,
                                   .lowPass = 1800},
                    .notes = {}};
    // The pitch drop over the first 0.06 s gives the sine its knock; without it the drum would be
    // a plain low tone. At 0.55 it has the highest gain in the track.
    TrackPart kick{.instrument = {.wave = W::Sine,
                                  .attack = 0.001f,
                                  .decay = 0.18f,
                                  .sustainLevel = 0,
                                  .release = 0.02f,
                                  .gain = 0.55f,
                                  .pitchDrop = 1.5f,
                                  .pitchDropTime = 0.06f},
                   .notes = {}};
    TrackPart snare{.instrument = {.wave = W::Noise,
                                   .attack = 0.001f,
                                   .decay = 0.12f,
                                   .sustainLevel = 0,
                                   .release = 0.03f,
                                   .gain = 0.25f,
                                   .lowPass = 6000},
                    .notes = {}};
    // The snare is two parts struck together: the noise above gives the rattle and this short
    // falling triangle the body. Move a main hit in one pattern and the other has to follow.
    TrackPart snareBody{.instrument = {.wave = W::Triangle,
                                       .attack = 0.001f,
                                       .decay = 0.08f,
                                       .sustainLevel = 0,
                                       .release = 0.02f,
                                       .gain = 0.15f,
                                       .pitchDrop = 0.5f,
                                       .pitchDropTime = 0.05f},
                        .notes = {}};
    // The decay of 0.03 s is well below the 0.109 s of a step, so even hits on neighbouring steps
    // stay apart.
    TrackPart hats{.instrument = {.wave = W::Noise,
                                  .attack = 0.001f,
                                  .decay = 0.03f,
                                  .sustainLevel = 0,
                                  .release = 0.01f,
                                  .gain = 0.07f},
                   .notes = {}};
    for (int bar = 0; bar < 16; ++bar) {
        // First step of the bar, added to every position below: bar 2 begins at step 32. Events
        // placed without it would all land in the first bar.
        const int at = bar * 16;
        const Chord& c = chords[bar];
        const int root = c.root - 12;  // the bass sits between E2 and C3
        // Eight notes on the even steps give a steady eighth-note pulse, two to a beat.
        for (int k = 0; k < 8; ++k) {
            // k = 2 and k = 6 are steps 4 and 12, the second and fourth beats. The bass jumps an
            // octave there, together with the main snare hits, and its last value drops to 0.8.
            bool up = k == 2 || k == 6;
            // In bar 2 the chord is kC, so root is 60 - 12 = 48, and k = 2 gives step 36, note 60
            // and 0.8. The cast is needed because braces do not accept an int variable where a
            // float is expected.
            bass.notes.push_back({at + 2 * k, 1, static_cast<float>(root + (up ? 12 : 0)), up ? 0.8f : 1.0f});
        }
        for (int beat = 0; beat < 4; ++beat) {
            // All three notes share one step, two after the beat, so the chord falls halfway
            // between beats: steps 2, 6, 10 and 14 of the bar. Bar 0 puts 57, 60 and 64 on each of
            // these. The bass plays there too, but the kick does not, which keeps the stabs clear
            // of the drum.
            for (int n : {c.root, c.third, c.fifth})
                stabs.notes.push_back({at + beat * 4 + 2, 1, float(n), 1});
        }
        Append(kick.notes, ParsePattern("X . . . X . . . X . . . X . . .", 1, at, 36));
        // Main hits on steps 4 and 12, plus an x on step 15 that leads into the next bar.
        // snareBody leaves that last one out, so it sounds as noise alone.
        Append(snare.notes, ParsePattern(". . . . X . . . . . . . X . . x", 1, at, 96));
        Append(snareBody.notes, ParsePattern(". . . . X . . . . . . . X . . .", 1, at, 50));
        // The X marks are on steps 2, 6, 10 and 14, the same ones as the chord stabs. The extra x
        // on step 13 makes a small run towards the bar line.
        Append(hats.notes, ParsePattern("x . X . x . X . x . X . x x X .", 1, at, 115));
    }
    // Each token lasts two steps here, so eight tokens fill a bar of 16 and the sixteen bars fill
    // all 256 steps. Notes therefore start on even steps, and the echo, three steps or 0.326 s
    // later, first answers on an odd one, between them. The tune is written against the chord
    // table: the G#4 in bars 8 and 16 is the third of kE an octave up and would clash with a kG in
    // its place. Edit the two together.
    TrackPart lead{
        .instrument = {.wave = W::Square,
                       .duty = 0.25f,
                       .attack = 0.005f,
                       .decay = 0.1f,
                       .sustainLevel = 0.6f,
                       .release = 0.06f,
                       .gain = 0.2f,
                       .lowPass = 3800,
                       .vibratoDepth = 0.1f,
                       .vibratoRate = 6,
                       .echoDelay = 3 * stepSeconds,
                       .echoFeedback = 0.25f},
        .notes = ParsePattern("A4 - C5 - E5 - D5 C5 | C5 - A4 - F4 - A4 - | G4 - C5 - E5 - G5 - | "
                              "F5 - E5 - D5 - B4 - | A4 - C5 - E5 - A5 - | G5 - F5 - E5 - C5 - | "
                              "D5 - B4 - D5 - G5 - | E5 - D5 - B4 - G#4 - | "
                              "E5 E5 . E5 A5 - G5 E5 | F5 - E5 - C5 - A4 - | E5 E5 . E5 G5 - E5 C5 | "
                              "D5 - B4 - G4 - B4 - | C5 - E5 - A5 - C6 - | C6 - A5 - F5 - A5 - | "
                              "G5 - F5 - D5 - B4 - | B4 - G#4 - E4 - - -",
                              2)};
    // As in the menu track the parts are copied here, so this has to stay after the bar loop; a
    // part missing from the list is silent.
    t.parts = {bass, stabs, kick, snare, snareBody, hats, lead};
    return t;
}

// The menu loop comes first and the battle loop second. Each carries its own name from MusicNames.
std::vector<MusicTrack> BuildMusic() {
    return {BuildMenuTrack(), BuildBattleTrack()};
}

// The static is built by the first call and reused by later ones, so the cost of building is paid
// once and the returned reference stays the same. The language makes concurrent first calls wait
// for one build. Dropping static would leave the reference pointing at a destroyed vector.
const std::vector<SoundDef>& Sounds() {
    static const std::vector<SoundDef> sounds = BuildSounds();
    return sounds;
}
// Kept apart from Sounds() so that asking for one list does not build the other.
const std::vector<MusicTrack>& Music() {
    static const std::vector<MusicTrack> music = BuildMusic();
    return music;
}

}  // namespace

// The span does not own the entries. It stays valid until statics are destroyed at program exit,
// in reverse order of construction, so a static object built before the first call here must not
// read the span in its destructor.
std::span<const SoundDef> GameSounds() {
    return Sounds();
}

// Same lifetime as the span from GameSounds. A reader needs a track's bpm and stepsPerBeat to turn
// its note steps into seconds: step 32 of the battle loop is 32 * 0.1087 = 3.48 s in.
std::span<const MusicTrack> GameMusic() {
    return Music();
}

}  // namespace game
