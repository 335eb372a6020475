#include "run/wave_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run_fixture.h"
#include "vocab/battlefield_layout.h"

using namespace game;

namespace {

// A pause-aware wait counts whole frames and may end up to one frame after its time.
constexpr double kFrameSlack = 1.0 / 60.0 + 1e-6;

// An enemy that remembers its set-up and otherwise stands still.
class TestEnemy : public EnemyBase {
public:
    // Keeps the four arguments in call order, with xp turned into a float so that one vector
    // comparison covers them all. It also signs the enemy up with the enemy manager, which lets a
    // test count it there.
    void Initialize(float hp, float speed, float damage, int xp) override {
        args = {hp, speed, damage, static_cast<float>(xp)};
        if (EnemyManager* em = EnemyManager::Existing()) em->AddEnemy(*this);
    }
    // Answers from a field, so a test can turn a live enemy into one that no longer keeps a
    // waiting wave open.
    bool HoldsWave() const override { return holds; }
    std::vector<float> args;
    bool holds = true;
};

// Gives each test a freshly loaded main scene whose wave manager falls back to TestEnemy and has
// no check on which templates are enemies. A test that wants that check installs its own.
class WaveManagerTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        rt().catalog().RegisterTemplate("TestEnemy",
                                        [](engine::GameObject& root) { root.AddComponent<TestEnemy>(); });
        // Differs from TestEnemy by its tag alone, so the tag of a spawned object tells which
        // template it came from.
        rt().catalog().RegisterTemplate("OtherEnemy", [](engine::GameObject& root) {
            root.AddComponent<TestEnemy>();
            root.tag = "Other";
        });
        rt().preferences().SetInt("Tutorial1_Completed", 1);  // the menu: nothing starts by itself
        RecordScreens();
        LoadMainScene();
        // Has to follow LoadMainScene, because the manager being set up belongs to the scene. A
        // test that loads the scene again must set this again.
        waves().defaultEnemyTemplate = "TestEnemy";
        waves().isEnemyTemplate = {};  // the test templates are not among the game's enemies
    }

    // Dereferences without a check, so it is valid once the main scene is loaded.
    WaveManager& waves() { return *WaveManager::Existing(); }
    GameManager& gm() { return *GameManager::Existing(); }

    std::vector<TestEnemy*> Enemies() { return scene().FindObjectsOfType<TestEnemy>(); }

    void Run(const std::string& json) {
        // The name goes in before the text, because a malformed file is reported under it, as in
        // "test_waves.json is malformed".
        waves().loadedLevel = "test_waves.json";
        waves().ApplyWaveJson(json);
        waves().StartRunWaves();
    }

    // Steps until the log holds `count` lines containing `fragment`; returns the scaled clock then,
    // or -1 when it never did within `seconds`.
    double TimeOfLine(engine::LogCapture& log, const std::string& fragment, int count, double seconds) {
        // The count covers everything since the capture began, so for a repeated line pass the
        // total expected, not the number of new ones.
        if (!StepUntil([&] { return log.Count(fragment) >= count; }, seconds)) return -1;
        return rt().time().time();
    }
};

TEST_F(WaveManagerTest, RingPointsLieOnTheEllipseAtWholeDegreesFrom160To359) {
    engine::Random::Seed(11);
    const engine::Vec3 c = layout::kTowerTarget;
    std::set<int> angles;
    for (int i = 0; i < 4000; ++i) {
        const engine::Vec3 p = waves().GetSpawnPosition();
        // Undoes the ellipse: the centre lies 2 above the tower target and the half axes are 6 and
        // 6 / 1.3, about 4.615. A valid point lands on the unit circle, where its angle is the
        // degree that was drawn. For example, a point 2.615 below the target gives dx = 0 and dy =
        // -1, which is 270 degrees.
        const float dx = (p.x - c.x) / 6, dy = (p.y - c.y - 2) / (6 / 1.3f);
        ASSERT_NEAR(dx * dx + dy * dy, 1, 1e-4f);
        const float degrees = std::atan2(dy, dx) * engine::kRad2Deg;
        // atan2 answers between -180 and 180, so the lower half comes out negative and needs 360
        // added: -1 becomes 359.
        const int whole = static_cast<int>(std::lround(degrees < 0 ? degrees + 360 : degrees));
        ASSERT_NEAR(degrees < 0 ? degrees + 360 : degrees, whole, 1e-2f);
        ASSERT_GE(whole, 160);
        ASSERT_LE(whole, 359);
        angles.insert(whole);
    }
    // 359 - 160 + 1 = 200 values. With 4000 draws each is expected about 20 times, so a gap would
    // mean a narrower range rather than bad luck, and the fixed seed keeps the result repeatable.
    EXPECT_EQ(angles.size(), 200u);  // every whole degree of the range comes up
}

TEST_F(WaveManagerTest, BossGroupsSpawnAtTheirSideOthersOnTheRing) {
    struct Case {
        const char* enemyType;
        int side;
        const char* where;  // "left", "right", "mixed", "ring"
    };
    // The type must match "Boss" exactly, so "boss" goes to the ring whatever its side. Among
    // bosses, side 3 also means the ring, and the out-of-range side 9 is treated like side 2.
    const Case cases[] = {
        {"Boss", 0, "left"},  {"Boss", 1, "right"},  {"Boss", 2, "mixed"}, {"Boss", 3, "ring"},
        {"Boss", 9, "mixed"}, {"Normal", 0, "ring"}, {"boss", 1, "ring"},  {"", 2, "ring"},
    };
    // A side spawn is its anchor plus an offset of 0 to 4.99 in x and half that in y, never to the
    // left of or below the anchor. The small extra allows for float rounding.
    auto within = [](engine::Vec3 p, engine::Vec3 anchor) {
        const engine::Vec3 d = p - anchor;
        return d.x >= 0 && d.x <= 4.99f + 1e-4f && d.y >= 0 && d.y <= 2.495f + 1e-4f && d.z == 0;
    };
    auto onRing = [](engine::Vec3 p) {
        const float dx = (p.x - layout::kTowerTarget.x) / 6,
                    dy = (p.y - layout::kTowerTarget.y - 2) / (6 / 1.3f);
        return std::fabs(dx * dx + dy * dy - 1) < 1e-4f;
    };
    engine::Random::Seed(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enemyType) + " side " + std::to_string(c.side));
        // Repeated because one side has two anchors and a varying offset, so a single spawn would
        // say little.
        for (int i = 0; i < 40; ++i) {
            EnemyGroup g;
            g.enemyType = c.enemyType;
            g.spawnSide = c.side;
            engine::GameObject* e = waves().SpawnEnemy(g);
            ASSERT_NE(e, nullptr);
            const engine::Vec3 p = e->transform().position();
            const std::string where = c.where;
            if (where == "left") {
                EXPECT_TRUE(within(p, layout::kLeftSideAnchors[0]) || within(p, layout::kLeftSideAnchors[1]));
            } else if (where == "right") {
                EXPECT_TRUE(within(p, layout::kRightSideAnchors[0]) ||
                            within(p, layout::kRightSideAnchors[1]));
            } else if (where == "mixed") {
                // Mixed anchors are used without any offset, which is why the position is compared
                // exactly here and by range for the two sides.
                bool exact = false;
                for (const engine::Vec3& a : layout::kMixedAnchors) exact = exact || p == a;
                EXPECT_TRUE(exact) << p.x << ", " << p.y;
            } else {
                EXPECT_TRUE(onRing(p)) << p.x << ", " << p.y;
            }
            scene().Destroy(*e);
        }
        Step();
    }
}

TEST_F(WaveManagerTest, SpawnedEnemiesGoUnderTheContainerAndAreSetUpFromTheirGroup) {
    EnemyGroup g;
    g.prefabKey = "OtherEnemy";
    g.hpMultiplier = 2;
    g.speedMultiplier = 0.5f;
    g.damageMultiplier = 3;
    g.xpRewardOverride = 7;
    engine::GameObject* e = waves().SpawnEnemy(g);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->parent(), gm().Container.Get());
    EXPECT_EQ(e->tag, "Other");
    // The enemy receives the group's own multipliers and XP value, not finished stats: hp is the 2
    // from hpMultiplier.
    EXPECT_EQ(e->GetComponent<TestEnemy>()->args, (std::vector<float>{2, 0.5f, 3, 7}));
    // The enemy signs itself up in Initialize, so a count of one right after the call shows that
    // set-up has run before SpawnEnemy returns.
    EXPECT_EQ(EnemyManager::Existing()->allEnemies.size(), 1u);
}

TEST_F(WaveManagerTest, AnUnknownTemplateFallsBackToTheDefaultEnemy) {
    engine::LogCapture log;
    EnemyGroup g;
    g.prefabKey = "NoSuchEnemy";
    engine::GameObject* first = waves().SpawnEnemy(g);
    engine::GameObject* second = waves().SpawnEnemy(g);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Without the "Other" tag, the object must have come from the default template.
    EXPECT_NE(first->tag, "Other");
    EXPECT_EQ(log.Count("No enemy template \"NoSuchEnemy\""), 1);  // said once

    // With neither the group's template nor the default to be found, SpawnEnemy returns null, so a
    // caller has to be ready for that.
    waves().defaultEnemyTemplate = "Nothing";
    EXPECT_EQ(waves().SpawnEnemy(g), nullptr);
    EXPECT_TRUE(log.Contains("No default enemy template", engine::LogLevel::Error));
}

TEST_F(WaveManagerTest, WavesFollowOnTheirEstimatedDurationAndVictoryIgnoresLiveEnemies) {
    engine::LogCapture log;
    // Wave 1: groups (0, 5 x 1 s) and (3 s, 2 x 0.5 s): estimate 2 + max(4, 3.5) = 6.
    Run(R"({"waves":[
        {"waveName":"One","enemyGroups":[{"amount":5,"intervalBetweenSpawns":1},
                                         {"amount":2,"intervalBetweenSpawns":0.5,"spawnTime":3}]},
        {"waveName":"Two","delayBeforeStart":1,"enemyGroups":[{"amount":1}]}]})");
    ASSERT_EQ(waves().WaveCount(), 2);
    // The estimate counts the gaps between spawns, amount - 1 of them: 0 + 4 x 1 = 4 against 3 + 1
    // x 0.5 = 3.5. The wait after a group's last spawn is not part of it, although the group
    // routine does wait.
    EXPECT_FLOAT_EQ(WaveManager::EstimateWaveDuration((*waves().waves)[0]), 6);

    const double one = rt().time().time();  // announced in the frame the runner started
    EXPECT_EQ(log.Count("Starting Wave: One"), 1);
    // Spawning starts 2 s after the announcement; the groups end with their last interval
    // (group 1 at 2 + 5, group 2 at 2 + 3 + 1); then 6 s; then the next wave's delay of 1 s.
    const double two = TimeOfLine(log, "Starting Wave: Two", 1, 20);
    // The exact sum is 2 for the announcement, 5 for the slower group, 6 for the estimate and 1
    // for the delay, 14 s in all. The second group is done after 3 + 2 x 0.5 = 4 s and so adds
    // nothing.
    ASSERT_GT(two, 0);
    // Nine waits on the way (announce, five intervals, the estimate, the delay; the second group
    // ends earlier), each possibly a frame late.
    EXPECT_GE(two - one, 14 - 1e-6);
    EXPECT_LE(two - one, 14 + 9 * kFrameSlack);
    // All 5 + 2 enemies are still alive when the second wave starts, so an ordinary wave ends on
    // time alone.
    EXPECT_EQ(Enemies().size(), 7u);
    EXPECT_FALSE(waves().victoryOpened());

    // The last wave: 2 s, its one spawn and interval (0.5 s), then 2 + 0 s: Victory with 8 alive.
    EXPECT_TRUE(StepUntil([&] { return waves().victoryOpened(); }, 6));
    EXPECT_GE(rt().time().time() - two, 4.5 - 1e-6);
    EXPECT_LE(rt().time().time() - two, 4.5 + 3 * kFrameSlack);
    EXPECT_EQ(Enemies().size(), 8u);
    EXPECT_EQ(CountScreen("popup:Victory"), 1);
    EXPECT_EQ(waves().runnerState(), WaveManager::RunnerState::Ended);
}

TEST_F(WaveManagerTest, TheLastIntervalOfASingleSpawnStillCounts) {
    engine::LogCapture log;
    // With one spawn the estimate has no gap to count and stays at 2 s. Only the routine's own
    // wait of 10 s can bring the total to 2 + 10 + 2 = 14.
    Run(R"({"waves":[{"waveName":"A","enemyGroups":[{"amount":1,"intervalBetweenSpawns":10}]},
                     {"waveName":"B"}]})");
    const double a = rt().time().time();
    const double b = TimeOfLine(log, "Starting Wave: B", 1, 30);
    ASSERT_GT(b, 0);
    // Announce, the spawn's interval, the estimate 2 + 0.
    EXPECT_GE(b - a, 14 - 1e-6);
    EXPECT_LE(b - a, 14 + 3 * kFrameSlack);
}

TEST_F(WaveManagerTest, AWaveThatWaitsForAllEnemiesEndsOnlyOnceTheyAreGone) {
    engine::LogCapture log;
    Run(R"({"waves":[{"waveName":"Hold","waitForAllEnemiesDead":true,
                      "enemyGroups":[{"amount":2,"intervalBetweenSpawns":0}]},
                     {"waveName":"Next"}]})");
    // On time alone this wave would be over after about 4 s, so 20 s leaves the living enemies as
    // the reason it is still running.
    StepSeconds(20);
    EXPECT_EQ(log.Count("Starting Wave: Next"), 0);
    std::vector<TestEnemy*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 2u);

    scene().Destroy(enemies[0]->gameObject());
    StepSeconds(3);
    EXPECT_EQ(log.Count("Starting Wave: Next"), 0);  // one left anywhere in the scene

    // An enemy that cannot hold the wave (nobody can reach it) does not keep it from ending.
    enemies[1]->holds = false;
    // The short limit demands that the change is noticed within about half a second, and "Next"
    // has no delay of its own to add.
    EXPECT_GE(TimeOfLine(log, "Starting Wave: Next", 1, 0.6), 0);
}

TEST_F(WaveManagerTest, PauseAndTimeScaleZeroHoldEveryWait) {
    engine::LogCapture log;
    Run(R"({"waves":[{"waveName":"Late","delayBeforeStart":1,
                      "enemyGroups":[{"amount":3,"intervalBetweenSpawns":1}]}]})");
    // The two ways of stopping are tried one at a time: first the pause flag with the clock at
    // normal speed, then a time scale of 0 without the flag. Each lasts 3 s, longer than the 1 s
    // delay it has to hold.
    gm().isPaused = true;
    StepSeconds(3);
    EXPECT_EQ(log.Count("Starting Wave: Late"), 0);
    gm().isPaused = false;
    rt().time().SetTimeScale(0);
    StepSeconds(3);
    EXPECT_EQ(log.Count("Starting Wave: Late"), 0);
    rt().time().SetTimeScale(1);
    // Once both are lifted, the 1 s delay finishes within 1.1 s, so the stops have not lengthened
    // it.
    ASSERT_GE(TimeOfLine(log, "Starting Wave: Late", 1, 1.1), 0);

    StepSeconds(2.1);  // the announcement's 2 s, then the first spawn
    EXPECT_EQ(Enemies().size(), 1u);
    // The pause falls about 0.1 s into the 1 s interval after the first spawn. Some 0.9 s remain,
    // so 1.05 s after resuming brings the second enemy but not yet the third.
    gm().isPaused = true;
    StepSeconds(5);
    EXPECT_EQ(Enemies().size(), 1u);  // spawn intervals stand still too
    gm().isPaused = false;
    StepSeconds(1.05);
    EXPECT_EQ(Enemies().size(), 2u);
}

TEST_F(WaveManagerTest, AMissingWaveFileMeansNoWavesAndNoVictory) {
    engine::LogCapture log;
    const std::string path = (dir() / "no_such_waves.json").string();
    waves().LoadWaveData(path);
    EXPECT_TRUE(log.Contains("Wave JSON file not found at: " + path, engine::LogLevel::Error));
    EXPECT_FALSE(waves().waves.has_value());
    // The path is remembered even though nothing could be loaded from it.
    EXPECT_EQ(waves().loadedLevel, path);
    // Starting without waves must end the runner without opening Victory, or a missing file would
    // count as a won level.
    waves().StartRunWaves();
    StepSeconds(5);
    EXPECT_EQ(waves().runnerState(), WaveManager::RunnerState::Ended);
    EXPECT_FALSE(waves().victoryOpened());
    EXPECT_EQ(waves().enemiesSpawned(), 0);
    EXPECT_EQ(CountScreen("popup:Victory"), 0);
}

TEST_F(WaveManagerTest, AMalformedWaveFileMeansNoWavesAndNoVictory) {
    // In order: broken syntax, a negative amount, a wrong type, an empty wave list, a number too
    // large for a double, and a negative speed. An empty list is refused like the rest, since a
    // level without waves would be won at once.
    const char* files[] = {
        "{ not json",
        R"({"waves":[{"enemyGroups":[{"amount":-2}]}]})",
        R"({"waves":7})",
        R"({"waves":[]})",
        R"({"waves":[{"enemyGroups":[{"speedMultiplier":1e400}]}]})",
        R"({"waves":[{"enemyGroups":[{"prefabKey":"TestEnemy","speedMultiplier":-1e6}]}]})"};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        const std::string path = WriteWaveFile("bad_waves.json", text);
        // Enters through the game manager with a file on disk, so reading the file is covered
        // along with parsing it.
        gm().Init(path);
        EXPECT_FALSE(waves().waves.has_value());
        EXPECT_TRUE(log.Contains("bad_waves.json", engine::LogLevel::Error));
        StepSeconds(3);
        EXPECT_EQ(waves().runnerState(), WaveManager::RunnerState::Ended);
        EXPECT_FALSE(waves().victoryOpened());
        EXPECT_EQ(waves().enemiesSpawned(), 0);
        LoadMainScene();  // a fresh run for the next file
        waves().defaultEnemyTemplate = "TestEnemy";
    }
}

TEST_F(WaveManagerTest, AFileNamingATemplateThatIsNoEnemyIsNotPlayed) {
    // The catalog can build this template, so a check for its mere existence would let it through.
    // The predicate below is what tells enemies from other templates.
    rt().catalog().RegisterTemplate("SwipeCard", [](engine::GameObject&) {});
    waves().isEnemyTemplate = [](std::string_view name) {
        return name == "TestEnemy" || name == "OtherEnemy";
    };
    engine::LogCapture log;
    // The first wave is valid, but one bad group in the second rejects the whole file, so nothing
    // spawns at all.
    Run(R"({"waves":[{"enemyGroups":[{"prefabKey":"TestEnemy"}]},{"enemyGroups":[{},{"prefabKey":"SwipeCard"}]}]})");
    EXPECT_FALSE(waves().waves.has_value());
    // The reported positions count from zero. The empty group before it takes index 0 and is
    // accepted, so the bad one is enemyGroups[1].
    EXPECT_TRUE(log.Contains("test_waves.json is malformed: waves[1].enemyGroups[1].prefabKey \"SwipeCard\"",
                             engine::LogLevel::Error));
    StepSeconds(5);
    EXPECT_EQ(waves().enemiesSpawned(), 0);
    EXPECT_FALSE(waves().victoryOpened());

    // Known enemies and names the catalog does not know (the default enemy stands in) still play.
    Run(R"({"waves":[{"enemyGroups":[{"prefabKey":"OtherEnemy"},{"prefabKey":"NoSuchEnemy"}]}]})");
    // The predicate says no to NoSuchEnemy as well, yet the file plays. A name is refused when the
    // catalog has it and it is no enemy.
    EXPECT_TRUE(waves().waves.has_value());
}

TEST_F(WaveManagerTest, ABigGroupWithoutIntervalSpawnsOverSeveralFrames) {
    Run(R"({"waves":[{"enemyGroups":[{"prefabKey":"TestEnemy","amount":100,"intervalBetweenSpawns":0}]}]})");
    ASSERT_TRUE(StepUntil([&] { return waves().enemiesSpawned() > 0; }, 10));
    int frames = 1;
    // The wait above stops in the first frame that spawned anything, so that frame's spawns are
    // the first candidate for the maximum and the frame count starts at 1.
    int most = waves().enemiesSpawned();
    while (waves().enemiesSpawned() < 100 && frames < 100) {
        const int before = waves().enemiesSpawned();
        Step(1);
        most = std::max(most, waves().enemiesSpawned() - before);
        ++frames;
    }
    EXPECT_EQ(waves().enemiesSpawned(), 100);
    EXPECT_LE(most, WaveManager::kMaxSpawnsPerFrame);
    // Integer division rounds down, so this bound never asks for more frames than the cap makes
    // necessary.
    EXPECT_GE(frames, 100 / WaveManager::kMaxSpawnsPerFrame);
}

TEST_F(WaveManagerTest, ALoadedFileSizesTheWaveIconsAndTheHudHearsEveryWave) {
    std::vector<int> iconCounts, progress;
    // The callbacks are set before the file is loaded, because loading is what sizes the icons.
    // Set later, they would miss that call.
    stubs.Hud().setupWaveIcons = [&](int n) { iconCounts.push_back(n); };
    stubs.Hud().updateWaveProgress = [&](int i) { progress.push_back(i); };
    std::vector<std::string> cues;
    stubs.Hud().setEnemyWarningText = [&](std::string_view t) { cues.emplace_back(t); };
    const std::string path = WriteWaveFile("three_waves.json", R"({"waves":[{"waveName":"a"},
        {"waveName":"b","visualCue":"Bats incoming!"},{"waveName":"c"}]})");
    waves().LoadWaveData(path);
    EXPECT_EQ(iconCounts, std::vector<int>{3});
    waves().StartRunWaves();
    EXPECT_TRUE(StepUntil([&] { return waves().victoryOpened(); }, 30));
    // Progress is reported as a zero-based wave index, once per wave.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2}));
    // Waves without a visual cue neither set the warning text nor open the popup.
    EXPECT_EQ(cues, std::vector<std::string>{"Bats incoming!"});
    EXPECT_EQ(CountScreen("popup:EnemyWarning"), 1);
}

TEST_F(WaveManagerTest, TheCounterBoxNamesEachLevelsEnemyAndItsCounter) {
    struct Case {
        const char* level;
        ArenaClass cls;
        EnemyKind kind;
    };
    // Levels 7 to 10 repeat the pairs of levels 2, 4, 3 and 5.
    const Case cases[] = {
        {"level1_waves.json", ArenaClass::Tank, EnemyKind::Orc},
        {"level2_waves.json", ArenaClass::Ranged, EnemyKind::Kamikaze},
        {"level3_waves.json", ArenaClass::Mage, EnemyKind::Minion},
        {"level4_waves.json", ArenaClass::Melee, EnemyKind::Ghost},
        {"level5_waves.json", ArenaClass::Summoner, EnemyKind::Mage},
        {"level6_waves.json", ArenaClass::Ranged, EnemyKind::Miniboss},
        {"level7_waves.json", ArenaClass::Ranged, EnemyKind::Kamikaze},
        {"level8_waves.json", ArenaClass::Melee, EnemyKind::Ghost},
        {"level9_waves.json", ArenaClass::Mage, EnemyKind::Minion},
        {"level10_waves.json", ArenaClass::Summoner, EnemyKind::Mage},
    };
    std::vector<std::pair<ArenaClass, EnemyKind>> shown;
    stubs.Hud().showEnemyInfoPopup = [&](ArenaClass c, EnemyKind k) { shown.emplace_back(c, k); };
    for (const Case& c : cases) {
        shown.clear();
        waves().ShowCounterBox(c.level);
        ASSERT_EQ(shown.size(), 1u) << c.level;
        EXPECT_EQ(shown[0].first, c.cls) << c.level;
        EXPECT_EQ(shown[0].second, c.kind) << c.level;
    }
    shown.clear();
    // Level names are matched whole and with their case: a capital L or a level past the tenth
    // shows no box.
    for (const char* other : {"Tutorial.json", "level11_waves.json", "Level1_waves.json", ""})
        waves().ShowCounterBox(other);
    EXPECT_TRUE(shown.empty());
}

TEST_F(WaveManagerTest, TheFirstWaveShowsTheCounterBoxTwoSecondsAfterSpawningStarts) {
    int shown = 0;
    stubs.Hud().showEnemyInfoPopup = [&](ArenaClass, EnemyKind) { ++shown; };
    // Set by hand because the text does not come from a file, and the level name decides which box
    // is shown.
    waves().loadedLevel = "level1_waves.json";
    waves().ApplyWaveJson(R"({"waves":[{"waveName":"a"},{"waveName":"b"}]})");
    waves().StartRunWaves();
    // The box is due 4 s after the start, 2 for the announcement and 2 more. The two checks
    // bracket that moment at 3.9 and 4.1 s.
    StepSeconds(3.9);
    EXPECT_EQ(shown, 0);
    StepSeconds(0.2);
    EXPECT_EQ(shown, 1);
    // Wave b starts about 4 s in, so its own turn for a box would come near 8 s, well inside these
    // 10 more seconds.
    StepSeconds(10);
    EXPECT_EQ(shown, 1);  // only the first wave shows it
}

}  // namespace
