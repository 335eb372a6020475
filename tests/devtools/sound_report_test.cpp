/*
 * Checks the waveform measurements twice over: first against generated tones whose figures can be
 * worked out by hand, then on the sounds the game itself renders. The generated sine feeds the
 * measuring function directly. The later tests read the finished text report line by line, or
 * render single sound definitions and compare their brightness and length with loose bounds, so a
 * sound can be retuned without breaking them.
 */
#include "devtools/sound_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "feedback/sound_library.h"
#include "feedback/sound_names.h"

namespace game {
namespace {

// The sample count is cut to a whole number, so 0.5 s at 44100 gives 22050 samples and 0.1 s gives
// 4410.
std::vector<float> Sine(float amplitude, float frequency, float seconds, int rate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] =
            amplitude * std::sin(6.2831853f * frequency * static_cast<float>(i) / static_cast<float>(rate));
    return out;
}

TEST(SoundReportTest, MeasuresLengthLevelsAndColourOfAKnownTone) {
    const WaveformStats s = MeasureWaveform(Sine(0.5f, 440, 0.5f, 44100), 44100);
    EXPECT_NEAR(s.seconds, 0.5f, 1e-4f);
    EXPECT_NEAR(s.peak, 0.5f, 1e-3f);
    // A sine over whole cycles has an rms of amplitude / sqrt(2), here about 0.354. 440 Hz for 0.5
    // s is exactly 220 cycles, so no partial cycle skews it.
    EXPECT_NEAR(s.rms, 0.5f / std::sqrt(2.0f), 1e-3f);
    // The tone is steady, so its loudest stretch is no louder than the whole.
    EXPECT_NEAR(s.loudestRms, s.rms, 1e-2f);
    EXPECT_NEAR(s.brightnessHz, 440, 5);
    EXPECT_EQ(s.clippedSamples, 0);
}

TEST(SoundReportTest, CountsClippedSamplesAndSurvivesAnEmptyClip) {
    // Amplitude 3 held to 1 flattens the wave wherever |sin| exceeds 1/3, about 78% of 4410
    // samples, so 1000 is a wide margin.
    std::vector<float> loud = Sine(3, 100, 0.1f, 44100);
    for (float& x : loud) x = std::clamp(x, -1.0f, 1.0f);
    EXPECT_GT(MeasureWaveform(loud, 44100).clippedSamples, 1000);
    // With no samples there is nothing to average; a division by the count would give NaN, which
    // fails these comparisons.
    const WaveformStats none = MeasureWaveform({}, 44100);
    EXPECT_EQ(none.seconds, 0);
    EXPECT_EQ(none.peak, 0);
}

TEST(SoundReportTest, EverySoundOfTheGameIsHeardAndNoneClips) {
    std::istringstream report(SoundReport());
    std::string line;
    std::getline(report, line);  // header
    std::size_t lines = 0;
    while (std::getline(report, line)) {
        ++lines;
        EXPECT_TRUE(line.ends_with(" ok")) << line;
    }
    // Without this count an empty or shortened report would pass, because the loop checks just the
    // lines it finds.
    EXPECT_EQ(lines, GameSounds().size() + GameMusic().size());
}

// Listening by numbers: chimes and sparkles sit high, blows and booms low, and the moments that
// end a run last longer than a click.
TEST(SoundReportTest, EachSoundHasTheColourAndLengthOfWhatItNames) {
    auto stats = [](std::string_view name) {
        for (const engine::synth::SoundDef& def : GameSounds())
            if (def.name == name)
                return MeasureWaveform(engine::synth::RenderSound(def), engine::synth::kSampleRate);
        // ADD_FAILURE rather than a fatal assertion, since those need a function returning void
        // and this lambda returns stats.
        ADD_FAILURE() << "no sound " << name;
        return WaveformStats{};
    };
    // Both start at the far end of their range, so the first sound measured replaces them.
    float darkest = 1e9f, brightest = 0;
    for (std::string_view bright :
         {SoundNames::Coin, SoundNames::CardSparkle, SoundNames::Heal, SoundNames::CardFlip})
        darkest = std::min(darkest, stats(bright).brightnessHz);
    for (std::string_view dark :
         {SoundNames::MeteoriteExplosion, SoundNames::EnemyHit, SoundNames::EnemyDie, SoundNames::Defeat})
        brightest = std::max(brightest, stats(dark).brightnessHz);
    // Comparing the lowest of the bright group with the highest of the dark one covers each pair
    // across the groups at once.
    EXPECT_GT(darkest, 1.5f * brightest);

    const float click = stats(SoundNames::ButtonClick_pop).seconds;
    EXPECT_LT(click, 0.15f);
    EXPECT_LT(stats(SoundNames::EnemyHit).seconds, 0.2f);  // heard many times a second in a battle
    for (std::string_view big : {SoundNames::Victory, SoundNames::Defeat, SoundNames::MeteoriteExplosion})
        EXPECT_GT(stats(big).seconds, 1.0f) << big;
}

}  // namespace
}  // namespace game
