// The upgrade strip: which class a card side leads to, the node colours and the pulse on the
// last node drawn in white.
#include <gtest/gtest.h>

#include "cards/card_library.h"
#include "cards/swipe_fixture.h"
#include "cards/upgrade_path.h"
#include "run/run_unlocks.h"

namespace {

using namespace swipe_testing;

// Works on the left strip of the single-card popup in the loaded game scene. Each test hands
// SetupSide a card side built from StepOf, then reads the result back from the strip's node
// objects and pulses.
class UpgradePathTest : public SwipeTest {
protected:
    void SetUp() override {
        SwipeTest::SetUp();
        StartAtMenu();
        // The popup is looked up in the loaded scene, so StartAtMenu has to run first.
        path = single().UpgradePathLeft->GetComponent<UpgradePath>();
        ASSERT_NE(path, nullptr);
    }
    static EffectStep StepOf(EffectType type, ArenaClass cls, SpecialUnlock special = SpecialUnlock::None) {
        EffectStep s;
        s.type = type;
        s.targetClass = cls;
        s.specialUnlock = special;
        return s;
    }
    engine::Color IconColor(int node) {
        return path->myNodes[node]->FindChild("Icon")->GetComponent<engine::ui::Image>()->color();
    }
    // A node with a null pulse entry counts as off, so a false result does not prove that the node
    // has a pulse.
    bool PulseOn(int node) { return path->pulsesByNode[node] && path->pulsesByNode[node]->isOn(); }

    UpgradePath* path = nullptr;
};

TEST_F(UpgradePathTest, ASideThatLeadsToNoClassHidesTheStrip) {
    // Covers an empty side and one whose steps give no target: the Spawn names Any, and the Heal
    // names Tank but does not count as leading there.
    for (const std::optional<EffectBundle>& side :
         {std::optional<EffectBundle>{}, std::optional<EffectBundle>{EffectBundle{"any", {StepOf(EffectType::Spawn, ArenaClass::Any),
                                                                                          StepOf(EffectType::Heal, ArenaClass::Tank)}}}}) {
        // The first pass leaves the strip hidden; without switching it on again the second check
        // would pass even if SetupSide did nothing.
        path->gameObject().SetActive(true);
        path->SetupSide(side);
        EXPECT_FALSE(path->gameObject().activeSelf());
    }
}

TEST_F(UpgradePathTest, TheTargetSpecialAndUnlockedOnesAreWhiteAndThePulseEndsOnTheLastWhite) {
    const auto upgrades = CardLibrary::Instance()->UpgradePath(ArenaClass::Tank);
    ASSERT_EQ(upgrades.size(), 3u);
    const SpecialUnlock target = upgrades[0]->UpgradeSpecial();
    const SpecialUnlock owned = upgrades[1]->UpgradeSpecial();
    // With upgrades[0] as target and upgrades[1] owned, only upgrades[2] is neither. Node 0 holds
    // the class, so upgrades[i] sits on node i + 1 and node 3 is the faded one.
    RunUnlocks::Instance()->Unlock(ArenaClass::Tank, owned, 1);
    // The last matching step wins: the Mage spawn is overridden by the Tank special.
    path->SetupSide(EffectBundle{"x", {StepOf(EffectType::Spawn, ArenaClass::Mage),
                                       StepOf(EffectType::UnlockSpecial, ArenaClass::Tank, target)}});

    ASSERT_TRUE(path->gameObject().activeSelf());
    const auto* classIcon = FindClassIcon(CardLibrary::Instance()->myUpgradeIcons, ArenaClass::Tank);
    EXPECT_EQ(path->myNodes[0]->FindChild("Icon")->GetComponent<engine::ui::Image>()->sprite(), classIcon->theSprite);
    EXPECT_EQ(IconColor(0), engine::Color::White());
    EXPECT_EQ(IconColor(1), engine::Color::White());
    EXPECT_EQ(IconColor(2), engine::Color::White());
    EXPECT_EQ(IconColor(3), path->fadeColor);
    const engine::Color label = path->myNodes[3]->FindChild("Text (Zav)")->GetComponent<engine::ui::Text>()->color();
    // The label is brighter than its icon: a fade red of 0.4 would give 0.6.
    EXPECT_FLOAT_EQ(label.r, path->fadeColor.r * 1.5f);
    EXPECT_FALSE(PulseOn(0));
    EXPECT_FALSE(PulseOn(1));
    // Nodes 0 to 2 are white, so the pulse sits on the owned node 2, not on the target at node 1.
    EXPECT_TRUE(PulseOn(2));
    EXPECT_FALSE(PulseOn(3));
}

}  // namespace
