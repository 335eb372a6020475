// The garrivon executable: parses the command line and runs the game in a window, headless, or
// offscreen into a PNG.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "command_line.h"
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

// Exit codes besides 0: a command line refused before anything ran, a level file that cannot be
// played, an auto-played series in which no run reached its end.
constexpr int kExitRefused = 2;
constexpr int kExitUnplayable = 3;
constexpr int kExitStalled = 4;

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
    cli.set_version_flag("--version", "garrivon " GARRIVON_VERSION);
    Options o;
    cli.add_flag("--headless", o.headless, "Run without window or sound, as fast as possible");
    // Each check's message is printed after the option's name: "--frames: abc is not a whole number".
    auto check = [](std::string (*f)(const std::string&)) {
        return CLI::Validator([f](std::string& text) { return f(text); }, "");
    };
    cli.add_option("--frames", o.frames, "Stop after this many frames (fixed 1/60 s each)")
        ->check(check(app::CheckWholeNumber));
    cli.add_option_function<std::uint64_t>(
           "--seed",
           [&](std::uint64_t s) {
               o.seed = s;
               o.seedGiven = true;
           },
           "Seed for the shared random generator")
        ->check(check(app::CheckSeed));
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for the save data and logs instead of the per-user folder")
        ->check(check(app::CheckNotEmpty));
    cli.add_option("--screenshot", o.screenshot,
                   "Render offscreen and write frame N (--frames, default 30) to this PNG");
    cli.add_option("--scene", o.scene, "Scene to start (default: the game)");
    CLI::Option* level =
        cli.add_option("--level", o.level, "Start this wave file at once (skips the menu and the tutorial)")
            ->check(check(app::CheckNotEmpty));
    cli.add_option("--seconds", o.seconds,
                   "With --headless --level: seconds of game time to play (default 60)")
        ->check(check(app::CheckSeconds))
        ->needs(level);
    CLI::Option* autoplay =
        cli.add_flag("--autoplay", o.autoplay,
                     "The game plays itself at 10x speed and logs a win-rate summary after every run");
    cli.add_option("--runs", o.runs, "With --headless --autoplay: play this many runs, then exit (default 1)")
        ->check(check(app::CheckWholeNumber))
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    CLI11_PARSE(cli, argc, argv);

    const std::string folder = DataFolder(o);
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "--data-dir: %s cannot be used as a folder (%s)\n", folder.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return kExitRefused;
        }
    }
    engine::Log::Configure(folder.empty() ? "" : (std::filesystem::path(folder) / "garrivon.log").string(),
                           true);
    if (o.seedGiven) engine::Random::Seed(o.seed);

    engine::RuntimeOptions options;
    // Screenshots draw offscreen but, like headless runs, open no window and no sound device.
    options.headless = o.headless || !o.screenshot.empty();
    options.preferencesDir = folder;
    engine::Runtime runtime(options);
    if (runtime.preferences().heldElsewhere()) {
        engine::Log::Error("Another copy of the game is using the data folder {}: close it first", folder);
        return kExitRefused;
    }
    game::RegisterContent(runtime);
    if (!o.scene.empty() && !runtime.catalog().FindScene(o.scene)) {
        engine::Log::Error("--scene: no scene named \"{}\"", o.scene);
        return kExitRefused;
    }
    if (!o.level.empty() && !game::LevelFileIsPlayable(runtime, o.level)) {
        engine::Log::Error("--level: {} cannot be played", o.level);
        return kExitUnplayable;
    }
    if (!o.level.empty()) game::SetLaunchLevel(o.level);
    // Nobody can pick a card in a headless level run: the auto-player picks, or the first offer
    // would hold the clock at 0 for good.
    if (o.autoplay || (o.headless && !o.level.empty())) game::SetAutoPlayLaunch(true, o.level);
    // Headless runs are measured as a player plays them, whether started from the menu or a level.
    if (o.headless) game::DevTester::autoPlaySpeed = 1;
    game::StartScene(runtime, o.scene);

    if (!o.screenshot.empty()) return app::RunScreenshot(runtime, o.screenshot, o.frames > 0 ? o.frames : 30);
    if (o.headless && o.autoplay) {
        game::DevTester::echoSummaryToStdout = true;
        const game::AutoPlayResult played = game::PlayAutoRuns(runtime, o.runs);
        std::printf("%s\n", game::DevTester::BuildRunLines(game::DevTester::Runs).c_str());
        std::fflush(stdout);
        engine::Log::Info("Auto-play: {} runs ({} stalled), {:.0f} s of game time in {} frames", played.runs,
                          played.stalled, played.gameSeconds, played.frames);
        if (played.runs > 0 && played.stalled == played.runs) {
            engine::Log::Error("Auto-play: every run stalled; nothing was played to its end");
            return kExitStalled;
        }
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
