// Particle presets: systems set from JSON, and what a bad preset does instead of crashing.
#include "engine/render/particle_preset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/resources/resources.h"
#include "support/runtime_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Feeds preset files to the particle code as JSON registered in memory, so each test can state the
// exact text it needs. AddParticles then builds a system on a new object, and the tests compare
// its fields, run its playback and read the log for the faults reported on the way.
class ParticlePresetTest : public testing_support::RuntimeTest {
protected:
    // The name goes in without an extension, though log messages show it with ".json" added.
    void Register(const std::string& file, json value) {
        rt().resources().RegisterJson(file, std::move(value));
    }
    // Each call creates another object named "fx". The reference lasts as long as that object,
    // which a stop action may end during a Step.
    ParticleSystem& Make(std::string_view file, std::string_view preset) {
        return AddParticles(scene().CreateObject("fx"), file, preset);
    }
    // Tells whether an object is still in the scene by its name, so tests rename the object they
    // follow; "fx" alone would match any of them.
    bool Exists(const char* name) { return scene().Find(name) != nullptr; }
};

TEST_F(ParticlePresetTest, PresetGivesTheSystemItsSettingsOverTheFileDefaults) {
    // Only sortingOrder appears in both blocks, 7 in the defaults and 9 in the preset, so it shows
    // which one wins. The other defaults must come through unchanged.
    Register("Effects/Test", json::parse(R"({
        "defaults": {"sortingLayer": "Game", "sortingOrder": 7, "stopAction": "Destroy", "drag": 0.25},
        "presets": {"Sparks": {
            "burst": 8, "duration": 0.4, "startSpeed": [3, 6], "startSize": 0.2, "startLifetime": [0.1, 0.3],
            "startColor": [1, 0.5, 0.25], "gravity": -2, "direction": 45, "spread": 90, "radius": 0.5,
            "angularVelocity": [-90, 90], "simulationSpace": "Local", "useUnscaledTime": true,
            "colorOverLifetime": {"from": [1, 1, 1, 1], "to": [0, 0, 1, 0]}, "sizeOverLifetime": [0.5, 2],
            "sprite": "spark", "blend": "Additive", "sortingOrder": 9
        }}})"));
    ParticleSystem& ps = Make("Effects/Test", "Sparks");

    // The plain number under "burst" becomes a single entry in the list of bursts.
    ASSERT_EQ(ps.bursts.size(), 1u);
    EXPECT_EQ(ps.bursts[0].count, 8);
    EXPECT_FALSE(ps.looping);
    EXPECT_FLOAT_EQ(ps.duration, 0.4f);
    EXPECT_FLOAT_EQ(ps.startSpeed.min, 3);
    EXPECT_FLOAT_EQ(ps.startSpeed.max, 6);
    EXPECT_FLOAT_EQ(ps.startSize.min, 0.2f);
    // A single number sets both ends of a range, while a pair such as startSpeed gives the minimum
    // and the maximum.
    EXPECT_FLOAT_EQ(ps.startSize.max, 0.2f);
    EXPECT_FLOAT_EQ(ps.startLifetime.max, 0.3f);
    // The preset lists three components, and the missing alpha is filled in as 1.
    EXPECT_EQ(ps.startColor, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(ps.gravity, -2);
    EXPECT_FLOAT_EQ(ps.direction, 45);
    EXPECT_FLOAT_EQ(ps.spread, 90);
    EXPECT_FLOAT_EQ(ps.radius, 0.5f);
    EXPECT_FLOAT_EQ(ps.angularVelocity.min, -90);
    EXPECT_EQ(ps.simulationSpace, SimulationSpace::Local);
    EXPECT_TRUE(ps.useUnscaledTime);
    EXPECT_TRUE(ps.colorOverLifetimeEnabled);
    // Evaluating at 1 gives the colour at the end of a particle's life, which is the "to" entry:
    // blue with no alpha.
    EXPECT_EQ(ps.colorOverLifetime.Evaluate(1).a, 0);
    EXPECT_EQ(ps.colorOverLifetime.Evaluate(1).b, 1);
    EXPECT_TRUE(ps.sizeOverLifetimeEnabled);
    EXPECT_FLOAT_EQ(ps.sizeOverLifetimeStart, 0.5f);
    EXPECT_FLOAT_EQ(ps.sizeOverLifetimeEnd, 2);
    EXPECT_EQ(ps.sprite, "spark");
    EXPECT_EQ(ps.blend, BlendMode::Additive);
    // From the defaults, the preset's own value winning where it has one.
    EXPECT_EQ(ps.sortingLayer, SortingLayer::Game);
    EXPECT_EQ(ps.sortingOrder, 9);
    EXPECT_EQ(ps.stopAction, StopAction::Destroy);
    EXPECT_FLOAT_EQ(ps.drag, 0.25f);
    // Named nowhere: the system's own default.
    EXPECT_EQ(ps.maxParticles, ParticleSystem{}.maxParticles);
    EXPECT_TRUE(ps.playOnAwake);
}

TEST_F(ParticlePresetTest, PresetDrivesPlaybackAndTheObjectsLifetime) {
    Register("Effects/Test", json::parse(R"({"presets": {
        "Puff": {"burst": 5, "duration": 0.3, "startLifetime": 0.2, "stopAction": "Destroy"},
        "Stream": {"looping": true, "duration": 1, "rateOverTime": 20, "startLifetime": 5}}})"));
    ParticleSystem& puff = Make("Effects/Test", "Puff");
    // Both systems sit on objects called "fx", so this one is renamed for Exists to find it alone.
    puff.gameObject().name = "puff";
    ParticleSystem& stream = Make("Effects/Test", "Stream");
    Step(1, 0.1);
    EXPECT_EQ(puff.particleCount(), 5);
    Step(10, 0.1);
    // By now 1.1 s have passed, well over the 0.3 s duration and the 0.2 s lifetime, so the stop
    // action has removed the object. The puff reference must not be used from here on.
    EXPECT_FALSE(Exists("puff"));
    // 1.1 s at 20 a second makes 22. None has died yet, as each lives 5 s, and the margin of one
    // allows for rounding at a frame's edge.
    EXPECT_NEAR(stream.particleCount(), 22, 1);  // 20 a second, still playing after its first loop
    EXPECT_TRUE(stream.isPlaying());
}

// Each bad value: one error naming the file, preset and field; that field keeps its default and
// the rest of the preset still applies.
TEST_F(ParticlePresetTest, BadFieldLogsFileAndFieldAndKeepsTheDefault) {
    const struct {
        const char* field;
        json value;
    } cases[] = {
        {"startSpeed", "fast"},
        {"startSpeed", json::array({5, 1})},  // min above max
        {"startSize", json::array({1, 2, 3})},
        {"startColor", json::array({1, "red", 0})},
        {"burst", -3},
        {"drag", -1},
        {"blend", "Glow"},
        {"sortingLayer", "Sky"},
        {"stopAction", true},
        {"sizeOverLifetime", 2},
        {"colorOverLifetime", json::object({{"from", json::array({1, 1, 1})}})},
        {"startSpede", 3},  // a misspelt name would otherwise be silently ignored
    };
    // An untouched system supplies the expected values, so the checks below can run for every case
    // whichever field is the bad one.
    const ParticleSystem defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // The gravity is valid in every case: finding 4 later proves that one bad field does not
        // throw away the rest of the preset.
        json preset = json::object({{"gravity", 4}});
        preset[c.field] = c.value;
        // Each case reuses the same file name with new content. The checks rely on the new content
        // being read, not on a result kept from the case before.
        Register("Effects/Bad", json::object({{"presets", json::object({{"Sparks", preset}})}}));
        LogCapture log;
        ParticleSystem& ps = Make("Effects/Bad", "Sparks");
        EXPECT_TRUE(log.Contains("Effects/Bad.json", LogLevel::Error));
        // The field is reported together with its preset, as in "Sparks.drag", so the faulty line
        // can be found from the log.
        EXPECT_TRUE(log.Contains(std::string("Sparks.") + c.field, LogLevel::Error));
        EXPECT_FLOAT_EQ(ps.gravity, 4);
        EXPECT_FLOAT_EQ(ps.startSpeed.min, defaults.startSpeed.min);
        EXPECT_FLOAT_EQ(ps.startSpeed.max, defaults.startSpeed.max);
        EXPECT_EQ(ps.startColor, defaults.startColor);
        EXPECT_TRUE(ps.bursts.empty());
        EXPECT_EQ(ps.blend, defaults.blend);
        EXPECT_EQ(ps.sortingLayer, defaults.sortingLayer);
        EXPECT_FALSE(ps.sizeOverLifetimeEnabled);
        EXPECT_FALSE(ps.colorOverLifetimeEnabled);
        // The problems are told once, not on every effect spawned from the file.
        log.Clear();
        // A second system from the same file stands for the next effect spawned in play; the log
        // was emptied just before, so any repeat would show.
        Make("Effects/Bad", "Sparks");
        EXPECT_FALSE(log.Contains("Effects/Bad.json"));
    }
}

// Whatever is missing, the effect emits nothing and its object goes: no crash, no pile of
// leftover objects from an effect spawned on every hit.
TEST_F(ParticlePresetTest, MissingOrUnreadablePresetFallsBackToAQuietSystemThatRemovesItself) {
    // These two are valid JSON of the wrong shape: an array where the file should be an object,
    // and a string where the presets should be.
    Register("Effects/NotAnObject", json::array({1, 2}));
    Register("Effects/PresetsNotAnObject", json::object({{"presets", "Sparks"}}));
    Register("Effects/Other", json::parse(R"({"presets": {"Smoke": {"burst": 3}}})"));
    const struct {
        const char* file;
        const char* preset;
        const char* said;
    } cases[] = {
        {"Effects/NoSuchFile", "Sparks", "Effects/NoSuchFile.json is missing"},
        {"Effects/NotAnObject", "Sparks", "Effects/NotAnObject.json"},
        {"Effects/PresetsNotAnObject", "Sparks", "Effects/PresetsNotAnObject.json"},
        {"Effects/Other", "Sparks", "Effects/Other.json has no preset \"Sparks\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        ParticleSystem& ps = Make(c.file, c.preset);
        ps.gameObject().name = "fallback";
        EXPECT_TRUE(log.Contains(c.said, LogLevel::Error));
        Step(1, 0.1);
        // Read the system before the long run of steps: the fallback removes its object during
        // them, and the reference dies with it.
        EXPECT_EQ(ps.particleCount(), 0);
        // With the step above this makes 1.6 s of game time, within which the fallback has to be
        // gone.
        Step(15, 0.1);
        EXPECT_FALSE(Exists("fallback"));
        log.Clear();
        Make(c.file, c.preset);
        // Not one line may mention the file the second time, even for a file that does not exist,
        // so the failure has to be remembered as well.
        EXPECT_EQ(log.Count(c.file), 0);
    }
}

// The shipped effects: every file reads without a fault (a typo would silently fall back).
TEST_F(ParticlePresetTest, ShippedPresetFilesHaveNoFaults) {
    namespace fs = std::filesystem;
    // The folder is listed from disk instead of naming files here, so a newly added effect is
    // checked without touching this test.
    const fs::path folder = fs::path(rt().resources().dataDir()) / "resources" / "Effects";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // Resources are asked for by folder and stem, without the extension: a file Hit.json would
        // be loaded as "Effects/Hit".
        const std::string name = "Effects/" + entry.path().stem().string();
        SCOPED_TRACE(name);
        std::optional<json> text = rt().resources().LoadJson(name);
        // Must stop the test here, because the value is dereferenced on the next line.
        ASSERT_TRUE(text);
        ParticlePresetFile file = ParseParticlePresetFile(*text);
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(file.problems.empty()) << file.problems.front();
        EXPECT_FALSE(file.presets.empty());
    }
    // An empty folder would skip the loop and pass without checking anything; this makes that case
    // fail.
    EXPECT_GT(files, 0);
}

}  // namespace
