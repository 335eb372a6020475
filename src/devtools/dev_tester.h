#pragma once
// DevTester: the auto-play tester of the game scene, and the developer's keyboard shortcuts.
//
// With isAutoPlayer set the game plays itself at ten times speed (the card offers read the switch
// through GameManager::seams.isAutoPlayer and pick by themselves), and every run end records a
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
};

class DevTester : public framework::Singleton<DevTester> {
public:
    // The time scale auto-played runs go at, and the scaled delay before it is set.
    static constexpr float kAutoPlaySpeed = 10;
    static constexpr float kSpeedDelay = 0.7f;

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

    // Appends the run that just ended (loaded level, current wave, runStatus, its rooms and whether
    // a chain of three formed) to Runs, writes the
    // summary as one error-level log entry (so it stands out), and sets the auto-play speed again
    // 0.7 s (scaled) later.
    void PrintTestInfo(bool runStatus);
    // Appends a run to Runs and prints the summary; what PrintTestInfo does without a scene (the
    // auto-play loop records a stalled run through it).
    static void Record(TestInfo info);

    void Start() override;
    void Update() override;  // the keyboard shortcuts, whatever isAutoPlayer says

private:
    void SetAutoPlaySpeedAfterDelay();
    void PressMenuStart();
};

}  // namespace game
