// The card draw rules: pools by wave index, the equipped filter, upgrade eligibility and blocking,
// the devil pool, the scene's roster and living heroes, and the loader's handling of bad cards.
#include "cards/card_library.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "run/game_data.h"
#include "run/run_unlocks.h"
#include "run/wave_manager.h"
#include "units/character_fixture.h"

using namespace game;
using nlohmann::json;

namespace {

// Only the type and the target class are set; the rest stays at the EffectStep defaults, so in the
// filter tests the class is what decides whether a card passes.
EffectStep SpawnStep(ArenaClass cls) {
    EffectStep s;
    s.type = EffectType::Spawn;
    s.targetClass = cls;
    return s;
}

// Both sides always get a bundle, so leaving out `right` gives a side with no steps, not a missing
// side. A card that lacks a side has to be built by hand, as the test for a side without a bundle
// does. The card is shared and const, so tests can list it twice and compare by pointer.
CardDataPtr Card(std::string id, std::vector<EffectStep> left, std::vector<EffectStep> right = {}) {
    CardData c;
    c.cardId = std::move(id);
    c.left = EffectBundle{"left", std::move(left)};
    c.right = EffectBundle{"right", std::move(right)};
    return std::make_shared<const CardData>(std::move(c));
}

// The class goes into both the unlock step and RequiredClassToSpawn. The roster filter and the
// living-hero check then concern the same class, and a test can fail one of them by changing only
// the state. The right side is never set.
CardDataPtr Upgrade(std::string id, ArenaClass cls, SpecialUnlock special,
                    std::vector<SpecialUnlock> required = {}, std::vector<SpecialUnlock> blocks = {}) {
    CardData c;
    c.cardId = std::move(id);
    EffectStep s;
    s.type = EffectType::UnlockSpecial;
    s.targetClass = cls;
    s.specialUnlock = special;
    c.left = EffectBundle{"unlock", {s}};
    c.RequiredClassToSpawn = cls;
    c.RequiredUnlocks = std::move(required);
    c.BlocksAvalibility = std::move(blocks);
    return std::make_shared<const CardData>(std::move(c));
}

// Covers only the wave, the two flag arrays and the unlocks. Counts such as `living`, `fallen` and
// `enemiesAlive`, and the id of the last offered card, are not touched, so a test that needs them
// writes them on the returned state.
CardDrawState State(int wave, std::set<ArenaClass> equipped, std::set<ArenaClass> alive = {},
                    std::set<SpecialUnlock> unlocked = {}) {
    CardDrawState s;
    s.waveIndex = wave;
    // The numeric value of the class is the array index, so the enum values and the array size
    // have to stay in step.
    for (ArenaClass c : equipped) s.equipped[static_cast<std::size_t>(c)] = true;
    for (ArenaClass c : alive) s.alive[static_cast<std::size_t>(c)] = true;
    s.unlocked = std::move(unlocked);
    return s;
}

// Order and repeats are kept, so comparing with an expected list also checks the order of the
// pools and how often a card appears.
std::vector<std::string> Ids(const std::vector<CardDataPtr>& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c->cardId);
    return out;
}

// A small library with one card of each pool, all targeting Any, plus a tank upgrade.
CardLibrary SmallLibrary() {
    CardLibrary lib;
    lib.startingCards = {Card("start", {SpawnStep(ArenaClass::Any)})};
    lib.midCards = {Card("mid", {SpawnStep(ArenaClass::Any)})};
    lib.lateCards = {Card("late", {SpawnStep(ArenaClass::Any)})};
    lib.devilCards = {Card("devil", {SpawnStep(ArenaClass::Any)})};
    // The one card here that needs more than an open pool: it shows up only when Tank is both
    // equipped and alive, which is why the wave table passes Tank in both sets.
    lib.upgradeCards = {Upgrade("upTank", ArenaClass::Tank, SpecialUnlock::Tank_MaxHPPercent)};
    return lib;
}

// ---- pools by wave ----

TEST(CardDraw, PoolsOpenByWaveIndexAndStartingNeverMixesWithMid) {
    // The rows sit on the edges: wave 0 gives only the starting pool, 1 to 5 the mid pool, and
    // from 6 the late pool joins mid instead of replacing it. Upgrades come last and are absent at
    // wave 0. The devil card is in the library but in no expected list, so a leak from that pool
    // would fail every row.
    const CardLibrary lib = SmallLibrary();
    const struct {
        int wave;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"start"}},
        {1, {"mid", "upTank"}},
        {5, {"mid", "upTank"}},
        {6, {"mid", "late", "upTank"}},
        {12, {"mid", "late", "upTank"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ids(lib.Candidates((State(c.wave, {ArenaClass::Tank}, {ArenaClass::Tank})))), c.expected)
            << "wave " << c.wave;
}

TEST(CardDraw, EveryAppearanceOfACardCountsInTheDraw) {
    CardLibrary lib;
    // One pointer listed twice among three entries should win 2 of 3 draws, about 2000 of 3000. If
    // repeats were collapsed the share would fall to 1/2, far outside the 0.04 tolerance, while
    // the spread of a fair draw is under 0.01.
    const CardDataPtr twice = Card("twice", {SpawnStep(ArenaClass::Any)});
    lib.midCards = {twice, twice, Card("once", {SpawnStep(ArenaClass::Any)})};
    engine::Random::Seed(3);
    int hits = 0;
    const int draws = 3000;
    // The state is built anew for each draw and names no last offered card, so the rule against
    // repeating an offer cannot skew the share. An empty roster is fine because both cards target
    // Any.
    for (int i = 0; i < draws; ++i) hits += lib.GetRandom(State(2, {})) == twice ? 1 : 0;
    EXPECT_NEAR(double(hits) / draws, 2.0 / 3.0, 0.04);
}

TEST(CardDraw, AnEmptyDrawIsAnErrorAndYieldsNone) {
    CardLibrary lib;
    // Has to exist before the draws to catch their messages. The count of 2 is one error from the
    // normal draw and one from the devil draw.
    engine::LogCapture log;
    EXPECT_EQ(lib.GetRandom((State(0, {}))), nullptr);
    EXPECT_EQ(lib.GetRandomDevil((State(3, {}))), nullptr);
    EXPECT_EQ(log.Count("Cannot get a random element from an empty or null list."), 2);
}

// ---- what is worth offering now ----

EffectStep Step(EffectType type, ArenaClass cls = ArenaClass::Any, bool onEnemies = false) {
    EffectStep s;
    s.type = type;
    s.targetClass = cls;
    s.amount = 2;
    s.affectEnemies = onEnemies;
    return s;
}

// The card just offered and cards with a side that would change nothing give way, in both pools;
// when nothing else is left the draw still offers a card.
TEST(CardDraw, TheCardJustOfferedAndCardsThatWouldDoNothingGiveWay) {
    const CardDataPtr plain = Card("plain", {SpawnStep(ArenaClass::Any)});
    // Only the Revive side depends on somebody having fallen. The first two cases differ in
    // nothing but that count, so they show that one useless side is enough to hold back the whole
    // card.
    const CardDataPtr revive =
        Card("revive", {Step(EffectType::Revive)}, {Step(EffectType::ModifyHPPercent)});
    // The left side can always do something, so the merge step on the right decides. It names
    // Mage, so the states used with this card equip Mage; otherwise the roster filter would remove
    // it first and hide the rule under test.
    const CardDataPtr merge =
        Card("merge", {SpawnStep(ArenaClass::Any)}, {Step(EffectType::MergeSameClass, ArenaClass::Mage)});
    const CardDataPtr strike = Card("strike", {Step(EffectType::Kill, ArenaClass::Any, true)});
    struct Case {
        const char* what;
        std::vector<CardDataPtr> pool;
        CardDrawState state;
        std::set<std::string> allowed;
    };
    CardDrawState nobodyFell = State(2, {});
    CardDrawState oneFell = nobodyFell;
    // The count goes into the slot for Any, the class the revive step targets, so the array needs
    // an entry for Any as well as for the concrete classes.
    oneFell.fallen[static_cast<std::size_t>(ArenaClass::Any)] = 1;
    CardDrawState justPlain = oneFell;
    justPlain.lastOfferedId = "plain";
    // Two living mages give the merge its targets and three enemies give the strike its own. With
    // "plain" marked as just offered, exactly merge and strike should remain.
    CardDrawState twoMages = State(2, {ArenaClass::Mage});
    twoMages.living[static_cast<std::size_t>(ArenaClass::Mage)] = 2;
    twoMages.enemiesAlive = 3;
    twoMages.lastOfferedId = "plain";
    // In the last case the only card in the pool is also the one just offered. Filtering would
    // leave nothing, so the draw falls back to it instead of returning null.
    const Case cases[] = {
        {"no revive with nobody fallen", {plain, revive}, nobodyFell, {"plain"}},
        {"a revive once someone fell", {plain, revive}, oneFell, {"plain", "revive"}},
        {"not the card just offered", {plain, revive}, justPlain, {"revive"}},
        {"no merge or strike without their targets",
         {plain, merge, strike},
         State(2, {ArenaClass::Mage}),
         {"plain"}},
        {"merge and strike with targets", {plain, merge, strike}, twoMages, {"merge", "strike"}},
        {"the only card is still offered", {plain}, justPlain, {"plain"}},
    };
    engine::Random::Seed(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardLibrary lib;
        // Wave 2 opens the mid pool and the devil pool needs no wave, so the same cards in both
        // let one expected set check both draws.
        lib.midCards = c.pool;
        lib.devilCards = c.pool;
        std::set<std::string> seen;
        // 60 rounds of two draws make 120 draws per case. At most two cards are allowed, so an
        // even draw practically cannot miss one, and comparing whole sets also catches a card that
        // should have been held back.
        for (int i = 0; i < 60; ++i) {
            for (const CardDataPtr& card : {lib.GetRandom(c.state), lib.GetRandomDevil(c.state)}) {
                ASSERT_NE(card, nullptr);
                seen.insert(card->cardId);
            }
        }
        EXPECT_EQ(seen, c.allowed);
    }
}

// ---- the equipped filter ----

TEST(CardDraw, ACardWithAStepForAnUnequippedClassIsKeptOutOnEitherSide) {
    CardLibrary lib;
    // The Mage step is placed on the left, as the second step on the right, and opposite a Tank
    // step. Each card but the first has to be rejected, so the filter must look at all steps of
    // both sides; a single unequipped class is enough.
    lib.midCards = {Card("anyOnly", {SpawnStep(ArenaClass::Any)}),
                    Card("mageLeft", {SpawnStep(ArenaClass::Mage)}),
                    Card("mageRight", {SpawnStep(ArenaClass::Any)},
                         {SpawnStep(ArenaClass::Any), SpawnStep(ArenaClass::Mage)}),
                    Card("tankAndMage", {SpawnStep(ArenaClass::Tank)}, {SpawnStep(ArenaClass::Mage)})};
    EXPECT_EQ(Ids(lib.Candidates((State(1, {ArenaClass::Tank}, {ArenaClass::Mage})))),
              std::vector<std::string>{"anyOnly"})
        << "a mage in play does not count: only the equipped roster does";
    // The expected list has its own parentheses because braces do not shield commas from the
    // preprocessor, which would otherwise split it into several macro arguments.
    EXPECT_EQ(Ids(lib.Candidates((State(1, {ArenaClass::Tank, ArenaClass::Mage})))),
              (std::vector<std::string>{"anyOnly", "mageLeft", "mageRight", "tankAndMage"}));
}

TEST(CardDraw, ACardSideWithoutABundleDoesNotKeepTheCardOut) {
    // Built by hand because Card() would fill in the right side. Here `right` stays unset, and the
    // filter has to pass over it instead of reading it.
    CardData c;
    c.cardId = "half";
    c.left = EffectBundle{"x", {SpawnStep(ArenaClass::Tank)}};
    EXPECT_TRUE(CardLibrary::PassesEquippedFilter(c, (State(1, {ArenaClass::Tank}))));
    // The argument is true for the left side and false for the right. A side without a bundle
    // yields the fixed placeholder text.
    EXPECT_EQ(c.SideText(false), kMissingSideText);
    EXPECT_EQ(c.SideText(true), "x");
}

TEST(CardDraw, TheDevilPoolIsOpenAtEveryWaveAndFilteredTheSameWay) {
    CardLibrary lib;
    lib.devilCards = {Card("d1", {SpawnStep(ArenaClass::Healer)}), Card("d2", {SpawnStep(ArenaClass::Any)})};
    // Waves 0, 1 and 7 match the three stages of the normal pools. Over 60 draws a leaked Healer
    // card would turn up about half the time, so d2 every time means the roster filter applies at
    // each stage.
    engine::Random::Seed(5);
    for (int wave : {0, 1, 7})
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(lib.GetRandomDevil((State(wave, {ArenaClass::Tank})))->cardId, "d2");
}

// ---- upgrade eligibility ----

TEST(CardDraw, UpgradeCardsFollowTheirConditions) {
    using S = SpecialUnlock;
    using A = ArenaClass;
    // Rows after the first add or change conditions around the same Tank card. The required list
    // is an "or": Tank_MaxHPPercent alone satisfies a list of two. A blocker counts only once it
    // is unlocked itself, so having Tank_Special does not matter when the list names
    // Melee_Special.
    const struct {
        const char* what;
        CardDataPtr card;
        std::set<A> alive;
        std::set<S> unlocked;
        bool offered;
    } cases[] = {
        {"plain, class alive", Upgrade("u", A::Tank, S::Tank_DodgeChance), {A::Tank}, {}, true},
        {"no hero of the class alive", Upgrade("u", A::Tank, S::Tank_DodgeChance), {A::Mage}, {}, false},
        {"its special already unlocked",
         Upgrade("u", A::Tank, S::Tank_DodgeChance),
         {A::Tank},
         {S::Tank_DodgeChance},
         false},
        {"required: either one is enough",
         Upgrade("u", A::Tank, S::Tank_DodgeChance, {S::Tank_Special, S::Tank_MaxHPPercent}),
         {A::Tank},
         {S::Tank_MaxHPPercent},
         true},
        {"required: none unlocked",
         Upgrade("u", A::Tank, S::Tank_DodgeChance, {S::Tank_Special, S::Tank_MaxHPPercent}),
         {A::Tank},
         {},
         false},
        {"blocked by an unlocked special",
         Upgrade("u", A::Tank, S::Tank_DodgeChance, {}, {S::Melee_Special}),
         {A::Tank},
         {S::Melee_Special},
         false},
        {"blocker not unlocked",
         Upgrade("u", A::Tank, S::Tank_DodgeChance, {}, {S::Melee_Special}),
         {A::Tank},
         {S::Tank_Special},
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardLibrary::IsUpgradeOffered(*c.card, (State(1, {A::Tank}, c.alive, c.unlocked))),
                  c.offered)
            << c.what;

    // Dereferencing copies the shared const card into one that can be edited. Any is a wildcard as
    // a step target but not as the required class: the card is refused even with a Mage and a Tank
    // alive.
    CardData atAny = *Upgrade("any", A::Any, S::Mage_Damage);
    atAny.RequiredClassToSpawn = A::Any;
    EXPECT_FALSE(CardLibrary::IsUpgradeOffered(atAny, (State(1, {A::Mage}, {A::Mage, A::Tank}))))
        << "an upgrade card left at Any is never offered";
    // Without a left bundle there is no unlock step to take the special from, so the card is
    // refused although Tank is equipped and alive.
    CardData noLeft;
    noLeft.cardId = "broken";
    noLeft.RequiredClassToSpawn = A::Tank;
    EXPECT_FALSE(CardLibrary::IsUpgradeOffered(noLeft, (State(1, {A::Tank}, {A::Tank}))));
}

TEST(CardDraw, UpgradeCardsAreFilteredByTheRosterAsWellAsByTheLivingHeroes) {
    CardLibrary lib;
    lib.upgradeCards = {Upgrade("mage", ArenaClass::Mage, SpecialUnlock::Mage_Damage)};
    // The living-hero check alone would accept this card; its step for the unequipped Mage keeps
    // it out. The last check meets both conditions at an open wave.
    EXPECT_TRUE(lib.Candidates((State(3, {}, {ArenaClass::Mage}))).empty()) << "alive but not equipped";
    EXPECT_TRUE(lib.Candidates((State(0, {ArenaClass::Mage}, {ArenaClass::Mage}))).empty())
        << "not at wave 0";
    EXPECT_EQ(lib.Candidates((State(3, {ArenaClass::Mage}, {ArenaClass::Mage}))).size(), 1u);
}

// ---- loading ----

TEST(CardLibraryLoading, ABadCardIsSkippedWithItsReasonAndTheRestLoad) {
    // An object defines a card and a plain string names one already defined. "good" is therefore
    // listed twice, by its definition at index 0 and by the string at index 4, while a second
    // object with that id is an error.
    const json j = json::parse(R"({
        "RandomCharacterIcon": "anyIcon",
        "startingCards": [
            {"cardId": "good", "displayName": "Good", "left": {"uiText": "+1", "steps": [{"type": "Spawn"}]}},
            {"cardId": "typo", "left": {"steps": [{"type": "Heall"}]}},
            {"displayName": "no id"},
            {"cardId": "good", "displayName": "again"},
            "good",
            "missing",
            {"cardId": "badAmount", "right": {"steps": [{"type": "Kill", "amount": "lots"}]}},
            {"cardId": "badUnlock", "RequiredUnlocks": ["Tank_Special", "Tank_Nope"]}
        ],
        "upgradeCards": [
            {"cardId": "upOk", "RequiredClassToSpawn": "Tank",
             "left": {"steps": [{"type": "UnlockSpecial", "targetClass": "Tank",
                                 "specialUnlock": "Tank_Special"}]}},
            {"cardId": "upNoUnlock", "RequiredClassToSpawn": "Tank", "left": {"steps": [{"type": "Heal"}]}},
            {"cardId": "upEmpty", "RequiredClassToSpawn": "Tank"}
        ],
        "devilCards": "oops",
        "myUpgradeIcons": [{"Label": "Tank", "Unlock": "None", "theSprite": "t", "myArenaClass": "Tank"},
                           {"Label": "x", "Unlock": 99}]
    })");
    // Created before loading, since the errors checked below are logged while FromJson runs.
    engine::LogCapture log;
    const CardLibrary lib = CardLibrary::FromJson(j, nullptr);
    EXPECT_EQ(Ids(lib.startingCards), (std::vector<std::string>{"good", "good"}));
    // An upgrade card needs an UnlockSpecial step on its left side: a left side with only a Heal
    // step is rejected, and so is a card with no left side.
    EXPECT_EQ(Ids(lib.upgradeCards), std::vector<std::string>{"upOk"});
    // A pool of the wrong type is logged and left empty; the other pools still load.
    EXPECT_TRUE(lib.devilCards.empty());
    EXPECT_EQ(lib.RandomCharacterIcon, "anyIcon");
    ASSERT_EQ(lib.myUpgradeIcons.size(), 1u);
    EXPECT_EQ(lib.startingCards[0]->displayName, "Good") << "the first definition of an id is kept";

    // The indexes are positions in the JSON array, not in the loaded list, so they lead straight
    // to the bad entry. Some reasons are only the start of a message, which leaves the rest of its
    // wording free to change.
    for (const char* reason :
         {"startingCards[1] skipped: left.steps[0].type: unknown name \"Heall\"",
          "startingCards[2] skipped: cardId must be a non-empty string",
          "startingCards[3] skipped: a card with id \"good\" already exists",
          "startingCards[5] names an unknown card \"missing\"",
          "startingCards[6] skipped: right.steps[0].amount",
          "startingCards[7] skipped: RequiredUnlocks[1]: unknown name \"Tank_Nope\"",
          "upgradeCards[1] (\"upNoUnlock\") skipped", "upgradeCards[2] (\"upEmpty\") skipped",
          "devilCards must be an array", "myUpgradeIcons[1] skipped"})
        EXPECT_TRUE(log.Contains(reason, engine::LogLevel::Error)) << reason;
}

TEST(CardLibraryLoading, StepDefaultsAreTheDocumentedOnes) {
    // An empty step object is valid, so every value checked below comes from the loader's
    // defaults. Changing one changes the meaning of every card file that leaves the field out.
    const json j = json::parse(R"({"midCards": [{"cardId": "d", "left": {"steps": [{}]}}]})");
    const CardLibrary lib = CardLibrary::FromJson(j, nullptr);
    ASSERT_EQ(lib.midCards.size(), 1u);
    const EffectStep& s = lib.midCards[0]->left->steps.at(0);
    EXPECT_EQ(s.type, EffectType::Spawn);
    EXPECT_FALSE(s.affectEnemies);
    EXPECT_EQ(s.targetClass, ArenaClass::Any);
    EXPECT_EQ(s.amount, 1);
    EXPECT_EQ(s.value, 1);
    EXPECT_FLOAT_EQ(s.radius, 3);
    EXPECT_FLOAT_EQ(s.percent, 0);
    EXPECT_FALSE(s.usePercent);
    EXPECT_TRUE(s.randomPick);
    EXPECT_EQ(s.specialUnlock, SpecialUnlock::None);
    EXPECT_TRUE(s.applyToAllOfClass);
    // A side absent from the JSON stays unset and does not become an empty bundle, so code that
    // reads a side has to check for it first.
    EXPECT_FALSE(lib.midCards[0]->right.has_value());
    // For an upgrade card this default means it is never offered, so such a card has to name its
    // class.
    EXPECT_EQ(lib.midCards[0]->RequiredClassToSpawn, ArenaClass::Any);
}

TEST(CardLibraryLoading, EnumsReadByNameOrByNumber) {
    // Numbers are taken as enum values: 3 is Tank_Special, 10 is MergeSameClass and 0 is Tank.
    // Reordering those enums would silently change cards written with numbers. One list may mix
    // both forms and keeps its order.
    const json j = json::parse(R"({"midCards": [{"cardId": "n", "BlocksAvalibility": [3, "Mage_Special"],
        "left": {"steps": [{"type": 10, "targetClass": 0}]}}]})");
    const CardLibrary lib = CardLibrary::FromJson(j, nullptr);
    ASSERT_EQ(lib.midCards.size(), 1u);
    EXPECT_EQ(lib.midCards[0]->left->steps[0].type, EffectType::MergeSameClass);
    EXPECT_EQ(lib.midCards[0]->left->steps[0].targetClass, ArenaClass::Tank);
    EXPECT_EQ(lib.midCards[0]->BlocksAvalibility,
              (std::vector<SpecialUnlock>{SpecialUnlock::Tank_Special, SpecialUnlock::Mage_Special}));
}

// ---- the scene's roster and living heroes ----

class CardLibrarySceneTest : public hero_testing::HeroTest {
protected:
    // The base set-up comes first, and the roster is written last, to the GameData that exists
    // once Start() has run. Character data and hero states are matched by name. Tank and Healer
    // end up equipped, and Mage is only unlocked.
    void SetUp() override {
        HeroTest::SetUp();
        UseBalance(Rows(10, 100));
        Start();
        GameData& data = *GameData::Existing();
        data.allCharacters = {std::make_shared<const CharacterData>(Data(ArenaClass::Tank, "T")),
                              std::make_shared<const CharacterData>(Data(ArenaClass::Mage, "M")),
                              std::make_shared<const CharacterData>(Data(ArenaClass::Healer, "H"))};
        data.myHeroStates = {{"T", HeroStatus::Equipped, 1},
                             {"M", HeroStatus::Unlocked, 1},
                             {"H", HeroStatus::Equipped, 1},
                             {"Ghost", HeroStatus::Equipped, 1}};  // no data of that name
    }
};

TEST_F(CardLibrarySceneTest, TheRosterDecidesTheEquippedClasses) {
    EXPECT_TRUE(CardLibrary::HasEquippedOfClass(ArenaClass::Tank));
    EXPECT_TRUE(CardLibrary::HasEquippedOfClass(ArenaClass::Healer));
    EXPECT_FALSE(CardLibrary::HasEquippedOfClass(ArenaClass::Mage)) << "unlocked is not equipped";
    // Any is no wildcard here: it is false although two classes are equipped.
    EXPECT_FALSE(CardLibrary::HasEquippedOfClass(ArenaClass::Any));
    std::vector<std::string> names;
    // The result follows the order of allCharacters, with M dropped because it is not equipped.
    // The equipped "Ghost" has no data and adds nothing.
    for (const auto& d : CardLibrary::FilterList(GameData::Existing()->allCharacters))
        names.push_back(d->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"T", "H"}));
    names.clear();
    for (const auto& d : CardHelpers::GetCharactersOfClass(ArenaClass::Mage)) names.push_back(d->Name);
    EXPECT_EQ(names, std::vector<std::string>{"M"}) << "a concrete class ignores the roster";
}

TEST_F(CardLibrarySceneTest, OnlyLivingListedHeroesCountAsAlive) {
    Character& healer = Spawn(Data(ArenaClass::Healer, "H"), {0, 26, 0});
    Spawn(Data(ArenaClass::Tank, "T"), {1, 26, 0});
    EXPECT_TRUE(CardLibrary::HasAliveOfClass(ArenaClass::Healer));
    healer.Kill();
    EXPECT_FALSE(CardLibrary::HasAliveOfClass(ArenaClass::Healer));
    // Puts the dead healer in the list, so this check can pass only if the hero's own state is
    // looked at and not just its presence there.
    gm().CreatedCharacters.emplace_back(&healer);  // dead but listed
    EXPECT_FALSE(CardLibrary::HasAliveOfClass(ArenaClass::Healer));
    EXPECT_TRUE(CardLibrary::HasAliveOfClass(ArenaClass::Tank));
}

TEST_F(CardLibrarySceneTest, PickAlliesKeepsListOrderDeadHeroesIncludedAndCutsToAmount) {
    Character& a = Spawn(Data(ArenaClass::Tank, "T"), {0, 26, 0});
    Character& b = Spawn(Data(ArenaClass::Mage, "M"), {1, 26, 0});
    Character& c = Spawn(Data(ArenaClass::Tank, "T"), {2, 26, 0});
    // Setting the flag directly, without Kill(), leaves b in the list, so the calls below show
    // that PickAllies does not filter out the dead.
    b.IsDead = true;  // dead but still listed
    // An amount of 0 or less means no limit: 0 returns all three and -1 both tanks. An amount of 2
    // without random picking takes the first two in list order, the dead b included.
    EXPECT_EQ(CardHelpers::PickAllies(ArenaClass::Any, 0, false), (std::vector<Character*>{&a, &b, &c}));
    EXPECT_EQ(CardHelpers::PickAllies(ArenaClass::Tank, -1, false), (std::vector<Character*>{&a, &c}));
    EXPECT_EQ(CardHelpers::PickAllies(ArenaClass::Any, 2, false), (std::vector<Character*>{&a, &b}));
    engine::Random::Seed(11);
    std::set<Character*> seen;
    // With two tanks to choose from, 60 single picks make missing one of them practically
    // impossible. The mage must never appear.
    for (int i = 0; i < 60; ++i) {
        const std::vector<Character*> one = CardHelpers::PickAllies(ArenaClass::Tank, 1, true);
        ASSERT_EQ(one.size(), 1u);
        seen.insert(one[0]);
    }
    EXPECT_EQ(seen, (std::set<Character*>{&a, &c})) << "a random pick reaches every hero of the class";
    // No enemies were spawned, so even an unlimited request gives an empty list.
    EXPECT_TRUE(CardHelpers::PickEnemies(0, true).empty());
}

TEST_F(CardLibrarySceneTest, TheSceneStateGathersWaveRosterHeroesAndUnlocks) {
    // The Mage is alive but not equipped and the Tank equipped but not spawned, so mixing up the
    // two flags would fail the checks below.
    Spawn(Data(ArenaClass::Mage, "M"), {0, 26, 0});
    WaveManager::Existing()->currentWaveIndex = 4;
    unlocks().Unlock(ArenaClass::Any, SpecialUnlock::Tank_Special, 1);
    const CardDrawState s = CardDrawState::FromScene();
    EXPECT_EQ(s.waveIndex, 4);
    EXPECT_TRUE(s.IsEquipped(ArenaClass::Tank));
    EXPECT_FALSE(s.IsEquipped(ArenaClass::Mage));
    EXPECT_TRUE(s.IsAlive(ArenaClass::Mage));
    EXPECT_FALSE(s.IsAlive(ArenaClass::Tank));
    EXPECT_TRUE(s.IsUnlocked(SpecialUnlock::Tank_Special)) << "unlocked for any class counts";
}

TEST_F(CardLibrarySceneTest, HealerUpgradeWaitsForALivingHealerAndAnUnlockBlocksItForEveryClass) {
    CardLibrary lib;
    lib.upgradeCards = {Upgrade("heal", ArenaClass::Healer, SpecialUnlock::Healer_HealBoost),
                        Upgrade("dodge", ArenaClass::Tank, SpecialUnlock::Tank_DodgeChance)};
    WaveManager::Existing()->currentWaveIndex = 2;
    Character& healer = Spawn(Data(ArenaClass::Healer, "H"), {0, 26, 0});
    Spawn(Data(ArenaClass::Tank, "T"), {1, 26, 0});
    // FromScene() returns a snapshot, so it is called again after each change to the scene. Both
    // classes are equipped by the fixture, which leaves the living heroes and the unlocks to
    // decide.
    EXPECT_EQ(Ids(lib.Candidates(CardDrawState::FromScene())), (std::vector<std::string>{"heal", "dodge"}));
    healer.Kill();
    EXPECT_EQ(Ids(lib.Candidates(CardDrawState::FromScene())), std::vector<std::string>{"dodge"});
    // The Tank special is unlocked under Melee, yet the dodge card goes away. With the healer dead
    // and no mid cards in the library, nothing is left to offer.
    unlocks().Unlock(ArenaClass::Melee, SpecialUnlock::Tank_DodgeChance, 5);
    EXPECT_TRUE(lib.Candidates(CardDrawState::FromScene()).empty())
        << "unlocked for another class still counts as taken";
}

}  // namespace
