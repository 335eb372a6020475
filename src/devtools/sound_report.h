#pragma once
// Waveform statistics of the game's synthesised sounds, to judge them without listening: a clip
// that is silent, clipped, far too long or of the wrong colour shows in its numbers.
#include <span>
#include <string>

namespace game {

struct WaveformStats {
    float seconds = 0;
    float peak = 0;          // largest absolute sample, full scale 1
    float rms = 0;           // over the whole clip
    float loudestRms = 0;    // loudest 20 ms window: what the ear takes as its level
    float brightnessHz = 0;  // zero crossings per second / 2: high for hiss and chimes, low for booms
    int clippedSamples = 0;  // samples at or beyond full scale
};

WaveformStats MeasureWaveform(std::span<const float> samples, int sampleRate);

// One line per effect and music loop of the game, with a header, ready to be written to a file.
// Each line ends in "ok", or in what is wrong with the clip ("SILENT", "CLIPPED").
std::string SoundReport();

}  // namespace game
