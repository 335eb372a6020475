/*
 * Keeps the navigation bar's buttons, badges and unlock bubble in step with the stored player
 * data. OnShow forces a state on each button from the stored unlock list, then works out the
 * badges and subscribes to value changes, which recompute the badges until OnHide. A click handler
 * either opens a panel and moves the selection or only shows the bubble. Badge decisions read
 * btnState, so a button's state has to be set before SetNotification is called for it.
 */
#include "menu/bottom_bar_ui.h"

#include <algorithm>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/haptics/haptics.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"
#include "ui/canvas_controller.h"

namespace game {

namespace {

constexpr const char* kTriggers[] = {"Selected", "Normal", "Disabled"};
constexpr float kBubbleMargin = 16;

void LightImpact() {
    if (engine::Runtime::Exists())
        engine::Runtime::Current().haptics().Play(engine::HapticPreset::LightImpact);
}

bool IsUnlocked(BottomBarButtons b) {
    const auto& unlocked = PlayerData::BottomBar::UnlockedButtons.value();
    return std::find(unlocked.begin(), unlocked.end(), b) != unlocked.end();
}

}  // namespace

// ---- one button ----

void BottomBarButton::SetState(ButtonState state, const char* animState, const char* trigger, bool force) {
    // Stored before the animator check, so that the badge rule sees the right state even on a
    // button without an animator.
    btnState = state;
    engine::Animator* anim = animator.Get();
    if (!anim) return;
    // A trigger set earlier may still be waiting; clearing all three keeps it from firing later
    // and pulling the button out of the new state.
    for (const char* t : kTriggers) anim->ResetTrigger(t);
    if (force) {
        // Starting at 1 lands on the end of the state's animation, and the zero-length advance
        // applies that pose now instead of on the next animation update.
        anim->Play(animState, 1);
        anim->Advance(0);
    } else {
        anim->SetTrigger(trigger);
    }
}

// Only hides the badge. Leaving the selected state does not bring it back; that takes a call to
// SetNotification.
void BottomBarButton::SetSelected(bool force) {
    SetState(ButtonState::Selected, "Selected", "Selected", force);
    if (engine::GameObject* badge = notification.Get()) badge->SetActive(false);
}

void BottomBarButton::SetUnselected(bool force) {
    SetState(ButtonState::Unselected, "Normal", "Normal", force);
}

void BottomBarButton::SetLocked(bool force) {
    SetState(ButtonState::Locked, "Disabled", "Disabled", force);
}

// ---- the bar ----

std::array<BottomBarUI::BadgeQuery, 5>& BottomBarUI::BadgeQueries() {
    // A function-local static is built on first use and shared by all bars, so a query can be
    // registered before a bar exists and outlives each one.
    static std::array<BadgeQuery, 5> queries;
    return queries;
}

void BottomBarUI::SetBadgeQuery(Buttons b, BadgeQuery query) {
    const auto i = static_cast<std::size_t>(b);
    if (i < BadgeQueries().size()) BadgeQueries()[i] = std::move(query);
}

// These numbers only feed the bubble's text. Whether a button counts as unlocked is decided by the
// stored list that IsUnlocked searches.
int BottomBarUI::GetUnlockLevel(Buttons b) {
    switch (b) {
        case Buttons::ArmoryMenu:
            return 7;
        case Buttons::Skills:
            return 2;
        case Buttons::Upgrades:
            return 3;
        case Buttons::TrophyRoad:
            return 5;
        default:
            return 0;
    }
}

void BottomBarUI::OnShow() {
    if (BottomBarButton* level = Button(Buttons::Level)) level->SetSelected(true);
    for (Buttons b : {Buttons::ArmoryMenu, Buttons::Skills, Buttons::Upgrades, Buttons::TrophyRoad}) {
        if (BottomBarButton* button = Button(b)) {
            if (IsUnlocked(b))
                button->SetUnselected(true);
            else
                button->SetLocked(true);
        }
        // Must follow the state change above, because the badge rule reads btnState.
        SetNotification(b);
    }
    SetAllButtonsActive();
    // Zero means not subscribed, so showing the bar twice without hiding it does not subscribe
    // twice. The callback holds a handle, which turns null if the bar is destroyed first.
    if (!subscription_)
        subscription_ = PlayerData::OnValueChanged.Subscribe([self = engine::Handle<BottomBarUI>(this)] {
            if (self) self->OnValueChanged();
        });
    if (tutorial.shown) tutorial.shown();
}

void BottomBarUI::OnHide() {
    PlayerData::OnValueChanged.Unsubscribe(subscription_);
    // Back to zero so that the next OnShow subscribes again.
    subscription_ = 0;
    if (tutorial.hidden) tutorial.hidden();
}

void BottomBarUI::OnValueChanged() {
    for (Buttons b : {Buttons::Upgrades, Buttons::Skills, Buttons::ArmoryMenu, Buttons::TrophyRoad})
        SetNotification(b);
}

void BottomBarUI::SetNotification(Buttons b) {
    BottomBarButton* button = Button(b);
    engine::GameObject* badge = button ? button->notification.Get() : nullptr;
    if (!badge) return;
    bool show = false;
    // Locked and selected buttons fail this test and have their badge hidden, as do Level,
    // Upgrades and TrophyRoad in any state.
    if ((b == Buttons::ArmoryMenu || b == Buttons::Skills) &&
        button->btnState == BottomBarButton::ButtonState::Unselected) {
        const BadgeQuery& query = BadgeQueries()[static_cast<std::size_t>(b)];
        // The emptiness test comes first because calling an empty std::function throws.
        show = query && query();
    }
    badge->SetActive(show);
}

void BottomBarUI::SetSelectedButton(Buttons b) {
    // Upgrades and TrophyRoad are left out and keep the state OnShow gave them; only their badges
    // are refreshed below.
    for (Buttons each : {Buttons::Level, Buttons::ArmoryMenu, Buttons::Skills}) {
        BottomBarButton* button = Button(each);
        if (!button) continue;
        if (each == b)
            button->SetSelected(false);
        else
            button->SetUnselected(false);
    }
    SetNotification(Buttons::Upgrades);
    SetNotification(Buttons::TrophyRoad);
}

void BottomBarUI::SetOnlyButtonActive(Buttons b) {
    for (Buttons each : {Buttons::Level, Buttons::ArmoryMenu, Buttons::Skills})
        if (BottomBarButton* button = Button(each)) button->SetUnselected(false);
    // The array index is compared as a Buttons value, so the order of `buttons` must match the
    // enum.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (BottomBarButton* button = buttons[i].Get())
            if (auto* clicks = button->GetComponent<engine::ui::Button>())
                clicks->SetInteractable(static_cast<Buttons>(i) == b);
    SetNotification(Buttons::Upgrades);
    SetNotification(Buttons::TrophyRoad);
}

void BottomBarUI::SetAllButtonsActive() {
    for (const auto& handle : buttons)
        if (BottomBarButton* button = handle.Get())
            if (auto* clicks = button->GetComponent<engine::ui::Button>()) clicks->SetInteractable(true);
}

bool BottomBarUI::ButtonActive(Buttons b) const {
    const BottomBarButton* button = Button(b);
    const auto* clicks = button ? button->GetComponent<engine::ui::Button>() : nullptr;
    return clicks && clicks->interactable();
}

void BottomBarUI::ClickedLevel() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    CanvasController::Open(CanvasPanels::Main);
    SetSelectedButton(Buttons::Level);
    // Called after SetSelectedButton, so button states the hook sets are not overwritten by the
    // selection.
    if (tutorial.opened) tutorial.opened(Buttons::Level);
    LightImpact();
}

void BottomBarUI::ClickedArmoryMenu() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    CanvasController::Open(CanvasPanels::ArmoryMenu);
    SetSelectedButton(Buttons::ArmoryMenu);
    if (tutorial.opened) tutorial.opened(Buttons::ArmoryMenu);
    LightImpact();
}

void BottomBarUI::ClickedSkills() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    CanvasController::Open(CanvasPanels::TalentCards);
    SetSelectedButton(Buttons::Skills);
    if (tutorial.opened) tutorial.opened(Buttons::Skills);
    LightImpact();
}

// Opens no panel and leaves the selection alone, unlike the three handlers above.
void BottomBarUI::ClickedUpgrades() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    ShowUnlockBubble(Buttons::Upgrades);
}

void BottomBarUI::ClickedTrophyRoad() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    ShowUnlockBubble(Buttons::TrophyRoad);
}

void BottomBarUI::ShowUnlockBubble(Buttons b) {
    engine::GameObject* bubble = unlockAtLevelNotification.Get();
    BottomBarButton* button = Button(b);
    if (!bubble || !button) return;
    bubble->SetActive(true);
    engine::Vec3 at = bubble->transform().localPosition;
    at.x = button->transform().localPosition.x;
    bubble->transform().localPosition = at;
    // The bubble's tail stays over the button; its body slides inwards to stay on the bar.
    if (engine::GameObject* body = bubble->FindChild("Body")) {
        const auto* bar =
            bubble->parent() ? bubble->parent()->GetComponent<engine::ui::RectTransform>() : nullptr;
        const auto* box = body->GetComponent<engine::ui::RectTransform>();
        if (bar && box) {
            // Half the free width less the margin: a bar 1000 wide and a body 400 wide give 300 -
            // 16 = 284. A button at x = 400 then puts the body at 284 - 400 = -116 relative to the
            // bubble. The floor of zero keeps the clamp's bounds in order when the body is too
            // wide, and the body is then centred on the bar's zero.
            const float room =
                std::max(0.0f, (bar->rect().width() - box->rect().width()) * 0.5f - kBubbleMargin);
            body->transform().localPosition.x = std::clamp(at.x, -room, room) - at.x;
        }
    }
    if (engine::ui::Text* text = unlockAtLevelNotificationText.Get())
        text->SetText("Unlocks lvl " + std::to_string(GetUnlockLevel(b)));
    if (auto* anim = bubble->GetComponent<engine::Animator>()) {
        // Restarts the animation from its beginning on each press, and the zero advance applies
        // the first pose at once.
        anim->Play("Show", 0);
        anim->Advance(0);
    }
}

}  // namespace game
