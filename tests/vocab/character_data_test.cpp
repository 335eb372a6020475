/*
 * Checks how a hero record is read from JSON into CharacterData, and how its numbers then become a
 * hero's working stats. The JSON tests go through Parse, which runs the library's conversion, and
 * cover defaults, a full record, the colour forms and the errors for malformed fields. The last
 * test needs no JSON: it fills a CharacterData by hand, puts it in HeroStats and calls
 * TakeStatsFromData. The tests share no state, so their order does not matter.
 */
#include "vocab/character_data.h"

#include <gtest/gtest.h>

#include "run/unit_stats.h"
#include "vocab/asset_fields.h"

using namespace game;
using nlohmann::json;

namespace {

// The strings used here are valid JSON, so what throws for a bad hero is the conversion to
// CharacterData and not json::parse.
CharacterData Parse(const char* text) {
    return json::parse(text).get<CharacterData>();
}

TEST(CharacterDataJson, MissingFieldsKeepTheirDefaults) {
    const CharacterData d = Parse(R"({"Name": "Plain"})");
    EXPECT_EQ(d.Name, "Plain");
    EXPECT_EQ(d.myCharacterClass, ArenaClass::Tank);
    EXPECT_EQ(d.myRoom, RoomType::Magic);
    EXPECT_FALSE(d.StartingHero);
    EXPECT_EQ(d.attackPower, 0);
    EXPECT_FLOAT_EQ(d.attackSpeed, 0);
    EXPECT_FLOAT_EQ(d.attackCooldown, 1);
    EXPECT_FLOAT_EQ(d.moveSpeed, 3);
    EXPECT_FLOAT_EQ(d.range, 0);
    EXPECT_EQ(d.Health, 10);
    EXPECT_TRUE(d.passiveBuffs.empty());
    EXPECT_FALSE(d.summonConfig);
    EXPECT_EQ(d.BackgroundColor, engine::Color::White());
    EXPECT_TRUE(d.attackAbility.empty());
}

TEST(CharacterDataJson, ReadsEveryField) {
    // Covers the accepted spellings as well: an enum may be a name or its number (room 3 is Blood,
    // buff type 2 is HealAllies), and Health 100.0 passes as a whole number because its fraction
    // is zero.
    const CharacterData d = Parse(R"({
        "Name": "Countess", "myCharacterClass": "Summoner", "myRoom": 3, "StartingHero": true,
        "attackPower": 5, "attackSpeed": 1.5, "attackCooldown": 1.1, "moveSpeed": 2.5, "range": 3.5,
        "Health": 100.0, "attackAbility": "Fireball", "upgradedAbbility": "TripleFireball",
        "passiveBuffs": [{"type": "AttackSpeed", "buffname": "Rhythm", "multiplier": 1.05, "duration": 0,
                          "cooldown": 2, "buffPS": "FX_A", "buffotherPS": "FX_B"},
                         {"type": 2}],
        "summonConfig": {"summonPrefab": "Summons/Bat", "interval": 6},
        "attackThrowSFX": "Throw1", "characterSprite": "hero_nox", "BackgroundColor": "#FF8000",
        "cardTypeIcon": "roomicon_blood", "damageTypeIcon": "dmgicon_summon", "heroPrefab": "Heroes/Summoner",
        "level2Sprites": ["hero_nox", "herofx_bat"], "level3Sprites": ["hero_nox"]
    })");
    EXPECT_EQ(d.myCharacterClass, ArenaClass::Summoner);
    EXPECT_EQ(d.myRoom, RoomType::Blood);
    EXPECT_TRUE(d.StartingHero);
    EXPECT_EQ(d.Health, 100);
    EXPECT_FLOAT_EQ(d.attackSpeed, 1.5f);
    EXPECT_EQ(d.upgradedAbbility, "TripleFireball");
    ASSERT_EQ(d.passiveBuffs.size(), 2u);
    EXPECT_EQ(d.passiveBuffs[0].type, BuffType::AttackSpeed);
    EXPECT_FLOAT_EQ(d.passiveBuffs[0].multiplier, 1.05f);
    // A given 0 is kept; only a missing duration falls back to -1, as the second buff shows.
    EXPECT_FLOAT_EQ(d.passiveBuffs[0].duration, 0);
    EXPECT_EQ(d.passiveBuffs[0].buffotherPS, "FX_B");
    EXPECT_EQ(d.passiveBuffs[1].type, BuffType::HealAllies);
    EXPECT_FLOAT_EQ(d.passiveBuffs[1].duration, -1);
    EXPECT_FLOAT_EQ(d.passiveBuffs[1].cooldown, 5);
    ASSERT_TRUE(d.summonConfig);
    EXPECT_EQ(d.summonConfig->summonPrefab, "Summons/Bat");
    EXPECT_FLOAT_EQ(d.summonConfig->interval, 6);
    EXPECT_EQ(d.summonConfig->maxSummons, -1);
    // 0x80 is 128, hence 128 / 255 for green. Six digits leave the alpha at 1, while eight carry
    // it in the last pair.
    EXPECT_EQ(d.BackgroundColor, (engine::Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(d.heroPrefab, "Heroes/Summoner");
    EXPECT_EQ(d.level2Sprites, (std::vector<std::string>{"hero_nox", "herofx_bat"}));
}

TEST(CharacterDataJson, ColoursReadAsHexOrComponents) {
    EXPECT_EQ(Parse(R"({"Name":"a","BackgroundColor":"#00000080"})").BackgroundColor,
              (engine::Color{0, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(Parse(R"({"Name":"a","BackgroundColor":[0.5, 0.25, 1]})").BackgroundColor,
              (engine::Color{0.5f, 0.25f, 1, 1}));
}

TEST(CharacterDataJson, MalformedHeroesThrowNamingTheField) {
    const struct {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({"Name": "a", "myCharacterClass": "Tnak"})", "myCharacterClass: unknown name \"Tnak\""},
        {R"({"Name": "a", "myCharacterClass": "Any"})", "Any is not a hero class"},
        {R"({"Name": "a", "myRoom": 9})", "myRoom: 9 is not a known value"},
        {R"({"Name": "a", "Health": "lots"})", "Health must be a whole number"},
        {R"({"Name": "a", "attackPower": 2.5})", "attackPower must be a whole number"},
        {R"({"Name": "a", "StartingHero": 1})", "StartingHero must be true or false"},
        {R"({"Name": "a", "passiveBuffs": [{}, {"type": "Haste"}]})", "passiveBuffs[1].type: unknown name"},
        {R"({"Name": "a", "passiveBuffs": [7]})", "passiveBuffs[0] must be an object"},
        {R"({"Name": "a", "summonConfig": {"interval": 0}})", "summonConfig.interval must be above 0"},
        {R"({"Name": "a", "BackgroundColor": "#12345"})", "BackgroundColor must be a colour"},
        {R"({"Name": "a", "BackgroundColor": [1, 2, 0]})", "BackgroundColor must be an array"},
        {R"({"Name": "a", "level2Sprites": ["x", 3]})", "level2Sprites must be an array of strings"},
        {R"({"myRoom": "Arena"})", "Name must not be empty"},
        {R"(["Wizard"])", "a hero must be an object"},
    };
    // The message is searched for the fragment, so the wording around it may change. Only
    // AssetFieldError is caught; an exception of another type escapes and fails the test, and a
    // Parse that returns reaches ADD_FAILURE.
    for (const auto& c : cases) {
        try {
            Parse(c.json);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const asset_fields::AssetFieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

TEST(HeroStatsFromData, TakesTheHerosOwnStatsWithTheMinimumReach) {
    // Reach is the larger of range and 0.5: 0.2 becomes 0.5, while 4.5 stays.
    const struct { float range, reach; } cases[] = {{0, 0.5f}, {0.2f, 0.5f}, {0.5f, 0.5f}, {4.5f, 4.5f}};
    for (const auto& c : cases) {
        HeroStats s;
        // Differs from the Health of 55 to show that only MaxHP is filled in and the current
        // health is left as it was.
        s.CurrentHP = 42;
        CharacterData d;
        d.Name = "a";
        d.attackPower = 7;
        d.attackSpeed = 1.5f;
        d.attackCooldown = 0.8f;
        d.moveSpeed = 3.5f;
        d.range = c.range;
        d.Health = 55;
        s.myData = d;
        TakeStatsFromData(s);
        EXPECT_FLOAT_EQ(s.attackDistance, c.reach) << "range " << c.range;
        EXPECT_EQ(s.Damage, 7);
        EXPECT_FLOAT_EQ(s.attackSpeed, 1.5f);
        EXPECT_FLOAT_EQ(s.attackCooldown, 0.8f);
        EXPECT_FLOAT_EQ(s.moveSpeed, 3.5f);
        EXPECT_FLOAT_EQ(s.MaxHP, 55);
        EXPECT_FLOAT_EQ(s.CurrentHP, 42);
    }
    // Without myData there are no stats to copy; the call has to cope with that, and Damage reads
    // 1 afterwards.
    HeroStats none;
    TakeStatsFromData(none);
    EXPECT_EQ(none.Damage, 1);
}

}  // namespace
