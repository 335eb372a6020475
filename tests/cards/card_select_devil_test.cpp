// The devil offer: a devil-pool card on the dark template, face up at once, no upgrade strips,
// and the arrows waiting half a second after the dimmer.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/card_library.h"
#include "cards/swipe_fixture.h"
#include "cards/swipe_offer_content.h"

namespace {

using namespace swipe_testing;

class CardSelectDevilTest : public SwipeTest {
protected:
    void SetUp() override {
        SwipeTest::SetUp();
        StartAtMenu();
    }
};

TEST_F(CardSelectDevilTest, ShowsADevilCardFaceUpAndResolvesLikeTheSingleOffer) {
    int completions = 0;
    OpenDevil([&] { ++completions; });
    Step();
    SwipeableCard* card = devil()._card.Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->gameObject().name, kDevilCardTemplate);
    EXPECT_TRUE(card->leftText->gameObject().activeSelf());  // no intro: the front shows at once
    const auto& pool = CardLibrary::Instance()->devilCards;
    EXPECT_TRUE(std::any_of(pool.begin(), pool.end(), [&](const CardDataPtr& c) { return c == card->card; }));
    EXPECT_EQ(time().timeScale(), 0);

    Swipe(*card, {card->decisionThreshold, 0});
    StepSeconds(0.6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(time().timeScale(), 1);
}

TEST_F(CardSelectDevilTest, TheArrowsComeInHalfASecondAfterTheDimmer) {
    OpenDevil();
    StepSeconds(0.5);  // dimmer faded in; the arrows still wait
    EXPECT_NEAR(devil().blackBG->color().a, 0.85f, 1e-3);
    EXPECT_EQ(devil().arrow1->transform().localScale.x, 0);
    StepSeconds(0.8);
    EXPECT_FLOAT_EQ(devil().arrow1->transform().localScale.x, 1);
    EXPECT_FLOAT_EQ(devil().arrow2->transform().localScale.x, 1);
}

}  // namespace
