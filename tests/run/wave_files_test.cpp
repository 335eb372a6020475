// The shipped wave files: they load, they name only enemies that exist, no run can hang on them,
// and the ten levels climb in difficulty while introducing the enemy kinds in the order the
// level-start hints name them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/shipped_paths.h"
#include "run/wave_config.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

const std::set<std::string> kKnownPrefabs = {"Orc",   "Ranged",   "Miniboss", "Boss", "Mage",
                                             "Ghost", "Kamikaze", "Minion",   "Bat"};
// Kinds that fly: heroes never pick them and they hover still while the tower has no room.
const std::set<std::string> kFlying = {"Bat"};

struct Level {
    int number;
    const char* file;
    const char* introduced;  // the kind the level's counter hint shows
};
const Level kLevels[] = {
    {1, "level1_waves.json", "Orc"},      {2, "level2_waves.json", "Kamikaze"},
    {3, "level3_waves.json", "Minion"},   {4, "level4_waves.json", "Ghost"},
    {5, "level5_waves.json", "Mage"},     {6, "level6_waves.json", "Miniboss"},
    {7, "level7_waves.json", "Kamikaze"}, {8, "level8_waves.json", "Ghost"},
    {9, "level9_waves.json", "Minion"},   {10, "level10_waves.json", "Mage"},
};

bool IsBossGroup(const EnemyGroup& g) {
    return g.enemyType == "Boss";
}
bool HasBoss(const WaveConfig& w) {
    return std::any_of(w.enemyGroups.begin(), w.enemyGroups.end(), IsBossGroup);
}
bool HasFlying(const WaveConfig& w) {
    return std::any_of(w.enemyGroups.begin(), w.enemyGroups.end(),
                       [](const EnemyGroup& g) { return kFlying.count(g.prefabKey) > 0; });
}
bool Spawns(const WaveConfig& w, const std::string& kind) {
    return std::any_of(w.enemyGroups.begin(), w.enemyGroups.end(),
                       [&](const EnemyGroup& g) { return g.prefabKey == kind && g.amount > 0; });
}
int EnemyCount(const WaveWrapper& file) {
    int n = 0;
    for (const WaveConfig& w : file.waves)
        for (const EnemyGroup& g : w.enemyGroups) n += g.amount;
    return n;
}
// Seconds the runner spends on a wave by the script alone: its delay, the 2 s announcement, the
// group routines (which wait once more after their last spawn), then the estimate or the first
// look for survivors. A wave that waits for all enemies adds the fight on top.
float ScriptedSeconds(const WaveConfig& w) {
    float groupsEnd = 0;
    for (const EnemyGroup& g : w.enemyGroups)
        groupsEnd = std::max(groupsEnd, g.spawnTime + g.intervalBetweenSpawns * static_cast<float>(g.amount));
    return w.delayBeforeStart + 2 + groupsEnd + (w.waitForAllEnemiesDead ? 0.5f : EstimateWaveDuration(w));
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class ShippedWaveFiles : public testing_support::RuntimeTest {
protected:
    // Loads the way the wave runner does: the file from the shipped-data folder, then the parser.
    std::optional<WaveWrapper> Load(const std::string& file) {
        engine::LogCapture log;
        std::optional<std::string> text = rt().resources().ReadDataFile(file);
        if (!text) {
            ADD_FAILURE() << file << " is missing from " << rt().resources().dataDir();
            return std::nullopt;
        }
        std::optional<WaveWrapper> parsed = ParseWaveFile(*text, file);
        for (const engine::LogLine& line : log.lines())
            if (line.level != engine::LogLevel::Info) ADD_FAILURE() << file << ": " << line.text;
        if (!parsed) ADD_FAILURE() << file << " does not parse";
        return parsed;
    }
    std::vector<WaveWrapper> LoadLevels() {
        std::vector<WaveWrapper> out;
        for (const Level& l : kLevels) {
            std::optional<WaveWrapper> w = Load(l.file);
            out.push_back(w ? *w : WaveWrapper{});
        }
        return out;
    }
};

TEST_F(ShippedWaveFiles, EveryFileParsesAndNamesOnlyKnownEnemiesWithSoundGroups) {
    std::vector<std::string> files = {"Tutorial.json"};
    for (const Level& l : kLevels) files.push_back(l.file);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::optional<WaveWrapper> w = Load(file);
        ASSERT_TRUE(w);
        ASSERT_FALSE(w->waves.empty());
        for (const WaveConfig& wave : w->waves) {
            SCOPED_TRACE(wave.waveName);
            EXPECT_FALSE(wave.waveName.empty());
            EXPECT_FALSE(wave.enemyGroups.empty());
            for (const EnemyGroup& g : wave.enemyGroups) {
                EXPECT_EQ(kKnownPrefabs.count(g.prefabKey), 1u)
                    << "unknown prefabKey \"" << g.prefabKey << "\"";
                EXPECT_TRUE(g.enemyType == "Normal" || g.enemyType == "Boss") << g.enemyType;
                // A "Boss" group decides where the boss template stands; nothing else is a boss.
                EXPECT_EQ(IsBossGroup(g), g.prefabKey == "Boss");
                EXPECT_GE(g.spawnSide, 0);
                EXPECT_LE(g.spawnSide, 3);
                EXPECT_GE(g.amount, 1);
                EXPECT_GT(g.hpMultiplier, 0);
                EXPECT_GT(g.speedMultiplier, 0);
                EXPECT_GT(g.damageMultiplier, 0);
            }
        }
    }
}

// A flying enemy nobody can reach would hold a wave that waits for all enemies for ever, and it
// stays in the scene after its own wave, so no waiting wave may come after it either.
TEST_F(ShippedWaveFiles, NoWaveThatWaitsForAllEnemiesCanMeetAFlyingEnemy) {
    std::vector<std::string> files = {"Tutorial.json"};
    for (const Level& l : kLevels) files.push_back(l.file);
    int levelsWithFlyers = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::optional<WaveWrapper> w = Load(file);
        ASSERT_TRUE(w);
        bool flyersOut = false;
        for (const WaveConfig& wave : w->waves) {
            flyersOut = flyersOut || HasFlying(wave);
            EXPECT_FALSE(flyersOut && wave.waitForAllEnemiesDead) << wave.waveName;
        }
        levelsWithFlyers += flyersOut ? 1 : 0;
    }
    EXPECT_GE(levelsWithFlyers, 1);  // the flying kind is in the game at all
}

TEST_F(ShippedWaveFiles, LevelsHaveFourToEightWavesOfTwentyToSixtySeconds) {
    std::vector<WaveWrapper> levels = LoadLevels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(kLevels[i].file);
        EXPECT_GE(levels[i].waves.size(), 4u);
        EXPECT_LE(levels[i].waves.size(), 8u);
        for (const WaveConfig& wave : levels[i].waves) {
            SCOPED_TRACE(wave.waveName);
            const float seconds = ScriptedSeconds(wave);
            EXPECT_LE(seconds, 60);
            // A waiting wave lasts until its last enemy falls; the script alone is a lower bound.
            if (!wave.waitForAllEnemiesDead) {
                EXPECT_GE(seconds, 20);
            }
        }
    }
}

TEST_F(ShippedWaveFiles, EachLevelBringsMoreEnemiesAndNoFewerWavesThanTheOneBefore) {
    std::vector<WaveWrapper> levels = LoadLevels();
    for (std::size_t i = 1; i < levels.size(); ++i) {
        SCOPED_TRACE(kLevels[i].file);
        EXPECT_GT(EnemyCount(levels[i]), EnemyCount(levels[i - 1]));
        EXPECT_GE(levels[i].waves.size(), levels[i - 1].waves.size());
    }
}

TEST_F(ShippedWaveFiles, TheFirstWaveShowsTheKindTheHintIntroducesAndTheFirstSixLevelsIntroduceInOrder) {
    std::vector<WaveWrapper> levels = LoadLevels();
    std::map<std::string, int> firstLevel;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(kLevels[i].file);
        ASSERT_FALSE(levels[i].waves.empty());
        EXPECT_TRUE(Spawns(levels[i].waves.front(), kLevels[i].introduced)) << kLevels[i].introduced;
        for (const WaveConfig& wave : levels[i].waves)
            for (const EnemyGroup& g : wave.enemyGroups)
                firstLevel.try_emplace(g.prefabKey, kLevels[i].number);
    }
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(firstLevel[kLevels[i].introduced], kLevels[i].number);
    // Goblin archers are part of the mix from the first level on.
    EXPECT_EQ(firstLevel["Ranged"], 1);
}

TEST_F(ShippedWaveFiles, BossWavesAreAnnouncedByNameAndMustBeWon) {
    std::vector<WaveWrapper> levels = LoadLevels();
    std::vector<int> bossesPerLevel;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(kLevels[i].file);
        int bosses = 0;
        // The boss intro names Brutus on the first level and Bone Snapper after it.
        const std::string name = kLevels[i].number == 1 ? "BRUTUS" : "BONE SNAPPER";
        for (const WaveConfig& wave : levels[i].waves) {
            if (!HasBoss(wave)) continue;
            SCOPED_TRACE(wave.waveName);
            for (const EnemyGroup& g : wave.enemyGroups) bosses += IsBossGroup(g) ? g.amount : 0;
            EXPECT_NE(Upper(wave.visualCue).find(name), std::string::npos) << wave.visualCue;
            EXPECT_FALSE(wave.WaveIcon.empty());
            // Otherwise the level could be won with the boss still walking.
            EXPECT_TRUE(wave.waitForAllEnemiesDead);
        }
        if (bosses > 0) {
            EXPECT_TRUE(HasBoss(levels[i].waves.back())) << "a boss level ends on its boss";
        }
        bossesPerLevel.push_back(bosses);
    }
    EXPECT_GT(bossesPerLevel[0], 0);  // Brutus
    for (std::size_t i = 6; i < bossesPerLevel.size(); ++i)
        EXPECT_GT(bossesPerLevel[i], 0) << kLevels[i].file;
    EXPECT_EQ(bossesPerLevel.back(), *std::max_element(bossesPerLevel.begin(), bossesPerLevel.end()));
}

TEST_F(ShippedWaveFiles, EveryWaveIconHasASpriteTheArtStepExtracts) {
    std::vector<std::string> files = {"Tutorial.json"};
    for (const Level& l : kLevels) files.push_back(l.file);
    std::set<std::string> icons;
    for (const std::string& file : files) {
        std::optional<WaveWrapper> w = Load(file);
        ASSERT_TRUE(w);
        for (const WaveConfig& wave : w->waves)
            if (!wave.WaveIcon.empty()) icons.insert(wave.WaveIcon);
    }
    ASSERT_FALSE(icons.empty());
    for (const std::string& icon : icons) {
        SCOPED_TRACE(icon);
        engine::LogCapture log;
        std::optional<nlohmann::json> data = rt().resources().LoadJson("Icons/" + icon);
        ASSERT_TRUE(data);
        ASSERT_TRUE(data->contains("sprite") && (*data)["sprite"].is_string());
        const std::string sprite = (*data)["sprite"].get<std::string>();
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(engine::Shipped().assetDir) / "icons" /
                                            (sprite + ".svg")))
            << sprite;
    }
}

TEST_F(ShippedWaveFiles, TheTutorialIsAShortGentleFightAgainstOrcs) {
    std::optional<WaveWrapper> tutorial = Load("Tutorial.json");
    std::optional<WaveWrapper> first = Load("level1_waves.json");
    ASSERT_TRUE(tutorial && first);
    ASSERT_GE(tutorial->waves.size(), 2u);
    EXPECT_LE(tutorial->waves.size(), 3u);
    EXPECT_LT(EnemyCount(*tutorial), EnemyCount(*first));
    for (const EnemyGroup& g : tutorial->waves.front().enemyGroups) EXPECT_EQ(g.prefabKey, "Orc");
    for (const WaveConfig& wave : tutorial->waves) {
        EXPECT_FALSE(HasBoss(wave));
        for (const EnemyGroup& g : wave.enemyGroups) {
            EXPECT_TRUE(g.prefabKey == "Orc" || g.prefabKey == "Ranged") << g.prefabKey;
            EXPECT_LE(g.hpMultiplier, 1);
            EXPECT_LE(g.damageMultiplier, 1);
        }
    }
}

}  // namespace
