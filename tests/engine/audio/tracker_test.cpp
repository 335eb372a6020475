#include "engine/audio/tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

using namespace engine;
using namespace engine::synth;

namespace {

TEST(TrackerTest, NoteNamesReadAsMidiNumbers) {
    struct Case {
        std::string_view name;
        int midi;
    };
    const Case cases[] = {{"C4", 60},  {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"Bb2", 46},
                          {"G#5", 80}, {"c-1", 0}, {"G9", 127}, {"B9", -1},  {"H4", -1},
                          {"C", -1},   {"Cx", -1}, {"", -1},    {"C#", -1}};
    for (const Case& c : cases) EXPECT_EQ(ParseNoteName(c.name), c.midi) << c.name;
}

TEST(TrackerTest, PatternTokensMakeNotesHoldsAndRests) {
    std::vector<NoteEvent> notes = ParsePattern("C4 - - . | E4 x X", 2, 16, 40);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].step, 16);
    EXPECT_EQ(notes[0].length, 6);  // the note and two holds
    EXPECT_EQ(notes[0].note, 60);
    EXPECT_EQ(notes[1].step, 24);  // after the rest; the bar line takes no step
    EXPECT_EQ(notes[1].note, 64);
    EXPECT_EQ(notes[2].note, 40);
    EXPECT_FLOAT_EQ(notes[2].velocity, 0.6f);
    EXPECT_FLOAT_EQ(notes[3].velocity, 1.0f);
    EXPECT_EQ(notes[3].step, 28);
}

TEST(TrackerTest, UnreadableTokenWarnsAndRests) {
    LogCapture log;
    std::vector<NoteEvent> notes = ParsePattern("C4 Q9 - E4", 1);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].length, 1);  // the hold after the bad token extends nothing
    EXPECT_EQ(notes[1].step, 3);
    EXPECT_TRUE(log.Contains("Q9", LogLevel::Warning));
}

MusicTrack OneNoteTrack(int step, int length, float release) {
    MusicTrack t{.name = "test", .bpm = 120, .beatsPerBar = 4, .stepsPerBeat = 4, .bars = 1, .parts = {}};
    t.parts.push_back({.instrument = {.wave = Waveform::Sine,
                                      .attack = 0.005f,
                                      .decay = 0.05f,
                                      .sustainLevel = 0.8f,
                                      .release = release,
                                      .gain = 0.5f},
                       .notes = {{step, length, 69, 1}}});
    return t;
}

TEST(TrackerTest, LoopLengthIsAWholeNumberOfSteps) {
    MusicTrack t = OneNoteTrack(0, 1, 0.1f);
    EXPECT_EQ(StepSamples(t), 5512);  // 0.125 s is 5512.5 samples: halves round to even
    EXPECT_EQ(TrackSampleCount(t), 16 * 5512);
    EXPECT_EQ(static_cast<int>(RenderTrack(t).size()), TrackSampleCount(t));
}

TEST(TrackerTest, ATailPastTheEndWrapsToTheStart) {
    // A note on the last step whose release rings on into the next pass of the loop.
    MusicTrack t = OneNoteTrack(15, 1, 0.1f);
    std::vector<float> loop = RenderTrack(t);
    const int step = StepSamples(t);
    auto energy = [&](int from, int to) {
        double e = 0;
        for (int i = from; i < to; ++i)
            e += double(loop[static_cast<std::size_t>(i)]) * loop[static_cast<std::size_t>(i)];
        return e;
    };
    EXPECT_GT(energy(0, step / 4), 1.0);      // the release, heard at the top of the loop
    EXPECT_EQ(energy(step, 14 * step), 0.0);  // the middle stays silent
    // The seam is continuous: the jump from the last sample to the first is an ordinary step.
    float seam = std::fabs(loop.front() - loop.back());
    float typical = 0;
    for (int i = 15 * step + 100; i < 15 * step + 200; ++i) {
        typical = std::max(
            typical, std::fabs(loop[static_cast<std::size_t>(i)] - loop[static_cast<std::size_t>(i - 1)]));
    }
    EXPECT_LE(seam, typical * 1.5f);
}

TEST(TrackerTest, RenderingIsDeterministicAndNeverClips) {
    MusicTrack t = OneNoteTrack(0, 8, 0.1f);
    // Ten loud noise hits on top of each other would pass full scale unless the mix is scaled down.
    TrackPart drums{.instrument = {.wave = Waveform::Noise,
                                   .attack = 0.001f,
                                   .decay = 0.1f,
                                   .sustainLevel = 0,
                                   .release = 0.01f,
                                   .gain = 1},
                    .notes = {}};
    for (int i = 0; i < 10; ++i) drums.notes.push_back({4, 1, 100, 1});
    t.parts.push_back(drums);
    std::vector<float> a = RenderTrack(t);
    EXPECT_EQ(a, RenderTrack(t));
    EXPECT_LE(Peak(a), 1.0f);
    EXPECT_GT(Peak(a), 0.5f);
}

TEST(TrackerTest, EchoesRepeatAfterTheirDelay) {
    MusicTrack t = OneNoteTrack(0, 1, 0.01f);
    t.parts[0].instrument.echoDelay = 0.5f;  // four steps
    t.parts[0].instrument.echoFeedback = 0.5f;
    std::vector<float> loop = RenderTrack(t);
    const int step = StepSamples(t);
    auto peakIn = [&](int fromStep) {
        float p = 0;
        for (int i = fromStep * step; i < (fromStep + 1) * step; ++i)
            p = std::max(p, std::fabs(loop[static_cast<std::size_t>(i)]));
        return p;
    };
    float dry = peakIn(0);
    EXPECT_NEAR(peakIn(4), dry * 0.5f, dry * 0.05f);
    EXPECT_NEAR(peakIn(8), dry * 0.25f, dry * 0.05f);
    EXPECT_LT(peakIn(2), dry * 0.01f);
}

}  // namespace
