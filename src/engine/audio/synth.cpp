/*
 * Renders a preset to mono float samples and supplies the arithmetic that clips need afterwards:
 * mixing, measuring, levelling, 16-bit conversion and resampling. RenderPreset takes its length
 * from PresetSampleCount, then sends each sample through oscillator, low-pass, high-pass, phaser,
 * envelope, volume and final clamp, in that order. Pitch, duty, filter and phaser settings are
 * refreshed every few samples and held in between. The oscillator, the filter memories and the
 * phaser ring are locals of that one call, so no clip affects the next.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/oscillator.h"
#include "engine/core/math.h"

namespace engine::synth {

namespace {

constexpr float kRate = static_cast<float>(kSampleRate);
constexpr float kMaxFrequency = 20000.0f;
constexpr float kMaxSeconds = 10.0f;  // a preset longer than this is cut: a guard against bad data
constexpr int kDeclickSamples = 64;   // ~1.5 ms ramps so that hard starts and ends do not click
constexpr int kControlEvery = 8;      // pitch, duty and filter sweeps are updated at this step
constexpr int kPhaserSize = 1024;     // a power of two, > 20 ms of samples

// NaN and negatives count as zero, so bad data cannot make a negative length.
float NonNegative(float v) {
    return v > 0 ? v : 0.0f;
}
// Unlike NonNegative this keeps the sign. It has to run before std::clamp, which hands a NaN
// straight through.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Topology-preserving state-variable low-pass; stable at any cutoff below Nyquist.
struct LowPass {
    // ic1 and ic2 carry the filter's memory from sample to sample. Set rewrites only the
    // coefficients, so a moving cutoff does not restart the filter.
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    void Set(float cutoff, float resonance) {
        // The upper clamp keeps the argument of tan below pi/2, where it would blow up.
        float g = std::tan(kPi * std::clamp(cutoff, 20.0f, 0.45f * kRate) / kRate);
        // k is the damping: 2 at resonance 0, down to 0.1 at the 0.95 limit. It must stay above 0,
        // or the filter would ring without end.
        float k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.95f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Process(float v0) {
        float v3 = v0 - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
};

// Only changes of the input get through: with a constant input x - prevIn is 0 and the output
// shrinks by the factor `a` each sample.
struct HighPass {
    float a = 0, prevIn = 0, prevOut = 0;
    void Set(float cutoff) { a = std::exp(-2.0f * kPi * std::clamp(cutoff, 1.0f, 0.45f * kRate) / kRate); }
    float Process(float x) {
        prevOut = a * (prevOut + x - prevIn);
        prevIn = x;
        return prevOut;
    }
};

}  // namespace

// With attack 0, sustain 0.1 and decay 0.2 the total is 0.3 s, or 13230 samples. The cap applies
// to the sum, so an overlong preset loses its end.
int PresetSampleCount(const SoundPreset& p) {
    float total = NonNegative(p.attack) + NonNegative(p.sustain) + NonNegative(p.decay);
    return RoundToInt(std::min(total, kMaxSeconds) * kRate);
}

std::vector<float> RenderPreset(const SoundPreset& p) {
    const int count = PresetSampleCount(p);
    std::vector<float> out(static_cast<std::size_t>(count));
    if (count == 0) return out;

    // Stage boundaries in whole samples, so the stages add up to exactly `count`.
    const int attackEnd = std::min(count, RoundToInt(NonNegative(p.attack) * kRate));
    // Rounded from the summed times rather than from two rounded lengths; the decay then takes
    // whatever remains up to `count`.
    const int sustainEnd =
        std::min(count, RoundToInt((NonNegative(p.attack) + NonNegative(p.sustain)) * kRate));
    // The floor of 1 avoids dividing by zero for an empty stage, whose reciprocal the loop then
    // never uses.
    const float invAttack = 1.0f / static_cast<float>(std::max(attackEnd, 1));
    const float invSustain = 1.0f / static_cast<float>(std::max(sustainEnd - attackEnd, 1));
    const float invDecay = 1.0f / static_cast<float>(std::max(count - sustainEnd, 1));
    // Negative for clips shorter than 65 samples; the end ramp then covers the whole clip together
    // with the start ramp.
    const int declickEnd = count - 1 - kDeclickSamples;

    const float baseFreq = std::clamp(Finite(p.frequency, 440.0f), 1.0f, kMaxFrequency);
    // Capped at kMaxFrequency because this is the lower bound of a later std::clamp, which needs
    // its bounds in order.
    const float minFreq = std::clamp(Finite(p.minFrequency, 20.0f), 1.0f, kMaxFrequency);
    const float slide = Finite(p.slide, 0);
    const float deltaSlide = Finite(p.deltaSlide, 0);
    const float vibDepth = Finite(p.vibratoDepth, 0);
    const float vibRate = NonNegative(Finite(p.vibratoRate, 0));
    // Bounded by the array's size, so the step index computed in the loop stays inside
    // arpSemitones.
    const int arpCount = std::clamp(p.arpCount, 0, static_cast<int>(p.arpSemitones.size()));
    const float arpInterval = std::max(Finite(p.arpInterval, 0.1f), 0.001f);
    const float repeat = NonNegative(Finite(p.repeat, 0));
    const float punch = Finite(p.punch, 0);
    const float volume = Finite(p.volume, 1);
    const float lowPass = NonNegative(Finite(p.lowPass, 0));
    const float highPass = NonNegative(Finite(p.highPass, 0));
    const float phaserDelay = NonNegative(Finite(p.phaserDelay, 0));

    detail::Oscillator osc;
    osc.wave = p.wave;
    // A zero seed is swapped for a fixed nonzero one, so the noise still depends on the preset
    // alone.
    osc.noiseState = p.noiseSeed ? p.noiseSeed : 0x6D2B79F5u;
    osc.noiseValue = osc.NextNoise();
    LowPass lp;
    HighPass hp;
    // An empty buffer doubles as the "phaser off" flag in the loop.
    std::vector<float> phaser(phaserDelay > 0 || p.phaserSweep > 0 ? kPhaserSize : 0, 0.0f);
    const float duty0 = std::clamp(Finite(p.duty, 0.5f), 0.02f, 0.98f);
    const float dutySweep = Finite(p.dutySweep, 0);
    const float lowPassSweep = Finite(p.lowPassSweep, 0);
    const float highPassSweep = Finite(p.highPassSweep, 0);
    const float phaserSweep = Finite(p.phaserSweep, 0);
    // The zeros for dt and phaserTap are placeholders: sample 0 is a control step and sets them
    // before they are used.
    float dt = 0, duty = duty0;
    int phaserTap = 0;

    for (int i = 0; i < count; ++i) {
        // Control values move slowly; computing them every few samples is inaudible and much cheaper.
        if (i % kControlEvery == 0) {
            const float t = static_cast<float>(i) / kRate;
            // `local` restarts with each repeat and drives the pitch, while filters, duty and
            // phaser follow `t` and run on. With repeat 0.1, t = 0.25 gives local = 0.05.
            const float local = repeat > 0 ? std::fmod(t, repeat) : t;
            if (lowPass > 0)
                lp.Set(lowPass * std::exp2(std::clamp(lowPassSweep * t, -16.0f, 16.0f)), p.lowPassResonance);
            if (highPass > 0) hp.Set(highPass * std::exp2(std::clamp(highPassSweep * t, -16.0f, 16.0f)));
            float semis = 0;
            if (arpCount > 0) {
                // With arpInterval 0.1 and arpCount 3, local = 0.25 selects entry 2, which then
                // holds until a repeat restarts the sequence.
                int step = std::min(arpCount - 1, static_cast<int>(local / arpInterval));
                semis = p.arpSemitones[static_cast<std::size_t>(step)];
            }
            if (vibDepth != 0 && vibRate > 0) semis += vibDepth * std::sin(2.0f * kPi * vibRate * local);
            // The half-square term is the distance covered by a slide whose speed itself grows
            // steadily. For example slide -1 at local 0.5 with 12 semitones gives 0.5 octaves, so
            // 440 Hz becomes about 622 Hz.
            float octaves = slide * local + 0.5f * deltaSlide * local * local + semis / 12.0f;
            float freq =
                std::clamp(baseFreq * std::exp2(std::clamp(octaves, -16.0f, 16.0f)), minFreq, kMaxFrequency);
            dt = freq / kRate;
            duty = std::clamp(duty0 + dutySweep * t, 0.02f, 0.98f);
            if (!phaser.empty()) {
                // The 0.02 s limit is about 882 samples, less than the ring holds, so the tap
                // never reaches a slot that has been overwritten.
                phaserTap = static_cast<int>(std::clamp(phaserDelay + phaserSweep * t, 0.0f, 0.02f) * kRate);
            }
        }

        float v = osc.Next(dt, duty);
        if (lowPass > 0) v = lp.Process(v);
        if (highPass > 0) v = hp.Process(v);
        if (!phaser.empty()) {
            // The sample is stored before the subtraction, so the delay is fed by the filtered
            // voice and not by its own output.
            phaser[static_cast<std::size_t>(i & (kPhaserSize - 1))] = v;
            // A tap of 0 would subtract the voice from itself and leave silence. Early on i -
            // phaserTap is negative, but the mask still gives a valid slot, one that holds its
            // initial zero.
            if (phaserTap > 0) v -= phaser[static_cast<std::size_t>((i - phaserTap) & (kPhaserSize - 1))];
            v *= 0.7f;  // the comb can double the level
        }

        float env;
        if (i < attackEnd) {
            env = static_cast<float>(i) * invAttack;
        } else if (i < sustainEnd) {
            // With punch 0.5 the level starts at 1.5 and eases to 1, where the decay takes over.
            env = 1.0f + punch * (1.0f - static_cast<float>(i - attackEnd) * invSustain);
        } else {
            env = 1.0f - static_cast<float>(i - sustainEnd) * invDecay;
        }
        // The two ramps multiply the envelope, so the first and last samples are 0 even when
        // attack or decay is 0.
        if (i < kDeclickSamples) env *= static_cast<float>(i) * (1.0f / kDeclickSamples);
        if (i >= declickEnd) env *= static_cast<float>(count - 1 - i) * (1.0f / kDeclickSamples);

        out[static_cast<std::size_t>(i)] = std::clamp(v * env * volume, -1.0f, 1.0f);
    }
    return out;
}

void MixInto(std::vector<float>& target, std::span<const float> source, int offset, float gain) {
    if (offset < 0) offset = 0;
    std::size_t start = static_cast<std::size_t>(offset);
    // Growing may reallocate, so `source` must not be a view into `target`.
    if (target.size() < start + source.size()) target.resize(start + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) target[start + i] += source[i] * gain;
}

float Peak(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float LoudestWindowRms(std::span<const float> samples) {
    if (samples.empty()) return 0;
    const std::size_t window = std::min<std::size_t>(samples.size(), kSampleRate / 50);
    double sum = 0;  // running sum of squares; double so the sliding difference does not drift
    for (std::size_t i = 0; i < window; ++i) sum += double(samples[i]) * samples[i];
    double best = sum;
    for (std::size_t i = window; i < samples.size(); ++i) {
        // Adds the square that enters the window and drops the one that leaves, so the cost does
        // not depend on the window length.
        sum += double(samples[i]) * samples[i] - double(samples[i - window]) * samples[i - window];
        best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(std::max(best, 0.0) / double(window)));
}

void Normalise(std::vector<float>& samples, float targetRms, float peakLimit) {
    float rms = LoudestWindowRms(samples);
    float peak = Peak(samples);
    // Near-silence is left as it is, since dividing by such a level would give an enormous gain.
    if (rms <= 1e-6f || peak <= 1e-6f) return;
    float gain = targetRms / rms;
    // The peak limit wins over the target. With RMS 0.12, peak 0.5, target 0.24 and limit 0.89, a
    // gain of 2 would put the peak at 1.0, so 1.78 is used.
    if (peak * gain > peakLimit) gain = peakLimit / peak;
    for (float& s : samples) s *= gain;
}

std::vector<std::int16_t> ToPcm16(std::span<const float> samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float v = std::clamp(Finite(samples[i], 0), -1.0f, 1.0f);
        // Scaling by 32767 on both sides maps -1 to -32767, so the conversion cannot overflow.
        out[i] = static_cast<std::int16_t>(RoundToInt(v * 32767.0f));
    }
    return out;
}

std::vector<float> Resample(std::span<const float> samples, float pitch) {
    if (samples.empty()) return {};
    // Written as a negation so that NaN is caught as well.
    if (!(pitch > 0)) pitch = 1;
    int n = std::max(1, RoundToInt(static_cast<float>(samples.size()) / pitch));
    std::vector<float> out(static_cast<std::size_t>(n));
    const std::size_t last = samples.size() - 1;
    for (int j = 0; j < n; ++j) {
        double pos = double(j) * pitch;
        std::size_t i0 = std::min(static_cast<std::size_t>(pos), last);
        // At the end both indices settle on the last sample. Three samples at pitch 0.5 give six
        // outputs, and the last one, at position 2.5, repeats sample 2.
        std::size_t i1 = std::min(i0 + 1, last);
        float frac = static_cast<float>(pos - double(i0));
        out[static_cast<std::size_t>(j)] =
            samples[i0] + (samples[i1] - samples[i0]) * std::clamp(frac, 0.0f, 1.0f);
    }
    return out;
}

float NoteFrequency(float midiNote) {
    return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f);
}

}  // namespace engine::synth
