#pragma once
// DevTester: the auto-play tester of the game scene, and the developer's keyboard shortcuts.
//
// With isAutoPlayer set the game plays itself at ten times speed (the card offers read the switch
// through RunAutoPlay::IsAutoPlayer and pick by themselves), and every run end records a
// TestInfo and writes the win-rate summary to the log. Runs outlives scene reloads, so the summary
// covers every run of the process. A scene singleton: each reload builds a new one.
#include <string>
#include <vector>

#include "framework/singleton.h"

namespace game {

struct TestInfo {
    std::string level;          // the loaded wave file name
    int wave = 0;               // WaveManager::currentWaveIndex at the run's end
    bool result = false;        // true for a win
    int rooms = 0;              // rooms built on the tower in the run
    bool chainOfThree = false;  // a chain of three or more heroes formed
    bool stalled = false;       // a loss the auto-play loop ended: the run found no end
    // What the run was played with and what it brought in.
    int coinsEarned = 0;             // balance at the end minus balance at the start
    int coinsSpent = 0;              // spent between the previous run and this one
    int teamSize = 0;                // equipped heroes
    int talents = 0;                 // talent levels owned
    std::vector<std::string> picks;  // sides chosen in the offers: "cardId:L" / "cardId:R"
};

class DevTester : public framework::Singleton<DevTester> {
public:
    // The time scale auto-played runs go at, and the scaled delay before it is set.
    static constexpr float kAutoPlaySpeed = 10;
    static constexpr float kSpeedDelay = 0.7f;
    // The speed this process's auto-player sets. A headless sweep sets 1: it has no wall clock to
    // save, and at ten times speed each frame covers a sixth of a second, so the fights play out
    // otherwise than a player's. At 1 the speed is left alone.
    inline static float autoPlaySpeed = kAutoPlaySpeed;

    bool isAutoPlayer = false;
    // With isAutoPlayer: start the run from the menu's start button once the menu is up.
    bool startFromMenu = false;

    // Every run recorded in this process, in order.
    inline static std::vector<TestInfo> Runs;
    // Whether PrintTestInfo also writes the summary to standard output (the command line's
    // auto-play).
    inline static bool echoSummaryToStdout = false;

    // The summary of `runs`, one line each (see PrintTestInfo).
    static std::string BuildSummary(const std::vector<TestInfo>& runs);
    // One line for run `number` (1-based):
    // "Run 3: level2_waves.json lost in wave 4; coins earned 152, spent 300; team 3; talents 1;
    //  cards Heal:L Rally:R" ("lost (stalled) in wave 4" for a run the loop ended)
    static std::string RunLine(int number, const TestInfo& run);
    // "===== RUNS =====" and then RunLine for each run.
    static std::string BuildRunLines(const std::vector<TestInfo>& runs);

    // Appends the run that just ended (loaded level, current wave, runStatus, its rooms and whether
    // a chain of three formed) to Runs, writes the
    // summary as one error-level log entry (so it stands out), and sets the auto-play speed again
    // 0.7 s (scaled) later.
    void PrintTestInfo(bool runStatus);
    // Appends a run to Runs and prints the summary; what PrintTestInfo does without a scene (the
    // auto-play loop records a stalled run through it).
    static void Record(TestInfo info);

    // The run being played as it would be recorded now (without level, wave and result).
    TestInfo RunSoFar() const;
    // Notes a side chosen in an offer of this run.
    void NotePick(const std::string& cardId, bool isLeft);

    void Start() override;
    void Update() override;  // the keyboard shortcuts, whatever isAutoPlayer says

private:
    void SetAutoPlaySpeedAfterDelay();
    // Spends the coins as a thrifty player would, then presses the menu's start.
    void SpendAndPressMenuStart();
    void PressMenuStart();
    int coinsAtStart_ = 0;  // after any spending
    int coinsSpent_ = 0;
    std::vector<std::string> picks_;
};

}  // namespace game
