// The card effect executor on the real main scene with real heroes and enemies: every effect type,
// the "Trigger:" lines, and the revive that brings fallen heroes back into play.
#include "cards/card_effect_executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_library.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "run/game_data.h"
#include "support/sound_recorder.h"
#include "units/character_buff.h"
#include "units/character_fixture.h"

using namespace game;
using engine::Vec3;

namespace {

// Builds a step from the three fields most tests need. Everything else keeps its default, and a
// test sets value, percent, radius or affectEnemies on the result where the effect reads them.
EffectStep MakeStep(EffectType type, ArenaClass cls = ArenaClass::Any, int amount = 1) {
    EffectStep s;
    s.type = type;
    s.targetClass = cls;
    s.amount = amount;
    return s;
}

// Tests put heroes and enemies into a started scene, apply steps directly or as a bundle, and then
// read the units, the run's list, the sounds and the screens. Where an effect picks at random,
// they check how many units were hit rather than which ones.
class CardEffectExecutorTest : public hero_testing::HeroTest {
protected:
    // The balance is set before Start, the hero data after it, once GameData exists. With 100
    // health for each hero, ratios and percents can be read straight off: a ratio of 0.3 is 30
    // health.
    void SetUp() override {
        HeroTest::SetUp();
        UseBalance(Rows(10, 100));  // every hero: 100 health
        Start();
        // A fixed seed makes the random picks the same in each run, which keeps the tests that
        // count many draws stable.
        engine::Random::Seed(17);
        // The game's hero data for these tests: one tank, one mage, one healer; tank and healer equipped.
        GameData& data = *GameData::Existing();
        // Only three classes have data. Tests count on the gaps: a Summoner spawn, for instance,
        // has nothing to choose from.
        data.allCharacters = {Shared(ArenaClass::Tank, "Tanky"), Shared(ArenaClass::Mage, "Magey"),
                              Shared(ArenaClass::Healer, "Healy")};
        // The mage is unlocked but not equipped, so a mage appearing from a draw for Any would
        // show that the roster was ignored.
        data.myHeroStates = {{"Tanky", HeroStatus::Equipped, 1},
                             {"Magey", HeroStatus::Unlocked, 1},
                             {"Healy", HeroStatus::Equipped, 1}};
    }

    static CharacterDataPtr Shared(ArenaClass cls, const std::string& name) {
        return std::make_shared<const CharacterData>(Data(cls, name));
    }
    // Knows only Tank, Mage and Healer; any other class would get the healer's name. A ratio of 1
    // leaves the health as spawned, and a lower one sets that share of the maximum.
    Character& Hero(ArenaClass cls, float x = 0, float hpRatio = 1) {
        const std::string name = cls == ArenaClass::Tank   ? "Tanky"
                                 : cls == ArenaClass::Mage ? "Magey"
                                                           : "Healy";
        Character& hero = Spawn(Data(cls, name), {x, 26, 0});
        if (hpRatio < 1) hero.SetHP(hpRatio * hero.MaxHP);
        return hero;
    }
    // Reads the run's list in its own order and returns a copy, so a caller may kill heroes while
    // looping over it. Empty handles and units that are not heroes fail the cast and are left out.
    std::vector<Character*> Listed() {
        std::vector<Character*> out;
        for (auto& h : gm().CreatedCharacters)
            if (auto* c = dynamic_cast<Character*>(h.Get())) out.push_back(c);
        return out;
    }
    int CountListed(ArenaClass cls) {
        int n = 0;
        for (Character* c : Listed()) n += c->characterClass() == cls ? 1 : 0;
        return n;
    }
    // Compares addresses, so another hero of the same class and name does not count.
    bool IsListed(const Character& hero) {
        for (Character* c : Listed())
            if (c == &hero) return true;
        return false;
    }
    int CountSounds(std::string_view name) const { return sounds.count(name); }

    testing_support::SoundRecorder sounds;
};

// ---- dispatch ----

TEST_F(CardEffectExecutorTest, EveryStepWritesOneTriggerLineInStepOrder) {
    // No hero is in play at first, so Heal has nobody to act on; the line must be written all the
    // same.
    EffectBundle bundle;
    for (EffectType t :
         {EffectType::Heal, EffectType::Spawn, EffectType::SetHPToAverage, EffectType::UnlockSpecial})
        bundle.steps.push_back(MakeStep(t));
    engine::LogCapture log;
    CardEffectExecutor::Apply(&bundle);
    std::vector<std::string> triggers;
    // The steps may log other things too, so only lines with the prefix are compared.
    for (const auto& line : log.lines())
        if (line.text.starts_with("Trigger:")) {
            triggers.push_back(line.text);
            EXPECT_EQ(line.level, engine::LogLevel::Info);
        }
    // Comparing the whole list checks the number of lines and their order at once.
    EXPECT_EQ(triggers, (std::vector<std::string>{"Trigger:Heal", "Trigger:Spawn", "Trigger:SetHPToAverage",
                                                  "Trigger:UnlockSpecial"}));
}

TEST_F(CardEffectExecutorTest, AMissingBundleAppliesNothing) {
    engine::LogCapture log;
    // Both ways of passing no bundle are covered: a null pointer and an optional without a value.
    CardEffectExecutor::Apply(nullptr);
    CardEffectExecutor::Apply(std::optional<EffectBundle>{});
    EXPECT_EQ(log.Count("Trigger:"), 0);
    EXPECT_TRUE(Listed().empty());
}

// ---- Spawn ----

TEST_F(CardEffectExecutorTest, SpawnMakesAtLeastOneHeroAndOneHeroPerAmount) {
    // Amounts below 1 are raised to 1, so 0 and -2 each still bring one hero.
    const struct {
        int amount;
        std::size_t expected;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {-2, 1}};
    for (const auto& c : cases) {
        // Heroes of earlier rows stay in play, so each row counts only what it adds.
        const std::size_t before = Listed().size();
        CardEffectExecutor::ApplyStep(MakeStep(EffectType::Spawn, ArenaClass::Tank, c.amount));
        EXPECT_EQ(Listed().size() - before, c.expected) << "amount " << c.amount;
    }
}

TEST_F(CardEffectExecutorTest, SpawnOfAConcreteClassIgnoresTheRosterButAnyDrawsOnlyEquippedClasses) {
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Spawn, ArenaClass::Mage, 1));
    EXPECT_EQ(CountListed(ArenaClass::Mage), 1) << "mage data exists, even though no mage is equipped";

    // Forty draws between two equipped classes, about twenty each on average. Asking for more than
    // five of both shows that the class is drawn anew for each hero and not once per step.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Spawn, ArenaClass::Any, 40));
    EXPECT_EQ(CountListed(ArenaClass::Mage), 1) << "Any never draws the unequipped mage";
    EXPECT_GT(CountListed(ArenaClass::Tank), 5);
    EXPECT_GT(CountListed(ArenaClass::Healer), 5) << "each repetition draws anew";

    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Spawn, ArenaClass::Summoner, 2));
    EXPECT_EQ(CountListed(ArenaClass::Summoner), 0) << "no summoner data: nothing, quietly";
}

// ---- Kill, RemoveRandom ----

TEST_F(CardEffectExecutorTest, KillOnEnemiesWithAmountZeroFellsEveryLiveEnemy) {
    // Three different kinds of enemy, so a kill that spared the stronger ones would be noticed.
    Enemy& a = SpawnEnemy("Orc", {-6, 24, 0});
    Enemy& b = SpawnEnemy("Miniboss", {6, 24, 0});
    Enemy& c = SpawnEnemy("Boss", {0, 20, 0});
    Character& hero = Hero(ArenaClass::Tank);
    // Amount 0 means no limit here, so all three must fall.
    EffectStep s = MakeStep(EffectType::Kill, ArenaClass::Any, 0);
    s.affectEnemies = true;
    CardEffectExecutor::ApplyStep(s);
    EXPECT_TRUE(a.isDead && b.isDead && c.isDead);
    EXPECT_FALSE(hero.IsDead) << "an enemy kill spares the heroes";
}

TEST_F(CardEffectExecutorTest, KillTakesExactlyAmountUnitsOfTheTargetSide) {
    Enemy& a = SpawnEnemy("Orc", {-6, 24, 0});
    Enemy& b = SpawnEnemy("Orc", {6, 24, 0});
    Enemy& c = SpawnEnemy("Orc", {0, 20, 0});
    EffectStep onEnemies = MakeStep(EffectType::Kill, ArenaClass::Any, 2);
    onEnemies.affectEnemies = true;
    CardEffectExecutor::ApplyStep(onEnemies);
    // The victims are chosen at random, so the test adds up the dead instead of naming them.
    EXPECT_EQ(int(a.isDead) + int(b.isDead) + int(c.isDead), 2);

    Character& tank1 = Hero(ArenaClass::Tank, -1);
    Character& tank2 = Hero(ArenaClass::Tank, 1);
    Character& mage = Hero(ArenaClass::Mage, 2);
    // Two tanks and one mage with amount 1: one tank falls, and the class filter protects the
    // mage.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Kill, ArenaClass::Tank, 1));
    EXPECT_EQ(int(tank1.IsDead) + int(tank2.IsDead), 1);
    EXPECT_FALSE(mage.IsDead);
}

TEST_F(CardEffectExecutorTest, RemoveRandomFellsOneHeroOfAnyClassWhateverTheStepSays) {
    std::vector<Character*> heroes{&Hero(ArenaClass::Tank), &Hero(ArenaClass::Mage),
                                   &Hero(ArenaClass::Healer)};
    // Class and amount are deliberately misleading: no summoner is in play and 5 is more than
    // there are heroes, yet exactly one must fall.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::RemoveRandom, ArenaClass::Summoner, 5));
    int dead = 0;
    for (Character* h : heroes) dead += h->IsDead ? 1 : 0;
    EXPECT_EQ(dead, 1);
    // The fallen hero leaves the list at once, without a frame in between.
    EXPECT_EQ(Listed().size(), 2u);
}

// ---- AddXP ----

TEST_F(CardEffectExecutorTest, AddXPGoesToTheChosenClassAndNeverToEnemies) {
    Character& tank = Hero(ArenaClass::Tank);
    Character& mage = Hero(ArenaClass::Mage);
    // Amount 0 puts no limit on the number of heroes, so only the class decides who gains.
    EffectStep s = MakeStep(EffectType::AddXP, ArenaClass::Mage, 0);
    s.value = 40;
    CardEffectExecutor::ApplyStep(s);
    EXPECT_EQ(mage.currentXP(), 40);
    EXPECT_EQ(tank.currentXP(), 0);

    // With affectEnemies set the step must reach nobody, even though Any would match both heroes;
    // the mage stays at 40.
    s.affectEnemies = true;
    s.targetClass = ArenaClass::Any;
    CardEffectExecutor::ApplyStep(s);
    EXPECT_EQ(mage.currentXP(), 40);
    EXPECT_EQ(tank.currentXP(), 0);
}

// ---- DealAOE ----

TEST_F(CardEffectExecutorTest, AnAreaHitsEnemiesUpToItsRadiusInclusiveAroundTheContainer) {
    const Vec3 centre = gm().Container->transform().position();
    // One enemy stands exactly on the radius of 3 and the other just 0.01 beyond, which pins down
    // that the edge itself counts.
    Enemy& inside = SpawnEnemy("Orc", centre + Vec3{3, 0, 0});
    Enemy& outside = SpawnEnemy("Orc", centre + Vec3{3.01f, 0, 0});
    // The health is noted first and then compared, so the test does not depend on how much health
    // an orc has or how much of the 5 gets through.
    const float insideHP = inside.stats().currentHP, outsideHP = outside.stats().currentHP;
    EffectStep s = MakeStep(EffectType::DealAOE);
    s.affectEnemies = true;
    s.radius = 3;
    s.value = 5;
    CardEffectExecutor::ApplyStep(s);
    EXPECT_LT(inside.stats().currentHP, insideHP);
    EXPECT_EQ(outside.stats().currentHP, outsideHP);
}

TEST_F(CardEffectExecutorTest, AnAreaOnHeroesHurtsOnlyHeroesWithinTheRadius) {
    const Vec3 centre = gm().Container->transform().position();
    Character& near = Hero(ArenaClass::Tank);
    Character& far = Hero(ArenaClass::Tank);
    // Moved after spawning, because Hero() chooses only x and fixes y; here the distance from the
    // container is what matters.
    near.transform().SetPosition(centre + Vec3{0, 2.5f, 0});
    far.transform().SetPosition(centre + Vec3{0, 3.5f, 0});
    EffectStep s = MakeStep(EffectType::DealAOE);
    s.radius = 3;
    s.value = 30;
    CardEffectExecutor::ApplyStep(s);
    // 100 less 30 leaves 70 at distance 2.5, while the hero at 3.5 keeps all 100.
    EXPECT_FLOAT_EQ(near.CurrentHP, 70);
    EXPECT_FLOAT_EQ(far.CurrentHP, 100);
}

// ---- Heal, ModifyHPPercent, SetHPToAverage ----

TEST_F(CardEffectExecutorTest, HealIsFlatOrAPercentOfMaximumWithOneHealSoundPerHero) {
    Character& a = Hero(ArenaClass::Tank, -1, 0.5f);
    Character& b = Hero(ArenaClass::Healer, 1, 0.5f);
    // Cleared after spawning, so only sounds made by the heals are counted.
    sounds.clear();
    EffectStep flat = MakeStep(EffectType::Heal, ArenaClass::Any, 0);
    flat.value = 30;
    CardEffectExecutor::ApplyStep(flat);
    // 50 plus 30 gives 80.
    EXPECT_FLOAT_EQ(a.CurrentHP, 80);
    EXPECT_FLOAT_EQ(b.CurrentHP, 80);
    EXPECT_EQ(CountSounds("Heal"), 2);

    EffectStep pct = MakeStep(EffectType::Heal, ArenaClass::Tank, 0);
    pct.usePercent = true;
    pct.percent = 15;
    pct.value = 999;  // not read with usePercent
    CardEffectExecutor::ApplyStep(pct);
    // 15 percent of the maximum of 100 adds 15 and gives 95; taken from the current 80 it would
    // add only 12 and give 92.
    EXPECT_FLOAT_EQ(a.CurrentHP, 95);
    EXPECT_FLOAT_EQ(b.CurrentHP, 80);
    // The count goes on from the first heal: two heroes then and the tank alone now make three.
    EXPECT_EQ(CountSounds("Heal"), 3);
}

TEST_F(CardEffectExecutorTest, ModifyHPPercentScalesCurrentHealthOfTheChosenHeroes) {
    Character& a = Hero(ArenaClass::Tank, -1, 0.5f);
    Character& b = Hero(ArenaClass::Tank, 1, 0.8f);
    // Amount 0 reaches both heroes. The change works on current health: 50 becomes 40 and 80
    // becomes 64.
    EffectStep s = MakeStep(EffectType::ModifyHPPercent, ArenaClass::Any, 0);
    s.percent = -20;
    CardEffectExecutor::ApplyStep(s);
    EXPECT_FLOAT_EQ(a.CurrentHP, 40);
    EXPECT_FLOAT_EQ(b.CurrentHP, 64);

    // Amount 1 limits the step to one hero picked at random, so either 40 grows to 60 or 64 grows
    // to 96, and the other stays as it was.
    s.amount = 1;
    s.percent = 50;
    CardEffectExecutor::ApplyStep(s);
    EXPECT_TRUE((a.CurrentHP == 60 && b.CurrentHP == 64) || (a.CurrentHP == 40 && b.CurrentHP == 96))
        << a.CurrentHP << " " << b.CurrentHP;
}

TEST_F(CardEffectExecutorTest, SetHPToAverageLevelsEveryHeroToTheMean) {
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::SetHPToAverage));  // nobody: nothing
    // 30, 90 and 60 add up to 180, so each hero ends at 60, whether that means a gain or a loss.
    Character& a = Hero(ArenaClass::Tank, -1, 0.3f);
    Character& b = Hero(ArenaClass::Mage, 1, 0.9f);
    Character& c = Hero(ArenaClass::Healer, 2, 0.6f);
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::SetHPToAverage));
    for (Character* h : {&a, &b, &c}) EXPECT_FLOAT_EQ(h->CurrentHP, 60);
}

// ---- Revive ----

TEST_F(CardEffectExecutorTest, ReviveBringsAFallenHeroBackIntoPlayAtHalfHealth) {
    Character& fallen = Hero(ArenaClass::Tank, -1);
    // The second hero stays alive so that killing the first does not end the run.
    Character& other = Hero(ArenaClass::Mage, 1);
    fallen.Kill();
    ASSERT_FALSE(IsListed(fallen)) << "a killed hero leaves the run's list";

    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Revive, ArenaClass::Any, 1));
    EXPECT_FALSE(fallen.IsDead);
    // Half of the maximum of 100, whatever health the hero had before falling.
    EXPECT_FLOAT_EQ(fallen.CurrentHP, 50);
    EXPECT_TRUE(fallen.gameObject().activeSelf());
    EXPECT_TRUE(IsListed(fallen)) << "enemies and the defeat test see it again";

    // Now the last hero standing falls: the run goes on, since the revived one is in play.
    screens.clear();
    other.Kill();
    EXPECT_EQ(CountScreen("popup:GameOver"), 0);
    EXPECT_FALSE(gm().isPaused);
}

TEST_F(CardEffectExecutorTest, ReviveHonoursItsClassAndAmountAndAmountZeroRevivesNone) {
    Character& tank = Hero(ArenaClass::Tank, -1);
    Character& mage1 = Hero(ArenaClass::Mage, 0);
    Character& mage2 = Hero(ArenaClass::Mage, 1);
    Hero(ArenaClass::Healer, 2);  // keeps the run alive
    for (Character* h : {&tank, &mage1, &mage2}) h->Kill();

    // Unlike Kill or Heal, where 0 means no limit, a revive with 0 does nothing.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Revive, ArenaClass::Any, 0));
    EXPECT_TRUE(tank.IsDead && mage1.IsDead && mage2.IsDead);

    // An amount above the number of fallen mages is no error; both come back and the rest is
    // dropped.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Revive, ArenaClass::Mage, 5));
    EXPECT_TRUE(tank.IsDead) << "a mage revive passes the tank by";
    EXPECT_FALSE(mage1.IsDead);
    EXPECT_FALSE(mage2.IsDead);

    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Revive, ArenaClass::Any, 3));
    EXPECT_FALSE(tank.IsDead);
    // The healer and the three revived heroes, each listed once.
    EXPECT_EQ(Listed().size(), 4u);
}

TEST_F(CardEffectExecutorTest, DeadHeroesOfTheRunAreListedOnceEach) {
    Character& a = Hero(ArenaClass::Tank, -1);
    // A living hero keeps the run going and must not turn up among the dead.
    Hero(ArenaClass::Mage, 1);
    a.Kill();
    gm().CreatedCharacters.emplace_back(&a);  // a dead hero still listed is not counted twice
    const std::vector<Character*> dead = CardEffectExecutor::DeadHeroesOfRun();
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead[0], &a);
}

// ---- UpgradeToLegendary, Duplicate, MergeSameClass ----

TEST_F(CardEffectExecutorTest, UpgradeToLegendaryCrownsOneHeroOfTheClass) {
    // With no tank in play the step has to pass quietly.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::UpgradeToLegendary, ArenaClass::Tank));  // nobody
    Character& mage = Hero(ArenaClass::Mage);
    Character& t1 = Hero(ArenaClass::Tank, -1);
    Character& t2 = Hero(ArenaClass::Tank, 1);
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::UpgradeToLegendary, ArenaClass::Tank));
    // Either tank may be chosen, so only the total is checked.
    EXPECT_EQ(int(t1.IsLegendary()) + int(t2.IsLegendary()), 1);
    EXPECT_FALSE(mage.IsLegendary());
}

TEST_F(CardEffectExecutorTest, DuplicateCopiesEveryHeroOfTheClassOnce) {
    Hero(ArenaClass::Tank, -1);
    Hero(ArenaClass::Tank, 1);
    Hero(ArenaClass::Mage, 2);
    // The two tanks become four. Heroes added by the step itself are not visited, or the copying
    // would not end at one copy each.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Duplicate, ArenaClass::Tank, 0));
    EXPECT_EQ(CountListed(ArenaClass::Tank), 4) << "the copies are not copied again";
    EXPECT_EQ(CountListed(ArenaClass::Mage), 1);
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::Duplicate, ArenaClass::Any, 0));
    // Five heroes, four tanks and a mage, double to ten.
    EXPECT_EQ(Listed().size(), 10u);
}

TEST_F(CardEffectExecutorTest, MergeKillsTheTwoWeakestOfTheClassAndSpawnsOneLegendary) {
    Character& a = Hero(ArenaClass::Tank, -1, 0.3f);
    Character& b = Hero(ArenaClass::Tank, 0, 0.3f);
    Character& c = Hero(ArenaClass::Tank, 1, 0.8f);
    // The mage has the lowest health of all, to show that the search for the weakest stays within
    // the chosen class.
    Character& mage = Hero(ArenaClass::Mage, 2, 0.1f);
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::MergeSameClass, ArenaClass::Tank));
    EXPECT_TRUE(a.IsDead);
    EXPECT_TRUE(b.IsDead);
    EXPECT_FALSE(c.IsDead);
    EXPECT_FALSE(mage.IsDead) << "the weakest of another class is not merged";
    const std::vector<Character*> listed = Listed();
    // The third tank, the mage and the merged hero remain. The new one was added last, which is
    // why back() finds it.
    ASSERT_EQ(listed.size(), 3u);
    Character* merged = listed.back();
    EXPECT_TRUE(merged->IsLegendary());
    EXPECT_EQ(merged->stats().myData->Name, "Tanky");
    // The merged hero starts at full health and does not inherit the 30 of the two it replaces.
    EXPECT_FLOAT_EQ(merged->CurrentHP, merged->MaxHP);
}

TEST_F(CardEffectExecutorTest, MergeTieGoesToTheEarlierHeroAndASingleHeroIsLeftAlone) {
    // A merge needs two of a class; with one mage nothing is killed and nothing is spawned.
    Character& only = Hero(ArenaClass::Mage, 0, 0.5f);
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::MergeSameClass, ArenaClass::Mage));
    EXPECT_FALSE(only.IsDead);
    EXPECT_EQ(Listed().size(), 1u);

    Character& t1 = Hero(ArenaClass::Tank, -1, 0.6f);
    Character& t2 = Hero(ArenaClass::Tank, 0, 0.4f);
    Character& t3 = Hero(ArenaClass::Tank, 1, 0.6f);
    // The tank at 40 goes first. The other two tie at 60, and the one listed first is taken, so
    // the result does not hang on chance.
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::MergeSameClass, ArenaClass::Tank));
    EXPECT_TRUE(t2.IsDead);
    EXPECT_TRUE(t1.IsDead) << "of two at 60 %, the earlier in the list";
    EXPECT_FALSE(t3.IsDead);
}

// Defeat is judged when the whole bundle has run: a merge of the last two heroes leaves the merged
// hero standing, while a bundle that truly leaves nobody still ends the run, once.
TEST_F(CardEffectExecutorTest, DefeatIsJudgedOnTheWholeBundleNotOnEachKill) {
    // what labels failures through SCOPED_TRACE, and lost says whether the game-over popup must
    // appear once or not at all.
    struct Case {
        const char* what;
        std::vector<EffectStep> steps;
        bool lost;
    };
    const Case cases[] = {
        {"merge of the last two", {MakeStep(EffectType::MergeSameClass, ArenaClass::Tank)}, false},
        {"merge, then one more spawn",
         {MakeStep(EffectType::MergeSameClass, ArenaClass::Tank),
          MakeStep(EffectType::Spawn, ArenaClass::Tank)},
         false},
        {"both removed", {MakeStep(EffectType::RemoveRandom), MakeStep(EffectType::RemoveRandom)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the heroes of the row before. Killing them can itself open the game-over popup,
        // so the recorded screens are cleared further down, just before the bundle runs.
        for (Character* hero : Listed()) hero->Kill();
        gm().CreatedCharacters.clear();
        Hero(ArenaClass::Tank, -1, 0.5f);
        Hero(ArenaClass::Tank, 1, 0.5f);
        screens.clear();
        const EffectBundle bundle{"test", c.steps};
        CardEffectExecutor::Apply(&bundle);
        // The popup must appear exactly once in the lost case, although two heroes are removed one
        // after the other.
        EXPECT_EQ(CountScreen("popup:GameOver"), c.lost ? 1 : 0);
        if (!c.lost) {
            // In the other rows a living legendary hero must be left, which shows that the merge
            // really took place.
            const std::vector<Character*> listed = Listed();
            EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                    [](const Character* h) { return !h->IsDead && h->IsLegendary(); }));
        }
        // A defeat may leave the run paused, so the flag is reset for the next row.
        gm().isPaused = false;
    }
}

// ---- RerollUnits ----

TEST_F(CardEffectExecutorTest, RerollSpawnsOneHeroPerLivingHeroAndFellsTheOldOnesInRealTime) {
    std::vector<Character*> old;
    // Even numbers are mages and odd ones tanks, two of each. The unequipped mages matter later,
    // when no new hero may be one.
    for (int i = 0; i < 4; ++i) old.push_back(&Hero(i % 2 ? ArenaClass::Tank : ArenaClass::Mage, float(i)));
    Character& dead = Hero(ArenaClass::Healer, 5);
    dead.Kill();
    gm().CreatedCharacters.emplace_back(&dead);  // a dead entry still in the list
    // The dead hero goes into old as the fifth entry, so it is not taken for a new one below; the
    // check for heroes still alive covers only the first four.
    old.push_back(&dead);

    // With the time scale at 0 a scaled delay would never run out, so the old heroes can fall only
    // if the step waits in real time.
    rt().time().SetTimeScale(0);  // a card offer is open
    CardEffectExecutor::ApplyStep(MakeStep(EffectType::RerollUnits));
    std::vector<Character*> fresh;
    // New heroes are those in the list that were not there before the step.
    for (Character* c : Listed())
        if (std::find(old.begin(), old.end(), c) == old.end()) fresh.push_back(c);
    ASSERT_EQ(fresh.size(), 4u) << "one per living hero; the dead one does not count";
    for (Character* c : fresh)
        EXPECT_NE(c->characterClass(), ArenaClass::Mage) << "new heroes come from the equipped classes";
    // Old and new heroes stand side by side for a moment, which keeps the field from being empty
    // while the exchange is under way.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(old[static_cast<std::size_t>(i)]->IsDead) << "not yet";

    StepSeconds(0.25);
    for (Character* c : old) EXPECT_TRUE(c->IsDead);
    for (Character* c : fresh) EXPECT_FALSE(c->IsDead);
    // The replacements are already in play when the last old hero falls, so no defeat is declared.
    EXPECT_EQ(CountScreen("popup:GameOver"), 0);
}

// ---- ApplyBuff ----

TEST_F(CardEffectExecutorTest, ApplyBuffGivesEveryHeroNowAndLaterAPermanentDamageBuff) {
    // One hero is in play before the step and one is spawned after it; both must end up with the
    // buff.
    Character& now = Hero(ArenaClass::Tank);
    EffectStep s = MakeStep(EffectType::ApplyBuff);
    s.usePercent = true;
    s.percent = 20;
    CardEffectExecutor::ApplyStep(s);
    Character& later = Hero(ArenaClass::Healer);
    for (Character* h : {&now, &later}) {
        // Counts the damage buffs, so a hero who received it twice fails just like one who missed
        // it.
        int found = 0;
        for (const auto& b : h->activeBuffs())
            if (const auto* dmg = dynamic_cast<const AttackDamageBuff*>(b.get())) {
                ++found;
                // 20 percent becomes a factor of 1 + 20 / 100 = 1.2.
                EXPECT_FLOAT_EQ(dmg->multiplier, 1.2f);
                EXPECT_TRUE(dmg->IsPermanent());
            }
        EXPECT_EQ(found, 1);
    }
    s.usePercent = false;
    // percent still holds 20 here, so 1.35 can only come from value.
    s.value = 35;
    EXPECT_FLOAT_EQ(CardEffectExecutor::BuffMultiplier(s), 1.35f)
        << "value is the percent without usePercent";
}

// ---- UnlockSpecial ----

TEST_F(CardEffectExecutorTest, UnlockSpecialStoresTheLatestMagnitudeAndAppliesItToLivingHeroesOfTheClass) {
    Character& tank = Hero(ArenaClass::Tank, -1);
    Character& mage = Hero(ArenaClass::Mage, 1);
    EffectStep s = MakeStep(EffectType::UnlockSpecial, ArenaClass::Tank);
    s.specialUnlock = SpecialUnlock::Tank_MaxHPPercent;
    s.usePercent = true;
    s.percent = 20;
    s.value = 3;  // not read with usePercent
    CardEffectExecutor::ApplyStep(s);
    EXPECT_FLOAT_EQ(unlocks().Get(ArenaClass::Tank, SpecialUnlock::Tank_MaxHPPercent), 20);
    // The tank already in play gains 20 percent on its 100 health at once, while the mage is left
    // alone.
    EXPECT_FLOAT_EQ(tank.GetHeroStats().MaxHP, 120);
    EXPECT_FLOAT_EQ(mage.GetHeroStats().MaxHP, 100);

    // No ranged hero is in play, yet the unlock must be stored for those who come later.
    EffectStep v = MakeStep(EffectType::UnlockSpecial, ArenaClass::Ranged);
    v.specialUnlock = SpecialUnlock::Ranger_Dmg;
    v.value = 25;
    CardEffectExecutor::ApplyStep(v);
    // The same special again with a smaller number: the store must hold 10 and not 35, nor keep
    // the larger 25.
    v.value = 10;
    CardEffectExecutor::ApplyStep(v);
    EXPECT_FLOAT_EQ(unlocks().Get(ArenaClass::Ranged, SpecialUnlock::Ranger_Dmg), 10)
        << "replaced, not added";
}

TEST_F(CardEffectExecutorTest, EachUnlockedSpecialChangesAHeroInPlayAndALaterHeroOnce) {
    Character& tank = Hero(ArenaClass::Tank);
    struct Card {
        SpecialUnlock special;
        float value;
    };
    // The dodge card comes first, so it would suffer most if each further card applied all stored
    // specials again: 15 would grow to 45. Health raised twice would reach 144 instead of 120.
    for (const Card c : {Card{SpecialUnlock::Tank_DodgeChance, 15},
                         Card{SpecialUnlock::Tank_MaxHPPercent, 20}, Card{SpecialUnlock::Tank_Special, 1}}) {
        EffectStep s = MakeStep(EffectType::UnlockSpecial, ArenaClass::Tank);
        s.specialUnlock = c.special;
        s.value = static_cast<int>(c.value);
        CardEffectExecutor::ApplyStep(s);
    }
    // Spawned after all three cards, so it must get the stored specials on entering play and end
    // with the same values as the first tank.
    Character& later = Hero(ArenaClass::Tank, 2);
    for (Character* hero : {&tank, &later}) {
        EXPECT_FLOAT_EQ(hero->stats().Evasion, 15);
        EXPECT_FLOAT_EQ(hero->MaxHP, 120);
    }
}

TEST_F(CardEffectExecutorTest, UnlockSpecialForAnyIsStoredForAnyOnly) {
    Character& tank = Hero(ArenaClass::Tank);
    EffectStep s = MakeStep(EffectType::UnlockSpecial, ArenaClass::Any);
    s.specialUnlock = SpecialUnlock::Tank_MaxHPPercent;
    s.value = 50;
    CardEffectExecutor::ApplyStep(s);
    // Has without a class finds the special under any class, while the form with a class looks
    // only under that one. Stored for Any, it is therefore not seen as a tank's own.
    EXPECT_TRUE(unlocks().Has(SpecialUnlock::Tank_MaxHPPercent));
    EXPECT_FALSE(unlocks().Has(ArenaClass::Tank, SpecialUnlock::Tank_MaxHPPercent));
    EXPECT_FLOAT_EQ(tank.GetHeroStats().MaxHP, 100) << "re-applied to no hero";
}

}  // namespace
