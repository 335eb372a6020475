// The bottom bar under a finger: its buttons' states, the bubble of the locked buttons, the panels
// the others open, and the badge rule.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/ui/text.h"
#include "menu/menu_fixture.h"

using namespace game;
using menu_testing::MenuTest;
using Buttons = BottomBarUI::Buttons;
using State = BottomBarButton::ButtonState;

namespace {

// Drives the bottom bar with injected taps and checks what each tap changes: button states,
// animator states, open panels, the bubble of the locked buttons and the badges. Each test first
// calls OpenMenu, which loads the scene and steps past the opening animations. A tap takes two
// stepped frames, so states can be read right after it, while panels and fades need extra
// StepSeconds. The badge queries are set on the class, not on a bar, so they can be given before
// the scene exists; the fixture empties them around each test.
class BottomBarTest : public MenuTest {
protected:
    BottomBarButton& Button(Buttons b) { return *bar().Button(b); }
    void TapButton(Buttons b) { Tap(Button(b).gameObject()); }
    bool BadgeShown(Buttons b) { return Button(b).notification->activeSelf(); }
    template <class T>
    bool PanelShown() {
        const T* panel = CanvasController::GetPanel<T>();
        return panel && Shown(*panel);
    }
    // Finds the panel by its object name, so the name must equal ToString(id). Null entries are
    // skipped, and a panel that isn't in the list counts as not shown.
    bool PanelShown(CanvasPanels id) {
        for (const auto& p : CanvasController::Instance()->panels)
            if (p && p->name == ToString(id)) return p->activeSelf();
        return false;
    }
};

// Selected level index 0 is below both unlock levels, 3 and 5, so both later buttons must start
// locked.
TEST_F(BottomBarTest, AFreshStoreShowsTheMapSelectedAndTheTwoLaterButtonsLocked) {
    OpenMenu(0);
    ASSERT_TRUE(Shown(bar()));
    EXPECT_EQ(Button(Buttons::Level).btnState, State::Selected);
    EXPECT_EQ(Button(Buttons::ArmoryMenu).btnState, State::Unselected);
    EXPECT_EQ(Button(Buttons::Skills).btnState, State::Unselected);
    EXPECT_EQ(Button(Buttons::Upgrades).btnState, State::Locked);
    EXPECT_EQ(Button(Buttons::TrophyRoad).btnState, State::Locked);
    // Forced states show at once: the locked buttons wear their padlock.
    EXPECT_TRUE(Button(Buttons::Upgrades).animator->IsInState("Disabled"));
    EXPECT_FALSE(bar().unlockAtLevelNotification->activeSelf());
}

TEST_F(BottomBarTest, ALockedButtonShowsTheLevelItUnlocksAtAboveItself) {
    OpenMenu(0);
    struct Case {
        Buttons button;
        const char* text;
    };
    // Both cases run in one menu without reopening it, so the second tap must move and relabel a
    // bubble that is still showing from the first.
    for (const Case c :
         {Case{Buttons::Upgrades, "Unlocks lvl 3"}, Case{Buttons::TrophyRoad, "Unlocks lvl 5"}}) {
        SCOPED_TRACE(c.text);
        TapButton(c.button);
        engine::GameObject& bubble = *bar().unlockAtLevelNotification;
        EXPECT_TRUE(bubble.activeSelf());
        EXPECT_EQ(bar().unlockAtLevelNotificationText->text(), c.text);
        // The bubble's root lines up with the button, while the screen check below measures its
        // Body child; Body has to stay on the screen without the root leaving the button.
        EXPECT_FLOAT_EQ(bubble.transform().localPosition.x, Button(c.button).transform().localPosition.x);
        // The bubble stays on the screen even over the last button.
        const engine::ui::Rect body =
            bubble.FindChild("Body")->GetComponent<engine::ui::RectTransform>()->GetWorldRect();
        EXPECT_GE(body.min.x, 0);
        EXPECT_LE(body.max.x, engine::ui::Canvas::kReferenceSize.x);
        EXPECT_EQ(Button(c.button).btnState, State::Locked);
        StepSeconds(0.3);
        EXPECT_GT(bubble.GetComponent<engine::ui::CanvasGroup>()->alpha, 0.9f);
        EXPECT_TRUE(Shown(menu())) << "a locked button opens nothing";
    }
    // It fades away by itself.
    StepSeconds(3);
    // The fade is read from the alpha, so this holds whether or not the object is also switched
    // off.
    EXPECT_LT(bar().unlockAtLevelNotification->GetComponent<engine::ui::CanvasGroup>()->alpha, 0.01f);
}

TEST_F(BottomBarTest, TheArmoryAndSkillsButtonsOpenTheirPanelsAndTheMapButtonComesBack) {
    OpenMenu(0);
    TapButton(Buttons::ArmoryMenu);
    StepSeconds(0.5);
    EXPECT_TRUE(PanelShown(CanvasPanels::ArmoryMenu));
    EXPECT_FALSE(Shown(menu()));
    EXPECT_TRUE(Shown(bar()));
    EXPECT_EQ(Button(Buttons::ArmoryMenu).btnState, State::Selected);
    EXPECT_EQ(Button(Buttons::Level).btnState, State::Unselected);
    EXPECT_TRUE(Button(Buttons::ArmoryMenu).animator->IsInState("Selected"));

    // Goes straight from one panel to the other without the map in between, so the armory has to
    // close by itself.
    TapButton(Buttons::Skills);
    StepSeconds(0.5);
    EXPECT_TRUE(PanelShown(CanvasPanels::TalentCards));
    EXPECT_FALSE(PanelShown(CanvasPanels::ArmoryMenu));
    EXPECT_EQ(Button(Buttons::Skills).btnState, State::Selected);
    EXPECT_EQ(Button(Buttons::ArmoryMenu).btnState, State::Unselected);

    TapButton(Buttons::Level);
    StepSeconds(0.5);
    EXPECT_TRUE(Shown(menu()));
    EXPECT_FALSE(PanelShown(CanvasPanels::TalentCards));
    EXPECT_EQ(Button(Buttons::Level).btnState, State::Selected);
    EXPECT_EQ(Button(Buttons::Skills).btnState, State::Unselected);
    EXPECT_TRUE(Button(Buttons::Upgrades).animator->IsInState("Disabled")) << "locked buttons stay locked";
}

TEST_F(BottomBarTest, ABadgeShowsOnlyOnAnUnselectedArmoryOrSkillsButtonWithSomethingNew) {
    bool armoryNews = false;
    bool skillsNews = true;
    // The lambdas capture the locals by reference, so flipping a bool changes the next answer but
    // doesn't itself refresh a badge. Set before OpenMenu, they already decide the badges the bar
    // opens with.
    BottomBarUI::SetBadgeQuery(Buttons::ArmoryMenu, [&] { return armoryNews; });
    BottomBarUI::SetBadgeQuery(Buttons::Skills, [&] { return skillsNews; });
    OpenMenu(0);
    EXPECT_FALSE(BadgeShown(Buttons::ArmoryMenu));
    EXPECT_TRUE(BadgeShown(Buttons::Skills));

    // A change of a persistent value brings the badges up to date.
    armoryNews = true;
    // The amount doesn't matter, only that a stored value changes. No frame is stepped before the
    // check, so the refresh must happen within this call.
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 10);
    EXPECT_TRUE(BadgeShown(Buttons::ArmoryMenu));

    // The selected button shows none.
    TapButton(Buttons::ArmoryMenu);
    EXPECT_FALSE(BadgeShown(Buttons::ArmoryMenu));
    // armoryNews is still true here, so this second refresh proves that being selected keeps the
    // badge hidden, not just the moment of the tap.
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 10);
    EXPECT_FALSE(BadgeShown(Buttons::ArmoryMenu));
    EXPECT_TRUE(BadgeShown(Buttons::Skills));

    skillsNews = false;
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 10);
    EXPECT_FALSE(BadgeShown(Buttons::Skills));

    // Without a query nothing shows; hidden, the bar no longer listens.
    BottomBarUI::SetBadgeQuery(Buttons::Skills, {});
    skillsNews = true;
    CanvasController::CloseOverlay(CanvasOverlays::BottomBar);
    StepSeconds(0.5);
    ASSERT_FALSE(Shown(bar()));
    PlayerData::Currency::ModifyCurrencyAmount(CurrencyType::Coins, 10);
    EXPECT_FALSE(BadgeShown(Buttons::Skills));
}

}  // namespace
