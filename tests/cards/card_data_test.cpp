// The display text of an effect step, the short number form, and a step's icon.
#include "cards/card_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cards/card_library.h"
#include "engine/resources/resources.h"
#include "run/game_data.h"
#include "units/character_fixture.h"

using namespace game;

namespace {

// One row of the table below: the step's fields and the text expected from them. Rows fill both
// value and percent on purpose, so a text built from the wrong one of the two shows up.
struct TextCase {
    EffectType type;
    ArenaClass cls;
    int amount;
    int value;
    float percent;
    bool usePercent;
    SpecialUnlock special;
    const char* expected;
};

class StepText : public ::testing::TestWithParam<TextCase> {};

// Copies the row into a fresh step field by field; fields the table does not name keep their
// defaults.
TEST_P(StepText, ReadsAsTheCardShowsIt) {
    const TextCase& c = GetParam();
    EffectStep s;
    s.type = c.type;
    s.targetClass = c.cls;
    s.amount = c.amount;
    s.value = c.value;
    s.percent = c.percent;
    s.usePercent = c.usePercent;
    s.specialUnlock = c.special;
    EXPECT_EQ(s.GetAmountAndType(), c.expected);
}

using E = EffectType;
using A = ArenaClass;
using S = SpecialUnlock;
// The sign comes from the effect and not from the amount: Revive with -2 reads "+2", and Kill
// reads "-3" for both 3 and -3. An unlock shows its magnitude in brackets, taken from percent or
// value according to usePercent, and leaves the brackets out when that field is 0. It also drops
// the class name for Any, while Spawn and Kill print it. The last five effects give an empty text.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, StepText,
    ::testing::Values(TextCase{E::Spawn, A::Tank, 2, 1, 0, false, S::None, "+2 Tank"},
                      TextCase{E::Spawn, A::Any, 1, 1, 0, false, S::None, "+1 Any"},
                      TextCase{E::Spawn, A::Mage, 0, 1, 0, false, S::None, "+0 Mage"},
                      TextCase{E::Revive, A::Healer, -2, 1, 0, false, S::None, "+2 Healer"},
                      TextCase{E::Duplicate, A::Summoner, 1, 1, 0, false, S::None, "+1 Summoner"},
                      TextCase{E::Kill, A::Any, -3, 1, 0, false, S::None, "-3 Any"},
                      TextCase{E::Kill, A::Melee, 3, 1, 0, false, S::None, "-3 Melee"},
                      TextCase{E::RemoveRandom, A::Any, 1, 1, 0, false, S::None, "-1 Any"},
                      TextCase{E::UnlockSpecial, A::Ranged, 1, 1, 15, true, S::Ranger_Dmg,
                               "Unlock Ranger_Dmg Ranged (15%)"},
                      TextCase{E::UnlockSpecial, A::Ranged, 1, 1, 0, true, S::Ranger_Dmg,
                               "Unlock Ranger_Dmg Ranged"},
                      TextCase{E::UnlockSpecial, A::Tank, 1, 25, 0, false, S::Tank_DodgeChance,
                               "Unlock Tank_DodgeChance Tank (25)"},
                      TextCase{E::UnlockSpecial, A::Tank, 1, 0, 40, false, S::Tank_DodgeChance,
                               "Unlock Tank_DodgeChance Tank"},
                      TextCase{E::UnlockSpecial, A::Any, 1, 1, 12.5f, true, S::Healer_Special,
                               "Unlock Healer_Special (12.5%)"},
                      TextCase{E::UnlockSpecial, A::Mage, 1, 1, 10.0f, true, S::Mage_AOEBoost,
                               "Unlock Mage_AOEBoost Mage (10%)"},
                      TextCase{E::Heal, A::Tank, 3, 40, 0, false, S::None, ""},
                      TextCase{E::AddXP, A::Any, 1, 50, 0, false, S::None, ""},
                      TextCase{E::DealAOE, A::Any, 1, 50, 0, false, S::None, ""},
                      TextCase{E::RerollUnits, A::Any, 1, 1, 0, false, S::None, ""},
                      TextCase{E::ModifyHPPercent, A::Any, 0, 1, -20, false, S::None, ""}));

// Whole numbers lose their decimals, large ones are written without an exponent, negative zero
// loses its sign, and a fraction keeps just the digits needed to get the same float back.
TEST(ShortNumber, IsTheShortestPlainForm) {
    const struct {
        float v;
        const char* text;
    } cases[] = {{12.5f, "12.5"}, {10.0f, "10"}, {0.1f, "0.1"},     {-7.25f, "-7.25"},
                 {0, "0"},        {-0.0f, "0"},  {1e6f, "1000000"}, {33.333332f, "33.333332"},
                 {100, "100"}};
    for (const auto& c : cases) EXPECT_EQ(FormatShortNumber(c.v), c.text) << c.v;
}

// ---- icons ----

class StepIcon : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // Registered before Start, so the library is read from this small JSON; it holds nothing
        // but the any-hero icon, which makes the expected name independent of the shipped cards.
        rt().resources().RegisterJson("Cards/CardLibrary", {{"RandomCharacterIcon", "any_icon"}});
        Start();
    }
    // Takes the fixture's hero data, changes only the portrait, and wraps the copy as shared
    // constant data, the form the hero list holds.
    static CharacterDataPtr Hero(ArenaClass cls, const char* name, const char* sprite) {
        CharacterData d = Data(cls, name);
        d.characterSprite = sprite;
        return std::make_shared<const CharacterData>(d);
    }
};

TEST_F(StepIcon, IsTheFirstPortraitOfTheClassOrTheAnyIcon) {
    // Two mages with different portraits, so the test can tell that the earlier entry wins; no
    // healer, for the case without a match.
    GameData::Existing()->allCharacters = {Hero(A::Mage, "M1", "mage_one"), Hero(A::Tank, "T", "tank"),
                                           Hero(A::Mage, "M2", "mage_two")};
    EffectStep s;
    s.targetClass = A::Mage;
    EXPECT_EQ(s.GetSpriteIcon(), "mage_one");
    s.targetClass = A::Healer;
    EXPECT_EQ(s.GetSpriteIcon(), "") << "no healer data: none";
    // No entry has class Any yet, so the icon falls back to the one named by the library.
    s.targetClass = A::Any;
    EXPECT_EQ(s.GetSpriteIcon(), "any_icon");

    // Data of class Any (not a normal hero) would take precedence.
    GameData::Existing()->allCharacters.push_back(Hero(A::Any, "Odd", "odd"));
    EXPECT_EQ(s.GetSpriteIcon(), "odd");
}

}  // namespace
