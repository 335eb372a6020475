// The run HUD: level-ups turned into offers, the speed and re-roll buttons, the slides, the wave
// bar and its icons, and what a fresh showing of the panel resets.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/game_data.h"
#include "screens/counter_popup.h"
#include "screens/hud_fixture.h"

using namespace game;

namespace {

// Tests drive the HUD through ShowHud, its button handlers and hand-stepped time, with the popups
// and card offers stubbed. The stubs append strings such as "open:", "offer:", "close:" and
// "sound:" to a shared calls list, so tests can check order as well as counts. Offer types and
// completion callbacks are kept beside it, and a test runs a callback itself to finish an offer.
// Label and bar changes made per frame need a Step before they can be checked.
class IngameUITest : public hud_testing::HudTest {};

// ---- experience bar and level-up offers ----

TEST_F(IngameUITest, TwoLevelUpsInOneFramePlayTwoSweepsEachOpeningOneOffer) {
    // Two level-ups arrive in a single call, so the bar must queue them: no offer at 0.3 s, one by
    // 0.4 s and the second by 0.75 s.
    PlayerXPSystem& xp = Experience();
    ShowHud();
    xp.GainXP(125);  // 50 to level 2, the 75 left over to level 3
    ASSERT_EQ(xp.currentLevel, 3);

    StepSeconds(0.3);
    EXPECT_EQ(Offers(), 0) << "the bar is still sweeping";
    StepSeconds(0.1);
    EXPECT_EQ(Offers(), 1);
    EXPECT_LT(hud().expFill->fillAmount, 0.2f) << "the bar empties at the overflow";
    StepSeconds(0.35);
    EXPECT_EQ(Offers(), 2) << "the second sweep follows at once, the first offer still open";
    StepSeconds(1);
    EXPECT_EQ(Offers(), 2);
    EXPECT_EQ(hud().HeroLvlText->text(), "Lv. 3");

    // Each offer opens its own popup for rooms, and its completion closes that popup.
    EXPECT_EQ(Count("open:CardSelectSingle"), Count("offer:single"));
    // Whether a swipe is single or devil varies, so the test matches opens to offers of the same
    // kind instead of expecting one of them.
    EXPECT_EQ(Count("open:CardSelectDevil"), Count("offer:devil"));
    EXPECT_EQ(offerTypes, (std::vector<CardType>{CardType::Room, CardType::Room}));
    // The popup opens before its offer is dealt, so the first call holds its name; cutting off
    // "open:" leaves the name the close call must repeat.
    const std::string firstPopup = calls[0].substr(std::string("open:").size());
    offerCompletions[0]();
    EXPECT_EQ(calls.back(), "close:" + firstPopup);
}

TEST_F(IngameUITest, EveryThirdLevelUpDealsTheHandAndTheOthersAreThreeInFourSingle) {
    PlayerXPSystem& xp = Experience();
    ShowHud();
    for (int i = 0; i < 81; ++i) {
        // Granting exactly the missing XP gives one level-up per pass, and the 0.4 s after it lets
        // that sweep end before the next gain.
        xp.GainXP(xp.xpToNextLevel);
        StepSeconds(0.4);
    }
    ASSERT_EQ(Offers(), 81);
    std::vector<std::string> offers;
    for (const std::string& call : calls)
        if (call.rfind("offer:", 0) == 0) offers.push_back(call);
    // Index 2 is level-up 3, the first dealt as a hand of three; the other two in each group of
    // three must be swipes.
    for (std::size_t i = 0; i < offers.size(); ++i)
        EXPECT_EQ(offers[i] == "offer:three", (i + 1) % 3 == 0) << "level-up " << i + 1 << ": " << offers[i];
    // Count compares whole entries, so the "CardSelectSingle" and "CardSelectDevil" opens are not
    // included: 81 level-ups / 3 = 27 hands.
    EXPECT_EQ(Count("open:CardSelect"), 27);
    // The hand is dealt rooms and heroes alike.
    for (std::size_t i = 2; i < offerTypes.size(); i += 3) EXPECT_EQ(offerTypes[i], CardType::Random);
    // The other 54 offers should split into about 40 single and 14 devil. The bounds sit well
    // below those figures because the split is by chance.
    EXPECT_GT(Count("offer:single"), 30);
    EXPECT_GT(Count("offer:devil"), 5);
}

TEST_F(IngameUITest, TheAutoPlayerSpendsItsReRollOnItsFirstLevelUp) {
    stubs.AutoPlay().isAutoPlayer = [] { return true; };
    PlayerXPSystem& xp = Experience();
    ShowHud();
    for (int i = 0; i < 4; ++i) {
        xp.GainXP(xp.xpToNextLevel);
        StepSeconds(0.4);
    }
    ASSERT_EQ(Offers(), 4);
    // Level-ups 1 and 3 deal the hand (the re-roll, then the third level-up); 2 and 4 are swipes.
    EXPECT_EQ(Count("offer:three"), 2);
    // Four level-ups include just one third one, so the second hand has to come from the re-roll,
    // which must then be marked as spent.
    EXPECT_TRUE(hud().hasReRolled);
    EXPECT_FALSE(hud().reRollButton->interactable());
}

TEST_F(IngameUITest, AtDoubleSpeedTheBarSweepsTwiceAsFastInRealTime) {
    PlayerXPSystem& xp = Experience();
    ShowHud();
    hud().DoubleSpeed();
    EXPECT_FLOAT_EQ(time().timeScale(), 2);
    // The fixed step grows with the time scale, so 2 / 0.04 still gives 50 fixed steps per real
    // second.
    EXPECT_FLOAT_EQ(time().fixedDeltaTime(), 0.04f);
    EXPECT_EQ(hud().speedText->text(), "x2");
    xp.GainXP(50);
    StepSeconds(0.2);  // 0.4 s of game time: one full sweep
    EXPECT_EQ(Offers(), 1);

    hud().DoubleSpeed();
    EXPECT_FLOAT_EQ(time().timeScale(), 1);
    EXPECT_EQ(hud().speedText->text(), "x1");
    EXPECT_EQ(Count("sound:ButtonClick_pop"), 2);
    // The same 0.2 s that completed a sweep at x2 must now fall short, which shows that the sweep
    // runs on scaled time.
    xp.GainXP(xp.xpToNextLevel);
    StepSeconds(0.2);
    EXPECT_EQ(Offers(), 1) << "at x1 the same real time is only half a sweep";
    StepSeconds(0.2);
    EXPECT_EQ(Offers(), 2);
}

TEST_F(IngameUITest, AFrozenGameHoldsTheBarAndNoOfferIsLeftWithoutAnOffer) {
    PlayerXPSystem& xp = Experience();
    ShowHud();
    time().SetTimeScale(0);  // an offer or the pause menu is up
    xp.GainXP(50);
    StepSeconds(1);
    EXPECT_EQ(Offers(), 0);

    // With no single or devil offer connected, no popup opens over the run.
    GameManager::seams.swipeOffers = nullptr;
    // The XP gained during the freeze is still waiting, so the sweep now finishes and reaches the
    // offer step with nothing connected. Opening a popup there would leave it with no offer to
    // complete and close it.
    time().SetTimeScale(1);
    StepSeconds(0.5);
    EXPECT_EQ(Count("open:CardSelectSingle") + Count("open:CardSelectDevil"), 0);
    EXPECT_TRUE(log.Contains("no card offer is connected"));
}

TEST_F(IngameUITest, ReopeningThePanelMidRunDoesNotReplayEarlierLevelUps) {
    PlayerXPSystem& xp = Experience();
    ShowHud();
    xp.GainXP(125);
    StepSeconds(1);
    ASSERT_EQ(Offers(), 2);
    // If the bar started again from level 1, the two earlier level-ups would be offered again and
    // the total would be 5 instead of 3.
    ShowHud();  // shown again: the bar starts over at the run's current level
    xp.GainXP(xp.xpToNextLevel);
    StepSeconds(1);
    EXPECT_EQ(Offers(), 3);
}

// ---- buttons ----

TEST_F(IngameUITest, ReRollOpensTheThreeCardOfferOncePerShowing) {
    ShowHud();
    hud().ClickReRoll();
    hud().ClickReRoll();
    // The second press still clicks but opens nothing, so the exact list proves both the order of
    // the first press and the refusal of the second.
    EXPECT_EQ(calls, (std::vector<std::string>{"sound:ButtonClick_pop", "open:CardSelect", "offer:three",
                                               "sound:ButtonClick_pop"}));
    EXPECT_EQ(offerTypes, std::vector<CardType>{CardType::Random});
    EXPECT_FALSE(hud().reRollButton->interactable());
    offerCompletions[0]();
    EXPECT_EQ(calls.back(), "close:CardSelect");

    // The re-roll belongs to a showing of the panel, so showing it again makes the button usable
    // once more.
    ShowHud();
    EXPECT_TRUE(hud().reRollButton->interactable());
    hud().ClickReRoll();
    EXPECT_EQ(Count("offer:three"), 2);
}

TEST_F(IngameUITest, ReRollWithNoOfferConnectedKeepsTheReRoll) {
    GameManager::seams.threeCardOffer = nullptr;
    ShowHud();
    hud().ClickReRoll();
    // The connection has to be checked before the re-roll is spent, or the player would lose it
    // without getting any cards.
    EXPECT_FALSE(hud().hasReRolled);
    EXPECT_TRUE(hud().reRollButton->interactable());
    EXPECT_EQ(Count("open:CardSelect"), 0);
}

TEST_F(IngameUITest, PauseOpensThePausePopup) {
    ShowHud();
    hud().PauseGame();
    // The handler only clicks and asks for the popup; freezing time is the popup's own job.
    EXPECT_EQ(calls, (std::vector<std::string>{"sound:ButtonClick_pop", "open:Pause"}));
}

TEST_F(IngameUITest, TheSpeedLabelFollowsTheSpeedAPopupRestored) {
    ShowHud();
    hud().DoubleSpeed();
    time().SetTimeScale(0);  // the pause menu freezes the game ...
    Step();
    // A scale of 0 must not reach the label, which keeps the last running speed while the game is
    // frozen.
    EXPECT_EQ(hud().speedText->text(), "x2");
    time().SetTimeScale(1);  // ... and gives back normal speed when it closes
    Step();
    EXPECT_EQ(hud().speedText->text(), "x1");
    EXPECT_FALSE(hud().isDoubleSpeed);
    // Had the double-speed flag stayed set after the popup restored x1, this press would switch to
    // x1 again instead of x2.
    hud().DoubleSpeed();
    EXPECT_FLOAT_EQ(time().timeScale(), 2);
}

// The label names the real speed, the developer keys' too; the button goes back to x1 from any of them.
TEST_F(IngameUITest, TheSpeedLabelNamesTheRealSpeedAndTheButtonTogglesOneAndTwo) {
    ShowHud();
    struct Case {
        float scale;
        const char* label;
    };
    // The scale is set directly, not through the button, so even x2 has to be picked up from the
    // clock.
    for (const Case c : {Case{3, "x3"}, Case{4, "x4"}, Case{10, "x10"}, Case{2, "x2"}}) {
        time().SetTimeScale(c.scale);
        Step();
        EXPECT_EQ(hud().speedText->text(), c.label);
        hud().DoubleSpeed();
        EXPECT_FLOAT_EQ(time().timeScale(), 1) << c.label;
        EXPECT_EQ(hud().speedText->text(), "x1");
        // A further frame makes sure the per-frame refresh agrees with what the press has just
        // written.
        Step();
        EXPECT_EQ(hud().speedText->text(), "x1");
    }
    hud().DoubleSpeed();
    Step();
    EXPECT_FLOAT_EQ(time().timeScale(), 2);
    EXPECT_EQ(hud().speedText->text(), "x2");
}

// ---- slides ----

TEST_F(IngameUITest, SlidesRunOnUnscaledTimeAndShowTheSparklesWithTheBottomBar) {
    ShowHud();
    // With the scale at 0, a slide running on game time would never move.
    time().SetTimeScale(0);
    hud().ToggleBottomBar(true);
    hud().ToggleSpecialAbilities(false);
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(hud().BottomBar->anchoredPosition().y, 50);
    EXPECT_FLOAT_EQ(hud().RerollButtonIcon->anchoredPosition().x, -80);
    EXPECT_FLOAT_EQ(hud().SpecialAbilityIcons->anchoredPosition().y, -1100);
    EXPECT_TRUE(hud().cardselectPS->isPlaying());

    // Two opposite slides on the same bar would fight over its position if the first were not
    // dropped, so the bar must end at the hidden -260.
    hud().ToggleBottomBar(true);
    hud().ToggleBottomBar(false);  // replaces the slide still running
    hud().ToggleSpecialAbilities(true);
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(hud().BottomBar->anchoredPosition().y, -260);
    EXPECT_FLOAT_EQ(hud().RerollButtonIcon->anchoredPosition().x, 80);
    EXPECT_FLOAT_EQ(hud().SpecialAbilityIcons->anchoredPosition().y, -600);
    EXPECT_FALSE(hud().cardselectPS->isPlaying());
}

// ---- showing ----

TEST_F(IngameUITest, EachShowingResetsTheBarTheSpeedAndTheReRoll) {
    ShowHud();
    hud().DoubleSpeed();
    hud().ClickReRoll();
    // Each piece of state is moved off its starting value first, so a reset that skips one of them
    // is caught.
    hud().currentExpFill = 0.7f;
    hud().counterpopup->gameObject().SetActive(true);
    hud().ToggleBottomBar(true);
    hud().FillTo(0.75f);
    StepSeconds(0.6);
    hud().FillTo(1);  // still filling when the panel shows again

    ShowHud();
    // These checks come before any step, so the reset must happen during the showing itself and
    // not on the next frame.
    EXPECT_FLOAT_EQ(hud().WaveBarImage->fillAmount, 0);
    EXPECT_FLOAT_EQ(hud().currentExpFill, 0);
    EXPECT_FLOAT_EQ(hud().expFill->fillAmount, 0);
    EXPECT_FALSE(hud().isDoubleSpeed);
    EXPECT_FLOAT_EQ(time().timeScale(), 1);
    EXPECT_EQ(hud().speedText->text(), "x1");
    EXPECT_FALSE(hud().hasReRolled);
    EXPECT_FALSE(hud().counterpopup->gameObject().activeSelf());
    EXPECT_EQ(hud().levelText->text(), "Lv.1");
    // The bottom bar gets time to slide out before its position is checked.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(hud().BottomBar->anchoredPosition().y, -260);
}

TEST_F(IngameUITest, TowerHealthShowsItsAmountToHundredths) {
    ShowHud();
    GameData::SetMaxHealth(250);
    // Whole amounts show no decimals and fractions no trailing zeros; 247.5 of 250 fills the bar
    // to 0.99.
    for (const auto& [health, text] : {std::pair{250.0f, "250"}, {247.5f, "247.5"}, {0.25f, "0.25"}}) {
        GameData::SetCurrentHealth(health);
        Step();
        EXPECT_EQ(hud().hpText->text(), text);
        EXPECT_FLOAT_EQ(hud().HpFill->fillAmount, health / 250);
    }
    GameData::SetMaxHealth(0);  // before any run: an empty bar, not a division by zero
    Step();
    EXPECT_FLOAT_EQ(hud().HpFill->fillAmount, 0);
}

TEST_F(IngameUITest, TheWaveNameFollowsTheRunningWave) {
    WaveManager& waves = Waves({"", "", ""});
    ShowHud();
    // Indexes count from 0, so index 1 is "Wave 2", and with three waves index 3 is the first one
    // out of range.
    waves.currentWaveIndex = 1;
    Step();
    EXPECT_EQ(hud().levelText->text(), "Wave 2");
    waves.currentWaveIndex = 3;  // past the last wave: the last name stays
    Step();
    EXPECT_EQ(hud().levelText->text(), "Wave 2");
}

// ---- wave bar ----

TEST_F(IngameUITest, WaveProgressFillsToWhereTheWaveStarts) {
    struct Case {
        int waves, index;
        float fill;
    };
    // The fill is index / (waves - 1), capped at 1: 2 / 4 gives 0.5 and 7 / 4 is held at 1. A
    // single wave would divide by zero and counts as full.
    const Case cases[] = {{5, 2, 0.5f}, {5, 4, 1}, {5, 7, 1}, {5, 0, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.waves) + " waves, index " + std::to_string(c.index));
        WaveManager& waves = Waves(std::vector<std::string>(static_cast<std::size_t>(c.waves)));
        ShowHud();
        hud().WaveBarImage->fillAmount = 0;
        hud().UpdateWaveProgress(c.index);
        StepSeconds(0.15);
        // Partway through the animation the bar must be between its ends; a target of 0 has no
        // such middle to check.
        if (c.fill > 0) {
            EXPECT_GT(hud().WaveBarImage->fillAmount, 0);
            EXPECT_LT(hud().WaveBarImage->fillAmount, c.fill);
        }
        StepSeconds(0.17);
        EXPECT_FLOAT_EQ(hud().WaveBarImage->fillAmount, c.fill);
        // The manager is destroyed and a frame stepped so that the next case does not find this
        // one's waves.
        scene().Destroy(waves.gameObject());
        Step();
    }
}

TEST_F(IngameUITest, WaveIconsSitWhereTheirWavesStartAndFallBackToTheNormalIcon) {
    Waves({"", "waveicon_boss", "", "no_such_icon", "waveicon_horde"});
    ShowHud();
    hud().SetupWaveIcons(5);
    hud().SetupWaveIcons(5);  // a second set-up replaces the first
    // The frame lets the first set's destroyed icons leave the parent before its children are
    // counted.
    Step();
    ASSERT_EQ(hud().icons.size(), 3u);
    EXPECT_EQ(hud().iconParent->gameObject().children().size(), 3u);
    const float w = hud().waveBarTransform->size().x;
    // Three of the five waves name an icon, and wave i sits at w * i / 4. The unknown name keeps
    // its place but gets the normal icon.
    const struct {
        const char* sprite;
        float x;
    } expected[] = {{"waveicon_boss", w / 4}, {"crossed-swords", w * 3 / 4}, {"waveicon_horde", w}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hud().icons[i]->sprite(), expected[i].sprite);
        EXPECT_FLOAT_EQ(hud().icons[i]->rectTransform().anchoredPosition().x, expected[i].x);
    }
    EXPECT_EQ(hud().normalWaveIcon, "crossed-swords");
    EXPECT_TRUE(log.Contains("Icons/no_such_icon", engine::LogLevel::Warning));
}

TEST_F(IngameUITest, FillToAWorldPositionTakesTheShareAlongTheBar) {
    ShowHud();
    engine::ui::RectTransform& bar = *hud().waveBarTransform;
    engine::GameObject& marker = engine::ui::CreateUiObject(scene(), "Marker", &bar.gameObject());
    auto& rect = *marker.GetComponent<engine::ui::RectTransform>();
    // Anchoring to the bar's left edge makes the marker's x the distance along the bar, so 0.25 of
    // the width means a fill of 0.25. Positions beyond either end are clamped to 0 and 1.
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
    for (const auto& [x, fill] : {std::pair{0.25f, 0.25f}, {-0.5f, 0.0f}, {2.0f, 1.0f}}) {
        rect.SetAnchoredPosition({bar.size().x * x, 0});
        hud().SetFillToWorldPosition(rect);
        StepSeconds(0.35);
        EXPECT_NEAR(hud().WaveBarImage->fillAmount, fill, 1e-4f) << x;
    }
}

TEST_F(IngameUITest, TheEnemyInfoPopupShowsTheCounterHint) {
    ShowHud();
    // The hint must be up as soon as the call returns, with the class name in capitals and its
    // sound played once.
    hud().ShowEnemyInfoPopup(ArenaClass::Mage, EnemyKind::Minion);
    EXPECT_TRUE(hud().counterpopup->gameObject().activeSelf());
    EXPECT_EQ(hud().counterpopup->characterName->text(), "MAGE");
    EXPECT_EQ(Count("sound:ToolTipShow"), 1);
}

}  // namespace
