// libFuzzer target: the wave-file reader, from raw bytes to the parsed level.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "run/level_counter.h"
#include "run/wave_config.h"

// Both readers get the same text, even when the first rejects it; a rejected file is a normal
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once, so logging is configured on the first input only.
    static const bool quiet = [] {
        engine::Log::Configure("", false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = game::ParseWaveFile(text, "fuzz_waves.json")) {
        for (const game::WaveConfig& wave : parsed->waves) (void)game::EstimateWaveDuration(wave);
    }
    (void)game::ParseLevelCounter(text, "fuzz_waves.json");
    return 0;
}
