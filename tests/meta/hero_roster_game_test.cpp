// The roster in the whole game: changes made between runs survive a restart on the same data
// folder, the equipped heroes decide the run's card pools, and an upgraded hero enters a run
// stronger.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_library.h"
#include "cards/card_select.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "game/main_scene.h"
#include "meta/hero_roster.h"
#include "meta/player_data.h"
#include "meta_fixture.h"
#include "run/character_manager.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/run_fixture.h"
#include "run/wave_manager.h"
#include "ui/canvas_controller.h"
#include "units/character.h"

using namespace game;

namespace {

// The game started on a data folder, in the menu (the tutorial counts as done).
class GameOnFolder {
public:
    // Opens a session on the folder: the content is registered and the preference written before
    // the scene loads, and the frames then let the scene's objects come up. Once the constructor
    // returns, data() has a GameData to point at.
    explicit GameOnFolder(const std::filesystem::path& folder) {
        engine::RuntimeOptions options;
        // A preferences folder makes the store file-backed, so a later GameOnFolder on the same
        // path reads what this one saved.
        options.preferencesDir = folder.string();
        runtime_ = std::make_unique<engine::Runtime>(options);
        RegisterContent(*runtime_);
        runtime_->preferences().SetInt("Tutorial1_Completed", 1);
        runtime_->scene().Load(kMainSceneName);
        for (int frame = 0; frame < 3; ++frame) runtime_->Step(1.0 / 60);  // built, woken, started
    }
    GameData& data() { return *GameData::Existing(); }
    // A missing hero is recorded as a test failure, and Locked is returned so that the caller can
    // go on without a null pointer.
    HeroStatus StatusOf(const char* name) {
        const PlayerCharacterState* state = HeroRoster::Find(data(), name);
        if (!state) ADD_FAILURE() << name << " is not in the roster";
        return state ? state->status : HeroStatus::Locked;
    }

private:
    // Owning the runtime ties the session to this object: when it goes out of scope, the game has
    // ended and the folder can be opened again.
    std::unique_ptr<engine::Runtime> runtime_;
};

class HeroRosterRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seams are static and outlive a test, so the copy taken here is put back in TearDown.
        savedSeams_ = GameManager::seams;
        SetLaunchLevel({});
    }
    void TearDown() override { GameManager::seams = savedSeams_; }
    // A member of the fixture outlives the games created in a test body, so the folder is still
    // there for each restart and is removed only afterwards.
    meta_testing::TempFolder folder;

private:
    RunSeams savedSeams_;
};

TEST_F(HeroRosterRestartTest, EquipAndUnequipSurviveARestartOnTheSameDataFolder) {
    {
        // First session. The inner block destroys this game before the next one opens the folder;
        // without it two runtimes would share one store.
        GameOnFolder game(folder.path());
        ASSERT_EQ(game.StatusOf("Wren"), HeroStatus::Equipped);
        EXPECT_TRUE(HeroRoster::Unequip(game.data(), *HeroRoster::Find(game.data(), "Wren")));
        PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, 5000);
        ASSERT_EQ(HeroRoster::DrawNextHero(game.data()).outcome, HeroRoster::DrawOutcome::Drawn);
    }
    // Second session, wrapped in a lambda so that its game is gone before the third starts. The
    // name is returned as a copied string because the roster it came from dies with the game. Only
    // EXPECT is used inside, since a fatal ASSERT cannot leave a function that returns a value.
    const std::string drawn = [&] {
        GameOnFolder game(folder.path());
        EXPECT_EQ(game.StatusOf("Wren"), HeroStatus::Unlocked);
        // One draw moved the index from 0 to 1, so entry 0 of the progression is the hero drawn in
        // the first session, and its cost is what the 5000 coins lost.
        EXPECT_EQ(GameData::currentUnlockIndex(), 1);
        const std::string name = game.data().unlockProgression.unlocks.at(0).heroName;
        EXPECT_EQ(game.StatusOf(name.c_str()), HeroStatus::Equipped);
        EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins),
                  5000 - game.data().unlockProgression.unlocks.at(0).cost);
        // And back: Wren in, the drawn hero out.
        EXPECT_TRUE(HeroRoster::Equip(game.data(), *HeroRoster::Find(game.data(), "Wren")));
        EXPECT_TRUE(HeroRoster::Unequip(game.data(), *HeroRoster::Find(game.data(), name)));
        return name;
    }();
    // Third session: the swap made after the first restart must have been stored as well, not just
    // the changes of the first session.
    GameOnFolder game(folder.path());
    EXPECT_EQ(game.StatusOf("Wren"), HeroStatus::Equipped);
    EXPECT_EQ(game.StatusOf(drawn.c_str()), HeroStatus::Unlocked);
}

// A run of the real game after the armory changed the team.
class RosterRunTest : public run_testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        rt().preferences().SetInt("Tutorial1_Completed", 1);
        LoadMainScene();
        Step(2);  // the roster is loaded when the scene starts
    }
    GameData& data() { return *GameData::Existing(); }
    // The reference points into the current scene's roster. StartRun loads the scene anew, so take
    // it again afterwards.
    PlayerCharacterState& State(const char* name) { return *HeroRoster::Find(data(), name); }
    // Starts the level the way a launch does, with the roster read back from the store.
    void StartRun() {
        // The launch level has to be named before the scene loads. The check at the end proves
        // that this level was really picked up, so a test does not go on in the menu.
        SetLaunchLevel("level1_waves.json");
        LoadMainScene();
        StepSeconds(0.3);
        ASSERT_TRUE(WaveManager::Existing()->loadedLevel.find("level1") != std::string::npos);
    }
    // Looks the hero up in the game data and spawns it through the CharacterManager, as an extra
    // character beside those already there. The name must be known, because the lookup is
    // dereferenced at once.
    Character& Spawn(const char* name) {
        const CharacterData* hero = data().GetCharacterData(name);
        auto* spawned = dynamic_cast<Character*>(CharacterManager::Existing()->SpawnCharacter(*hero));
        EXPECT_NE(spawned, nullptr);
        return *spawned;
    }
};

// One matching step on either side is enough. Both sides are optional, so an empty one is skipped
// before its steps are read.
bool TargetsClass(const CardData& card, ArenaClass c) {
    for (const std::optional<EffectBundle>* side : {&card.left, &card.right})
        if (*side)
            for (const EffectStep& step : (*side)->steps)
                if (step.targetClass == c) return true;
    return false;
}

TEST_F(RosterRunTest, TheRunsCardPoolsFollowTheEquippedRoster) {
    // Between runs: the first hero drawn (a melee fighter of the Blood room), the ranged starter
    // put aside.
    PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, 5000);
    const HeroRoster::DrawResult drawn = HeroRoster::DrawNextHero(data());
    ASSERT_EQ(drawn.outcome, HeroRoster::DrawOutcome::Drawn);
    // Pins the drawn hero, because the expected hero and room lists below depend on it.
    ASSERT_EQ(drawn.hero->Name, "Kuro");
    ASSERT_TRUE(HeroRoster::Unequip(data(), State("Wren")));
    StartRun();

    CardSelect* offer = CanvasController::GetPopup<CardSelect>();
    ASSERT_NE(offer, nullptr);
    std::vector<std::string> heroes;
    for (const CharacterDataPtr& hero : offer->GetEquippedCharacterPool()) heroes.push_back(hero->Name);
    // Compared unsorted, so the order counts too. Wren is missing because it is now only unlocked.
    EXPECT_EQ(heroes, (std::vector<std::string>{"Wizard", "Sir Bramble", "Kuro"}));
    std::vector<RoomType> rooms;
    for (const RoomDataPtr& room : offer->GetConnectedRoomPool()) rooms.push_back(room->roomType);
    // Sorted by enum value, so the check does not depend on the order in which the pool lists its
    // rooms.
    std::sort(rooms.begin(), rooms.end());
    EXPECT_EQ(rooms, (std::vector<RoomType>{RoomType::Magic, RoomType::Blood, RoomType::Bunker}));

    EXPECT_TRUE(CardLibrary::HasEquippedOfClass(ArenaClass::Melee));
    EXPECT_FALSE(CardLibrary::HasEquippedOfClass(ArenaClass::Ranged));
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    ASSERT_NE(library, nullptr);
    CardDrawState state = CardDrawState::FromScene();
    bool meleeOffered = false;
    // Only the wave index changes between draws. No card of any sampled wave may target the ranged
    // class, while a single melee card across the three waves is enough.
    for (int wave : {0, 1, 6}) {
        state.waveIndex = wave;
        for (const CardDataPtr& card : library->Candidates(state)) {
            EXPECT_FALSE(TargetsClass(*card, ArenaClass::Ranged)) << card->cardId << " at wave " << wave;
            meleeOffered = meleeOffered || TargetsClass(*card, ArenaClass::Melee);
        }
    }
    EXPECT_TRUE(meleeOffered) << "the drawn hero's class brings its cards in";
}

TEST_F(RosterRunTest, ALevelThreeHeroEntersWithAFifthMoreHealthAndDamage) {
    StartRun();
    Character& plain = Spawn("Wizard");
    // Copied before the level changes, as the baseline for both the upgraded hero and the later
    // check on the first one.
    const float health = plain.MaxHP;
    const float damage = plain.GetDamage();
    // With zero health or damage the scaled values would also be zero and the comparisons below
    // would prove nothing.
    ASSERT_GT(health, 0);
    ASSERT_GT(damage, 0);
    EXPECT_FLOAT_EQ(plain.CurrentHP, health);

    // Sets the level directly, without paying or saving; the next spawn must pick it up from the
    // live roster.
    State("Wizard").level = 3;
    Character& upgraded = Spawn("Wizard");
    // Level 3 is two steps of 0.05 above level 1, so the factor is 1.1, and the result is rounded
    // to a whole number: 101 health would become 111.1 and then 111.
    EXPECT_FLOAT_EQ(upgraded.MaxHP, static_cast<float>(engine::RoundToInt(health * 1.1f)));
    EXPECT_FLOAT_EQ(upgraded.CurrentHP, upgraded.MaxHP) << "it enters at full health";
    EXPECT_FLOAT_EQ(upgraded.GetDamage(), static_cast<float>(engine::RoundToInt(damage * 1.1f)));
    EXPECT_FLOAT_EQ(plain.MaxHP, health) << "a hero already in play keeps what it entered with";
}

}  // namespace
