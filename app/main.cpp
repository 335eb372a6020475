// The garrivon executable: parses the command line and runs the game in a window, headless, or
// offscreen into a PNG.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

#include "devtools/autoplay_runner.h"
#include "devtools/dev_tester.h"
#include "devtools/dev_tools_content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "windowed.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string screenshot;
    std::string scene;
    std::string level;
    double seconds = 60;
    bool autoplay = false;
    int runs = 1;
};

// The folder for the save data, the log and the analytics lines.
std::string DataFolder(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    return engine::Preferences::DefaultFolder();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Garrivon: heroes, waves and cards around a tower"};
    Options o;
    cli.add_flag("--headless", o.headless, "Run without window or sound, as fast as possible");
    cli.add_option("--frames", o.frames, "Stop after this many frames (fixed 1/60 s each)")->check(CLI::NonNegativeNumber);
    cli.add_option_function<std::uint64_t>(
        "--seed", [&](std::uint64_t s) { o.seed = s; o.seedGiven = true; }, "Seed for the shared random generator");
    cli.add_option("--data-dir", o.dataDir, "Folder for the save data and logs instead of the per-user folder");
    cli.add_option("--screenshot", o.screenshot, "Render offscreen and write frame N (--frames, default 30) to this PNG");
    cli.add_option("--scene", o.scene, "Scene to start (default: the game)");
    cli.add_option("--level", o.level, "Start this wave file at once (skips the menu and the tutorial)");
    cli.add_option("--seconds", o.seconds, "With --headless --level: seconds of game time to play (default 60)")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--autoplay", o.autoplay,
                 "The game plays itself at 10x speed and logs a win-rate summary after every run");
    cli.add_option("--runs", o.runs, "With --headless --autoplay: play this many runs, then exit (default 1)")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);

    const std::string folder = DataFolder(o);
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    engine::Log::Configure(folder.empty() ? "" : (std::filesystem::path(folder) / "garrivon.log").string(), true);
    if (o.seedGiven) engine::Random::Seed(o.seed);

    engine::RuntimeOptions options;
    // Screenshots draw offscreen but, like headless runs, open no window and no sound device.
    options.headless = o.headless || !o.screenshot.empty();
    options.preferencesDir = folder;
    engine::Runtime runtime(options);
    game::RegisterContent(runtime);
    if (!o.level.empty()) game::SetLaunchLevel(o.level);
    // Nobody can pick a card in a headless level run: the auto-player picks, or the first offer
    // would hold the clock at 0 for good.
    if (o.autoplay || (o.headless && !o.level.empty())) game::SetAutoPlayLaunch(true, o.level);
    game::StartScene(runtime, o.scene);

    if (!o.screenshot.empty()) return app::RunScreenshot(runtime, o.screenshot, o.frames > 0 ? o.frames : 30);
    if (o.headless && o.autoplay) {
        game::DevTester::echoSummaryToStdout = true;
        const game::AutoPlayResult played = game::PlayAutoRuns(runtime, o.runs);
        engine::Log::Info("Auto-play: {} runs ({} stalled), {:.0f} s of game time in {} frames", played.runs,
                          played.stalled, played.gameSeconds, played.frames);
        return 0;
    }
    if (o.headless && !o.level.empty()) return game::RunLevelHeadless(runtime, o.seconds);
    if (o.headless) {
        for (int i = 0; i < o.frames; ++i) runtime.Step(1.0 / 60.0);
        engine::Log::Info("Ran {} frames headless", o.frames);
        return 0;
    }
    return app::RunWindowed(runtime, [&runtime](const SDL_Event& e, const engine::Viewport& viewport) {
        runtime.input().HandleSdlEvent(e, [&viewport](engine::Vec2 p) { return viewport.WindowToCanvas(p); });
    });
}
