#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "run/wave_config.h"

using namespace game;

namespace {

TEST(WaveFile, MissingFieldsKeepTheirDefaultsAndUnknownOnesAreIgnored) {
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

TEST(WaveFile, ReadsEveryField) {
    auto w = ParseWaveFile(R"({"waves":[{"waveName":"Boss","delayBeforeStart":1.5,"waitForAllEnemiesDead":true,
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

struct BadFile {
    const char* text;
    const char* expectInError;
};

TEST(WaveFile, MalformedFilesAreRejectedWithAnErrorNamingTheFileAndTheFault) {
    const BadFile cases[] = {
        {"not json at all", "is not valid JSON"},
        {"[1,2]", "must hold one object"},
        {R"({"waves":"three"})", "waves must be an array"},
        {R"({"waves":[5]})", "waves[0] must be an object"},
        {R"({"waves":[{"enemyGroups":[{"amount":"ten"}]}]})", "waves[0].enemyGroups[0].amount must be a whole number"},
        {R"({"waves":[{"enemyGroups":[{"amount":2.5}]}]})", "amount must be a whole number"},
        {R"({"waves":[{"enemyGroups":[{"amount":-1}]}]})", "amount must be 0 or more"},
        {R"({"waves":[{"waitForAllEnemiesDead":"yes"}]})", "waitForAllEnemiesDead must be true or false"},
        {R"({"waves":[{},{"enemyGroups":{}}]})", "waves[1].enemyGroups must be an array"},
    };
    for (const BadFile& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(ParseWaveFile(c.text, "level7_waves.json")) << c.text;
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find("level7_waves.json"), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.expectInError), std::string::npos) << log.lines()[0].text;
    }
}

TEST(WaveFile, EmptyObjectAndWholeNumberFloatsAreFine) {
    auto empty = ParseWaveFile("{}", "e.json");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->waves.empty());
    auto whole = ParseWaveFile(R"({"waves":[{"enemyGroups":[{"amount":3.0}]}]})", "w.json");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->waves[0].enemyGroups[0].amount, 3);
}

TEST(WaveFile, EstimateWaveDuration) {
    WaveConfig wave;
    EXPECT_FLOAT_EQ(EstimateWaveDuration(wave), 2);
    EnemyGroup a;
    a.spawnTime = 0;
    a.amount = 5;
    a.intervalBetweenSpawns = 1;
    EnemyGroup b;
    b.spawnTime = 3;
    b.amount = 2;
    b.intervalBetweenSpawns = 0.5f;
    wave.enemyGroups = {a, b};
    EXPECT_FLOAT_EQ(EstimateWaveDuration(wave), 6);
    EnemyGroup none;
    none.amount = 0;
    none.spawnTime = 0.25f;
    wave.enemyGroups = {none};
    EXPECT_FLOAT_EQ(EstimateWaveDuration(wave), 2);  // never below the 2 s of a wave without groups
}

}  // namespace
