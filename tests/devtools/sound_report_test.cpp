#include "devtools/sound_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "feedback/sound_library.h"

namespace game {
namespace {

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
    EXPECT_NEAR(s.rms, 0.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(s.loudestRms, s.rms, 1e-2f);
    EXPECT_NEAR(s.brightnessHz, 440, 5);
    EXPECT_EQ(s.clippedSamples, 0);
}

TEST(SoundReportTest, CountsClippedSamplesAndSurvivesAnEmptyClip) {
    std::vector<float> loud = Sine(3, 100, 0.1f, 44100);
    for (float& x : loud) x = std::clamp(x, -1.0f, 1.0f);
    EXPECT_GT(MeasureWaveform(loud, 44100).clippedSamples, 1000);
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
    EXPECT_EQ(lines, GameSounds().size() + GameMusic().size());
}

}  // namespace
}  // namespace game
