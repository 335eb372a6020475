/*
 * Exercises LoadUnitContent from two sides: on small JSON files made up for each test, and on the
 * content the game ships. In the first half a test writes assets into a temporary folder of its
 * own, loads them through a short-lived runtime and checks both what survived and what was logged.
 * In the second half the shipped heroes, rooms, unlock order and balance asset are loaded once for
 * the suite, and the tests read that shared copy. Those tests hold rules of game design as well as
 * of format, so an edit to the data alone can fail them.
 */
#include "game/unit_content.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/shipped_paths.h"
#include "engine/runtime.h"
#include "run/balance_database.h"

using namespace game;
using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// ---- the loader, on a private data folder ----

class UnitContentLoading : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the tests within one process: process 4242 gets garrivon-units-4242-1, then
    // garrivon-units-4242-2.
    UnitContentLoading() {
        static int serial = 0;
        root_ = fs::temp_directory_path() /
                ("garrivon-units-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(root_ / "resources");
    }
    ~UnitContentLoading() override {
        // Taking the error code selects the overload that reports a failed removal instead of
        // throwing, since an exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The name is an asset name without extension and may hold a folder: "Characters/A" becomes
    // resources/Characters/A.json. Writing a name again replaces its text, which the table of
    // broken files relies on. The stream is a temporary, so the file is closed and complete before
    // the next statement.
    void Write(const std::string& name, const std::string& text) {
        const fs::path file = root_ / "resources" / (name + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Joins the text without escaping, so the arguments must not contain quotes or backslashes.
    // The class and room are passed on unchecked, which lets a test plant a misspelled one.
    static std::string Hero(const std::string& name, const std::string& cls, const std::string& room) {
        return R"({"Name":")" + name + R"(","myCharacterClass":")" + cls + R"(","myRoom":")" + room + "\"}";
    }
    // Each call starts a new runtime on the folder, so a test can rewrite files and load again.
    // The runtime is gone when this returns; the content must stay usable without it.
    UnitContent Load() {
        engine::Runtime runtime(engine::RuntimeOptions{root_.string(), "", true});
        return LoadUnitContent(runtime.resources());
    }

private:
    fs::path root_;
};

TEST_F(UnitContentLoading, AMalformedHeroIsSkippedAndTheRestLoadInListOrder) {
    // Positions matter here: the number 7 sits at index 4, which is the index the error must name,
    // and "Missing" gets no file at all. Birch comes before Alder because B is listed before A.
    Write("Characters/AllCharacters",
          R"({"characters": ["B", "Broken", "Missing", "A", 7, "Twin", "Typo"]})");
    Write("Characters/A", Hero("Alder", "Tank", "Bunker"));
    Write("Characters/B", Hero("Birch", "Mage", "Magic"));
    Write("Characters/Broken", R"({"Name": "Cedar", "Health": "many"})");
    // A different asset carrying the same hero name, so duplicates are found by Name and not by
    // file. Its class differs from the first Alder's to show which of the two was kept.
    Write("Characters/Twin", Hero("Alder", "Melee", "Arena"));
    Write("Characters/Typo", Hero("Elm", "Healr", "Magic"));
    // Must exist before the load, or the messages checked below would not be captured.
    LogCapture log;
    const UnitContent content = Load();

    ASSERT_EQ(content.allCharacters.size(), 2u);
    EXPECT_EQ(content.allCharacters[0]->Name, "Birch");
    EXPECT_EQ(content.allCharacters[1]->Name, "Alder");
    EXPECT_EQ(content.allCharacters[1]->myCharacterClass, ArenaClass::Tank) << "the first of a name is kept";
    EXPECT_TRUE(log.Contains("Health must be a whole number", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Characters/Missing", LogLevel::Error));
    EXPECT_TRUE(log.Contains("characters[4] must be an asset name", LogLevel::Error));
    EXPECT_TRUE(log.Contains("a hero named \"Alder\" already exists", LogLevel::Error));
    EXPECT_TRUE(log.Contains("myCharacterClass: unknown name \"Healr\"", LogLevel::Error));
    // Compares pointers, so the lookup must return the very object in the list and not an equal
    // copy.
    EXPECT_EQ(content.GetCharacterData("Birch"), content.allCharacters[0]);
    EXPECT_EQ(content.GetCharacterData("birch"), nullptr) << "names match exactly";
}

TEST_F(UnitContentLoading, RoomsLoadAndTheFirstOfATypeIsTheOneUsed) {
    // Unlike a hero with a repeated name, a second room of the same type stays in the list. It
    // costs a warning rather than an error, and the lookup by type passes over it.
    Write("Rooms/AllRooms", R"({"rooms": ["Magic", "Magic2", "Bad"]})");
    Write("Rooms/Magic", R"({"roomType": "Magic", "Name": "Sanctum", "energyCost": 150})");
    Write("Rooms/Magic2", R"({"roomType": "Magic", "Name": "Second"})");
    // The negative cost rejects the whole room, not just the field, so Arena ends up with no data
    // at all.
    Write("Rooms/Bad", R"({"roomType": "Arena", "energyCost": -3})");
    LogCapture log;
    const UnitContent content = Load();
    ASSERT_EQ(content.allRooms.size(), 2u);
    ASSERT_NE(content.GetRoomData(RoomType::Magic), nullptr);
    EXPECT_EQ(content.GetRoomData(RoomType::Magic)->Name, "Sanctum");
    EXPECT_EQ(content.GetRoomData(RoomType::Magic)->energyCost, 150);
    EXPECT_EQ(content.GetRoomData(RoomType::Arena), nullptr);
    EXPECT_TRUE(log.Contains("energyCost must be 0 or more", LogLevel::Error));
    EXPECT_TRUE(log.Contains("another room of type Magic comes first", LogLevel::Warning));
}

// The unlock file deliberately runs in another order than the hero list, with the unknown hero in
// the middle. Dropping it closes the gap: Birch at 500 is entry 0 and Alder at 800 becomes entry
// 1.
TEST_F(UnitContentLoading, UnlockEntriesAreLinkedToTheirHeroesAndUnknownOnesDropped) {
    Write("Characters/AllCharacters", R"({"characters": ["A", "B"]})");
    Write("Characters/A", Hero("Alder", "Tank", "Bunker"));
    Write("Characters/B", Hero("Birch", "Mage", "Magic"));
    Write("HeroUnlockProgression",
          R"({"unlocks": [{"hero": "Birch", "cost": 500}, {"hero": "Nobody", "cost": 9},
                                                    {"hero": "Alder", "cost": 800}]})");
    LogCapture log;
    const UnitContent content = Load();
    const HeroUnlockProgression& p = content.unlockProgression;
    ASSERT_EQ(p.unlocks.size(), 2u);
    // Same object as in the hero list: Birch is unlocked first but was listed second, hence index
    // 1.
    EXPECT_EQ(p.unlocks[0].hero, content.allCharacters[1]);
    EXPECT_EQ(p.unlocks[0].cost, 500);
    EXPECT_EQ(p.unlocks[1].hero, content.allCharacters[0]);
    EXPECT_TRUE(log.Contains("no hero named \"Nobody\"", LogLevel::Error));
    // The lookup points into the vector itself, and an index past the end or below zero gives null
    // rather than a failure.
    EXPECT_EQ(p.EntryAt(1), &p.unlocks[1]);
    EXPECT_EQ(p.EntryAt(2), nullptr);
    EXPECT_EQ(p.EntryAt(-1), nullptr);
}

TEST_F(UnitContentLoading, BrokenListsAndProgressionLeaveEmptyContentWithErrors) {
    const struct {
        const char* characters;
        const char* progression;
        // Part of the expected error text; it also labels the case when a check fails.
        const char* fault;
    } cases[] = {
        {R"({"heroes": ["A"]})", R"({"unlocks": []})", "must hold an object with an array \"characters\""},
        {R"(["A"])", R"({"unlocks": []})", "must hold an object with an array \"characters\""},
        {R"({"characters": []})", R"({"unlocks": [{"cost": 5}]})", "unlocks[0].hero must name a hero"},
        {R"({"characters": []})", R"({"unlocks": [{"hero": "A", "cost": -5}]})", "unlocks[0].cost must be 0"},
        {R"({"characters": []})", R"({"unlocks": {"hero": "A"}})", "unlocks must be an array"},
    };
    // The first two cases break the hero list and the others the progression. No room list is
    // written, so other errors are logged as well; that is why the check looks for one message
    // instead of counting them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Write("Characters/AllCharacters", c.characters);
        Write("HeroUnlockProgression", c.progression);
        LogCapture log;
        const UnitContent content = Load();
        EXPECT_TRUE(content.allCharacters.empty());
        EXPECT_TRUE(content.unlockProgression.unlocks.empty());
        EXPECT_TRUE(log.Contains(c.fault, LogLevel::Error));
    }
}

TEST_F(UnitContentLoading, NothingAuthoredLoadsNothingWithOneErrorPerMissingAsset) {
    LogCapture log;
    const UnitContent none = Load();
    EXPECT_TRUE(none.allCharacters.empty());
    EXPECT_TRUE(none.allRooms.empty());
    EXPECT_TRUE(none.unlockProgression.unlocks.empty());
    // Exactly one mention each: a missing list must be reported, but not a second time by a later
    // step of the load.
    EXPECT_EQ(log.Count("AllCharacters"), 1);
    EXPECT_EQ(log.Count("AllRooms"), 1);
    EXPECT_EQ(log.Count("HeroUnlockProgression"), 1);
}

// ---- the authored content that ships with the game ----

class AuthoredContent : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The capture opens before the runtime starts,
    // so complaints from startup, the units and the balance asset are all gathered. It closes when
    // this function ends, so the lines are copied into problems_ for a test to judge.
    static void SetUpTestSuite() {
        LogCapture log;
        engine::Runtime runtime;
        content_ = new UnitContent(LoadUnitContent(runtime.resources()));
        balance_ = runtime.resources().LoadAsset<BalanceDatabase>(BalanceDatabase::AssetName());
        for (const engine::LogLine& line : log.lines())
            if (line.level != LogLevel::Info) problems_ += line.text + "\n";
    }
    static void TearDownTestSuite() {
        delete content_;
        content_ = nullptr;
        balance_.reset();
    }
    // Valid only between the suite's setup and teardown, while content_ points at the loaded copy.
    static const UnitContent& content() { return *content_; }

    // Names declared in assets/icons.txt ("<set>:<icon> as <name>", or the icon's own name).
    static std::set<std::string> IconNames() {
        std::set<std::string> names;
        // The assets folder is looked for beside the shipped data folder. If the file cannot be
        // opened the loop ends at once and the set is empty, which the caller checks for.
        std::ifstream in(fs::path(engine::Shipped().dataDir).parent_path() / "assets" / "icons.txt");
        std::string line;
        while (std::getline(in, line)) {
            // Cuts off a comment; a line without one stays whole. For example, "set:axe as Axe  #
            // note" becomes "set:axe as Axe  ", then "Axe  ", and is trimmed to "Axe". Without "
            // as " the text after the colon is the name.
            line = line.substr(0, line.find('#'));
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::size_t as = line.find(" as ");
            std::string name = as == std::string::npos ? line.substr(colon + 1) : line.substr(as + 4);
            name.erase(name.find_last_not_of(" \t\r") + 1);
            names.insert(name);
        }
        return names;
    }

    inline static UnitContent* content_ = nullptr;
    inline static std::shared_ptr<const BalanceDatabase> balance_;
    inline static std::string problems_;
};

TEST_F(AuthoredContent, EveryAssetLoadsWithoutAComplaint) {
    // Compared with an empty string instead of tested for emptiness, so that a failure prints the
    // messages themselves.
    EXPECT_EQ(problems_, "");
    EXPECT_GE(content().allCharacters.size(), 12u);
    EXPECT_GE(content().allRooms.size(), 5u);
    EXPECT_FALSE(content().unlockProgression.unlocks.empty());
}

TEST_F(AuthoredContent, HeroesCoverEveryClassTwiceWithUniqueNamesAndRoomsThatExist) {
    std::map<ArenaClass, std::set<RoomType>> roomsOfClass;
    std::map<ArenaClass, int> perClass;
    std::set<std::string> names;
    for (const CharacterDataPtr& h : content().allCharacters) {
        SCOPED_TRACE(h->Name);
        EXPECT_TRUE(names.insert(h->Name).second) << "duplicate name";
        EXPECT_NE(h->myCharacterClass, ArenaClass::Any);
        EXPECT_NE(content().GetRoomData(h->myRoom), nullptr)
            << "home room " << ToString(h->myRoom) << " has no data";
        EXPECT_FALSE(h->heroPrefab.empty());
        EXPECT_GT(h->attackPower, 0);
        EXPECT_GT(h->Health, 0);
        ++perClass[h->myCharacterClass];
        roomsOfClass[h->myCharacterClass].insert(h->myRoom);
        if (h->myCharacterClass == ArenaClass::Summoner) {
            // Stops the test here, because the next line reads through the config.
            ASSERT_TRUE(h->summonConfig);
            EXPECT_FALSE(h->summonConfig->summonPrefab.empty());
        }
    }
    // Indexing the maps creates a zero or an empty set for a class no hero has, so an absent class
    // fails the checks below by name. Two heroes sharing a room are not enough: each class needs
    // two different home rooms.
    for (ArenaClass cls : {ArenaClass::Tank, ArenaClass::Melee, ArenaClass::Ranged, ArenaClass::Mage,
                           ArenaClass::Healer, ArenaClass::Summoner}) {
        EXPECT_GE(perClass[cls], 2) << ToString(cls);
        EXPECT_GE(roomsOfClass[cls].size(), 2u) << ToString(cls) << " heroes all share one room";
    }
}

TEST_F(AuthoredContent, TheWizardIsAStartingMageOfTheMagicRoom) {
    // The sound trigger test also finds a hero card by this exact name, so a rename reaches
    // further than this test.
    const CharacterDataPtr wizard = content().GetCharacterData("Wizard");
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->myCharacterClass, ArenaClass::Mage);
    EXPECT_EQ(wizard->myRoom, RoomType::Magic);
    EXPECT_TRUE(wizard->StartingHero);
}

TEST_F(AuthoredContent, TwoOrThreeStartingHeroesIncludingATankAndAShooter) {
    std::set<ArenaClass> classes;
    int starting = 0;
    for (const CharacterDataPtr& h : content().allCharacters) {
        if (!h->StartingHero) continue;
        ++starting;
        classes.insert(h->myCharacterClass);
    }
    EXPECT_GE(starting, 2);
    EXPECT_LE(starting, 3);
    EXPECT_TRUE(classes.contains(ArenaClass::Tank));
    EXPECT_TRUE(classes.contains(ArenaClass::Ranged));
}

TEST_F(AuthoredContent, UnlockOrderDrawsEveryOtherHeroOnceCountersFirst) {
    const auto& unlocks = content().unlockProgression.unlocks;
    std::set<std::string> drawn;
    // Costs may stay level from one entry to the next but may not fall.
    int previousCost = 0;
    for (const HeroUnlockEntry& e : unlocks) {
        SCOPED_TRACE(e.heroName);
        ASSERT_NE(e.hero, nullptr);
        EXPECT_FALSE(e.hero->StartingHero) << "a starting hero's entry would block the draw";
        EXPECT_TRUE(drawn.insert(e.heroName).second) << "drawn twice";
        EXPECT_GE(e.cost, previousCost) << "prices rise along the order";
        previousCost = e.cost;
    }
    // Together with the loop above this makes the unlock list exactly the heroes that are not
    // starters, each once.
    for (const CharacterDataPtr& h : content().allCharacters) {
        if (!h->StartingHero) {
            EXPECT_TRUE(drawn.contains(h->Name)) << h->Name << " can never be drawn";
        }
    }

    // Ghosts arrive at level 4 (melee answers them), enemy mages at level 5 (summoners do): those
    // classes come first. A fresh save has 750 coins and the first talent card costs 300, so the
    // first draw is within reach after a run or two, not at once after that card.
    ASSERT_GE(unlocks.size(), 2u);
    EXPECT_EQ(unlocks[0].hero->myCharacterClass, ArenaClass::Melee);
    EXPECT_EQ(unlocks[1].hero->myCharacterClass, ArenaClass::Summoner);
    // After the 300 card 450 coins are left, so a price of 450 fails here while 451 to 750 passes.
    EXPECT_GT(unlocks[0].cost, 750 - 300);
    EXPECT_LE(unlocks[0].cost, 750);
}

TEST_F(AuthoredContent, EverySpriteAndIconIsInTheArtList) {
    const std::set<std::string> icons = IconNames();
    // An unreadable or empty icon list stops the test here instead of reporting every sprite as
    // missing.
    ASSERT_FALSE(icons.empty());
    auto expectIcon = [&](const std::string& owner, const char* field, const std::string& name) {
        EXPECT_TRUE(icons.contains(name))
            << owner << "." << field << " = \"" << name << "\" is not in icons.txt";
    };
    for (const CharacterDataPtr& h : content().allCharacters) {
        expectIcon(h->Name, "characterSprite", h->characterSprite);
        expectIcon(h->Name, "cardTypeIcon", h->cardTypeIcon);
        expectIcon(h->Name, "damageTypeIcon", h->damageTypeIcon);
        // An empty list would let the loops below pass without checking anything.
        EXPECT_FALSE(h->level2Sprites.empty()) << h->Name;
        EXPECT_FALSE(h->level3Sprites.empty()) << h->Name;
        for (const std::string& s : h->level2Sprites) expectIcon(h->Name, "level2Sprites", s);
        for (const std::string& s : h->level3Sprites) expectIcon(h->Name, "level3Sprites", s);
        // The hero card's type icon is its home room's.
        EXPECT_EQ(h->cardTypeIcon, content().GetRoomData(h->myRoom)->cardTypeIcon) << h->Name;
    }
    for (const RoomDataPtr& r : content().allRooms) {
        expectIcon(r->Name, "roomSprite", r->roomSprite);
        expectIcon(r->Name, "cardTypeIcon", r->cardTypeIcon);
        expectIcon(r->Name, "damageTypeIcon", r->damageTypeIcon);
    }
}

TEST_F(AuthoredContent, AttackSoundsAreNamesTheSoundListOffers) {
    // The same names as the sounds the trigger test excuses from having a trigger in code, because
    // authored attacks may pick them. Change the two lists together. A hero with no attack sound
    // fails too.
    const std::set<std::string> attackSounds{"Throw1", "Throw3", "KnifeThrow",
                                             "Shoot2", "Shoot3", "PotionSmash1"};
    for (const CharacterDataPtr& h : content().allCharacters)
        EXPECT_TRUE(attackSounds.contains(h->attackThrowSFX))
            << h->Name << ": \"" << h->attackThrowSFX << "\"";
}

TEST_F(AuthoredContent, EveryPlayableRoomTypeHasItsRoomAndCards) {
    for (RoomType type :
         {RoomType::Magic, RoomType::Arena, RoomType::TechCore, RoomType::Blood, RoomType::Bunker}) {
        SCOPED_TRACE(std::string(ToString(type)));
        const RoomDataPtr room = content().GetRoomData(type);
        ASSERT_NE(room, nullptr);
        EXPECT_FALSE(room->Name.empty());
        // Stricter than the loader, whose message allows a cost of 0: a free room would load but
        // is not accepted in the shipped content.
        EXPECT_GT(room->energyCost, 0);
        EXPECT_FALSE(room->roomPrefab.empty());
        EXPECT_FALSE(room->CardBackground.empty());
        EXPECT_FALSE(room->CardBackgroundUpgrade.empty());
    }
}

TEST_F(AuthoredContent, TheBalanceAssetHoldsTheBuiltInRows) {
    ASSERT_NE(balance_, nullptr);
    // A default-constructed database supplies the built-in rows. They are compared with the asset
    // by position, so the order of rows counts as well as their values, and a built-in number
    // changed on one side must be changed on the other.
    const BalanceDatabase fresh;
    // Heroes are tuned through the two global multipliers only, so every class keeps its shape.
    EXPECT_FLOAT_EQ(balance_->charactersDamage, 3);
    EXPECT_FLOAT_EQ(balance_->charactersHealth, 3);
    for (float m : {balance_->charactersMoveSpeed, balance_->enemiesDamage, balance_->enemiesHealth,
                    balance_->enemiesMoveSpeed})
        EXPECT_FLOAT_EQ(m, 1);
    // Equal sizes are required first, since the loop uses one index for both lists.
    ASSERT_EQ(balance_->characterArchetypes.size(), fresh.characterArchetypes.size());
    for (std::size_t i = 0; i < fresh.characterArchetypes.size(); ++i) {
        const auto& a = balance_->characterArchetypes[i];
        const auto& b = fresh.characterArchetypes[i];
        SCOPED_TRACE(std::string(ToString(b.classType)));
        EXPECT_EQ(a.classType, b.classType);
        EXPECT_EQ(a.baseDamage, b.baseDamage);
        EXPECT_FLOAT_EQ(a.attackCooldown, b.attackCooldown);
        EXPECT_FLOAT_EQ(a.moveSpeed, b.moveSpeed);
        EXPECT_EQ(a.maxHP, b.maxHP);
        EXPECT_FLOAT_EQ(a.attackRange, b.attackRange);
        EXPECT_FLOAT_EQ(a.acquireRange, b.acquireRange);
        // Both sides must have the healer part or both lack it; after that, testing one side is
        // enough to read both. The summoner part follows the same pattern.
        ASSERT_EQ(a.healer.has_value(), b.healer.has_value());
        if (a.healer) {
            EXPECT_FLOAT_EQ(a.healer->healAmount, b.healer->healAmount);
            EXPECT_FLOAT_EQ(a.healer->healCooldown, b.healer->healCooldown);
        }
        ASSERT_EQ(a.summoner.has_value(), b.summoner.has_value());
        if (a.summoner) {
            EXPECT_FLOAT_EQ(a.summoner->summonInterval, b.summoner->summonInterval);
            EXPECT_EQ(a.summoner->maxSummons, b.summoner->maxSummons);
        }
    }
    ASSERT_EQ(balance_->enemyArchetypes.size(), fresh.enemyArchetypes.size());
    for (std::size_t i = 0; i < fresh.enemyArchetypes.size(); ++i) {
        const auto& a = balance_->enemyArchetypes[i];
        const auto& b = fresh.enemyArchetypes[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.maxHP, b.maxHP);
        EXPECT_EQ(a.damage, b.damage);
        EXPECT_FLOAT_EQ(a.moveSpeed, b.moveSpeed);
        EXPECT_FLOAT_EQ(a.attackCooldown, b.attackCooldown);
        EXPECT_FLOAT_EQ(a.attackRange, b.attackRange);
        EXPECT_FLOAT_EQ(a.Evasion, b.Evasion);
    }
}

}  // namespace
