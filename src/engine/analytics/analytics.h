#pragma once
// Game-start and game-finish reports, kept on this machine only: each report is one JSON line
// appended to "analytics.jsonl" in the data folder. Nothing is ever sent anywhere.
//
// Lines look like
//   {"event":"game_started","level":3,"time":"2024-05-01T12:00:00Z"}
//   {"event":"game_finished","won":true,"score":0,"level":4,"time":"2024-05-01T12:03:10Z"}
// with the time in UTC (ISO 8601, whole seconds). The file is opened, appended and closed per report,
// so a crash never loses an earlier line. Without a folder no file is written (an info line says so,
// once); a write that fails is a warning and the game goes on. Game thread only.
#include <string>
#include <string_view>

namespace engine {

class Analytics {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    // folder: the data folder, created if missing; empty: reports are dropped.
    explicit Analytics(std::string folder);

    // A run starts on the level with this index.
    void GameStarted(int levelIndex);
    // A run ends: won or lost, its score and the level number it was played on.
    void GameFinished(bool won, int score, int levelNumber);

    // Full path of the report file; empty without a folder.
    const std::string& filePath() const { return filePath_; }
    // Reports written to the file by this instance.
    int reportsWritten() const { return reportsWritten_; }

    // The current time as "YYYY-MM-DDTHH:MM:SSZ" (UTC).
    static std::string UtcTimestamp();

private:
    void Append(const std::string& line);

    std::string filePath_;
    int reportsWritten_ = 0;
    bool toldNoFolder_ = false;
};

}  // namespace engine
