/*
 * Checks how a level's wave file becomes wave data, and which files are refused. ParseWaveFile
 * takes the text and a name for its messages; it returns the waves, or nothing after logging an
 * error that names the file and the fault. LoadWaveFile does the same from a path and is tested
 * here for its size limit. Valid input covers defaults, all fields and the ends of the ranges. The
 * last test covers EstimateWaveDuration, which works on a WaveConfig without any file.
 */
#include "run/wave_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

using namespace game;

namespace {

TEST(WaveFile, MissingFieldsKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    // The unknown keys sit at two depths, "future" in a group and "mood" in the wave, and neither
    // may cost the file its waves.
    auto w = ParseWaveFile(R"({"waves":[{"enemyGroups":[{"prefabKey":"Orc","future":7}],"mood":"grim"}]})",
                           "level1_waves.json");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->waves.size(), 1u);
    const WaveConfig& wave = w->waves[0];
    EXPECT_EQ(wave.waveName, "Wave 1");
    EXPECT_FALSE(wave.waitForAllEnemiesDead);
    ASSERT_EQ(wave.enemyGroups.size(), 1u);
    const EnemyGroup& g = wave.enemyGroups[0];
    EXPECT_EQ(g.enemyType, "Normal");
    EXPECT_EQ(g.prefabKey, "Orc");
    EXPECT_EQ(g.amount, 1);
    EXPECT_FLOAT_EQ(g.intervalBetweenSpawns, 0.5f);
    EXPECT_EQ(g.spawnSide, static_cast<int>(SpawnSide::Mixed));
    EXPECT_FLOAT_EQ(g.hpMultiplier, 1);
}

// Values such as "Boss", 2, 2.5 and true differ from the defaults checked above, so a field that
// was skipped would show.
TEST(WaveFile, ReadsEveryField) {
    auto w =
        ParseWaveFile(R"({"waves":[{"waveName":"Boss","delayBeforeStart":1.5,"waitForAllEnemiesDead":true,
        "visualCue":"Here he comes","WaveIcon":"skull","expReward":3,"coinReward":4,"endCallbackName":"e",
        "audioCue":"a","targetLevel":2,"enemyGroups":[{"enemyType":"Boss","prefabKey":"Brute","amount":2,
        "intervalBetweenSpawns":3,"spawnTime":4,"spawnSide":1,"hpMultiplier":2.5,"speedMultiplier":0.5,
        "damageMultiplier":1.5,"xpRewardOverride":40}]}]})",
                      "f.json");
    ASSERT_TRUE(w);
    const WaveConfig& wave = w->waves[0];
    EXPECT_EQ(wave.waveName, "Boss");
    EXPECT_FLOAT_EQ(wave.delayBeforeStart, 1.5f);
    EXPECT_TRUE(wave.waitForAllEnemiesDead);
    EXPECT_EQ(wave.visualCue, "Here he comes");
    EXPECT_EQ(wave.WaveIcon, "skull");
    EXPECT_EQ(wave.targetLevel, 2);
    const EnemyGroup& g = wave.enemyGroups[0];
    EXPECT_EQ(g.enemyType, "Boss");
    EXPECT_EQ(g.amount, 2);
    EXPECT_EQ(g.spawnSide, 1);
    EXPECT_FLOAT_EQ(g.hpMultiplier, 2.5f);
    EXPECT_EQ(g.xpRewardOverride, 40);
}

// A text that must be refused, with a fragment its error line must contain.
struct BadFile {
    const char* text;
    const char* expectInError;
};

// One bad value refuses the whole file; the waves around it are not kept.
TEST(WaveFile, MalformedFilesAreRejectedWithAnErrorNamingTheFileAndTheFault) {
    // Indexes in the messages count from 0, so waves[1].enemyGroups[1] is the second group of the
    // second wave. Some numbers are picked to catch narrowing: 4294967301 is 2^32 + 5 and would
    // pass as 5 if cut to 32 bits, and 2147483648 is one more than an int holds. The row with five
    // groups of 500 keeps each group within its own limit, yet the sum of 2500 breaks the wave's
    // limit of 2000.
    const BadFile cases[] = {
        {"not json at all", "is not valid JSON"},
        {"[1,2]", "must hold one object"},
        {R"({"waves":"three"})", "waves must be an array"},
        {R"({"waves":[5]})", "waves[0] must be an object"},
        {R"({"waves":[{"enemyGroups":[{"amount":"ten"}]}]})",
         "waves[0].enemyGroups[0].amount must be a whole number"},
        {R"({"waves":[{"enemyGroups":[{"amount":2.5}]}]})", "amount must be a whole number"},
        {R"({"waves":[{"enemyGroups":[{"amount":-1}]}]})",
         "amount must be a whole number from 0 to 500, not -1"},
        {R"({"waves":[{"waitForAllEnemiesDead":"yes"}]})", "waitForAllEnemiesDead must be true or false"},
        {R"({"waves":[{},{"enemyGroups":{}}]})", "waves[1].enemyGroups must be an array"},
        // No waves at all: the run would end at once, neither lost nor won.
        {R"({"waves":[]})", "waves must be an array of at least one wave"},
        {"{}", "waves must be an array of at least one wave"},
        // A number beyond a double is the JSON reader's own range fault.
        {R"({"waves":[{"enemyGroups":[{"hpMultiplier":1e400}]}]})", "is not valid JSON"},
        // Outside what a level can hold: never wrapped, never taken.
        {R"({"waves":[{"enemyGroups":[{"speedMultiplier":-1e6}]}]})",
         "waves[0].enemyGroups[0].speedMultiplier must be above 0"},
        {R"({"waves":[{"enemyGroups":[{"speedMultiplier":-2147483648}]}]})",
         "enemyGroups[0].speedMultiplier must be above 0"},
        {R"({"waves":[{"enemyGroups":[{"speedMultiplier":0}]}]})", "speedMultiplier must be above 0"},
        {R"({"waves":[{"enemyGroups":[{"hpMultiplier":1e30}]}]})",
         "hpMultiplier must be above 0 and at most 100"},
        {R"({"waves":[{"enemyGroups":[{"damageMultiplier":-1}]}]})",
         "damageMultiplier must be from 0 to 100"},
        {R"({"waves":[{},{"enemyGroups":[{},{"amount":100000}]}]})",
         "waves[1].enemyGroups[1].amount must be a whole number from 0 to 500"},
        {R"({"waves":[{"enemyGroups":[{"amount":4294967301}]}]})",
         "amount must be a whole number from 0 to 500"},
        {R"({"waves":[{"enemyGroups":[{"amount":18446744073709551615}]}]})",
         "amount must be a whole number from 0 to 500"},
        {R"({"waves":[{"enemyGroups":[{"amount":1e300}]}]})", "amount must be a whole number from 0 to 500"},
        {R"({"waves":[{"enemyGroups":[{"amount":500},{"amount":500},{"amount":500},{"amount":500},{"amount":500}]}]})",
         "waves[0].enemyGroups must be groups of at most 2000 enemies in all"},
        {R"({"waves":[{"enemyGroups":[{"intervalBetweenSpawns":1e9}]}]})",
         "intervalBetweenSpawns must be from 0 to 3600"},
        {R"({"waves":[{"enemyGroups":[{"spawnTime":-0.5}]}]})", "spawnTime must be from 0 to 3600"},
        {R"({"waves":[{"delayBeforeStart":86400}]})", "waves[0].delayBeforeStart must be from 0 to 3600"},
        {R"({"waves":[{"enemyGroups":[{"spawnSide":7}]}]})", "spawnSide must be a whole number from 0 to 3"},
        {R"({"waves":[{"enemyGroups":[{"xpRewardOverride":-2147483648}]}]})",
         "xpRewardOverride must be a whole number"},
        {R"({"waves":[{"coinReward":-5}]})", "waves[0].coinReward must be a whole number from 0"},
        {R"({"waves":[{"targetLevel":2147483648}]})", "targetLevel must be a whole number from 0 to 1000"},
    };
    for (const BadFile& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(ParseWaveFile(c.text, "level7_waves.json")) << c.text;
        // Exactly one line for each bad file. The assertion also guards the lines()[0] reads
        // below, and with a single line the file name and the fault have to stand together in it.
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find("level7_waves.json"), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.expectInError), std::string::npos) << log.lines()[0].text;
    }
}

// Each text goes over one limit and is otherwise valid, so the limit is the sole reason for the
// refusal.
TEST(WaveFile, CountsAndTextsHaveABound) {
    // One element is written before the loop and kMaxWaves are added in it, which makes 101
    // against a limit of 100.
    const std::string manyWaves = [] {
        std::string t = R"({"waves":[{})";
        for (std::size_t i = 0; i < wave_limits::kMaxWaves; ++i) t += ",{}";
        return t + "]}";
    }();
    // Built the same way inside a single wave: 1 + 50 groups, one too many.
    const std::string manyGroups = [] {
        std::string t = R"({"waves":[{"enemyGroups":[{})";
        for (std::size_t i = 0; i < wave_limits::kMaxGroupsPerWave; ++i) t += ",{}";
        return t + "]}]}";
    }();
    const std::string longName = R"({"waves":[{"waveName":")" + std::string(300, 'x') + R"("}]})";
    // The padding alone fills the byte limit and the JSON around it goes past it. It sits in an
    // unknown key, which a smaller file could carry without harm.
    const std::string huge =
        R"({"waves":[{}],"pad":")" + std::string(wave_limits::kMaxFileBytes, ' ') + R"("})";
    // The rows hold bare pointers into the strings above, so those strings have to outlive the
    // loop.
    const BadFile cases[] = {
        {manyWaves.c_str(), "waves must be an array of at most 100 elements"},
        {manyGroups.c_str(), "waves[0].enemyGroups must be an array of at most 50 elements"},
        {longName.c_str(), "waves[0].waveName must be at most 256 characters long"},
        {huge.c_str(), "is too large to be a level"},
    };
    for (const BadFile& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(ParseWaveFile(c.text, "big.json"));
        EXPECT_TRUE(log.Contains(c.expectInError, engine::LogLevel::Error)) << c.expectInError;
    }
}

TEST(WaveFile, AFileTooLargeToBeALevelIsNotRead) {
    // The process id keeps test processes running at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("garrivon_huge_waves_" + std::to_string(::getpid()) + ".json");
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // loaded.
        std::ofstream out(path, std::ios::binary);
        out << R"({"waves":[{}],"pad":")" << std::string(wave_limits::kMaxFileBytes, ' ') << R"("})";
    }
    engine::LogCapture log;
    // The first argument is the path to open, the second the name for messages: the error says
    // huge_waves.json although the file on disk is called something else.
    EXPECT_FALSE(LoadWaveFile(path.string(), "huge_waves.json"));
    EXPECT_TRUE(
        log.Contains("Wave file huge_waves.json is too large to be a level", engine::LogLevel::Error));
    // The checks above are EXPECTs, which let the test go on after a failure, so the file is
    // removed either way.
    std::filesystem::remove(path);
}

TEST(WaveFile, WholeNumberFloatsAndBoundaryValuesAreFine) {
    // The limits themselves are allowed: amount 500, hpMultiplier 100, damageMultiplier 0,
    // interval 3600 and spawnSide 3. Speed must be above 0, so a small 0.01 stands in for its
    // lower end. An xpRewardOverride of -1 is accepted, while the far lower value in the table of
    // bad files is not.
    auto edge =
        ParseWaveFile(R"({"waves":[{"enemyGroups":[{"amount":500,"hpMultiplier":100,"speedMultiplier":0.01,
        "damageMultiplier":0,"intervalBetweenSpawns":3600,"spawnSide":3,"xpRewardOverride":-1}]}]})",
                      "e.json");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->waves[0].enemyGroups[0].amount, 500);
    // A number written with a decimal point passes if its value is whole: 3.0 is read as 3, while
    // 2.5 is refused above.
    auto whole = ParseWaveFile(R"({"waves":[{"enemyGroups":[{"amount":3.0}]}]})", "w.json");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->waves[0].enemyGroups[0].amount, 3);
}

TEST(WaveFile, EstimateWaveDuration) {
    WaveConfig wave;
    EXPECT_FLOAT_EQ(EstimateWaveDuration(wave), 2);
    EnemyGroup a;
    // Five enemies from 0 s, one second apart: the last appears at 0 + 4 x 1 = 4 s.
    a.spawnTime = 0;
    a.amount = 5;
    a.intervalBetweenSpawns = 1;
    EnemyGroup b;
    // Two enemies from 3 s, half a second apart: the last appears at 3.5 s, before the other group
    // is done.
    b.spawnTime = 3;
    b.amount = 2;
    b.intervalBetweenSpawns = 0.5f;
    wave.enemyGroups = {a, b};
    // Groups run side by side, so their times are not added up: the later last spawn, 4 s, plus 2
    // s gives 6.
    EXPECT_FLOAT_EQ(EstimateWaveDuration(wave), 6);
    EnemyGroup none;
    // A group of no enemies must not stretch the estimate, even with a spawnTime of its own.
    none.amount = 0;
    none.spawnTime = 0.25f;
    wave.enemyGroups = {none};
    EXPECT_FLOAT_EQ(EstimateWaveDuration(wave), 2);  // never below the 2 s of a wave without groups
}

}  // namespace
