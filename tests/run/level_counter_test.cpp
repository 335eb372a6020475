// The counter hint read from a level's wave file, beside its waves.
#include "run/level_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "run/wave_config.h"

using namespace game;

namespace {

// Only a well-formed counter yields a value; the four texts below yield none.
TEST(LevelCounterTest, ReadsTheCounterAndLeavesFilesWithoutOneAlone) {
    const auto counter = ParseLevelCounter(
        R"({"counter": {"heroClass": "Summoner", "enemyKind": "Ghost"}, "waves": []})", "level4_waves.json");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->heroClass, ArenaClass::Summoner);
    EXPECT_EQ(counter->enemyKind, EnemyKind::Ghost);

    engine::LogCapture log;
    // An absent key, a null, unparsable text and a top-level array all mean no counter, and none
    // of them may log.
    for (const char* text : {R"({"waves": []})", R"({"counter": null})", "not json", "[1, 2]"})
        EXPECT_FALSE(ParseLevelCounter(text, "x.json")) << text;
    EXPECT_TRUE(log.lines().empty());  // no counter is no fault; a broken file is the wave reader's to tell
}

// A bad counter costs the level its hint, never its waves.
TEST(LevelCounterTest, BadCounterIsLoggedWithItsFieldAndTheWavesStillLoad) {
    // Each counter is raw JSON, so the first row carries its own quotes. "Any" is refused although
    // ArenaClass has that value, because a hint needs one definite class. Names are
    // case-sensitive: "Orc" passes as a kind in the rows that fail on heroClass, "orc" does not.
    const struct {
        const char* counter;
        const char* field;
    } cases[] = {
        {R"("Tank")", "counter must be"},
        {R"({"heroClass": "Knight", "enemyKind": "Orc"})", "counter.heroClass"},
        {R"({"heroClass": "Any", "enemyKind": "Orc"})", "counter.heroClass"},
        {R"({"enemyKind": "Orc"})", "counter.heroClass"},
        {R"({"heroClass": "Tank", "enemyKind": 3})", "counter.enemyKind"},
        {R"({"heroClass": "Tank", "enemyKind": "orc"})", "counter.enemyKind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        const std::string text = std::string(R"({"counter": )") + c.counter +
                                 R"(, "waves": [{"waveName": "One", "enemyGroups": []}]})";
        // A fresh capture for each row keeps an earlier row's error from satisfying these checks.
        engine::LogCapture log;
        EXPECT_FALSE(ParseLevelCounter(text, "level3_waves.json"));
        EXPECT_TRUE(log.Contains("level3_waves.json", engine::LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.field, engine::LogLevel::Error));
        // The same text goes to the wave reader, which must ignore the bad counter and also accept
        // a wave whose enemyGroups is empty.
        const auto waves = ParseWaveFile(text, "level3_waves.json");
        ASSERT_TRUE(waves);
        ASSERT_EQ(waves->waves.size(), 1u);
        EXPECT_EQ(waves->waves[0].waveName, "One");
    }
}

}  // namespace
