// The armory panel: where the team's portraits go, the counters and gems, the draw button and its
// presentation, and the portraits' actions, on the real game scene opened in the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "meta/hero_roster.h"
#include "meta/hero_roster_store.h"
#include "meta/player_data.h"
#include "screens/armory/armory_menu_ui.h"
#include "screens/armory/armory_slots.h"
#include "screens/popup_fixture.h"
#include "ui/canvas_controller.h"

using namespace game;

namespace {

using Kind = ArmoryPortraitKind;

// Drops the hero indices, so a slot can be compared with a table row by kind alone.
std::vector<Kind> Kinds(const std::vector<ArmorySlotPortrait>& slot) {
    std::vector<Kind> kinds;
    for (const ArmorySlotPortrait& p : slot) kinds.push_back(p.kind);
    return kinds;
}

TEST(ArmorySlots, HeroesFillTheOpenSlotsFirstAndEveryLockedSlotGetsTwoLockedPositions) {
    struct Case {
        int equipped;
        std::vector<std::vector<Kind>> slots;
        std::vector<int> gems;
        std::vector<int> unplaced;
    };
    const Kind H = Kind::Hero, E = Kind::Empty, L = Kind::Locked;
    // The gems column holds the index of the last hero in each slot, or -1 where there is none.
    // Six slots take two heroes each, so the thirteenth hero, index 12, finds no place. In a
    // locked slot heroes are added in front of the two locked positions rather than replacing
    // them, hence {H, L, L}.
    const Case cases[] = {
        {1, {{H, E}, {E, E}, {E, E}, {L, L}, {L, L}, {L, L}}, {0, -1, -1, -1, -1, -1}, {}},
        {7, {{H, H}, {H, H}, {H, H}, {H, L, L}, {L, L}, {L, L}}, {1, 3, 5, 6, -1, -1}, {}},
        {0, {{E, E}, {E, E}, {E, E}, {L, L}, {L, L}, {L, L}}, {-1, -1, -1, -1, -1, -1}, {}},
        {13, {{H, H}, {H, H}, {H, H}, {H, H, L, L}, {H, H, L, L}, {H, H, L, L}}, {1, 3, 5, 7, 9, 11}, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipped);
        const ArmorySlotLayout layout = LayOutArmorySlots(c.equipped);
        for (int slot = 0; slot < ArmorySlotLayout::kSlots; ++slot) {
            EXPECT_EQ(Kinds(layout.slots[slot]), c.slots[slot]) << "slot p" << slot + 1;
            EXPECT_EQ(layout.gemHero[slot], c.gems[slot]) << "gem of p" << slot + 1;
        }
        EXPECT_EQ(layout.unplaced, c.unplaced);
    }
    // Heroes keep the roster order across the slots.
    const ArmorySlotLayout seven = LayOutArmorySlots(7);
    // A hero's index is slot x 2 + position: 1 x 2 + 1 = 3 here and 3 x 2 + 0 = 6 below.
    EXPECT_EQ(seven.slots[1][1].hero, 3);
    EXPECT_EQ(seven.slots[3][0].hero, 6);
}

// Opens the armory in the menu with the starting team of three equipped heroes: Wizard, Sir
// Bramble and Wren.
class ArmoryMenuTest : public popups_testing::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        Step(2);  // the roster is loaded when the scene starts
        // Turned off so that the armory tutorial plays no part. Tests about the tutorial switch it
        // on themselves.
        PlayerData::Tutorials::ShouldBuyHero.Set(false);
    }
    GameData& data() { return *GameData::Existing(); }
    // Returns the live roster entry, so a later read sees changes made through the panel. The name
    // must exist, as the result of Find is dereferenced unchecked.
    PlayerCharacterState& State(const char* name) { return *HeroRoster::Find(data(), name); }
    static void SetCoins(int amount) { PlayerData::Currency::SetCurrencyAmount(CurrencyType::Coins, amount); }

    ArmoryMenuUI& OpenArmory() {
        CanvasController::Open(CanvasPanels::ArmoryMenu);
        // Gives the panel time to open before a test reads or presses anything on it.
        StepSeconds(0.4);
        ArmoryMenuUI* menu = CanvasController::GetPanel<ArmoryMenuUI>();
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(menu->gameObject().activeSelf());
        return *menu;
    }
    // The small portraits of one slot, in order.
    static std::vector<UI_HeroPortrait_Smal*> InSlot(ArmoryMenuUI& menu, int slot) {
        std::vector<UI_HeroPortrait_Smal*> out;
        // smal and smalSlot run in parallel: the same index gives a portrait and its slot. Empty
        // handles are skipped, but hidden portraits are returned too, so a count can exceed what
        // the player sees.
        for (std::size_t i = 0; i < menu.smal.size(); ++i)
            if (menu.smalSlot[i] == slot && menu.smal[i]) out.push_back(menu.smal[i].Get());
        return out;
    }
    // Searches the team, not the bench, and gives null when the hero has no portrait there.
    // Portraits without a hero match no name.
    static UI_HeroPortrait_Smal* PortraitOf(ArmoryMenuUI& menu, const std::string& name) {
        for (const auto& p : menu.smal)
            if (p && p->myData == name) return p.Get();
        return nullptr;
    }
    static std::vector<std::string> Bench(ArmoryMenuUI& menu) {
        std::vector<std::string> names;
        for (const auto& p : menu.big)
            if (p) names.push_back(p->myData);
        return names;
    }
};

TEST_F(ArmoryMenuTest, WithOneHeroEquippedTheSlotsGemsAndCountersShowIt) {
    // Two of the three starting heroes are put aside before the panel opens, so it has to lay out
    // a team of one from the start.
    HeroRoster::Unequip(data(), State("Sir Bramble"));
    HeroRoster::Unequip(data(), State("Wren"));
    ArmoryMenuUI& menu = OpenArmory();

    const std::vector<UI_HeroPortrait_Smal*> first = InSlot(menu, 0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->myData, "Wizard");
    EXPECT_FALSE(first[1]->HoldsHero());
    // Slots 1 and 2 are open but vacant: their portraits hold no hero, are not locked, and the gem
    // falls back to the empty picture.
    for (int slot = 1; slot < 3; ++slot) {
        EXPECT_EQ(InSlot(menu, slot).size(), 2u);
        for (UI_HeroPortrait_Smal* p : InSlot(menu, slot)) EXPECT_FALSE(p->HoldsHero() || p->locked);
        EXPECT_EQ(menu.gemColors[slot]->sprite(), menu.emptyGem);
    }
    for (int slot = 3; slot < 6; ++slot)
        for (UI_HeroPortrait_Smal* p : InSlot(menu, slot)) EXPECT_TRUE(p->locked);
    EXPECT_EQ(menu.gemColors[0]->sprite(), data().GetCharacterData("Wizard")->cardTypeIcon);
    // Three heroes are owned at this point, yet both counters say 1, so they follow the equipped
    // heroes.
    EXPECT_EQ(menu.unlcokedChars->text(), "1/12");
    EXPECT_EQ(menu.cardCount->text(), "1/12");
    // The two put aside wait on the bench, in roster order.
    EXPECT_EQ(Bench(menu), (std::vector<std::string>{"Sir Bramble", "Wren"}));
}

TEST_F(ArmoryMenuTest, TheSeventhHeroSitsInTheFirstLockedSlotBesideItsLockedPosition) {
    SetCoins(100000);
    // Draws straight from the roster without the panel. Each drawn hero joins the team, so 3 + 4 =
    // 7 are equipped when the armory opens.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(HeroRoster::DrawNextHero(data()).outcome, HeroRoster::DrawOutcome::Drawn);
    ArmoryMenuUI& menu = OpenArmory();
    const std::vector<UI_HeroPortrait_Smal*> fourth = InSlot(menu, 3);
    // One hero and two locked positions, as the slot layout prescribes for seven heroes. The third
    // portrait exists but is hidden.
    ASSERT_EQ(fourth.size(), 3u);
    EXPECT_TRUE(fourth[0]->HoldsHero());
    EXPECT_TRUE(fourth[1]->locked);
    EXPECT_TRUE(fourth[1]->gameObject().activeSelf());
    EXPECT_FALSE(fourth[2]->gameObject().activeSelf()) << "a slot shows two positions";
    EXPECT_EQ(menu.cardCount->text(), "7/12");
    EXPECT_EQ(menu.gemColors[3]->sprite(), data().GetCharacterData(*fourth[0]->myData)->cardTypeIcon);
}

TEST_F(ArmoryMenuTest, TheDrawButtonShowsThePriceInTheColourOfWhatTheBalanceAllows) {
    // The price is read from the roster, so the test still holds when prices change.
    const int cost = HeroRoster::NextUnlock(data())->cost;
    // One coin short here and the exact price further down, which pins the limit: a balance equal
    // to the cost is enough.
    SetCoins(cost - 1);
    ArmoryMenuUI& menu = OpenArmory();
    EXPECT_NE(menu.pullCardButtontext->text().find("<color=#FF0000>" + std::to_string(cost) + "</color>"),
              std::string::npos)
        << menu.pullCardButtontext->text();
    EXPECT_FALSE(menu.pullButton->interactable());
    menu.pullButton->Click();
    EXPECT_EQ(GameData::currentUnlockIndex(), 0) << "an unaffordable draw button does nothing";

    SetCoins(cost);
    // The balance was changed directly, not through the panel, so the panel is told to read it
    // again.
    menu.Refresh();
    EXPECT_NE(menu.pullCardButtontext->text().find("<color=#FFFFFF>"), std::string::npos);
    EXPECT_TRUE(menu.pullButton->interactable());
    EXPECT_TRUE(ArmoryMenuUI::ShowNotification());
}

TEST_F(ArmoryMenuTest, ADrawPresentsTheHeroThenPutsItInTheTeam) {
    PlayerData::Tutorials::ShouldBuyHero.Set(true);
    std::vector<ArmoryTutorialStep> steps;
    // The hook is static and writes into a local vector, so it has to be cleared before the test
    // returns. Otherwise a later draw could write into a vector that is gone.
    ArmoryMenuUI::tutorial.showStep = [&](ArmoryTutorialStep step) { steps.push_back(step); };
    SetCoins(100000);
    ArmoryMenuUI& menu = OpenArmory();
    // Taken before the click, because a draw moves the roster on to the next hero.
    const std::string next = HeroRoster::NextUnlock(data())->heroName;
    menu.pullButton->Click();

    EXPECT_TRUE(menu.PullShown());
    EXPECT_EQ(menu.charName->text(), next);
    EXPECT_EQ(menu.charSpr->sprite(), data().GetCharacterData(next)->characterSprite);
    EXPECT_EQ(menu.pullCardAnim->currentStateName(), "CardPullAnim");
    // The hero is already in the team while the card is still being presented, so the animation
    // does not hold back the result.
    EXPECT_NE(PortraitOf(menu, next), nullptr);
    EXPECT_EQ(menu.cardCount->text(), "4/12");
    // The list has been filling since before the panel opened, so this also shows that opening it
    // reported no step of its own.
    EXPECT_EQ(steps, (std::vector<ArmoryTutorialStep>{ArmoryTutorialStep::ClickHero}));
    ArmoryMenuUI::tutorial = {};

    // The presentation has two phases, in and out. The extra 0.1 s steps just past the end of
    // each.
    StepSeconds(ArmoryMenuUI::kPullSeconds + 0.1);
    EXPECT_EQ(menu.pullCardAnim->currentStateName(), "CardPullAnimOut");
    StepSeconds(ArmoryMenuUI::kPullOutSeconds + 0.1);
    EXPECT_FALSE(menu.PullShown());

    // Drawing every other hero hides the button.
    while (HeroRoster::NextUnlock(data())) menu.ClickPullCard();
    EXPECT_FALSE(menu.pullCardButton->activeSelf());
    EXPECT_TRUE(menu.allDrawnNote->activeSelf());
    EXPECT_FALSE(ArmoryMenuUI::ShowNotification());
}

TEST_F(ArmoryMenuTest, APortraitsPriceBarAndUpgradeFollowTheBalance) {
    SetCoins(50);
    ArmoryMenuUI& menu = OpenArmory();
    UI_HeroPortrait_Smal* wizard = PortraitOf(menu, "Wizard");
    ASSERT_NE(wizard, nullptr);
    // 50 coins towards a price of 100 fill half the bar.
    EXPECT_FLOAT_EQ(wizard->art.bar->fillAmount, 0.5f);
    EXPECT_NE(wizard->upgradeButtonText->text().find("<color=#FF0000>100</color>"), std::string::npos);
    EXPECT_EQ(wizard->art.CostText->text(), "<sprite=9>50/100");
    EXPECT_EQ(wizard->art.bonusText->text(), "+0% HP & DMG");

    // Tapping shows this portrait's buttons and hides another's.
    UI_HeroPortrait_Smal* other = PortraitOf(menu, "Wren");
    // The other portrait is tapped first, so that there are open buttons for the second tap to
    // hide.
    other->ClickItem();
    wizard->ClickItem();
    StepSeconds(0.4);
    EXPECT_TRUE(wizard->InfoShown());
    EXPECT_FALSE(other->InfoShown());

    // Switched on so that the next press has something to end. That press cannot be paid for,
    // which shows that the flag is cleared even when the upgrade is refused.
    PlayerData::Tutorials::ShouldBuyHero.Set(true);
    wizard->ClickUpgrade();
    EXPECT_EQ(State("Wizard").level, 1) << "not affordable";
    EXPECT_FALSE(PlayerData::Tutorials::ShouldBuyHero.value()) << "the first press ends the armory tutorial";

    SetCoins(100);
    PortraitOf(menu, "Wizard")->ClickUpgrade();
    EXPECT_EQ(State("Wizard").level, 2);
    EXPECT_EQ(PlayerData::Currency::GetCurrencyAmount(CurrencyType::Coins), 0);
    // Looked up again by name rather than through the pointer taken before the upgrade, since the
    // team's portraits may have been replaced.
    UI_HeroPortrait_Smal* rebuilt = PortraitOf(menu, "Wizard");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->art.LevelText->text(), "2");
    // Level 1 gave +0% and level 2 gives +5%. The price has risen from 100 to 180 as well, and the
    // bar text starts again from the spent balance of 0.
    EXPECT_EQ(rebuilt->art.bonusText->text(), "+5% HP & DMG");
    EXPECT_EQ(rebuilt->art.CostText->text(), "<sprite=9>0/180");
}

TEST_F(ArmoryMenuTest, AnUnequippedHeroWaitsOnTheBenchAndComesBackFromIt) {
    ArmoryMenuUI& menu = OpenArmory();
    UI_HeroPortrait_Smal* wren = PortraitOf(menu, "Wren");
    ASSERT_NE(wren, nullptr);
    wren->ClickItem();
    StepSeconds(0.4);
    wren->ClickUnEquip();
    StepSeconds(0.4);
    // The portrait is emptied in place rather than removed, so the slot keeps its position and the
    // pointer can still be used.
    EXPECT_FALSE(wren->HoldsHero());
    EXPECT_TRUE(wren->emptyObject->activeSelf());
    EXPECT_EQ(State("Wren").status, HeroStatus::Unlocked);
    EXPECT_EQ(menu.cardCount->text(), "2/12");
    ASSERT_EQ(Bench(menu), (std::vector<std::string>{"Wren"}));
    // The hint shows while the bench is empty and gives way to the first hero on it.
    EXPECT_FALSE(menu.benchHint->activeSelf());
    // Reads the saved roster afresh instead of the one in memory. A hero missing from it comes
    // back as Locked, which matches neither of the states expected below.
    const auto stored = [] {
        for (const PlayerCharacterState& s : HeroRosterStore::Load({}))
            if (s.characterName == "Wren") return s.status;
        return HeroStatus::Locked;
    };
    EXPECT_EQ(stored(), HeroStatus::Unlocked);

    // This reference must not be used after ClickEquip, as the hero then leaves the bench and the
    // portrait goes with it.
    UI_HeroPortrait_Big& bench = *menu.big.at(0);
    EXPECT_TRUE(bench.EquipButton->activeSelf());
    bench.ClickEquip();
    Step();
    EXPECT_EQ(State("Wren").status, HeroStatus::Equipped);
    EXPECT_EQ(stored(), HeroStatus::Equipped);
    EXPECT_NE(PortraitOf(menu, "Wren"), nullptr);
    EXPECT_TRUE(Bench(menu).empty());
    EXPECT_TRUE(menu.benchHint->activeSelf());
    EXPECT_EQ(menu.cardCount->text(), "3/12");
}

}  // namespace

namespace {

// Canvas point (y up) of an object's centre, as pointer pixels (y down).
engine::Vec2 ScreenOf(const engine::GameObject& o) {
    const engine::Vec2 c = o.GetComponent<engine::ui::RectTransform>()->GetWorldRect().center();
    return {c.x, engine::ui::Canvas::kReferenceSize.y - c.y};
}

// Goes through injected pointer events where the other tests call the handlers, so it also covers
// whether a finger can reach each button at its place on the canvas.
TEST_F(ArmoryMenuTest, AFingerDrawsAHeroAndOpensAPortraitsButtons) {
    SetCoins(100000);
    ArmoryMenuUI& menu = OpenArmory();
    // Down and up come in separate frames at the same point, so the input code sees a press and a
    // release without any movement between them.
    const auto tap = [&](engine::Vec2 at) {
        rt().input().InjectPointer(engine::PointerAction::Down, at);
        Step();
        rt().input().InjectPointer(engine::PointerAction::Up, at);
        Step();
    };
    tap(ScreenOf(menu.pullButton->gameObject()));
    EXPECT_EQ(GameData::currentUnlockIndex(), 1);
    // Waits out both phases of the card before touching a portrait, and the assertion stops the
    // test if the card is still shown.
    StepSeconds(ArmoryMenuUI::kPullSeconds + ArmoryMenuUI::kPullOutSeconds + 0.2);
    ASSERT_FALSE(menu.PullShown());

    UI_HeroPortrait_Smal* wren = PortraitOf(menu, "Wren");
    ASSERT_NE(wren, nullptr);
    tap(ScreenOf(wren->art.backgroundImage->gameObject()));
    StepSeconds(0.4);
    ASSERT_TRUE(wren->InfoShown());
    // On a team portrait this button takes the hero off the team, despite its name. On the bench
    // the button of the same name puts the hero back.
    tap(ScreenOf(*wren->EquipButton));
    StepSeconds(0.4);
    EXPECT_EQ(State("Wren").status, HeroStatus::Unlocked);
    ASSERT_EQ(menu.big.size(), 1u);
    menu.myScrollRect->SetVerticalNormalizedPosition(0);  // the bench is below the team
    // Lets a frame pass after scrolling, so that the position measured next is the one on screen.
    Step();
    // On the bench portrait EquipButton is a holder object, so the tap aims at the button found
    // beneath it.
    tap(ScreenOf(menu.big[0]->EquipButton->GetComponentInChildren<engine::ui::Button>()->gameObject()));
    Step();
    EXPECT_EQ(State("Wren").status, HeroStatus::Equipped);
}

}  // namespace
