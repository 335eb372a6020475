#pragma once
// In-memory WAV files, the form in which synthesised clips are handed to the mixer (which converts
// them to the device's format) and written out for inspection.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::synth {

// A complete RIFF/WAVE file: 16-bit signed PCM, mono, at `sampleRate`.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sampleRate);

// Writes EncodeWav's bytes to `path`; false (and a warning in the log) when the file cannot be written.
bool WriteWavFile(const std::string& path, std::span<const std::int16_t> samples, int sampleRate);

}  // namespace engine::synth
