/*
 * Builds a mono 16-bit PCM WAV image in memory and can save it to disk. The Put helpers append
 * little-endian fields, so the order of calls in EncodeWav is the file layout: a 44-byte header,
 * then the samples. WriteWavFile encodes everything first and writes the finished bytes in one
 * call.
 */
#include "engine/audio/wav.h"

#include <fstream>

#include "engine/core/log.h"

namespace engine::synth {

namespace {
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Lowest byte first whatever the host's byte order: 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The array of 5 is four characters and the terminator, which is not written; a literal of another
// length does not compile.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sampleRate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data header,
    // then the samples. Three samples give 36 + 6 = 42.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);  // size of the PCM format block
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    Put32(out, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    Put16(out, 2);                                           // bytes per frame
    Put16(out, 16);                                          // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));  // little-endian
    return out;
}

bool WriteWavFile(const std::string& path, std::span<const std::int16_t> samples, int sampleRate) {
    std::vector<std::uint8_t> bytes = EncodeWav(samples, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        Log::Warning("Could not write the sound file {}", path);
        return false;
    }
    return true;
}

}  // namespace engine::synth
