/*
 * Turns pattern text into note events and renders those events into one levelled loop.
 * ParsePattern reads tokens, with ParseNoteName resolving pitches; RenderTrack then renders each
 * part's notes through RenderNote, adds them with MixWrapped, runs MixWithEchoes on parts that
 * echo, and applies a single gain at the end. StepSamples sets both the loop length and the note
 * positions, so the grid and the buffer agree. Buffers keep the length given by TrackSampleCount,
 * and sound that passes the end is added at the start.
 */
#include "engine/audio/tracker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "engine/audio/oscillator.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine::synth {

namespace {

constexpr float kRate = static_cast<float>(kSampleRate);

// One note of an instrument at gain 1 velocity: its attack, decay, sustain while held, and release.
template <Waveform W>
std::vector<float> RenderNoteAs(const Instrument& ins, float note, int held, int maxLength) {
    // The minimum times keep each ramp from becoming a click (2 ms is 88 samples), and the floor
    // of 1 keeps the divisions below valid.
    const int attack = std::max(1, RoundToInt(std::max(ins.attack, 0.002f) * kRate));
    const int decay = std::max(1, RoundToInt(std::max(ins.decay, 0.001f) * kRate));
    const int release = std::max(1, RoundToInt(std::max(ins.release, 0.002f) * kRate));
    const float sustain = std::clamp(ins.sustainLevel, 0.0f, 1.0f);
    // A note that decays to nothing (a drum) is over once it has decayed, however long it is held.
    int length = sustain > 0 ? held + release : std::min(held + release, attack + decay);
    // The caller passes the loop length here, so a clip can never wrap round the loop more than
    // once.
    length = std::min(length, maxLength);
    const float baseFreq = NoteFrequency(note);
    const float invAttack = 1.0f / static_cast<float>(attack);
    const float decayDrop = (1.0f - sustain) / static_cast<float>(decay);
    const float invRelease = 1.0f / static_cast<float>(release);

    // Two cascaded one-pole low-passes: a gentle 12 dB/octave slope, cheaper than a resonant filter.
    const bool filtered = ins.lowPass > 0;
    const float k = filtered
                        ? 1.0f - std::exp(-2.0f * kPi * std::clamp(ins.lowPass, 20.0f, 0.45f * kRate) / kRate)
                        : 1.0f;
    float y1 = 0, y2 = 0;

    detail::Oscillator osc;
    osc.wave = W;
    // Noise seeded by the note, so equal notes sound equal wherever they fall.
    osc.noiseState = 0x2545F491u ^ (static_cast<std::uint32_t>(note * 16.0f) * 0x9E3779B1u);
    const float duty = std::clamp(ins.duty, 0.02f, 0.98f);
    // 0.45 cycles per sample keeps even the highest notes below half the sample rate.
    float dt = std::min(baseFreq / kRate, 0.45f);
    // When this is false dt keeps its starting value, and the loop skips the costly pitch
    // calculation.
    const bool moving = ins.pitchDrop > 0 || ins.vibratoDepth > 0;

    std::vector<float> out(static_cast<std::size_t>(std::max(length, 0)));
    // Follows the envelope while the note is held, so the release falls from the level actually
    // reached. A note held 44 samples into a 441-sample attack releases from about 0.1, without a
    // jump to full level.
    float levelAtRelease = 0;
    for (int i = 0; i < length; ++i) {
        float env;
        if (i < held) {
            // The decay is a straight line that stops at the sustain level. With sustain 0.7 and a
            // decay of 4410 samples, the level is 0.85 halfway through.
            env = i < attack ? static_cast<float>(i) * invAttack
                             : std::max(sustain, 1.0f - decayDrop * static_cast<float>(i - attack));
            levelAtRelease = env;
        } else {
            env = levelAtRelease * (1.0f - static_cast<float>(i - held) * invRelease);
        }
        if (moving && (i & 7) == 0) {  // pitch moves slowly: every 8 samples is plenty
            const float t = static_cast<float>(i) / kRate;
            float freq = baseFreq;
            // A drop of 2 octaves over 0.05 s halves the pitch at 0.025 s, reaches a quarter at
            // 0.05 s and stays there.
            if (ins.pitchDrop > 0) freq *= std::exp2(-ins.pitchDrop * std::min(t / ins.pitchDropTime, 1.0f));
            if (ins.vibratoDepth > 0) {
                freq *= std::exp2(ins.vibratoDepth / 12.0f * std::sin(2.0f * kPi * ins.vibratoRate * t));
            }
            dt = std::min(freq / kRate, 0.45f);
        }
        float v = osc.Next<W>(dt, duty);
        if (filtered) {
            y1 += k * (v - y1);
            y2 += k * (y1 - y2);
            v = y2;
        }
        // Velocity is left out here and applied during mixing, so one rendered clip can serve soft
        // and accented notes alike.
        out[static_cast<std::size_t>(i)] = v * env * ins.gain;
    }
    return out;
}

// Picks the waveform once per note, which spares the sample loop in RenderNoteAs that choice.
std::vector<float> RenderNote(const Instrument& ins, float note, int held, int maxLength) {
    switch (ins.wave) {
        case Waveform::Square:
            return RenderNoteAs<Waveform::Square>(ins, note, held, maxLength);
        case Waveform::Saw:
            return RenderNoteAs<Waveform::Saw>(ins, note, held, maxLength);
        case Waveform::Sine:
            return RenderNoteAs<Waveform::Sine>(ins, note, held, maxLength);
        case Waveform::Triangle:
            return RenderNoteAs<Waveform::Triangle>(ins, note, held, maxLength);
        case Waveform::Noise:
            return RenderNoteAs<Waveform::Noise>(ins, note, held, maxLength);
    }
    return {};
}

// Adds `clip` * gain into the loop from `start`, wrapping past the end to the beginning.
void MixWrapped(std::vector<float>& loop, std::size_t start, const std::vector<float>& clip, float gain) {
    // __restrict promises that loop and clip do not overlap; passing the same buffer for both
    // would break that promise.
    float* __restrict dst = loop.data();
    const float* __restrict src = clip.data();
    // `start` must lie inside the loop, because this unsigned subtraction would otherwise wrap to
    // a huge value.
    const std::size_t first = std::min(clip.size(), loop.size() - start);
    for (std::size_t i = 0; i < first; ++i) dst[start + i] += src[i] * gain;
    // The remainder goes to the front in a single pass, which relies on the clip being no longer
    // than the loop. With a loop of 1000, start 900 and a clip of 300, 100 samples go at the end
    // and 200 at the beginning.
    for (std::size_t i = first; i < clip.size(); ++i) dst[i - first] += src[i] * gain;
}

// Adds `part` and the echoes a feedback delay would give it in steady state into `mix`, wrapping
// round the loop.
void MixWithEchoes(std::vector<float>& mix, const std::vector<float>& part, float delaySeconds,
                   float feedback) {
    float* __restrict dst = mix.data();
    const float* __restrict src = part.data();
    const std::size_t n = mix.size();
    for (std::size_t i = 0; i < n; ++i) dst[i] += src[i];
    const long delay = RoundToInt(delaySeconds * kRate);
    feedback = std::clamp(feedback, 0.0f, 0.9f);
    // A delay as long as the loop or longer yields no echoes, only the part itself.
    if (delay <= 0 || delay >= static_cast<long>(n) || feedback <= 0) return;
    float level = feedback;
    // Stops once an echo falls to 2 percent. Feedback 0.5 gives five echoes, from 0.5 to 0.03125;
    // the 0.9 cap above ensures that the level does fall and the loop ends.
    for (long k = 1; level > 0.02f; ++k, level *= feedback) {
        // Echo k of sample j lands at j + shift, wrapping: two straight runs, no per-sample modulo.
        const std::size_t shift = static_cast<std::size_t>(k * delay % static_cast<long>(n));
        // Echoes read from `src`, never from the mix, so parts added earlier are not echoed too.
        // With n = 1000 and a delay of 300, echo 4 has shift 200: the first run fills from 200 on,
        // the second wraps the last 200 samples to the front.
        for (std::size_t i = shift; i < n; ++i) dst[i] += src[i - shift] * level;
        for (std::size_t i = 0; i < shift; ++i) dst[i] += src[n - shift + i] * level;
    }
}

}  // namespace

int StepSamples(const MusicTrack& track) {
    // The finite check comes first because std::clamp would let a NaN tempo through.
    float bpm = std::isfinite(track.bpm) ? std::clamp(track.bpm, 20.0f, 400.0f) : 120.0f;
    int steps = std::max(1, track.stepsPerBeat);
    // At 100 bpm with 4 steps per beat a step lasts 0.15 s, or 6615 samples.
    return std::max(1, RoundToInt(60.0f / bpm / static_cast<float>(steps) * kRate));
}

int TrackSampleCount(const MusicTrack& track) {
    // The lower bounds make the loop at least one step long, so RenderTrack can take remainders by
    // its length. Eight bars of 4 beats with 4 steps each make 128 steps.
    int steps = std::clamp(track.bars, 1, 64) * std::clamp(track.beatsPerBar, 1, 16) *
                std::max(1, track.stepsPerBeat);
    return StepSamples(track) * steps;
}

int ParseNoteName(std::string_view name) {
    if (name.size() < 2) return -1;
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semis = kOffsets[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semis;
        ++i;
    } else if (name[i] == 'b') {
        // A "b" counts as a flat only in second place; in first place it is the note B. "Bb2"
        // gives 11 - 1 = 10, then (2 + 1) * 12 + 10 = 46.
        --semis;
        ++i;
    }
    // Rejects a name that ends after its accidental, such as "C#".
    if (i >= name.size()) return -1;
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size()) return -1;
    for (; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative) octave = -octave;
    int midi = (octave + 1) * 12 + semis;
    // The range check is made on the final number, so "C-1" is accepted as 0 while "Cb-1" falls
    // below the range and is refused.
    return midi >= 0 && midi <= 127 ? midi : -1;
}

std::vector<NoteEvent> ParsePattern(std::string_view text, int stepsPerToken, int firstStep, float drumNote) {
    std::vector<NoteEvent> notes;
    stepsPerToken = std::max(1, stepsPerToken);
    int step = firstStep;
    bool holding = false;  // the last note may still be extended by "-"
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) break;
        std::size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string_view token = text.substr(pos, end - pos);
        pos = end;
        // Skips the step advance at the bottom of the loop, so a bar line takes no time.
        if (token == "|") continue;
        if (token == "-") {
            // After a rest there is nothing to hold, and "-" merely passes time. With two steps
            // per token, "C4 - . -" gives one note of length 4 and covers 8 steps.
            if (holding && !notes.empty()) notes.back().length += stepsPerToken;
        } else if (token == ".") {
            holding = false;
        } else if (token == "x" || token == "X") {
            notes.push_back({step, stepsPerToken, drumNote, token == "X" ? 1.0f : 0.6f});
            holding = true;
        } else {
            int midi = ParseNoteName(token);
            if (midi < 0) {
                Log::Warning("Music pattern: unreadable token '{}' read as a rest", token);
                holding = false;
            } else {
                notes.push_back({step, stepsPerToken, static_cast<float>(midi), 1.0f});
                holding = true;
            }
        }
        // Unreadable tokens advance too, so a typing error does not shift the notes after it.
        step += stepsPerToken;
    }
    return notes;
}

std::vector<float> RenderTrack(const MusicTrack& track, float targetRms, float peakLimit) {
    const int total = TrackSampleCount(track);
    const int stepSamples = StepSamples(track);
    std::vector<float> mix(static_cast<std::size_t>(total), 0.0f);
    std::vector<float> part;  // only parts with echoes need a buffer of their own
    for (const TrackPart& p : track.parts) {
        const bool echoed = p.instrument.echoDelay > 0 && p.instrument.echoFeedback > 0;
        // Cleared for each echoing part, otherwise the previous part's notes would be mixed in
        // again.
        if (echoed) part.assign(mix.size(), 0.0f);
        std::vector<float>& into = echoed ? part : mix;
        // Loops repeat themselves: each distinct (pitch, length) is rendered once and mixed wherever
        // it is played, like a sample.
        std::map<std::pair<float, int>, std::vector<float>> rendered;
        for (const NoteEvent& ev : p.notes) {
            const int held = std::min(std::max(1, ev.length) * stepSamples, total);
            // try_emplace adds an empty clip for a new key, and isNew tells that it still has to
            // be rendered. The cache belongs to one part because the key does not include the
            // instrument.
            auto [it, isNew] = rendered.try_emplace({ev.note, held});
            if (isNew) it->second = RenderNote(p.instrument, ev.note, held, total);
            // Adding `total` before the second remainder brings negative steps into range: step -1
            // lands one step before the end of the loop.
            const long start = (static_cast<long>(ev.step) * stepSamples % total + total) % total;
            MixWrapped(into, static_cast<std::size_t>(start), it->second,
                       std::clamp(ev.velocity, 0.0f, 1.0f));
        }
        // Must wait until all notes of the part are in the buffer, since the echoes are copies of
        // the finished part.
        if (echoed) MixWithEchoes(mix, part, p.instrument.echoDelay, p.instrument.echoFeedback);
    }

    // One gain for the whole loop, found in one pass and applied in another.
    double sum = 0;
    float peak = 0;
    for (float v : mix) {
        sum += double(v) * v;
        peak = std::max(peak, std::fabs(v));
    }
    if (peak <= 1e-6f) return mix;
    const float rms = static_cast<float>(std::sqrt(sum / double(mix.size())));
    // With targetRms 0 the gain starts at 1, and only the peak limit can lower it.
    float gain = targetRms > 0 && rms > 1e-6f ? targetRms / rms : 1.0f;
    const float limit = std::clamp(peakLimit, 0.0f, 1.0f);
    // The sum of the parts may exceed full scale up to here, and scaling it down avoids clipping.
    // With RMS 0.22, peak 1.6, target 0.11 and limit 0.7, the gain of 0.5 is cut to 0.4375.
    if (peak * gain > limit) gain = limit / peak;
    if (gain != 1.0f) {
        for (float& v : mix) v *= gain;
    }
    return mix;
}

}  // namespace engine::synth
