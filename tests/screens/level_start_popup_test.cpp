// The level intro closes itself and then deals a room offer followed by a hero offer.
#include "screens/level_start_popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/popup_fixture.h"

using namespace game;

namespace {

using LevelStartTest = popups_testing::PopupTest;

TEST_F(LevelStartTest, AfterItsTimerItDealsARoomOfferThenAHeroOffer) {
    std::vector<std::string> steps;
    std::function<void()> finishOffer;
    // The intro itself is opened through CanvasController, so this list holds only what the intro
    // asks for afterwards.
    stubs.Screens().openPopup = [&steps](CanvasPopups p, std::function<void()>) {
        steps.push_back("open:" + std::string(ToString(p)));
    };
    stubs.Screens().closePopup = [&steps](CanvasPopups p) {
        steps.push_back("close:" + std::string(ToString(p)));
    };
    stubs.ThreeCardOffer().startThreeCardOffer = [&](CardType cardType, std::function<void()> done) {
        steps.push_back("offer:" + std::to_string(static_cast<int>(cardType)));
        // Keeping the callback instead of running it holds the offer open until the test finishes
        // it.
        finishOffer = std::move(done);
    };

    Open(CanvasPopups::LevelStart);
    auto& intro = PopupOf<LevelStartPopup>();
    // The two steps check 0.2 s before and 0.2 s after the timer runs out.
    StepSeconds(intro.timer - 0.2);
    EXPECT_TRUE(IsShown(intro));
    EXPECT_TRUE(steps.empty());
    StepSeconds(0.4);
    EXPECT_FALSE(IsShown(intro));
    EXPECT_EQ(steps, (std::vector<std::string>{"open:CardSelect", "offer:0"}));

    // Finishing the room offer deals the hero offer, which assigns finishOffer again during the
    // call. The exchange empties it first, so the running callback is not overwritten.
    std::exchange(finishOffer, {})();
    EXPECT_EQ(steps, (std::vector<std::string>{"open:CardSelect", "offer:0", "close:CardSelect",
                                               "open:CardSelect", "offer:1"}));
    std::exchange(finishOffer, {})();
    EXPECT_EQ(steps.back(), "close:CardSelect");
    EXPECT_EQ(steps.size(), 6u);
}

}  // namespace
