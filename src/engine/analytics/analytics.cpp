/*
 * Builds one JSON object per run start or run end and hands its text to Append, which adds it as a
 * line to the report file. The constructor fixes the file path once, and an empty path is the mark
 * that reports are dropped. Failures end in a log line and are not passed back to the caller.
 */
#include "engine/analytics/analytics.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

Analytics::Analytics(std::string folder) {
    if (folder.empty()) return;
    filePath_ = (std::filesystem::path(folder) / kFileName).string();
}

std::string Analytics::UtcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // The text takes 20 characters plus the terminator, so it fits the buffer; strftime returns
    // the length without the terminator.
    std::size_t n = std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, n);
}

void Analytics::GameStarted(int levelIndex) {
    // ordered_json keeps the keys in the order written, which keeps the lines easy to read.
    nlohmann::ordered_json j;
    j["event"] = "game_started";
    j["level"] = levelIndex;
    j["time"] = UtcTimestamp();
    Append(j.dump());
}

void Analytics::GameFinished(bool won, int score, int levelNumber) {
    nlohmann::ordered_json j;
    j["event"] = "game_finished";
    j["won"] = won;
    j["score"] = score;
    j["level"] = levelNumber;
    j["time"] = UtcTimestamp();
    Append(j.dump());
}

void Analytics::Append(const std::string& line) {
    if (filePath_.empty()) {
        if (!toldNoFolder_) Log::Info("Analytics: no data folder; reports are not kept");
        toldNoFolder_ = true;
        return;
    }
    std::filesystem::path path(filePath_);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);  // a failure shows up as the open failing
    std::ofstream file(path, std::ios::app);
    if (file) file << line << '\n';
    // Writes are buffered, so a full disk may only show here. Flushing before the check keeps a
    // lost line from being counted as written.
    file.flush();
    if (!file) {
        Log::Warning("Analytics: could not write to {}; the report is dropped", filePath_);
        return;
    }
    ++reportsWritten_;
}

}  // namespace engine
