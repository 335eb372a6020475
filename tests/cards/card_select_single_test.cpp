// The single-card offer in the game scene: the frozen clock and its restoration, the tower target,
// the drawback badges, the upgrade strips revealed by the drag, and the run-start chain of three.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_library.h"
#include "cards/swipe_fixture.h"
#include "cards/upgrade_path.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "game/main_scene.h"
#include "run/enemy_manager.h"
#include "units/character.h"

namespace {

using namespace swipe_testing;

// Opens a single-card offer, pulls its card past or short of the decision threshold and follows
// what comes after at fixed moments. A decisive swipe makes the card fly out, then the choice is
// resolved and the clock released, and only after a short wait does the popup close and the
// caller's callback run. Several tests look into the gaps between those stages, so their waiting
// times belong to the check. The last fixture loads a whole run and puts counting wrappers around
// the real services to watch offers follow one another.
UpgradePath* PathOf(const engine::Handle<engine::ui::CanvasGroup>& group) {
    return group->GetComponent<UpgradePath>();
}

class CardSelectSingleTest : public SwipeTest {
protected:
    void SetUp() override {
        SwipeTest::SetUp();
        StartAtMenu();
    }
    // The second of waiting lets the card's intro finish before it is dragged. The card handle is
    // dereferenced unchecked, so a test that expects no card has to call OpenSingle itself.
    SwipeableCard& OpenAndSettle(std::function<void()> onComplete = {}) {
        OpenSingle(std::move(onComplete));
        StepSeconds(1.0);
        return *single()._card;
    }
    // This name hides the inherited Step that advances frames, so the tests of this class move
    // time with StepSeconds. The amount is 2 unless a test changes it, which is where a label such
    // as -2 heroes comes from.
    static EffectStep Step(EffectType type, float percent = 0, std::string hint = {}) {
        EffectStep s;
        s.type = type;
        s.percent = percent;
        s.usePercent = percent != 0;
        s.amount = 2;
        s.uiHint = std::move(hint);
        return s;
    }
    // The icon's parent is the badge that gets switched. activeSelf reads its own switch, whatever
    // the state of the objects above it.
    bool BadgeShown(const engine::ui::Image* icon) { return icon->gameObject().parent()->activeSelf(); }
};

TEST_F(CardSelectSingleTest, TheClockStandsStillWhileOpenAndTheEarlierSpeedComesBack) {
    GameManager::Existing()->SetSpeed(2);
    // The pause is set by hand to show that resolving the offer clears it.
    GameManager::Existing()->isPaused = true;
    int completions = 0;
    SwipeableCard& card = OpenAndSettle([&] {
        ++completions;
        EXPECT_FALSE(single().gameObject().activeSelf());  // closed before the callback
    });
    EXPECT_EQ(time().timeScale(), 0);
    Swipe(card, {-card.decisionThreshold - 20, 0});
    StepSeconds(0.3);  // fly-out done, resolved, not yet closed
    // At 0.3 s the clock already runs at the earlier speed while the callback is still due. It
    // comes once the 0.15 s closing wait is over, within the next 0.2 s.
    EXPECT_EQ(time().timeScale(), 2);
    EXPECT_FALSE(GameManager::Existing()->isPaused);
    EXPECT_EQ(completions, 0);
    StepSeconds(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(time().timeScale(), 2);
    EXPECT_EQ(rt().haptics().lastPlayed(), engine::HapticPreset::MediumImpact);
}

TEST_F(CardSelectSingleTest, TheTowerTargetStopsCatchingHitsWhileTheOfferIsOpen) {
    engine::GameObject* target = EnemyManager::Existing()->towerTarget.Get();
    ASSERT_NE(target, nullptr);
    auto* collider = target->GetComponent<engine::BoxCollider2D>();
    // The test needs a collider that can be switched off, so one is added if the target has none.
    if (!collider) collider = &target->AddComponent<engine::BoxCollider2D>();
    std::vector<std::string> hud;
    // The recorders go in before the offer opens, because the first two calls are made by then.
    stubs.Hud().toggleBottomBar = [&](bool show) { hud.push_back(show ? "bar+" : "bar-"); };
    stubs.Hud().toggleSpecialAbilities = [&](bool show) {
        hud.push_back(show ? "abilities+" : "abilities-");
    };
    SwipeableCard& card = OpenAndSettle();
    EXPECT_FALSE(collider->enabled());
    Swipe(card, {card.decisionThreshold, 0});
    StepSeconds(0.6);
    EXPECT_TRUE(collider->enabled());
    // The last two calls undo the first two, so the bottom bar and the abilities end up as they
    // were before the offer.
    EXPECT_EQ(hud, (std::vector<std::string>{"bar+", "abilities-", "bar-", "abilities+"}));
}

// A badge names a real loss in words on either side, or is hidden: never a bare dash, never a gain.
TEST_F(CardSelectSingleTest, DrawbackBadgesNameRealLossesOnEitherSideOrHide) {
    SwipeableCard& card = OpenAndSettle();
    // The hint alone reads like a loss, but the step hits enemies, so the badge has to stay
    // hidden.
    EffectStep enemiesFall = Step(EffectType::Kill, 0, "5 enemies destroyed");
    enemiesFall.affectEnemies = true;
    EffectStep killOne = Step(EffectType::Kill);
    killOne.amount = 1;
    struct Case {
        std::vector<EffectStep> left, right;
        const char* leftLabel;   // null: hidden
        const char* rightLabel;  // null: hidden
    };
    // Steps that cost nothing are passed over: Heal is skipped and the Kill after it gives the
    // label. A step's own hint replaces the generated words, so that Kill reads Lose two and not
    // -2 heroes. With two losses on a side the first one counts, as in the fourth case, where one
    // killed hero also gives the singular.
    const Case cases[] = {
        {{Step(EffectType::ModifyHPPercent, -20)},
         {Step(EffectType::ModifyHPPercent, 20)},
         "-20% HP",
         nullptr},
        {{Step(EffectType::Heal), Step(EffectType::Kill, 0, "Lose two")},
         {Step(EffectType::RemoveRandom, 0, "Gone!")},
         "Lose two",
         "Gone!"},
        {{Step(EffectType::AddXP)}, {Step(EffectType::RerollUnits)}, nullptr, "Team rerolled"},
        {{enemiesFall}, {killOne, Step(EffectType::RemoveRandom)}, nullptr, "-1 hero"},
        {{Step(EffectType::RemoveRandom)}, {Step(EffectType::Kill)}, "-1 random hero", "-2 heroes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftLabel ? c.leftLabel : "hidden");
        card.card = QuietCard({"l", c.left}, {"r", c.right});
        // The card's data is swapped inside the open offer and the badges are worked out again.
        // Each case thus starts from the badges of the one before, and a badge shown there must be
        // able to disappear.
        single().SetupNegatives();
        EXPECT_EQ(BadgeShown(single().leftIconImage.Get()), c.leftLabel != nullptr);
        EXPECT_EQ(BadgeShown(single().rightIconImage.Get()), c.rightLabel != nullptr);
        if (c.leftLabel) {
            EXPECT_EQ(single().leftText->text(), c.leftLabel);
        }
        if (c.rightLabel) {
            EXPECT_EQ(single().rightText->text(), c.rightLabel);
        }
        for (const engine::ui::Image* icon : {single().leftIconImage.Get(), single().rightIconImage.Get()}) {
            if (BadgeShown(icon)) {
                EXPECT_FALSE(icon->sprite().empty());
            }
        }
    }
}

TEST_F(CardSelectSingleTest, DraggingTwoThirdsTowardsASideShowsThatSidesStripFully) {
    SwipeableCard& card = OpenAndSettle();
    EffectStep tank;
    tank.type = EffectType::Spawn;
    tank.targetClass = ArenaClass::Tank;
    EffectStep mage = tank;
    mage.targetClass = ArenaClass::Mage;
    card.card = QuietCard({"tank", {tank}}, {"mage", {mage}});
    // The strips were filled for the card that was dealt, so they have to be set up again after
    // the swap.
    PathOf(single().UpgradePathLeft)->SetupSide(card.card->left);
    PathOf(single().UpgradePathRight)->SetupSide(card.card->right);

    Hold(card, {card.decisionThreshold * 2 / 3, 0});
    StepSeconds(0.2);
    EXPECT_NEAR(single().UpgradePathRight->alpha, 1, 1e-4);
    EXPECT_EQ(single().UpgradePathLeft->alpha, 0);

    Hold(card, {-card.decisionThreshold / 3, 0});
    StepSeconds(0.2);
    // A strip's opacity is the drag divided by two thirds of the threshold. A third of the
    // threshold gives (1/3) / (2/3) = 0.5, and the strip of the side the card has left falls back
    // to 0.
    EXPECT_NEAR(single().UpgradePathLeft->alpha, 0.5f, 1e-4);
    EXPECT_EQ(single().UpgradePathRight->alpha, 0);
}

TEST_F(CardSelectSingleTest, AnOfferOpenedDuringTheCloseWaitKeepsThePopupAndItsOwnCallback) {
    std::vector<std::string> done;
    SwipeableCard& first = OpenAndSettle([&] { done.push_back("first"); });
    Swipe(first, {first.decisionThreshold, 0});
    StepSeconds(0.3);  // resolved; the popup closes 0.15 s after
    OpenSingle([&] { done.push_back("second"); });
    StepSeconds(0.3);
    // The first offer's pending callback still runs, once, although the popup now belongs to the
    // second offer. The popup stays open and the clock stays at 0 for the new card.
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    EXPECT_TRUE(single().gameObject().activeSelf());
    ASSERT_NE(single()._card.Get(), nullptr);
    EXPECT_EQ(time().timeScale(), 0);
}

TEST_F(CardSelectSingleTest, AnOfferWithNoCardToDrawHandsControlStraightBack) {
    // No template has this name, so no card can be made. The offer must then end by itself, or the
    // clock would stay frozen with nothing to swipe.
    GameManager::Existing()->CardGO = "NoSuchTemplate";
    int completions = 0;
    OpenSingle([&] { ++completions; });
    StepSeconds(0.3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(time().timeScale(), 1);
    EXPECT_FALSE(single().gameObject().activeSelf());
}

TEST_F(CardSelectSingleTest, TheAutoPlayerSwipesTheCardAwayByItself) {
    stubs.AutoPlay().isAutoPlayer = [] { return true; };
    int completions = 0;
    OpenSingle([&] { ++completions; });
    StepSeconds(1.0);
    EXPECT_EQ(completions, 1);
}

// ---- the run start ----

class SwipeRunStartTest : public SwipeTest {
protected:
    // Whether every renderer of every hero in play is on that sorting layer and object layer.
    static bool HeroesOn(engine::SortingLayer sorting, int layer) {
        for (const auto& handle : GameManager::Existing()->CreatedCharacters) {
            // Entries that are gone or are not a Character are skipped. With no heroes in play the
            // answer is true, so the final check first makes sure that there are some.
            const auto* hero = dynamic_cast<const Character*>(handle.Get());
            if (!hero) continue;
            for (const auto& r : hero->presentation().spriteRenderers())
                if (r && (r->sortingLayer != sorting || r->gameObject().layer != layer)) return false;
        }
        return true;
    }
};

TEST_F(SwipeRunStartTest, TheRunOpensExactlyThreeSingleOffersEachAfterThePreviousClosed) {
    // The level and both wrappers must be in place before the scene loads, because the offers
    // start from the load without any further call.
    SetLaunchLevel("level1_waves.json");
    int offers = 0;
    std::vector<std::string> problems;
    testing_support::ScreensStub& screens = stubs.Screens();
    screens.openPopup = [&](CanvasPopups popup, std::function<void()> onClosed) {
        // The look at the popup comes before the call is passed on, since the real service may
        // show the popup at once.
        if (popup == CanvasPopups::CardSelectSingle &&
            CanvasController::GetPopup<CardSelectSingle>()->gameObject().activeSelf())
            problems.push_back("opened over a shown offer");
        screens.Inner().OpenPopup(popup, std::move(onClosed));
    };
    testing_support::SwipeOffersStub& swipe = stubs.SwipeOffers();
    swipe.startSingleOffer = [&](CardType type, std::function<void()> done) {
        ++offers;
        swipe.inner->StartSingleOffer(type, std::move(done));
    };
    LoadMainScene();
    events().readInput = false;
    for (int swipe = 0; swipe < 3; ++swipe) {
        SCOPED_TRACE(swipe);
        // Equality also catches two offers opening in one go: the count would jump past the
        // expected number and the wait would run out.
        ASSERT_TRUE(StepUntil([&] { return offers == swipe + 1; }, 2.0));
        StepSeconds(1.0);
        SwipeableCard* card = single()._card.Get();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(HeroesOn(engine::SortingLayer::MoreUI, engine::Layers::UI));  // above the dimmer
        // The sides alternate, starting with the left: -300, 300, -300.
        Swipe(*card, {swipe % 2 ? 300.0f : -300.0f, 0});
        StepSeconds(0.6);
    }
    EXPECT_EQ(offers, 3);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(single().gameObject().activeSelf());
    EXPECT_GT(time().timeScale(), 0);
    // Heroes the cards spawned are back on the battlefield too.
    EXPECT_FALSE(GameManager::Existing()->CreatedCharacters.empty());
    EXPECT_TRUE(HeroesOn(engine::SortingLayer::Game, engine::Layers::Default));
}

}  // namespace
