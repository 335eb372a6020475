// The garrivon executable: parses the command line and runs the game windowed or headless.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime.h"

int main(int argc, char** argv) {
    CLI::App app{"Garrivon: heroes, waves and cards around a tower"};
    bool headless = false;
    int frames = 0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    app.add_flag("--headless", headless, "Run without window or sound, as fast as possible");
    app.add_option("--frames", frames, "Stop after this many frames (fixed 1/60 s each)")->check(CLI::NonNegativeNumber);
    app.add_option_function<std::uint64_t>("--seed", [&](std::uint64_t s) { seed = s; seedGiven = true; },
                                           "Seed for the shared random generator");
    app.add_option("--data-dir", dataDir, "Folder for the save data and logs instead of the per-user folder");
    CLI11_PARSE(app, argc, argv);

    if (seedGiven) engine::Random::Seed(seed);
    engine::RuntimeOptions options;
    options.headless = headless;
    options.preferencesDir = dataDir;
    engine::Runtime runtime(options);
    for (int i = 0; i < frames; ++i) runtime.Step(1.0 / 60.0);
    engine::Log::Info("Ran {} frames", frames);
    return 0;
}
