#pragma once
// BottomBarUI: the navigation bar under the menus, five buttons: the level map, the armory, the
// talent cards ("Skills") and two that only tell the level at which they unlock ("Upgrades",
// "TrophyRoad").
//
// Each time it is shown the map button is selected and every other button is either unselected
// (when the stored list of unlocked buttons holds it) or locked. A locked button pressed shows a
// bubble "Unlocks lvl N" above it. A button's badge (the red dot that says "something new") is
// shown only on the armory and talent buttons while they are not selected and their screen says
// it has something to show: those screens say it through SetBadgeQuery; without a query no badge
// shows.
#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "meta/persistent_data.h"
#include "meta/player_data.h"
#include "ui/ui_element_base.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class BottomBarButton : public engine::Component {
public:
    enum class ButtonState { Locked = 0, Selected = 1, Unselected = 2 };

    // The badge object; may be absent (the button then never shows one).
    engine::Handle<engine::GameObject> notification;
    // Plays the states "Selected", "Normal" and "Disabled" through triggers of the same names.
    engine::Handle<engine::Animator> animator;
    ButtonState btnState = ButtonState::Unselected;

    // Each stores the state and moves the animator there: at once to the state's end when forced,
    // else through its trigger. Selecting also hides the badge.
    void SetSelected(bool force);
    void SetUnselected(bool force);
    void SetLocked(bool force);

private:
    void SetState(ButtonState state, const char* animState, const char* trigger, bool force);
};

// What a menu tutorial fills in; empty hooks do nothing.
struct BottomBarTutorialHooks {
    std::function<void()> shown;                   // the bar has just been shown
    std::function<void()> hidden;                  // the bar has just been hidden
    std::function<void(BottomBarButtons)> opened;  // the button's screen has just been opened
};

class BottomBarUI : public UI_Overlay {
public:
    using Buttons = BottomBarButtons;
    // Whether a button's screen has something new to show (an affordable draw, ...).
    using BadgeQuery = std::function<bool()>;

    inline static BottomBarTutorialHooks tutorial;

    // By Buttons value: levelBtn, armoryMenuBtn, skillsBtn, upgradesBtn, trophyRoadBtn.
    std::array<engine::Handle<BottomBarButton>, 5> buttons;
    engine::Handle<engine::GameObject> unlockAtLevelNotification;  // the bubble; animated with "Show"
    engine::Handle<engine::ui::Text> unlockAtLevelNotificationText;

    BottomBarButton* Button(Buttons b) const { return buttons[static_cast<std::size_t>(b)].Get(); }

    // The level shown on a locked button: ArmoryMenu 7, Skills 2, Upgrades 3, TrophyRoad 5, else 0.
    static int GetUnlockLevel(Buttons b);
    // The armory and the talent cards fill these in; an empty query shows no badge.
    static void SetBadgeQuery(Buttons b, BadgeQuery query);

    void ClickedLevel();
    void ClickedArmoryMenu();
    void ClickedSkills();
    void ClickedUpgrades();
    void ClickedTrophyRoad();
    // Level, ArmoryMenu and Skills: `b` selected, the others unselected (animated).
    void SetSelectedButton(Buttons b);
    // The tutorial's restriction: Level, ArmoryMenu and Skills all unselected, and only `b` takes
    // the finger. Lasts until SetAllButtonsActive or the next show.
    void SetOnlyButtonActive(Buttons b);
    // Lifts the restriction: every button takes the finger again.
    void SetAllButtonsActive();
    // Whether the button takes the finger (false while the restriction leaves it out).
    bool ButtonActive(Buttons b) const;
    // A persistent value changed: the badges are brought up to date.
    void OnValueChanged();
    // Shows or hides one button's badge by the badge rule.
    void SetNotification(Buttons b);

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void ShowUnlockBubble(Buttons b);
    static std::array<BadgeQuery, 5>& BadgeQueries();

    Notification::Subscription subscription_ = 0;
};

}  // namespace game
