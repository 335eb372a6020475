/*
 * Checks how resources are found below a data folder, parsed as JSON, turned into typed assets and
 * kept, and what is logged when that fails. The fixture gives each test a temporary folder of its
 * own, where it writes the files it needs before asking a Resources object built on that folder.
 * Results are judged together with the captured log, since a failed load must return nothing and
 * also say why. Several tests rewrite a file or register JSON under the same name halfway through,
 * which is how a kept asset is told from a fresh read.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace assets_for_test {

struct UnitStats {
    std::string name;
    int hp = 0;
    float speed = 0;
};
// Lives in the same namespace as UnitStats because the JSON library finds it by argument-dependent
// lookup. A missing key makes at() throw, and a value of the wrong type makes get_to() throw; the
// tests of unfit assets rely on both.
void from_json(const nlohmann::json& j, UnitStats& s) {
    j.at("name").get_to(s.name);
    j.at("hp").get_to(s.hp);
    j.at("speed").get_to(s.speed);
}

// A second type that fits the same JSON: it reads just the name and ignores other keys, so one
// resource can be loaded as two kinds of asset.
struct NameOnly {
    std::string name;
};
void from_json(const nlohmann::json& j, NameOnly& s) { j.at("name").get_to(s.name); }

}  // namespace assets_for_test

namespace {

using assets_for_test::NameOnly;
using assets_for_test::UnitStats;

class ResourcesTest : public ::testing::Test {
protected:
    // GoogleTest builds the fixture while its test is current, so the test info is there to name
    // the folder. Suite, test and process id together keep tests running in parallel out of each
    // other's files.
    ResourcesTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("garrivon-res-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(::getpid());
        // Parameterised tests have slashes in their names, which would turn the folder name into
        // nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / name;
        // Clears what an earlier run that ended early may have left under the same process id.
        fs::remove_all(root);
        data = root / "data";
        fs::create_directories(data / "resources");
    }
    ~ResourcesTest() override {
        std::error_code ec;
        // The error_code form reports failure without throwing; an exception leaving a destructor
        // would end the whole test program.
        fs::remove_all(root, ec);
    }
    // Writes `text` at `relative` below the data folder.
    fs::path Write(const fs::path& relative, const std::string& text) {
        const fs::path p = data / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text can be read back at once. An existing file is replaced, which tests use to
        // change a resource midway.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return p;
    }

    fs::path root;
    fs::path data;
    // Starts with nothing kept or registered, so whatever a test finds comes from its own files
    // and calls.
    Resources Make() const { return Resources(data.string()); }
};

TEST_F(ResourcesTest, LoadsANamedResourceFromItsFile) {
    Write("resources/Characters/BalanceDatabase.json", R"({"rows":[{"class":0,"hp":259.2}]})");
    Resources r = Make();
    EXPECT_EQ(r.dataDir(), data.string());
    LogCapture log;
    // Resource names are relative to the resources folder and carry no extension; ".json" is added
    // to them.
    const auto json = r.LoadJson("Characters/BalanceDatabase");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["rows"][0]["hp"].get<float>(), 259.2f);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ResourcesTest, MissingResourceIsAnErrorNamingTheFile) {
    Resources r = Make();
    LogCapture log;
    EXPECT_FALSE(r.LoadJson("Characters/Nobody").has_value());
    const fs::path expected = data / "resources" / "Characters" / "Nobody.json";
    EXPECT_TRUE(log.Contains(expected.string(), LogLevel::Error));
}

TEST_F(ResourcesTest, MalformedJsonIsAnErrorWithTheParseMessage) {
    const fs::path file = Write("resources/Broken.json", "{\"a\": 1,\n \"b\" 2}");
    Resources r = Make();
    LogCapture log;
    EXPECT_FALSE(r.LoadJson("Broken").has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0].text;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find("parse error at line 2, column 6"), std::string::npos) << line;
    EXPECT_NE(line.find("byte 15"), std::string::npos) << line;
}

TEST_F(ResourcesTest, NamesThatLeaveTheResourcesFolderAreRefused) {
    // Each of these would reach a real file if it were followed.
    Write("secret.json", R"({"leak":true})");
    // Also creates the inner folder, without which a path such as inner/../../secret could not be
    // followed on disk.
    Write("resources/inner/x.json", R"({"leak":true})");
    const fs::path outside = root / "outside.json";
    std::ofstream(outside) << R"({"leak":true})";
    Resources r = Make();
    // Mixes parent steps, absolute paths, backslash and drive forms, and the empty name. The last
    // entry needs its explicit length: built from the bare literal, the string would end at the
    // null byte and be just "a", an ordinary name.
    const std::vector<std::string> names = {
        "../secret", "inner/../../secret", "..\\secret", "inner/..", "..",
        (root / "outside").string(), "/etc/hostname", "\\absolute", "C:\\Windows\\x", "", std::string("a\0b", 3),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name '" + name + "'");
        // A new capture for each name, so that the refusal of an earlier name cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(r.LoadJson(name).has_value());
        EXPECT_TRUE(log.Contains("is refused", LogLevel::Error));
        EXPECT_FALSE(r.HasJson(name));
        EXPECT_FALSE(r.LoadAsset<NameOnly>(name));
        // Data files are looked up from the data folder, one level above resources, but the same
        // names are refused.
        EXPECT_FALSE(r.ReadDataFile(name).has_value());
        r.RegisterJson(name, nlohmann::json{{"name", "x"}});
        EXPECT_FALSE(r.HasJson(name)) << "a refused name is not registered either";
    }
    // Dots that stay inside are fine.
    Write("resources/v1..2/a.b.json", R"({"ok":1})");
    // Two dots inside a longer part are not a parent step. The name also shows that ".json" is
    // appended: ".b" is not taken for an extension and replaced.
    EXPECT_TRUE(r.LoadJson("v1..2/a.b").has_value());
    EXPECT_TRUE(r.LoadJson("./inner/x").has_value());
}

TEST_F(ResourcesTest, ReadsDataFilesAndReportsMissingOnes) {
    const std::string waves = R"({"waves":[{"name":"first"}]})";
    Write("level1_waves.json", waves);
    Resources r = Make();
    LogCapture log;
    // Unlike a resource name, a data file's name includes its extension, and the text comes back
    // unparsed.
    EXPECT_EQ(r.ReadDataFile("level1_waves.json"), waves);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(r.ReadDataFile("level11_waves.json").has_value());
    EXPECT_TRUE(log.Contains((data / "level11_waves.json").string(), LogLevel::Error));
    // A folder is not a file.
    fs::create_directories(data / "folder.json");
    // On Linux a directory can be opened for reading and fails only once it is read, so a
    // successful open does not prove that the name is a file.
    EXPECT_FALSE(r.ReadDataFile("folder.json").has_value());
}

TEST_F(ResourcesTest, RegisteredJsonOverridesTheFile) {
    Write("resources/TalentCards.json", R"({"name":"from file"})");
    Resources r = Make();
    // The file is loaded once before anything is registered, so the registered value has to win
    // even over a name already read.
    EXPECT_EQ(r.LoadJson("TalentCards")->at("name"), "from file");
    r.RegisterJson("TalentCards", {{"name", "registered"}});
    EXPECT_EQ(r.LoadJson("TalentCards")->at("name"), "registered");
    // No file stands behind this name; a registered resource does not need one.
    r.RegisterJson("Only/InMemory", {{"name", "mem"}});
    EXPECT_TRUE(r.HasJson("Only/InMemory"));
    EXPECT_EQ(r.LoadJson("Only/InMemory")->at("name"), "mem");
    // The caller gets a copy: changing it does not change the resource.
    auto copy = r.LoadJson("Only/InMemory");
    (*copy)["name"] = "changed";
    EXPECT_EQ(r.LoadJson("Only/InMemory")->at("name"), "mem");
}

TEST_F(ResourcesTest, AssetsAreParsedOncePerNameAndType) {
    Write("resources/Heroes/Knight.json", R"({"name":"Knight","hp":120,"speed":1.66})");
    Write("resources/Heroes/Archer.json", R"({"name":"Archer","hp":80,"speed":2})");
    Resources r = Make();
    const auto knight = r.LoadAsset<UnitStats>("Heroes/Knight");
    ASSERT_TRUE(knight);
    EXPECT_EQ(knight->name, "Knight");
    EXPECT_EQ(knight->hp, 120);
    EXPECT_EQ(knight->speed, 1.66f);
    // Compares the pointers, not the contents: both calls must hand out the same object.
    EXPECT_EQ(r.LoadAsset<UnitStats>("Heroes/Knight"), knight) << "one shared instance per name";

    // The file changing on disk does not change a kept asset.
    Write("resources/Heroes/Knight.json", R"({"name":"Other","hp":1,"speed":1})");
    EXPECT_EQ(r.LoadAsset<UnitStats>("Heroes/Knight")->name, "Knight");

    const auto archer = r.LoadAsset<UnitStats>("Heroes/Archer");
    ASSERT_TRUE(archer);
    EXPECT_EQ(archer->name, "Archer");
    const auto knightName = r.LoadAsset<NameOnly>("Heroes/Knight");
    ASSERT_TRUE(knightName);
    // The first load under this type reads the file as it is now, so it sees the rewritten name
    // while the kept UnitStats still says Knight.
    EXPECT_EQ(knightName->name, "Other") << "another type of the same name is its own asset";

    r.RegisterJson("Heroes/Knight", {{"name", "Registered"}, {"hp", 5}, {"speed", 0.5}});
    EXPECT_EQ(r.LoadAsset<UnitStats>("Heroes/Knight")->name, "Registered") << "registering drops the kept asset";
    // Assets are handed out with shared ownership, so dropping one from the cache leaves earlier
    // holders with the object and values they had.
    EXPECT_EQ(knight->name, "Knight") << "holders of the old asset keep it alive";
}

TEST_F(ResourcesTest, AssetThatDoesNotFitItsTypeIsNullWithTheJsonError) {
    const fs::path file = Write("resources/Heroes/Bad.json", R"({"name":"Bad","hp":"lots","speed":1})");
    Write("resources/Heroes/Short.json", R"({"name":"Short"})");
    Resources r = Make();
    {
        LogCapture log;
        EXPECT_FALSE(r.LoadAsset<UnitStats>("Heroes/Bad"));
        // Exactly one line: the failure is reported once, with the file, the JSON error and the
        // wanted type together, as the checks below require.
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find("type must be number, but is string"), std::string::npos) << line;
        EXPECT_NE(line.find("UnitStats"), std::string::npos) << line;
    }
    {
        LogCapture log;
        EXPECT_FALSE(r.LoadAsset<UnitStats>("Heroes/Short"));
        // Short.json is valid JSON and has the name, so loading gets as far as the second field
        // before it fails.
        EXPECT_TRUE(log.Contains("key 'hp' not found", LogLevel::Error));
        EXPECT_FALSE(r.LoadAsset<UnitStats>("Heroes/Missing"));
        EXPECT_TRUE(log.Contains("Missing.json", LogLevel::Error));
    }
    // A failure is not kept: once the data is right, the asset loads.
    Write("resources/Heroes/Bad.json", R"({"name":"Bad","hp":3,"speed":1})");
    const auto fixed = r.LoadAsset<UnitStats>("Heroes/Bad");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->hp, 3);
}

TEST_F(ResourcesTest, ProbingForOptionalResourcesIsQuiet) {
    Write("resources/Icons/Boss.png", "png bytes");
    Write("resources/Icons/Data.json", "{}");
    Resources r = Make();
    LogCapture log;
    EXPECT_EQ(r.FindFile("Icons/Boss", "png"), data / "resources" / "Icons" / "Boss.png");
    // The extension may be given with or without its dot and leads to the same file.
    EXPECT_EQ(r.FindFile("Icons/Boss", ".png"), data / "resources" / "Icons" / "Boss.png");
    EXPECT_FALSE(r.FindFile("Icons/None", "png"));
    // With an empty extension the path is the Icons folder itself, which exists, so existence
    // alone must not count as a find.
    EXPECT_FALSE(r.FindFile("Icons", "")) << "a folder is not a resource";
    EXPECT_TRUE(r.HasJson("Icons/Data"));
    // Boss is there only as a PNG, and HasJson looks for the JSON file of that name.
    EXPECT_FALSE(r.HasJson("Icons/Boss"));
    // Covers the failed probes too: asking whether something exists is not an error, unlike
    // loading it.
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
