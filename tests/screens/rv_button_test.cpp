// The rewarded-video button's states and flags, and how the end screens' button behaves with no
// advertising service.
#include "screens/rv_button.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "run/game_manager.h"
#include "support/run_seam_stubs.h"
#include "support/runtime_fixture.h"

using namespace game;
using State = RVButton::BtnState;

namespace {

// The fixture builds one button on a bare canvas with all run seams reset. Tests then fire the
// button's own events or calls and read the result through the captured log and the button's
// public flags, with no video ever playing.
class RVButtonTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // The seams are static and outlive the fixture, so they are saved before being cleared.
        // TearDown puts them back, or later tests in the same process would run with whatever this
        // one left.
        saved_ = GameManager::seams;
        GameManager::seams = {};
        engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene(), "Canvas");
        // The 100 is the reward, and the watched-video test expects exactly that many coins.
        rv = &AddRVButton(canvas.gameObject(), {0, 0}, 100);
        Step();
    }
    void TearDown() override { GameManager::seams = saved_; }

    testing_support::RunSeamStubs stubs;

    // Ties the button's look to its state: the button is interactable only in Ready, and just one
    // of the three faces is active. For Loading, btnLoading is on, the other two are off and the
    // button takes no press.
    void ExpectState(State state) {
        EXPECT_EQ(rv->state(), state);
        EXPECT_EQ(rv->btn->interactable(), state == State::Ready);
        EXPECT_EQ(rv->btnReady->activeSelf(), state == State::Ready);
        EXPECT_EQ(rv->btnLoading->activeSelf(), state == State::Loading);
        EXPECT_EQ(rv->btnComplete->activeSelf(), state == State::Complete);
    }

    // As a member it exists before SetUp runs, so it also catches what the button logs on being
    // enabled there.
    engine::LogCapture log;
    RVButton* rv = nullptr;

private:
    RunSeams saved_;
};

TEST_F(RVButtonTest, EnabledItIsReadyWithClearedFlags) {
    ExpectState(State::Ready);
    EXPECT_TRUE(log.Contains("Subscribe events"));
    EXPECT_TRUE(log.Contains("Set btn state: Ready"));
    EXPECT_FALSE(rv->IsTryingToShowRV());
    EXPECT_FALSE(rv->IsShowingRV());
}

TEST_F(RVButtonTest, AClickAfterTheClaimDoesNothing) {
    rv->SetClaimed();
    int loading = 0;
    rv->onRVLoading.AddListener([&loading] { ++loading; });
    rv->ClickedRV();
    EXPECT_EQ(loading, 0);
    EXPECT_FALSE(rv->rvClicked);
    ExpectState(State::Complete);
    EXPECT_TRUE(log.Contains("SetAlreadyClaimed"));
    EXPECT_TRUE(log.Contains("ClickedRV"));
}

TEST_F(RVButtonTest, AVideoThatCannotShowLogsAndTheButtonStaysUsable) {
    // The whole failure runs inside this call. No frame is stepped before the checks, so the log
    // is the only trace of the passing Loading state.
    rv->ClickedRV();
    EXPECT_TRUE(log.Contains("Set btn state: Loading"));
    EXPECT_TRUE(log.Contains("The rewarded video could not be shown"));
    EXPECT_TRUE(log.Contains("CancelRV"));
    EXPECT_FALSE(rv->rvClicked);
    ExpectState(State::Ready);
}

TEST_F(RVButtonTest, LoadingLocksTheButtonUntilCancelled) {
    // Without its listeners nothing answers the click, which would otherwise fail and return to
    // Ready at once. The button is thus held in Loading.
    rv->onRVLoading.RemoveAllListeners();
    rv->ClickedRV();
    EXPECT_TRUE(rv->IsTryingToShowRV());
    ExpectState(State::Loading);
    rv->CancelRV();
    EXPECT_FALSE(rv->IsTryingToShowRV());
    ExpectState(State::Loading);  // the state is the driver's to set
}

TEST_F(RVButtonTest, AWatchedVideoGrantsTheBonusOnceAndMarksItClaimed) {
    int added = 0;
    // Summing the amounts exposes a double grant, which would give 200 instead of 100.
    stubs.Coins().addCoins = [&added](int amount) { added += amount; };
    rv->onRVWatchedSuccess.Invoke();
    EXPECT_EQ(added, 100);
    ExpectState(State::Complete);
}

TEST_F(RVButtonTest, DisablingClearsTheFlags) {
    rv->onRVLoading.RemoveAllListeners();
    rv->ClickedRV();
    // No video can start here, so the flag is set by hand to give the disabling something to
    // clear.
    rv->rvStarted = true;
    rv->gameObject().SetActive(false);
    EXPECT_TRUE(log.Contains("Unsubscribe events"));
    EXPECT_FALSE(rv->rvClicked);
    EXPECT_FALSE(rv->rvStarted);
    EXPECT_FALSE(rv->rvWatched);
}

}  // namespace
