// The shipped card library: it loads without a single error, every draw has candidates whatever
// the equipped roster, every class special has its upgrade card on a path of three, the icons exist
// in the art list, and the numbers a card applies are the numbers its text shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cards/card_library.h"
#include "cards/upgrade_icons.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"

using namespace game;

namespace {

// The six hero classes, without Any. The position in this array is also the bit number in the
// roster test's mask: bit 0 is Tank and bit 5 is Summoner, so mask 5 means Tank and Ranged.
constexpr std::array<ArenaClass, 6> kClasses{ArenaClass::Tank, ArenaClass::Melee,  ArenaClass::Ranged,
                                             ArenaClass::Mage, ArenaClass::Healer, ArenaClass::Summoner};

// Loads the shipped library afresh for each test and keeps what the load logged, so one test can
// judge the load while the others study the cards.
class AuthoredCards : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture has to be open before the library is asked for, or messages from loading
        // would be missed. It ends with SetUp, so the texts are copied into problems.
        engine::LogCapture log;
        library = CardLibrary::Instance();
        for (const auto& line : log.lines())
            if (line.level != engine::LogLevel::Info) problems.push_back(line.text);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which is why the
        // tests use library without checking it.
        ASSERT_NE(library, nullptr);
    }
    // Joins the five pools in a fixed order. Nothing is filtered out, so a card listed in two
    // pools would come back twice.
    std::vector<CardDataPtr> AllCards() const {
        std::vector<CardDataPtr> all;
        for (const auto* pool : {&library->startingCards, &library->midCards, &library->lateCards,
                                 &library->devilCards, &library->upgradeCards})
            all.insert(all.end(), pool->begin(), pool->end());
        return all;
    }

    // Declared first so that it is destroyed last: the library is released while the runtime still
    // exists.
    engine::Runtime runtime;
    std::shared_ptr<CardLibrary> library;
    std::vector<std::string> problems;
};

TEST_F(AuthoredCards, LoadWithoutErrorsAndFillEveryPool) {
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The draw pools have only a lower limit and may grow freely. The upgrade pool is exact: six
    // classes with three cards each make 18.
    EXPECT_GE(library->startingCards.size(), 10u);
    EXPECT_GE(library->midCards.size(), 15u);
    EXPECT_GE(library->lateCards.size(), 8u);
    EXPECT_GE(library->devilCards.size(), 10u);
    EXPECT_EQ(library->upgradeCards.size(), 18u);
    EXPECT_FALSE(library->RandomCharacterIcon.empty());
    for (const CardDataPtr& card : AllCards()) {
        EXPECT_FALSE(card->displayName.empty()) << card->cardId;
        EXPECT_LE(card->displayName.size(), 18u) << card->cardId << ": a short title";
        for (bool left : {true, false}) {
            const auto& side = left ? card->left : card->right;
            // Fatal, because the side is an optional and is dereferenced right after. Other tests
            // here dereference both sides directly and lean on this rule.
            ASSERT_TRUE(side.has_value()) << card->cardId << ": two sides";
            EXPECT_FALSE(side->uiText.empty()) << card->cardId;
            EXPECT_FALSE(side->steps.empty()) << card->cardId;
        }
    }
}

// Every subset of equipped classes (alive as equipped), at the opening, mid and late waves, with no
// special or every special unlocked: the normal and the devil draw always find a card.
TEST_F(AuthoredCards, EveryDrawHasCandidatesForEveryEquippedRoster) {
    std::set<SpecialUnlock> every;
    for (int i = 1; i <= 18; ++i) every.insert(static_cast<SpecialUnlock>(i));
    // Walks all 64 rosters, from nobody (mask 0) to all six classes. Even the empty roster must
    // get a normal and a devil card.
    for (unsigned mask = 0; mask < (1u << kClasses.size()); ++mask) {
        CardDrawState state;
        for (std::size_t i = 0; i < kClasses.size(); ++i)
            if (mask & (1u << i)) {
                // The state arrays are indexed by the enum's value, not by the position in
                // kClasses, hence the cast. Mask 9, for example, marks Tank and Mage.
                state.equipped[static_cast<std::size_t>(kClasses[i])] = true;
                state.alive[static_cast<std::size_t>(kClasses[i])] = true;
            }
        // Each roster is tried with nothing unlocked and with everything unlocked, since both
        // required and blocking unlocks can thin out the pool.
        for (const std::set<SpecialUnlock>& unlocked : {std::set<SpecialUnlock>{}, every}) {
            state.unlocked = unlocked;
            for (int wave : {0, 1, 5, 6, 9}) {
                state.waveIndex = wave;
                EXPECT_FALSE(library->Candidates(state).empty()) << "mask " << mask << " wave " << wave;
            }
            EXPECT_FALSE(CardLibrary::FilterList(library->devilCards, state).empty()) << "mask " << mask;
        }
        // The three opening offers have a choice, and every opening card puts heroes on the field.
        if (mask == 0) continue;
        // The loops above leave the last wave and the full unlock set in state, so both are put
        // back to the start of a run before the opening draw.
        state.waveIndex = 0;
        state.unlocked.clear();
        const std::vector<CardDataPtr> opening = library->Candidates(state);
        EXPECT_GE(opening.size(), 3u) << "mask " << mask;
        for (const CardDataPtr& card : opening) {
            // One Spawn step on either side is enough; the other side may do something else.
            bool spawns = false;
            for (const auto* side : {&card->left, &card->right})
                for (const EffectStep& s : (*side)->steps) spawns |= s.type == EffectType::Spawn;
            EXPECT_TRUE(spawns) << card->cardId;
        }
    }
}

TEST_F(AuthoredCards, EveryClassHasAPathOfTwoStageOneSpecialsThenItsClassSpecial) {
    std::set<SpecialUnlock> covered;
    for (ArenaClass c : kClasses) {
        const std::vector<CardDataPtr> path = library->UpgradePath(c);
        // Fatal, since the stage and requirement checks below only make sense for a path of
        // exactly three.
        ASSERT_EQ(path.size(), 3u) << ToString(c);
        // Carries the special of the card before, so each card can be compared with its
        // predecessor; None stands in ahead of the first card.
        SpecialUnlock previous = SpecialUnlock::None;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const CardData& card = *path[i];
            const SpecialUnlock special = card.UpgradeSpecial();
            // The unlock must be the first step of the left side; an unlock placed later or only
            // on the right would fail.
            const EffectStep& unlock = card.left->steps.front();
            EXPECT_EQ(unlock.type, EffectType::UnlockSpecial) << card.cardId;
            // The class is stated twice, once implied by the special and once written in the step,
            // and both must agree with the path's class.
            EXPECT_EQ(ClassOfSpecial(special), c) << card.cardId;
            EXPECT_EQ(unlock.targetClass, c) << card.cardId << ": stored for the class its heroes ask for";
            // Positions 0 and 1 are stage 1 and position 2 is stage 2.
            EXPECT_EQ(StageOfSpecial(special), i < 2 ? 1 : 2) << card.cardId;
            // insert reports false in second when the special is already in the set, so a repeat
            // is caught across all classes and not just within one path.
            EXPECT_TRUE(covered.insert(special).second) << card.cardId << " repeats a special";
            if (i == 0)
                EXPECT_TRUE(card.RequiredUnlocks.empty()) << card.cardId;
            else
                EXPECT_EQ(card.RequiredUnlocks, std::vector<SpecialUnlock>{previous}) << card.cardId;
            // The predecessor is a required unlock, so having it among the blocking ones as well
            // would set the two lists against each other.
            EXPECT_TRUE(std::find(card.BlocksAvalibility.begin(), card.BlocksAvalibility.end(), previous) ==
                        card.BlocksAvalibility.end())
                << card.cardId << " blocks its own path";
            previous = special;
        }
    }
    // With three cards for each of six classes and no repeats, this comes to 18 distinct specials.
    EXPECT_EQ(covered.size(), 18u);
}

TEST_F(AuthoredCards, UpgradeIconsNameEveryClassAndSpecial) {
    for (ArenaClass c : kClasses) {
        // The lookup gives a null pointer when no entry fits, so it is checked before use.
        const UnlockIconsAndText* node = FindClassIcon(library->myUpgradeIcons, c);
        ASSERT_NE(node, nullptr) << ToString(c);
        EXPECT_FALSE(node->theSprite.empty());
        for (const CardDataPtr& card : library->UpgradePath(c)) {
            const UnlockIconsAndText* icon = FindUnlockIcon(library->myUpgradeIcons, card->UpgradeSpecial());
            ASSERT_NE(icon, nullptr) << card->cardId;
            EXPECT_FALSE(icon->Label.empty());
            EXPECT_FALSE(icon->theSprite.empty());
        }
    }
}

TEST_F(AuthoredCards, EveryIconIsInTheArtList) {
    // The art list lies beside the data folder: for a data folder "x/data" the path becomes
    // "x/assets/icons.txt".
    const std::filesystem::path list =
        std::filesystem::path(runtime.resources().dataDir()).parent_path() / "assets" / "icons.txt";
    std::ifstream in(list);
    // Stops here if the list cannot be opened; otherwise each icon would be reported as missing
    // and hide the real cause.
    ASSERT_TRUE(in) << list;
    std::set<std::string> names;
    // The name is what follows the last " as " on a line; adding 4 skips those four characters.
    // "sword as blade" gives "blade". Lines starting with # or without " as " are passed over.
    for (std::string line; std::getline(in, line);)
        if (auto at = line.rfind(" as "); at != std::string::npos && !line.starts_with("#"))
            names.insert(line.substr(at + 4));
    // A set, so an icon shared by many cards is reported once.
    std::set<std::string> used{library->RandomCharacterIcon};
    for (const CardDataPtr& card : AllCards()) used.insert({card->iconLeft, card->iconRight});
    for (const auto& icon : library->myUpgradeIcons) used.insert(icon.theSprite);
    for (const std::string& icon : used) EXPECT_TRUE(names.contains(icon)) << icon;
}

// The magnitudes a step applies must be readable in its side's text.
std::vector<std::string> NumbersShown(const EffectStep& s) {
    // The sign is dropped because the text may express a loss in words: -20 is looked for as "20".
    auto n = [](float v) { return FormatShortNumber(std::abs(v)); };
    switch (s.type) {
        case EffectType::Spawn:
            // Mirrors the executor, which spawns at least one hero: an amount of 0 must read as 1.
            return {n(float(std::max(s.amount, 1)))};
        case EffectType::Revive:
            return {n(float(s.amount))};
        case EffectType::Kill:
            // An amount of 0 means no limit, so there is no number the text would have to show.
            return s.amount > 0 ? std::vector<std::string>{n(float(s.amount))} : std::vector<std::string>{};
        case EffectType::Heal:
            return {s.usePercent ? n(s.percent) : n(float(s.value))};
        case EffectType::AddXP:
        case EffectType::DealAOE:
            return {n(float(s.value))};
        case EffectType::ModifyHPPercent:
            return {n(s.percent)};
        case EffectType::ApplyBuff:
            return {s.usePercent ? n(s.percent) : n(float(s.value))};
        case EffectType::UnlockSpecial: {
            // Picks the same field the executor stores. A magnitude of exactly 1 asks for no
            // number in the text.
            const float m = s.usePercent ? s.percent : float(s.value);
            return m != 1 ? std::vector<std::string>{n(m)} : std::vector<std::string>{};
        }
        default:
            // The remaining effects have no magnitude to compare, so their text goes unchecked
            // here.
            return {};
    }
}

TEST_F(AuthoredCards, TheNumbersOnACardAreTheNumbersItApplies) {
    // The pattern wants the number to stand alone: "20" is found in "20%" and in "by 20.", but not
    // in "120", "200" or "1.20".
    for (const CardDataPtr& card : AllCards())
        for (const auto* side : {&card->left, &card->right})
            for (const EffectStep& s : (*side)->steps)
                for (const std::string& number : NumbersShown(s))
                    EXPECT_TRUE(
                        std::regex_search((*side)->uiText, std::regex("(^|[^0-9.])" + number + "($|[^0-9])")))
                        << card->cardId << ": \"" << (*side)->uiText << "\" should show " << number;
}

TEST_F(AuthoredCards, DevilCardsAreTradesWithARealPrice) {
    for (const CardDataPtr& card : library->devilCards) {
        // A price on either side is enough: losing or rerolling heroes, a kill or an area hit
        // aimed at the player's own side, or a negative health percent.
        bool price = false;
        for (const auto* side : {&card->left, &card->right})
            for (const EffectStep& s : (*side)->steps)
                price |= s.type == EffectType::RemoveRandom || s.type == EffectType::RerollUnits ||
                         (s.type == EffectType::Kill && !s.affectEnemies) ||
                         (s.type == EffectType::ModifyHPPercent && s.percent < 0) ||
                         (s.type == EffectType::DealAOE && !s.affectEnemies);
        EXPECT_TRUE(price) << card->cardId;
    }
}

}  // namespace
