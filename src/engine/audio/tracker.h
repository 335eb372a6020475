#pragma once
// A tiny tracker: music loops written as note patterns on a step grid, rendered with the
// synthesiser's oscillators into one seamless mono loop.
//
// The loop is exactly `bars * beatsPerBar * stepsPerBeat` steps long, each step a whole number of
// samples, and everything that rings past the end (releases, echoes) wraps round to the start, so
// the clip played with endless repeats has no seam.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth.h"

namespace engine::synth {

// How one part sounds. Times in seconds.
struct Instrument {
    Waveform wave = Waveform::Triangle;
    float duty = 0.5f;
    float attack = 0.01f;
    float decay = 0.1f;  // from the peak down to `sustainLevel`
    float sustainLevel = 0.7f;
    float release = 0.1f;  // after the note's length, down to 0
    float gain = 1;
    float lowPass = 0;       // Hz, 0: off
    float vibratoDepth = 0;  // semitones
    float vibratoRate = 0;   // Hz
    float pitchDrop = 0;     // octaves the pitch falls over `pitchDropTime` (drums)
    float pitchDropTime = 0.05f;
    float echoDelay = 0;     // seconds between echoes, 0: none
    float echoFeedback = 0;  // level of each echo against the one before, < 1
};

struct NoteEvent {
    int step = 0;        // grid step where the note starts
    int length = 1;      // in steps
    float note = 60;     // MIDI note number
    float velocity = 1;  // 0..1
};

struct TrackPart {
    Instrument instrument;
    std::vector<NoteEvent> notes;
};

struct MusicTrack {
    std::string name;
    float bpm = 120;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    int bars = 8;
    std::vector<TrackPart> parts;
};

// Samples in one grid step (rounded, so the loop length is exact in samples).
int StepSamples(const MusicTrack& track);
// Total samples of the loop: StepSamples * bars * beatsPerBar * stepsPerBeat.
int TrackSampleCount(const MusicTrack& track);

// Reads a pattern of space-separated tokens, one per `stepsPerToken` grid steps starting at
// `firstStep`: a note name ("C4", "F#3", "Bb2") starts a note, "-" holds the previous note one more
// token, "." is a rest, "x" / "X" play `drumNote` softly / accented, "|" is ignored (bar lines).
// An unreadable token is logged as a warning and read as a rest.
std::vector<NoteEvent> ParsePattern(std::string_view text, int stepsPerToken, int firstStep = 0,
                                    float drumNote = 60);

// MIDI note number of a name such as "C4" or "G#5"; -1 when the text is not a note.
int ParseNoteName(std::string_view name);

// Renders the loop, scaled by one gain: to an overall RMS of `targetRms` when it is > 0 (else left
// as written), but never so far that the peak passes `peakLimit` (at most full scale). Never clipped.
std::vector<float> RenderTrack(const MusicTrack& track, float targetRms = 0, float peakLimit = 1);

}  // namespace engine::synth
