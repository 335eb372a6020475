/*
 * Runs the analytics writer against a throwaway folder and reads back what reached the disk. The
 * fixture names and clears the folder but does not create it, so the writer has to do that itself.
 * Successful reports are checked as raw text and as parsed JSON. For a missing or unusable folder
 * the tests look at the captured log and at the count of written reports, which must stay at zero
 * while the calls still return normally.
 */
#include "engine/analytics/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test under the system temp folder, removed afterwards.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep test processes running side by side out
        // of each other's files.
        folder = fs::temp_directory_path() /
                 ("garrivon_analytics_" + std::to_string(getpid()) + "_" + info->name());
        // Clears leftovers of an aborted run that happened to have the same process id.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A file that cannot be opened yields an empty list, because the first getline fails, so a
    // missing report shows up as a wrong line count.
    std::vector<std::string> Lines(const fs::path& file) const {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path folder;
};

// Checks the shape of the text, not the calendar: a month of 13 would match too. The regex is
// static so it is compiled once.
bool IsUtcTimestamp(const std::string& s) {
    static const std::regex iso(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$)");
    return std::regex_match(s, iso);
}

TEST_F(AnalyticsTest, EachReportIsOneJsonLineAppended) {
    Analytics analytics(folder.string());
    EXPECT_EQ(analytics.filePath(), (folder / "analytics.jsonl").string());
    analytics.GameStarted(3);
    // The arguments are won, score and level, in the order the keys appear in the line.
    analytics.GameFinished(true, 0, 4);
    analytics.GameFinished(false, 12, 5);
    EXPECT_EQ(analytics.reportsWritten(), 3);

    std::vector<std::string> lines = Lines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    // Keys in the order written, so the file reads naturally.
    EXPECT_EQ(lines[0].rfind(R"({"event":"game_started","level":3,"time":")", 0), 0u) << lines[0];
    // rfind with position 0 can match only at the start, which makes it a prefix test. The prefix
    // stops at the time value because that changes from run to run.
    EXPECT_EQ(lines[1].rfind(R"({"event":"game_finished","won":true,"score":0,"level":4,"time":")", 0), 0u)
        << lines[1];

    nlohmann::json started = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(started["event"], "game_started");
    EXPECT_EQ(started["level"], 3);
    EXPECT_TRUE(IsUtcTimestamp(started["time"].get<std::string>())) << started["time"];
    nlohmann::json lost = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(lost["event"], "game_finished");
    EXPECT_EQ(lost["won"], false);
    EXPECT_EQ(lost["score"], 12);
    EXPECT_EQ(lost["level"], 5);
    EXPECT_TRUE(IsUtcTimestamp(lost["time"].get<std::string>()));
}

TEST_F(AnalyticsTest, LaterSessionsAddToTheSameFile) {
    // Each writer is a temporary that is gone by the end of its statement, so the second one opens
    // a file left by the first and would expose truncation.
    Analytics(folder.string()).GameStarted(1);
    Analytics(folder.string()).GameStarted(2);
    std::vector<std::string> lines = Lines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["level"], 2);
}

TEST_F(AnalyticsTest, AMissingFolderIsCreated) {
    // Neither the test folder nor the two levels below it exist yet, so the whole chain has to be
    // made.
    fs::path nested = folder / "a" / "b";
    Analytics analytics(nested.string());
    analytics.GameStarted(0);
    EXPECT_EQ(Lines(nested / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsTest, WithoutAFolderNothingIsWritten) {
    // The capture starts before the writer is built, so a message logged by the constructor is
    // counted too.
    LogCapture log;
    Analytics analytics("");
    EXPECT_TRUE(analytics.filePath().empty());
    analytics.GameStarted(1);
    analytics.GameFinished(true, 0, 2);
    EXPECT_EQ(analytics.reportsWritten(), 0);
    // One message for two reports: having no folder is a way of running, not an error to repeat.
    EXPECT_EQ(log.Count("Analytics: no data folder"), 1);
    EXPECT_FALSE(log.Contains("Analytics", LogLevel::Warning));
    // A relative path, since joining an empty folder with the file name would put the report in
    // the working directory.
    EXPECT_FALSE(fs::exists("analytics.jsonl"));
}

TEST_F(AnalyticsTest, AnUnwritableFolderWarnsAndGoesOn) {
    // A file where the folder should be: no directory can be made there, even for root.
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // cases use its path.
    std::ofstream(folder / "blocker") << "x";
    struct Case {
        fs::path dir;
    };
    // The first case names the file itself as the folder, the second a folder beneath that file.
    const Case cases[] = {{folder / "blocker"}, {folder / "blocker" / "sub"}};
    for (const Case& c : cases) {
        LogCapture log;
        Analytics analytics(c.dir.string());
        analytics.GameStarted(1);
        analytics.GameFinished(false, 0, 1);
        EXPECT_EQ(analytics.reportsWritten(), 0) << c.dir;
        // Here each failed report is logged, so two calls give two messages.
        EXPECT_EQ(log.Count("could not write"), 2) << c.dir;
    }
    // A report file that is a folder cannot be appended to either.
    fs::create_directories(folder / "taken" / "analytics.jsonl");
    // The folder is usable this time, but a directory already holds the report's name, so the
    // failure comes from opening the file.
    LogCapture log;
    Analytics analytics((folder / "taken").string());
    analytics.GameStarted(1);
    EXPECT_TRUE(log.Contains("could not write", LogLevel::Warning));
}

TEST(AnalyticsClockTest, TimestampIsUtcIso8601) {
    // The clock is a static function, so this needs neither the folder fixture nor a writer.
    EXPECT_TRUE(IsUtcTimestamp(Analytics::UtcTimestamp())) << Analytics::UtcTimestamp();
}

}  // namespace
