#pragma once
// A small retro-style sound synthesiser: one oscillator voice shaped by an envelope, pitch
// movement (slide, delta slide, vibrato, arpeggio, repeat) and filters, rendered to mono float PCM.
//
// Every clip the game plays is made here at start-up instead of being loaded from files. Rendering
// is a pure function of the preset: the same preset always gives the same samples (the noise
// oscillator runs a fixed pseudo-random sequence seeded from the preset, not the game's shared
// generator, so making a clip never shifts a seeded run).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::synth {

// Samples per second of every clip the synthesiser makes (mono).
constexpr int kSampleRate = 44100;

enum class Waveform : std::uint8_t { Square, Saw, Sine, Triangle, Noise };

// One voice. Times are in seconds, frequencies in Hz, slides in octaves per second.
struct SoundPreset {
    Waveform wave = Waveform::Square;
    float duty = 0.5f;    // square only: fraction of the period spent high, 0.02..0.98
    float dutySweep = 0;  // change of `duty` per second

    // Envelope: rise from 0 to 1 over `attack`, hold for `sustain` starting at 1 + `punch` and easing
    // back to 1, then fall to 0 over `decay`. The clip is exactly attack + sustain + decay long.
    float attack = 0;
    float sustain = 0.1f;
    float punch = 0;
    float decay = 0.2f;

    // Pitch: f(t) = frequency * 2^(slide * t + deltaSlide * t^2 / 2), kept within
    // [minFrequency, 20 kHz]; for noise the frequency sets how fast the noise changes value.
    float frequency = 440;
    float slide = 0;
    float deltaSlide = 0;
    float minFrequency = 20;
    float vibratoDepth = 0;  // semitones, peak
    float vibratoRate = 0;   // Hz

    // Arpeggio: from arpInterval * i seconds on, the pitch is raised by arpSemitones[i] semitones
    // (i = 1 .. arpCount-1; entry 0 is the starting offset). arpCount 0 or 1 means no jumps.
    std::array<float, 8> arpSemitones{};
    int arpCount = 0;
    float arpInterval = 0.1f;

    // Restart slide, arpeggio and vibrato every `repeat` seconds (0: never); the envelope runs on.
    float repeat = 0;

    // Filters. A resonant low-pass at `lowPass` Hz (0: off) whose cutoff moves by `lowPassSweep`
    // octaves per second; a one-pole high-pass at `highPass` Hz (0: off) moving by `highPassSweep`.
    float lowPass = 0;
    float lowPassResonance = 0;  // 0..0.95
    float lowPassSweep = 0;
    float highPass = 0;
    float highPassSweep = 0;

    // Phaser: the voice minus itself delayed by `phaserDelay` seconds (0: off), the delay moving by
    // `phaserSweep` seconds per second; at most about 20 ms.
    float phaserDelay = 0;
    float phaserSweep = 0;

    float volume = 1;  // output gain before clipping to [-1, 1]
    std::uint32_t noiseSeed = 0x9E3779B9u;
};

// Number of samples a preset renders to: round((attack + sustain + decay) * kSampleRate), each
// negative time counted as 0.
int PresetSampleCount(const SoundPreset& preset);

// Renders the preset; every sample lies in [-1, 1]. Out-of-range parameters are clamped.
std::vector<float> RenderPreset(const SoundPreset& preset);

// Adds `source` * gain into `target` starting `offset` samples in, growing `target` as needed.
void MixInto(std::vector<float>& target, std::span<const float> source, int offset, float gain);

// Largest absolute sample; 0 for an empty clip.
float Peak(std::span<const float> samples);

// Loudest root-mean-square level over any 20 ms window: a loudness measure that a long quiet tail
// does not dilute, so short and long clips can be levelled against each other.
float LoudestWindowRms(std::span<const float> samples);

// Scales the clip so that its loudest window has the given RMS, but never so far that the peak
// passes `peakLimit`. A silent clip is left alone.
void Normalise(std::vector<float>& samples, float targetRms, float peakLimit);

// Converts to signed 16-bit, clamping to full scale and rounding to nearest.
std::vector<std::int16_t> ToPcm16(std::span<const float> samples);

// Resamples by linear interpolation so that the clip plays `pitch` times faster (and higher).
// pitch must be > 0; the result has round(size / pitch) samples (at least 1 for a non-empty clip).
std::vector<float> Resample(std::span<const float> samples, float pitch);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteFrequency(float midiNote);

}  // namespace engine::synth
