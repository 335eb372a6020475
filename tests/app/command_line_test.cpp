// The garrivon executable's command line: what it refuses, and what its exit code says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test starts the built executable as a separate process and judges it from outside, by exit
// code and printed text. RunGame passes one shell command to popen and gathers both output streams
// into an Outcome, which the tables of cases compare with an expected code and a piece of text.
// The fixture gives every test its own temporary folder, where wave files, blocking files and the
// game's data folder are placed. That folder must exist before a command is built, because DataDir
// and WaveFile derive their paths from it.
struct Outcome {
    // Stays -1 when the pipe could not be opened, and is also -1 when the shell did not exit
    // normally. A check for "not 0" alone would accept that, so the refusal tests look for the
    // message as well.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the game with `args` (already shell-quoted) headless, in its own data folder unless the
// arguments name one.
Outcome RunGame(const std::string& args) {
    // The variables in front apply to this one command, so the test process keeps its own
    // environment. The redirection at the end is needed because popen captures standard output
    // alone.
    const std::string command =
        std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + GARRIVON_EXE + " " + args + " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    // A line longer than the buffer arrives in several pieces and is joined again by appending.
    // Reading to the end before pclose also keeps the child from blocking on a full pipe.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out.output += buffer.data();
    // pclose waits for the child and returns a wait status, not the exit code, so the code has to
    // be unpacked with the macros below.
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts up within this process, while the process id separates test programs running side
        // by side; together they keep two tests from sharing a folder.
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("garrivon-cli-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The owner's rights are added back first, since a folder without them could not be
        // emptied. The error_code overloads keep a failed cleanup from throwing out of the
        // teardown.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // SetUp creates only the parent, so the "save" folder does not exist yet when a command names
    // it, unless the test makes it itself.
    std::string DataDir() const { return "--data-dir '" + (dir / "save").string() + "'"; }
    std::string WaveFile(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the game is started with the file.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
};

struct Refusal {
    const char* args;
    const char* says;
};

TEST_F(CommandLineTest, ValuesThatMakeNoSenseAreRefusedWithAMessage) {
    // The numeric cases sit on different edges: 18446744073709551616 is 2 to the power 64, one
    // more than an unsigned 64-bit number can hold, while nan and inf are words that ordinary
    // float parsing accepts. The last two cases are valid values whose companion option is absent.
    const Refusal cases[] = {
        {"--headless --frames abc", "--frames: abc is not a whole number"},
        {"--headless --frames 99999999999999999999", "--frames: 99999999999999999999 is too large"},
        {"--headless --frames -3", "--frames: -3 is not a whole number"},
        {"--headless --seed -1", "--seed: -1 is not a whole number"},
        {"--headless --seed 18446744073709551616", "--seed: 18446744073709551616 is beyond"},
        {"--headless --level level1_waves.json --seconds nan",
         "--seconds: nan is not a number of seconds above 0"},
        {"--headless --level level1_waves.json --seconds inf", "--seconds: inf is not"},
        {"--headless --level level1_waves.json --seconds 0", "--seconds: 0 is not"},
        {"--headless --level ''", "--level: needs a name"},
        {"--headless --data-dir ''", "--data-dir: needs a name"},
        {"--headless --runs 3", "--runs requires --autoplay"},
        {"--headless --seconds 5", "--seconds requires --level"},
    };
    for (const Refusal& c : cases) {
        // An explicit data folder after the case's own, so a refused one is never the real folder.
        const std::string args = std::string(c.args).find("--data-dir") == std::string::npos
                                     ? std::string(c.args) + " " + DataDir()
                                     : std::string(c.args);
        const Outcome out = RunGame(args);
        EXPECT_NE(out.exitCode, 0) << c.args;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.args << "\n" << out.output;
    }
}

TEST_F(CommandLineTest, WhatCannotRunExitsNonZeroWithAClearLine) {
    // A regular file used below as the parent of "save", so no folder can be created there. The
    // space in its name also exercises the quoting.
    const std::string blocker = (dir / "a file").string();
    std::ofstream(blocker) << "not a folder";
    const std::string noWaves = WaveFile("empty_waves.json", R"({"waves":[]})");
    const std::string notAnEnemy = WaveFile(
        "fx_waves.json", R"({"waves":[{"enemyGroups":[{"prefabKey":"Orc"},{"prefabKey":"Fx_Hit"}]}]})");
    struct Case {
        std::string args;
        int exitCode;
        std::string says;
    };
    // Code 3 goes with a level that cannot be played, 2 with a data folder or scene that cannot be
    // used, and 0 with a completed run. The bad prefab key comes second in its group list, so the
    // message must give index 1 and not merely the first entry.
    const Case runs[] = {
        {"--headless --level no_such_waves.json " + DataDir(), 3,
         "--level: no_such_waves.json cannot be played"},
        {"--headless --level '" + noWaves + "' " + DataDir(), 3,
         "waves must be an array of at least one wave"},
        {"--headless --autoplay --level '" + noWaves + "' " + DataDir(), 3, "cannot be played"},
        {"--headless --level '" + notAnEnemy + "' " + DataDir(), 3,
         "enemyGroups[1].prefabKey \"Fx_Hit\" is not an enemy"},
        {"--headless --frames 1 --data-dir '" + blocker + "/save'", 2, "cannot be used as a folder"},
        {"--headless --frames 1 --scene NoSuchScene " + DataDir(), 2,
         "--scene: no scene named \"NoSuchScene\""},
        {"--headless --frames 2 " + DataDir(), 0, "Ran 2 frames headless"},
    };
    for (const Case& c : runs) {
        const Outcome out = RunGame(c.args);
        EXPECT_EQ(out.exitCode, c.exitCode) << c.args << "\n" << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.args << "\n" << out.output;
    }
}

TEST_F(CommandLineTest, ASecondCopyOnTheSameDataFolderIsRefusedAndTheFirstKeepsIt) {
    // O_CREAT creates the lock file but not its parent folder, so the folder has to be there
    // first.
    fs::create_directories(dir / "save");
    // The first copy: anything holding the folder's lock, as a running game does.
    const int fd = ::open((dir / "save" / "preferences.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open of the file, so another open of the same file conflicts with
    // it even in a child process. LOCK_NB makes a lock held elsewhere fail the test at once
    // instead of hanging it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const Outcome second = RunGame("--headless --frames 2 " + DataDir());
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.output.find("Another copy of the game is using the data folder"), std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(dir / "save" / "preferences.db")) << "the refused copy touched the folder";
    ::close(fd);
    // Closing the descriptor dropped the lock but left preferences.lock on disk, so this run shows
    // that a leftover file alone does not block a start.
    EXPECT_EQ(RunGame("--headless --frames 2 " + DataDir()).exitCode, 0);
}

}  // namespace
