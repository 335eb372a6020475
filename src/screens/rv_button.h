#pragma once
// RVButton: a rewarded-video button's states and flags. It shows no advertisement and grants
// nothing itself: whatever drives the video listens to onRVLoading and answers through
// SetClaimed / CancelRV; onRVWatchedSuccess and onRVNotShown are for the screen that carries it.
//
// Enabled: Ready, flags cleared. ClickedRV: Loading and onRVLoading, unless already watched.
// SetClaimed: watched, Complete. Every operation writes its diagnostic line.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event.h"

namespace game {

class RVButton : public engine::Component {
public:
    enum class BtnState { Ready = 0, Loading = 1, Complete = 2 };

    std::string rvPlacementName;
    engine::Handle<engine::ui::Button> btn;
    engine::Handle<engine::GameObject> btnReady, btnLoading, btnComplete;
    engine::ui::UiEvent<> onRVWatchedSuccess, onRVLoading, onRVNotShown;

    bool rvClicked = false;
    bool rvStarted = false;
    bool rvWatched = false;

    void ClickedRV();
    void CancelRV();
    void SetClaimed();
    void SetBtnState(BtnState state);

    bool IsTryingToShowRV() const { return rvClicked; }
    bool IsShowingRV() const { return rvStarted; }
    BtnState state() const { return state_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    BtnState state_ = BtnState::Ready;
};

// "Ready", "Loading", "Complete".
std::string_view ToString(RVButton::BtnState state);

}  // namespace game

namespace game {

// Whether a rewarded-video service is connected. This build has none, so the end screens show no
// video button: a button that promises coins must be able to grant them. Whatever plays videos
// connects itself before the end screens are built.
bool RewardedVideoServiceConnected();
void SetRewardedVideoServiceConnected(bool connected);

// A rewarded-video button for an end screen, offering `bonusCoins`. Should a video fail to show, a
// click logs it and the button goes back to Ready. A watched video (onRVWatchedSuccess, raised by
// whatever shows videos) adds the coins and marks the button claimed.
RVButton& AddRVButton(engine::GameObject& parent, engine::Vec2 at, int bonusCoins);

}  // namespace game
