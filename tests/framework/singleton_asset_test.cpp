/*
 * Checks singletons that load themselves from a JSON resource named after their class. The first
 * Instance call fetches the resource, converts it with the type's from_json and runs Init; later
 * calls return the same shared object until the resource is replaced or a new runtime takes over.
 * A failed load logs an error, yields null and is tried again on the next call. Both probe types
 * count their Init calls, which shows when a load really happened.
 */
#include "framework/singleton_asset.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace probe::assets {

struct Tuning : framework::SingletonAsset<Tuning> {
    int speed = 0;
    std::string label;
    int inits = 0;
    void Init() override {
        ++inits;
        // Doubling makes a repeated Init visible in the value too: 21 becomes 42, and a second run
        // would give 84.
        speed *= 2;  // works on the singleton's own copy
    }
};

// nlohmann::json finds this function by argument-dependent lookup, so it has to stay in the
// namespace of Tuning. A missing or non-numeric speed throws, while a missing label becomes empty,
// which lets tests register speed alone.
void from_json(const nlohmann::json& j, Tuning& t) {
    t.speed = j.at("speed").get<int>();
    t.label = j.value("label", "");
}

struct Icons : framework::SingletonAssetCustom<Icons> {
    std::string coin;
    int inits = 0;
    int changes = 0;
    void Init() override { ++inits; }
    void OnValueChanged() override { ++changes; }
};

void from_json(const nlohmann::json& j, Icons& i) {
    i.coin = j.at("coin").get<std::string>();
}

}  // namespace probe::assets

namespace {

using probe::assets::Icons;
using probe::assets::Tuning;

class SingletonAssetTest : public testing_support::RuntimeTest {
protected:
    void Register(const std::string& name, nlohmann::json value) {
        rt().resources().RegisterJson(name, value);
    }
};

TEST_F(SingletonAssetTest, LoadsTheAssetNamedAfterTheClassAndInitsItOnce) {
    Register("Tuning", {{"speed", 21}, {"label", "fast"}});
    LogCapture log;
    std::shared_ptr<Tuning> tuning = Tuning::Instance();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->label, "fast");
    EXPECT_EQ(tuning->speed, 42);
    EXPECT_EQ(tuning->inits, 1);
    EXPECT_EQ(Tuning::Instance(), tuning);
    EXPECT_EQ(tuning->inits, 1);
    EXPECT_EQ(tuning->speed, 42);
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
#ifndef NDEBUG
    EXPECT_TRUE(log.Contains("Tuning", LogLevel::Info));
#endif
}

TEST_F(SingletonAssetTest, CustomKindLoadsTheSameWay) {
    Register("Icons", {{"coin", "coin_gold"}});
    std::shared_ptr<Icons> icons = Icons::Instance();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->coin, "coin_gold");
    EXPECT_EQ(icons->inits, 1);
    framework::SingletonAssetCustom<Icons>& base = *icons;
    base.OnValueChanged();
    EXPECT_EQ(icons->changes, 1);
}

struct MissingCase {
    const char* name;
    bool registerBadJson;  // present, but not a Tuning
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class SingletonAssetMissingTest : public SingletonAssetTest,
                                  public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SingletonAssetMissingTest, LogsYieldsNothingAndTriesAgainLater) {
    // The text value makes get<int> in from_json throw; Instance has to turn that into the same
    // error log and null as an absent resource.
    if (GetParam().registerBadJson) Register("Tuning", {{"speed", "not a number"}});
    LogCapture log;
    EXPECT_EQ(Tuning::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not find singleton asset Tuning", LogLevel::Error));
    EXPECT_EQ(Tuning::Existing(), nullptr);

    // The failure is not remembered: once a good value stands under the name, in the WrongShape
    // case in place of the bad one, the next call loads it.
    Register("Tuning", {{"speed", 5}});
    std::shared_ptr<Tuning> later = Tuning::Instance();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->speed, 10);
    EXPECT_EQ(later->inits, 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, SingletonAssetMissingTest,
                         ::testing::Values(MissingCase{"NoResource", false}, MissingCase{"WrongShape", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingletonAssetTest, ReplacedResourceIsLoadedAndInitedAfresh) {
    Register("Tuning", {{"speed", 1}});
    std::shared_ptr<Tuning> first = Tuning::Instance();
    ASSERT_NE(first, nullptr);
    Register("Tuning", {{"speed", 7}});
    std::shared_ptr<Tuning> second = Tuning::Instance();
    ASSERT_NE(second, nullptr);
    // Holding first keeps the old object alive, so the new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->speed, 14);
    EXPECT_EQ(second->inits, 1);
}

// The class-level instance must not leak from one runtime to the next (tests build one each).
TEST(SingletonAssetAcrossRuntimesTest, ANewRuntimeLoadsItsOwnAsset) {
    {
        Runtime first;
        first.resources().RegisterJson("Tuning", {{"speed", 3}});
        ASSERT_NE(Tuning::Instance(), nullptr);
        EXPECT_EQ(Tuning::Instance()->speed, 6);
    }
    // The first runtime is gone by now; an instance carried over from it would have been built
    // from speed 3 and show 6, not 4 * 2 = 8.
    Runtime second;
    second.resources().RegisterJson("Tuning", {{"speed", 4}});
    ASSERT_NE(Tuning::Instance(), nullptr);
    EXPECT_EQ(Tuning::Instance()->speed, 8);
}

}  // namespace
