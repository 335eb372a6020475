#pragma once
// The oscillator shared by the effect synthesiser and the tracker: one waveform at a time, phase in
// cycles, band-limited edges for square and saw, a table sine, and noise from a fixed sequence.
// Internal to engine/audio.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/audio/synth.h"
#include "engine/core/math.h"

namespace engine::synth::detail {

// Band-limited step correction (polyBLEP) so that high notes do not alias.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0;
}

// sin(2 pi x) for x in [0, 1), from a table with linear interpolation (error below 1e-6).
inline float TableSine(float x) {
    constexpr int kSize = 4096;
    static const std::array<float, kSize + 1> table = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<std::size_t>(i)] = std::sin(2.0 * 3.14159265358979323846 * i / kSize);
        return t;
    }();
    float pos = x * kSize;
    int i = std::clamp(static_cast<int>(pos), 0, kSize - 1);
    float frac = pos - static_cast<float>(i);
    float a = table[static_cast<std::size_t>(i)];
    return a + (table[static_cast<std::size_t>(i) + 1] - a) * frac;
}

struct Oscillator {
    Waveform wave = Waveform::Square;
    float phase = 0;
    std::uint32_t noiseState = 0x9E3779B9u;
    int noiseSegment = -1;
    float noiseValue = 0;

    // xorshift32: the same values for the same seed, so rendering is deterministic.
    float NextNoise() {
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        return static_cast<float>(noiseState >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

    // Advances by one sample at `dt` cycles per sample (frequency / sample rate, <= 0.5) and returns
    // about [-1, 1] (a narrow pulse, centred on zero, swings further one way; edges may overshoot). The
    // waveform is a template parameter so that inner loops carry no switch.
    template <Waveform W>
    float Next(float dt, float duty) {
        phase += dt;
        if (phase >= 1.0f) phase -= std::floor(phase);
        if constexpr (W == Waveform::Square) {
            float v = phase < duty ? 1.0f : -1.0f;
            float shifted = phase + 1.0f - duty;
            if (shifted >= 1.0f) shifted -= 1.0f;
            // Minus the mean (2 duty - 1), so a narrow pulse carries no DC offset.
            return v + PolyBlep(phase, dt) - PolyBlep(shifted, dt) - (2.0f * duty - 1.0f);
        } else if constexpr (W == Waveform::Saw) {
            return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        } else if constexpr (W == Waveform::Sine) {
            return TableSine(phase);
        } else if constexpr (W == Waveform::Triangle) {
            return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        } else {
            // 32 fresh values per period, so the pitch still colours the noise.
            int segment = static_cast<int>(phase * 32.0f);
            if (segment != noiseSegment || dt * 32.0f >= 1.0f) {
                noiseValue = NextNoise();
                noiseSegment = segment;
            }
            return noiseValue;
        }
    }

    float Next(float dt, float duty) {
        switch (wave) {
            case Waveform::Square:
                return Next<Waveform::Square>(dt, duty);
            case Waveform::Saw:
                return Next<Waveform::Saw>(dt, duty);
            case Waveform::Sine:
                return Next<Waveform::Sine>(dt, duty);
            case Waveform::Triangle:
                return Next<Waveform::Triangle>(dt, duty);
            case Waveform::Noise:
                return Next<Waveform::Noise>(dt, duty);
        }
        return 0;
    }
};

}  // namespace engine::synth::detail
