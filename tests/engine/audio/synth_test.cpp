/*
 * Tests the synthesiser by rendering short presets and measuring the samples instead of comparing
 * them with stored audio. Pitch is judged by counting upward zero crossings in a stretch of the
 * clip, and filter strength by RMS over a fixed range, so the checks tolerate small numeric
 * changes. The remaining tests cover what happens to samples after rendering: resampling,
 * normalising, conversion to 16-bit PCM and WAV encoding, and also the note-to-frequency formula.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/core/math.h"

using namespace engine::synth;

namespace {

// Sign changes from negative to non-negative in [from, to): twice per cycle would be both ways,
// once per cycle is enough to compare rates.
int UpwardCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    // Each step looks at the sample before it, so counting begins at from + 1 and a rise landing
    // exactly on from is missed. That is one reason the callers allow a difference of one or two.
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
    return n;
}

// The range is not clamped as it is in UpwardCrossings: callers must keep from < to <= s.size().
// The sum is a double so that thousands of small squares do not lose precision.
float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

// With no decay the tone does not fade out, so a late stretch can be measured like an early one.
SoundPreset SineAt(float hz, float seconds) {
    return {.wave = Waveform::Sine, .sustain = seconds, .decay = 0, .frequency = hz};
}

TEST(SynthTest, SamePresetRendersTheSameSamples) {
    // Noise, both filters and the phaser are on together, so state carried over from one render to
    // the next would show up as a difference.
    SoundPreset noisy{.wave = Waveform::Noise,
                      .attack = 0.01f,
                      .sustain = 0.05f,
                      .decay = 0.1f,
                      .frequency = 900,
                      .slide = -1,
                      .lowPass = 2000,
                      .lowPassResonance = 0.5f,
                      .highPass = 200,
                      .phaserDelay = 0.002f,
                      .phaserSweep = 0.01f};
    std::vector<float> a = RenderPreset(noisy);
    std::vector<float> b = RenderPreset(noisy);
    EXPECT_EQ(a, b);
    // The noise follows its seed, not any shared generator.
    noisy.noiseSeed = 12345;
    EXPECT_NE(RenderPreset(noisy), a);
}

struct EnvelopeCase {
    float attack, sustain, decay;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnvelopeCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const EnvelopeCase& c, std::ostream* os) {
    *os << "attack " << c.attack << " sustain " << c.sustain << " decay " << c.decay;
}

class EnvelopeLength : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeLength, ClipIsExactlyAsLongAsItsStages) {
    const EnvelopeCase c = GetParam();
    SoundPreset p{.wave = Waveform::Triangle, .attack = c.attack, .sustain = c.sustain, .decay = c.decay};
    // Negative stages count as zero, and the total is rounded once, not stage by stage, which
    // could drift by a sample. The case {-1, 0.1, -0.2} therefore expects 0.1 s of samples.
    const int expected = engine::RoundToInt(
        (std::max(c.attack, 0.0f) + std::max(c.sustain, 0.0f) + std::max(c.decay, 0.0f)) * kSampleRate);
    // The count worked out without rendering must agree with the rendered size, since a caller may
    // rely on it before any samples exist.
    EXPECT_EQ(PresetSampleCount(p), expected);
    EXPECT_EQ(static_cast<int>(RenderPreset(p).size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Stages, EnvelopeLength,
                         ::testing::Values(EnvelopeCase{0, 0.1f, 0.2f}, EnvelopeCase{0.05f, 0, 0.3f},
                                           EnvelopeCase{0.01f, 0.02f, 0}, EnvelopeCase{0.333f, 0.25f, 0.5f},
                                           EnvelopeCase{0, 0, 0}, EnvelopeCase{-1, 0.1f, -0.2f}));

// A 1 Hz square with duty 0.5 stays at +1 for half a second, so the output over a shorter clip is
// the envelope itself.
TEST(SynthTest, EnvelopeRisesHoldsWithPunchAndFalls) {
    // The stages add up to 0.1 + 0.2 + 0.15 = 0.45 s, inside the 0.5 s before the square flips
    // sign. Longer stages would break the sample checks below.
    SoundPreset p{.wave = Waveform::Square,
                  .duty = 0.5f,
                  .attack = 0.1f,
                  .sustain = 0.2f,
                  .punch = 0.5f,
                  .decay = 0.15f,
                  .frequency = 1,
                  .minFrequency = 1,
                  .volume = 0.5f};
    std::vector<float> s = RenderPreset(p);
    const int attackEnd = engine::RoundToInt(0.1f * kSampleRate);
    const int sustainEnd = engine::RoundToInt(0.3f * kSampleRate);
    ASSERT_EQ(static_cast<int>(s.size()), engine::RoundToInt(0.45f * kSampleRate));
    EXPECT_NEAR(s[attackEnd / 2], 0.25f, 0.01f);                // half way up
    // The peak is (1 + 0.5) * 0.5 = 0.75. It falls on the first sustain sample, because punch is
    // added when the attack ends and fades across the sustain.
    EXPECT_NEAR(s[attackEnd], 0.75f, 0.01f);                    // 1 + punch, at half volume
    EXPECT_NEAR(s[sustainEnd - 1], 0.5f, 0.01f);                // punch has eased off
    EXPECT_NEAR(s[(sustainEnd + s.size()) / 2], 0.25f, 0.01f);  // half way down
    EXPECT_NEAR(s.back(), 0.0f, 1e-4f);
    EXPECT_NEAR(s.front(), 0.0f, 1e-4f);
}

TEST(SynthTest, NoSampleExceedsFullScale) {
    // Each preset pushes past full scale in its own way. The first would start near (1 + 5) * 4 =
    // 24 times full scale if nothing limited it.
    const SoundPreset loud[] = {
        {.wave = Waveform::Square, .sustain = 0.1f, .punch = 5, .decay = 0.1f, .volume = 4},
        {.wave = Waveform::Saw,
         .sustain = 0.2f,
         .decay = 0.1f,
         .frequency = 3000,
         .lowPass = 3000,
         .lowPassResonance = 0.95f,
         .volume = 3},
        {.wave = Waveform::Noise,
         .sustain = 0.2f,
         .frequency = 20000,
         .highPass = 100,
         .phaserDelay = 0.001f,
         .volume = 10},
        {.wave = Waveform::Sine,
         .sustain = 0.2f,
         .frequency = 50,
         .slide = 40,
         .deltaSlide = 300,
         .volume = 2},
    };
    for (const SoundPreset& p : loud) {
        std::vector<float> s = RenderPreset(p);
        // An empty clip would pass the peak check without testing anything.
        ASSERT_FALSE(s.empty());
        EXPECT_LE(Peak(s), 1.0f);
    }
}

struct SlideCase {
    const char* what;
    float slide, deltaSlide;
    int direction;  // +1: the end is higher than the start
};
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.what; }

class SlideDirection : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideDirection, ZeroCrossingRateFollowsTheSlide) {
    const SlideCase c = GetParam();
    SoundPreset p = SineAt(440, 0.5f);
    p.slide = c.slide;
    p.deltaSlide = c.deltaSlide;
    std::vector<float> s = RenderPreset(p);
    // Only the first and last quarters are compared, where the pitches lie furthest apart. At a
    // steady 440 Hz each lasts 0.125 s and holds about 55 cycles.
    const std::size_t quarter = s.size() / 4;
    int early = UpwardCrossings(s, 0, quarter);
    int late = UpwardCrossings(s, s.size() - quarter, s.size());
    if (c.direction > 0) {
        // The 30 percent margin is far wider than a miscount of a cycle or two, so only a real
        // change of pitch passes.
        EXPECT_GT(late, early * 1.3) << c.what;
    } else if (c.direction < 0) {
        EXPECT_LT(late * 1.3, early) << c.what;
    } else {
        EXPECT_NEAR(late, early, 2) << c.what;
    }
}

// The accelerating cases start with a slide of zero, so deltaSlide alone has to bend the pitch.
INSTANTIATE_TEST_SUITE_P(Slides, SlideDirection,
                         ::testing::Values(SlideCase{"rising", 2, 0, +1}, SlideCase{"falling", -2, 0, -1},
                                           SlideCase{"accelerating up", 0, 8, +1},
                                           SlideCase{"accelerating down", 0, -8, -1},
                                           SlideCase{"steady", 0, 0, 0}));

TEST(SynthTest, ArpeggioJumpsByItsSemitones) {
    SoundPreset p = SineAt(300, 0.4f);
    p.arpSemitones = {0, 12};
    p.arpCount = 2;
    // The interval is half of the 0.4 s clip, so the jump falls on the midpoint where the counts
    // are split.
    p.arpInterval = 0.2f;
    std::vector<float> s = RenderPreset(p);
    const std::size_t half = s.size() / 2;
    int before = UpwardCrossings(s, 0, half);
    int after = UpwardCrossings(s, half, s.size());
    EXPECT_NEAR(before, 60, 2);  // 300 Hz for 0.2 s
    EXPECT_NEAR(after, 120, 2);  // an octave up
}

TEST(SynthTest, RepeatRestartsThePitchMovement) {
    SoundPreset p = SineAt(400, 0.4f);
    p.slide = 3;
    p.repeat = 0.2f;
    std::vector<float> s = RenderPreset(p);
    // An eighth of the clip is 0.05 s, about 20 cycles at 400 Hz: enough to count, yet short
    // enough to stay near the starting pitch.
    const std::size_t span = s.size() / 8;
    const std::size_t half = s.size() / 2;
    // The first stretch of each repeat has the same pitch; without the repeat the second would be higher.
    EXPECT_NEAR(UpwardCrossings(s, 0, span), UpwardCrossings(s, half, half + span), 1);
    // The control run without repeat shows that the slide is strong enough for the check above to
    // mean something.
    p.repeat = 0;
    std::vector<float> plain = RenderPreset(p);
    EXPECT_GT(UpwardCrossings(plain, half, half + span), UpwardCrossings(plain, 0, span) + 5);
}

TEST(SynthTest, FiltersRemoveTheBandTheyCut) {
    // A high-pass well above a low sine takes most of it away.
    SoundPreset low = SineAt(100, 0.3f);
    // Starting at sample 2000 skips the filter's settling time. Rms does not check its range, so
    // 0.3 s must hold at least 12000 samples, which needs a rate of 40000 or more.
    float open = Rms(RenderPreset(low), 2000, 12000);
    low.highPass = 3000;
    EXPECT_LT(Rms(RenderPreset(low), 2000, 12000), open * 0.1f);
    // A low-pass well below a high sine does the same from the other side.
    SoundPreset high = SineAt(6000, 0.3f);
    float bright = Rms(RenderPreset(high), 2000, 12000);
    high.lowPass = 300;
    EXPECT_LT(Rms(RenderPreset(high), 2000, 12000), bright * 0.1f);
}

TEST(SynthTest, BadParametersStillRenderFiniteSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SoundPreset p{.wave = Waveform::Square,
                  .duty = nan,
                  .attack = nan,
                  .sustain = 0.05f,
                  .decay = inf,
                  .frequency = nan,
                  .slide = inf,
                  .vibratoDepth = nan,
                  .vibratoRate = 5,
                  .arpCount = 99,
                  .arpInterval = 0,
                  .lowPass = -5,
                  .lowPassSweep = nan,
                  .volume = nan};
    std::vector<float> s = RenderPreset(p);
    // The bound is ten seconds of samples, with one spare for rounding.
    EXPECT_LE(s.size(), static_cast<std::size_t>(10 * kSampleRate + 1));  // an endless decay is cut
    // ASSERT stops at the first bad sample instead of reporting thousands.
    for (float v : s) ASSERT_TRUE(std::isfinite(v));
}

TEST(SynthTest, ResampleChangesLengthAndPitchTogether) {
    std::vector<float> s = RenderPreset(SineAt(500, 0.2f));
    std::vector<float> up = Resample(s, 2.0f);
    std::vector<float> down = Resample(s, 0.5f);
    // A factor of 2 turns the 100 cycles of 500 Hz in 0.2 s into 100 cycles in 0.1 s, heard as
    // 1000 Hz.
    EXPECT_EQ(up.size(), s.size() / 2);
    EXPECT_EQ(down.size(), s.size() * 2);
    int crossings = UpwardCrossings(s, 0, s.size());
    EXPECT_NEAR(UpwardCrossings(up, 0, up.size()), crossings, 1);  // same cycles, half the time
    EXPECT_NEAR(UpwardCrossings(down, 0, down.size()), crossings, 1);
    EXPECT_TRUE(Resample({}, 2.0f).empty());
}

TEST(SynthTest, NormaliseReachesTheTargetWithinThePeakLimit) {
    std::vector<float> s = RenderPreset(SineAt(440, 0.2f));
    for (float& v : s) v *= 0.1f;
    // A sine at RMS 0.3 peaks near 0.42, so the 0.9 limit stays out of play here.
    Normalise(s, 0.3f, 0.9f);
    EXPECT_NEAR(LoudestWindowRms(s), 0.3f, 0.005f);
    // A sine at RMS 0.8 would peak at 1.13: the limit wins.
    Normalise(s, 0.8f, 0.9f);
    EXPECT_NEAR(Peak(s), 0.9f, 1e-4f);
    // Silence has no level to derive a gain from, so it must stay at zero and not be divided by
    // zero.
    std::vector<float> silence(100, 0.0f);
    Normalise(silence, 0.3f, 0.9f);
    EXPECT_EQ(Peak(silence), 0.0f);
}

TEST(SynthTest, Pcm16RoundsHalvesToEvenAndClamps) {
    std::vector<float> in = {
        0, 1, -1, 1.5f, -3, 0.5f / 32767.0f, 1.5f / 32767.0f, std::numeric_limits<float>::quiet_NaN()};
    std::vector<std::int16_t> out = ToPcm16(in);
    // Full scale maps to 32767 both ways, so -1 gives -32767 and not -32768. Scaled values of 0.5
    // and 1.5 go to the even neighbours 0 and 2, and NaN becomes 0.
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 32767, -32767, 32767, -32767, 0, 2, 0}));
}

TEST(SynthTest, WavHasAPcmHeaderAndLittleEndianSamples) {
    std::vector<std::int16_t> pcm = {1, -2, 0x1234};
    std::vector<std::uint8_t> wav = EncodeWav(pcm, kSampleRate);
    // The header takes 44 bytes and three 16-bit samples take 6.
    ASSERT_EQ(wav.size(), 44u + 6u);
    // Building the value byte by byte reads little-endian fields correctly whatever the byte order
    // of the host.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(wav[at]) | std::uint32_t(wav[at + 1]) << 8 | std::uint32_t(wav[at + 2]) << 16 |
               std::uint32_t(wav[at + 3]) << 24;
    };
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8 bytes of tag and length: 50 - 8 = 42.
    EXPECT_EQ(u32(4), 36u + 6u);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(wav[22], 1);  // mono
    EXPECT_EQ(u32(24), static_cast<std::uint32_t>(kSampleRate));
    EXPECT_EQ(wav[34], 16);  // bits per sample
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(u32(40), 6u);
    EXPECT_EQ(wav[44], 1);
    // In two's complement -2 is 0xFFFE, stored low byte first.
    EXPECT_EQ(wav[46], 0xFE);  // -2
    EXPECT_EQ(wav[47], 0xFF);
    EXPECT_EQ(wav[48], 0x34);
    EXPECT_EQ(wav[49], 0x12);
}

TEST(SynthTest, NoteFrequencyIsEqualTempered) {
    EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);
    // Note 60 is nine semitones below 69: 440 * 2^(-9/12) is about 261.63. Note 81 is twelve
    // above, which doubles 440.
    EXPECT_NEAR(NoteFrequency(60), 261.63f, 0.01f);
    EXPECT_NEAR(NoteFrequency(81), 880.0f, 0.01f);
}

}  // namespace
