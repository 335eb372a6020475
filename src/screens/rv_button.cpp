/*
 * Keeps a rewarded-video button's state, flags and visible parts in step, and builds such a button
 * for an end screen with its events wired together. A click runs ClickedRV, which raises
 * onRVLoading; the listener added here answers with onRVNotShown, and that one cancels the request
 * and returns the button to Ready. Success arrives from outside through onRVWatchedSuccess, which
 * pays the coins and ends in Complete. The service-connected flag is separate: one value for the
 * whole program, which the button code does not consult.
 */
#include "screens/rv_button.h"

#include <string>

#include "engine/core/log.h"
#include "run/game_manager.h"
#include "screens/popup_kit.h"

namespace game {

std::string_view ToString(RVButton::BtnState state) {
    switch (state) {
        case RVButton::BtnState::Ready:
            return "Ready";
        case RVButton::BtnState::Loading:
            return "Loading";
        case RVButton::BtnState::Complete:
            return "Complete";
    }
    return "";
}

void RVButton::OnEnable() {
    engine::Log::Info("Subscribe events");
    rvClicked = rvStarted = rvWatched = false;
    SetBtnState(BtnState::Ready);
}

void RVButton::OnDisable() {
    engine::Log::Info("Unsubscribe events");
    rvClicked = rvStarted = rvWatched = false;
}

void RVButton::SetBtnState(BtnState state) {
    engine::Log::Info("Set btn state: " + std::string(ToString(state)));
    state_ = state;
    // Only Ready takes clicks, so a request in progress or a claimed reward cannot be started
    // again from the button. Empty handles are skipped, which lets the state be set before the
    // parts are assigned.
    if (engine::ui::Button* b = btn.Get()) b->SetInteractable(state == BtnState::Ready);
    if (engine::GameObject* o = btnReady.Get()) o->SetActive(state == BtnState::Ready);
    if (engine::GameObject* o = btnLoading.Get()) o->SetActive(state == BtnState::Loading);
    if (engine::GameObject* o = btnComplete.Get()) o->SetActive(state == BtnState::Complete);
}

void RVButton::ClickedRV() {
    engine::Log::Info("ClickedRV");
    // A claimed reward stays in Complete: no flag changes and no event goes out.
    if (rvWatched) return;
    rvClicked = true;
    SetBtnState(BtnState::Loading);
    onRVLoading.Invoke();
}

void RVButton::CancelRV() {
    engine::Log::Info("CancelRV");
    rvClicked = false;
    rvStarted = false;
}

void RVButton::SetClaimed() {
    engine::Log::Info("SetAlreadyClaimed");
    rvWatched = true;
    SetBtnState(BtnState::Complete);
}

namespace {
// The flag starts false and is handed out by reference, so the setter can assign through the call.
bool& ServiceConnected() {
    static bool connected = false;
    return connected;
}
}  // namespace

bool RewardedVideoServiceConnected() {
    return ServiceConnected();
}
void SetRewardedVideoServiceConnected(bool connected) {
    ServiceConnected() = connected;
}

RVButton& AddRVButton(engine::GameObject& parent, engine::Vec2 at, int bonusCoins) {
    namespace art = popup_art;
    const std::string reward = "+" + std::to_string(bonusCoins) + " <sprite=9>";
    engine::ui::Button& button = art::BigButton(parent, "RVButton", reward, "popup_video", at, {520, 150},
                                                art::kBlue, art::kBlueDark, 64);
    engine::GameObject& face = button.gameObject();
    auto& rv = face.AddComponent<RVButton>();
    rv.rvPlacementName = "EndScreenBonusCoins";
    rv.btn = &button;
    // The state marks: the reward shows while Ready, dots while Loading, a tick once claimed.
    rv.btnReady = face.FindChild("Label");
    rv.btnLoading = &art::Label(face, "Loading", "...", {40, 4}, {300, 100}, 72).gameObject();
    rv.btnComplete = &art::Icon(face, "Claimed", "popup_check", {40, 4}, 100).gameObject();

    engine::Handle<RVButton> self(&rv);
    button.onClick.AddListener([self] {
        if (self) self->ClickedRV();
    });
    rv.onRVLoading.AddListener([self] {
        engine::Log::Info("The rewarded video could not be shown");
        if (self) self->onRVNotShown.Invoke();
    });
    rv.onRVNotShown.AddListener([self] {
        if (!self) return;
        self->CancelRV();
        self->SetBtnState(RVButton::BtnState::Ready);
    });
    rv.onRVWatchedSuccess.AddListener([self, bonusCoins] {
        // The coins are paid outside the check on self, so a reward that has been watched still
        // counts when the button is already gone.
        GameManager::seams.Coins().AddCoins(bonusCoins);
        if (self) self->SetClaimed();
    });
    // The parts exist only now: show the state they start in.
    rv.SetBtnState(rv.state());
    return rv;
}

}  // namespace game
