/*
 * Drives the static calls of CanvasController against panels, popups and overlays built in a
 * scene, and checks what is shown, in which order hooks and callbacks run, and how the animation
 * count raises and lowers the blocker. Bare elements have no animator and finish within the call,
 * while those from Panel, Popup and Overlay are animated and need StepSeconds to finish. Probe
 * elements and Note callbacks write into one shared journal, so a single joined string proves the
 * order across several elements. Elements must be added before the call that names them. The last
 * tests cover the fade image and how the controller sets up an authored scene.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "screen_test_support.h"

namespace screens_test {
namespace {

// Adds nothing to the fixture but a suite name. Each test gets a new fixture object, and so its
// own journal, log capture and cached controller.
class CanvasControllerTest : public ScreenTest {};

// ---- lookup ---------------------------------------------------------------------------------

TEST_F(CanvasControllerTest, LooksElementsUpByNameIgnoringCaseAndTakesTheFirst) {
    // Both this name and the next equal CardSelectSingle once case is ignored, so list order has
    // to decide. This one is added first and must win.
    auto& first = Bare<ProbePopup>(ScreenKind::Popup, "cardSELECTsingle");
    auto& second = Bare<ProbePopup>(ScreenKind::Popup, "CardSelectSingle");
    auto& other = Bare<ProbePopup>(ScreenKind::Popup, "CardSelect");

    C::Open(Popups::CardSelectSingle);
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(Shown(second));
    EXPECT_FALSE(Shown(other));  // a prefix is not a match

    C::ClosePopup(Popups::CardSelectSingle, Note("closed"));
    EXPECT_FALSE(Shown(first));
    // The journal writes the object's own spelling, so this string also proves which of the two
    // matching elements was opened and closed. The hide comes before the completion callback.
    EXPECT_EQ(journal->Joined(), "cardSELECTsingle.show cardSELECTsingle.hide closed");
}

TEST_F(CanvasControllerTest, MissingElementsAreReportedByKind) {
    struct Case {
        // The calls take three different enum types. Wrapping each in a function lets one table
        // hold them all.
        std::function<void()> open;
        const char* expected;
    };
    // One element of each kind exists, so each lookup below searches a filled list and fails on
    // the name, not for want of elements.
    Panel(Panels::Main);
    Popup(Popups::Pause);
    Overlay(Overlays::BottomBar);
    const Case cases[] = {
        {[] { C::Open(Panels::TalentCards); }, "No panel with name: TalentCards"},
        {[] { C::Open(Popups::DiceRoll); }, "No Popup with name: DiceRoll"},
        {[] { C::Open(Overlays::LootPack); }, "No Overlay with name: LootPack"},
    };
    for (const Case& c : cases) {
        // Without this, a message logged by an earlier case could satisfy a later one.
        log.Clear();
        c.open();
        EXPECT_TRUE(log.Contains(c.expected, LogLevel::Error)) << c.expected;
    }
    // Nothing else was touched: the same calls never show an element that exists.
    EXPECT_EQ(journal->Joined(), "");
}

TEST_F(CanvasControllerTest, GetScreenReturnsTheFirstComponentOfTheTypeShownOrNot) {
    // Derives straight from UI_Panel and not from ProbePanel, so that a lookup by type can tell
    // the two panels apart.
    class OtherPanel : public UI_Panel {};
    auto& main = Panel(Panels::Main);
    auto& ingame = AddScreenElement<OtherPanel>(controller(), Panels::Ingame);
    Popup(Popups::Pause);

    EXPECT_EQ(C::GetPanel<OtherPanel>(), &ingame);  // hidden, still found
    // Both panels are a UI_Panel, so the one added first is returned. The base type below gives
    // the same answer for the same reason.
    EXPECT_EQ(C::GetPanel<UI_Panel>(), &main);      // array order decides
    EXPECT_EQ(C::GetPanel<UI_ElementBase>(), &main);
    EXPECT_EQ(C::GetPopup<OtherPanel>(), nullptr);  // only the popups are searched
    // No overlay was added, so the search of an empty list gives null.
    EXPECT_EQ(C::GetOverlay<UI_Overlay>(), nullptr);
    EXPECT_FALSE(Shown(ingame));
}

// ---- opening ----------------------------------------------------------------------------------

TEST_F(CanvasControllerTest, OpeningAPopupHidesTheShownOneWithoutItsCallbacks) {
    auto& cardSelect = Bare<ProbePopup>(ScreenKind::Popup, "CardSelect");
    auto& single = Bare<ProbePopup>(ScreenKind::Popup, "CardSelectSingle");

    C::Open(Popups::CardSelect, Note("cardSelect.done"));
    C::Open(Popups::CardSelectSingle, Note("single.done"));
    EXPECT_FALSE(Shown(cardSelect));
    EXPECT_TRUE(Shown(single));
    // The shown popup is hidden before the new one shows, so the two are never up together.
    // "cardSelect.done" is absent because being replaced does not complete a close.
    EXPECT_EQ(journal->Joined(), "CardSelect.show CardSelect.hide CardSelectSingle.show");
    EXPECT_EQ(cardSelect.onCloseAction.size(), 1u);  // pending, not run

    // Its next completed close runs the callback it kept, then the new one.
    journal->Clear();
    // This second open adds to the callback already waiting, so the list now holds
    // "cardSelect.done" and then "cardSelect.again". The close below runs them in that order and
    // empties the list.
    C::Open(Popups::CardSelect, Note("cardSelect.again"));
    C::ClosePopup(Popups::CardSelect);
    EXPECT_EQ(journal->Joined(),
              "CardSelectSingle.hide CardSelect.show CardSelect.hide cardSelect.done cardSelect.again");
    EXPECT_TRUE(cardSelect.onCloseAction.empty());
}

TEST_F(CanvasControllerTest, OpeningTheShownPanelRestartsIt) {
    auto& main = Panel(Panels::Main);
    C::Open(Panels::Main);
    // Stops part way through the open animation, so the restart has progress to lose and a running
    // count to give back.
    StepSeconds(0.1);
    EXPECT_EQ(C::AnimationCount(), 1);
    C::Open(Panels::Main);
    // The restart goes through a full hide and show. The hide returns the count of the running
    // animation and the show takes a new one: 1 - 1 + 1 = 1, not 2.
    EXPECT_EQ(journal->Joined(), "Main.show Main.hide Main.show");
    EXPECT_TRUE(Shown(main));
    // The open animation starts over, counted once.
    EXPECT_EQ(C::AnimationCount(), 1);
    EXPECT_NEAR(main.anim->normalizedTime(), 0, 1e-6);
    StepSeconds(0.5);
    EXPECT_EQ(C::AnimationCount(), 0);
}

TEST_F(CanvasControllerTest, OverlaysOpenBesideThePanelAndOnlyOnce) {
    auto& main = Bare<ProbePanel>(ScreenKind::Panel, "Main");
    auto& bar = Bare<ProbeOverlay>(ScreenKind::Overlay, "BottomBar");
    auto& loot = Bare<ProbeOverlay>(ScreenKind::Overlay, "LootPack");
    C::Open(Panels::Main);
    C::Open(Overlays::BottomBar);
    C::Open(Overlays::LootPack);
    EXPECT_TRUE(Shown(main) && Shown(bar) && Shown(loot));

    journal->Clear();
    // Unlike a panel or popup, an overlay that is already shown is refused with an error. Its show
    // hook does not run a second time.
    C::Open(Overlays::BottomBar);
    EXPECT_TRUE(log.Contains("Overlay already opened! BottomBar", LogLevel::Error));
    EXPECT_TRUE(Shown(bar));
    EXPECT_EQ(journal->Joined(), "");  // not restarted
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(CanvasControllerTest, ClosingAHiddenPopupRunsTheCallbackAndAMissingOneNothing) {
    Popup(Popups::Pause);
    // The popup exists but was never opened, so there is no hide entry. The callback still runs,
    // so a caller that continues from it is not left waiting.
    C::ClosePopup(Popups::Pause, Note("pause.closed"));
    EXPECT_EQ(journal->Joined(), "pause.closed");

    journal->Clear();
    // None of these three names has an element here. The callbacks are dropped, so a caller cannot
    // count on its callback when the element may not exist.
    C::ClosePopup(Popups::Map, Note("map.closed"));
    C::ClosePanel(Panels::ArmoryMenu, Note("armory.closed"));
    C::CloseOverlay(Overlays::LootPack, Note("loot.closed"));
    EXPECT_EQ(journal->Joined(), "");
}

TEST_F(CanvasControllerTest, APopupWithoutItsOwnCloseNameClosesInTheSameCall) {
    // Animated, but with no close name of its own: the default close is not used for popups.
    auto& pause = Popup(Popups::Pause);
    ASSERT_TRUE(pause.animCloseName.empty());
    C::Open(Popups::Pause, Note("onCloseAction.1"));
    C::Open(Popups::Pause, Note("onCloseAction.2"));  // restarted: both wait
    // Lets the open animation end first, so the count is back at 0 and the checks below see the
    // close alone.
    StepSeconds(0.5);
    journal->Clear();

    C::ClosePopup(Popups::Pause, Note("onComplete"));
    EXPECT_FALSE(Shown(pause));
    // The order is fixed: the element hides, then the callback given to the close runs, then those
    // kept from the opens in the order they were added.
    EXPECT_EQ(journal->Joined(), "Pause.hide onComplete onCloseAction.1 onCloseAction.2");
    EXPECT_EQ(C::AnimationCount(), 0);

    // Run once: a second close finds it hidden and runs only its own callback.
    journal->Clear();
    C::ClosePopup(Popups::Pause, Note("again"));
    EXPECT_EQ(journal->Joined(), "again");
}

TEST_F(CanvasControllerTest, ACloseAnimationRunsToItsEndEventInUnscaledTime) {
    auto& pause = Popup(Popups::Pause);
    // Naming a state is what gives a popup an animated close; without a name it would hide within
    // the call.
    pause.animCloseName = "PopupSlideClosed";
    C::Open(Popups::Pause, Note("onCloseAction"));
    StepSeconds(0.5);
    journal->Clear();

    C::ClosePopup(Popups::Pause, Note("onComplete"));
    // During the close the popup stays active and its animation is counted, which keeps the
    // blocker up.
    EXPECT_TRUE(Shown(pause));
    EXPECT_EQ(C::AnimationCount(), 1);
    EXPECT_TRUE(BlockerUp());
    // The close state lasts 0.25 s. After 0.2 s it is still playing; the further 0.1 s below
    // brings the total to 0.3 s, past its end.
    StepSeconds(0.2);
    EXPECT_TRUE(Shown(pause));
    EXPECT_EQ(journal->Joined(), "");
    StepSeconds(0.1);
    EXPECT_FALSE(Shown(pause));
    // The hide hook and both callbacks wait for the end event, so none of them could be in the
    // journal before this point.
    EXPECT_EQ(journal->Joined(), "Pause.hide onComplete onCloseAction");
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(BlockerUp());
}

TEST_F(CanvasControllerTest, SkipAnimationClosesAtOnce) {
    auto& pause = Popup(Popups::Pause);
    // A reserved value for the close name, not a state to play. The popup hides within the call,
    // so no step is needed before the checks.
    pause.animCloseName = std::string(UI_ElementBase::kSkipAnimation);
    C::Open(Popups::Pause);
    StepSeconds(0.5);
    C::ClosePopup(Popups::Pause, Note("closed"));
    EXPECT_FALSE(Shown(pause));
    EXPECT_EQ(C::AnimationCount(), 0);
    // A close that never raised the count must not lower it either: going from 0 to -1 would log
    // this error.
    EXPECT_FALSE(log.Contains("Negative animationCount!"));
}

// One run of the overlay test: the flag set on the overlay, and the count expected while its open
// or close animation is playing.
struct OverlayCase {
    bool useInteractionBlocker;
    int countWhileAnimating;
};

class OverlayCloseTest : public ScreenTest, public testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayCloseTest, AnOverlayFallsBackToTheDefaultCloseAndCountsOnlyWithTheBlocker) {
    auto& bar = Overlay(Overlays::BottomBar);
    // Has to be set before the open, because the count checked right after it already depends on
    // the flag.
    bar.useInteractionBlocker = GetParam().useInteractionBlocker;
    C::Open(Overlays::BottomBar);
    EXPECT_EQ(C::AnimationCount(), GetParam().countWhileAnimating);
    // With an expected count of 0 the blocker stays down although the overlay is animating.
    EXPECT_EQ(BlockerUp(), GetParam().countWhileAnimating > 0);
    StepSeconds(0.5);
    EXPECT_EQ(C::AnimationCount(), 0);

    C::CloseOverlay(Overlays::BottomBar, Note("closed"));
    EXPECT_TRUE(Shown(bar));  // plays "PopupSlideClosed" though it has no close name of its own
    EXPECT_TRUE(bar.anim->IsInState("PopupSlideClosed"));
    EXPECT_EQ(C::AnimationCount(), GetParam().countWhileAnimating);
    // Longer than the 0.25 s of the default close, so its end event has arrived.
    StepSeconds(0.35);
    EXPECT_FALSE(Shown(bar));
    EXPECT_EQ(journal->Joined(), "BottomBar.show BottomBar.hide closed");
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(log.Contains("Negative animationCount!"));
}

// With true, the overlay's animation counts as 1 and raises the blocker. With false, the same
// animations play while the count stays at 0.
INSTANTIATE_TEST_SUITE_P(Blocker, OverlayCloseTest,
                         testing::Values(OverlayCase{true, 1}, OverlayCase{false, 0}));

TEST_F(CanvasControllerTest, CloseAllHidesEveryElementOfTheKindWithoutCallbacks) {
    auto& main = Bare<ProbePanel>(ScreenKind::Panel, "Main");
    auto& bar = Bare<ProbeOverlay>(ScreenKind::Overlay, "BottomBar");
    auto& loot = Bare<ProbeOverlay>(ScreenKind::Overlay, "LootPack");
    auto& pause = Bare<ProbePopup>(ScreenKind::Popup, "Pause");
    C::Open(Panels::Main, Note("main.done"));
    C::Open(Overlays::BottomBar);
    C::Open(Overlays::LootPack);
    C::Open(Popups::Pause, Note("pause.done"));
    journal->Clear();

    C::CloseAllOverlays();
    // The negated "or" holds only if both overlays are hidden. The line below then shows that the
    // other kinds were left alone.
    EXPECT_FALSE(Shown(bar) || Shown(loot));
    EXPECT_TRUE(Shown(main) && Shown(pause));
    C::CloseAllPopups();
    C::CloseAllPanels();
    EXPECT_FALSE(Shown(main) || Shown(pause));
    // The hides follow the order of the three calls, and overlays go in list order. Neither
    // "main.done" nor "pause.done" appears, since closing all of a kind runs no callbacks.
    EXPECT_EQ(journal->Joined(), "BottomBar.hide LootPack.hide Pause.hide Main.hide");

    // CloseOtherElements does the same for its own kind.
    C::Open(Overlays::BottomBar);
    C::Open(Overlays::LootPack);
    // Despite the name, the overlay it is called on is hidden as well, not just its neighbours.
    bar.CloseOtherElements();
    EXPECT_FALSE(Shown(bar) || Shown(loot));
}

// ---- the animation count and the blocker ------------------------------------------------------

TEST_F(CanvasControllerTest, ANegativeCountIsReportedStoredAsZeroAndHidesTheBlocker) {
    // The canvas is made on first use, so this call builds it and its blocker before the count is
    // set.
    controller();
    C::SetAnimationCount(2);
    EXPECT_TRUE(BlockerUp());
    C::SetAnimationCount(-1);
    EXPECT_TRUE(log.Contains("Negative animationCount!", LogLevel::Error));
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(BlockerUp());
}

TEST_F(CanvasControllerTest, TheBlockerSwallowsThePointerWhileAScreenAnimates) {
    auto& events = scene().CreateObject("EventSystem").AddComponent<ui::EventSystem>();
    // Keeps the event system from reading input itself, so the taps below come from the
    // ProcessPointer calls alone.
    events.readInput = false;
    // A button on the panel, at the centre of the canvas.
    auto& main = Bare<ProbePanel>(ScreenKind::Panel, "Main");
    GameObject& buttonObject = ui::CreateUiObject(scene(), "Start", &main.gameObject());
    buttonObject.GetComponent<ui::RectTransform>()->SetSizeDelta({400, 200});
    buttonObject.AddComponent<ui::Image>();
    auto& button = buttonObject.AddComponent<ui::Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    // The popup over it has no graphic of its own where the button is.
    Popup(Popups::Pause);
    const Vec2 centre = ui::CanvasToTarget({540, 960}, ui::Canvas::kReferenceSize.y);
    auto tap = [&] {
        events.ProcessPointer({PointerAction::Down, centre});
        events.ProcessPointer({PointerAction::Up, centre});
    };

    // The panel has no animator, so the count is still 0 and the first tap reaches the button
    // without any stepping.
    C::Open(Panels::Main);
    tap();
    EXPECT_EQ(clicks, 1);

    C::Open(Popups::Pause);
    EXPECT_EQ(C::AnimationCount(), 1);
    tap();
    EXPECT_EQ(clicks, 1);  // caught by the blocker
    // The popup's open takes 0.35 s: at 0.2 s the blocker still catches the tap, and at 0.4 s,
    // after the next step, it is gone.
    StepSeconds(0.2);
    tap();
    EXPECT_EQ(clicks, 1);
    StepSeconds(0.2);  // the open animation has ended
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(BlockerUp());
    tap();
    EXPECT_EQ(clicks, 2);

    // A screen may hold the count up by hand around its own transition.
    C::SetAnimationCount(C::AnimationCount() + 1);
    tap();
    EXPECT_EQ(clicks, 2);
    // Steps down from the current count instead of writing 0, so that a count held by a running
    // animation would be kept.
    C::SetAnimationCount(C::AnimationCount() - 1);
    tap();
    EXPECT_EQ(clicks, 3);
}

TEST_F(CanvasControllerTest, AnAnimationCutShortByHidingGivesItsCountBack) {
    auto& cardSelect = Popup(Popups::CardSelect);
    auto& single = Popup(Popups::CardSelectSingle);
    single.animCloseName = "PopupSlideClosed";

    C::Open(Popups::CardSelect);
    EXPECT_EQ(C::AnimationCount(), 1);
    C::Open(Popups::CardSelectSingle);  // hides CardSelect in the middle of its open animation
    // This is the element's own share of the count. If hiding did not return it, the total below
    // would be 2 and the blocker would stay up after the second popup finished.
    EXPECT_EQ(cardSelect.countedAnimations(), 0);
    EXPECT_EQ(C::AnimationCount(), 1);
    StepSeconds(0.5);
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(BlockerUp());

    // The same for a close: hidden half way by another popup, its close never ends by itself.
    C::ClosePopup(Popups::CardSelectSingle, Note("single.closed"));
    // Only 0.1 s of the 0.25 s close has played, so its end event has not arrived when the next
    // open hides the popup.
    StepSeconds(0.1);
    C::Open(Popups::CardSelect);
    // The cut close gave back its 1, so what remains belongs to the open of CardSelect.
    EXPECT_EQ(C::AnimationCount(), 1);
    StepSeconds(0.5);
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(BlockerUp());
    // The callback of the cut close waits for the next completed close, like any other.
    EXPECT_EQ(journal->Joined().find("single.closed"), std::string::npos);
    EXPECT_FALSE(log.Contains("Negative animationCount!"));
}

TEST_F(CanvasControllerTest, AnElementWithoutAnimatorOpensAndClosesAtOnce) {
    auto& pause = Bare<ProbePopup>(ScreenKind::Popup, "Pause");
    pause.animCloseName = "PopupSlideClosed";  // no animator to play it
    C::Open(Popups::Pause);
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(BlockerUp());
    C::ClosePopup(Popups::Pause, Note("closed"));
    EXPECT_FALSE(Shown(pause));
    EXPECT_EQ(journal->Joined(), "Pause.show Pause.hide closed");
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(log.Contains("Negative animationCount!"));
}

TEST_F(CanvasControllerTest, AnAnimationStateTheAnimatorLacksIsReportedAndSkipped) {
    auto& pause = Popup(Popups::Pause);
    pause.animOpenName = "NoSuchOpen";
    pause.animCloseName = "NoSuchClose";
    C::Open(Popups::Pause);
    EXPECT_TRUE(log.Contains("NoSuchOpen", LogLevel::Warning));
    EXPECT_TRUE(Shown(pause));
    EXPECT_EQ(C::AnimationCount(), 0);  // the blocker does not stay up for an animation that never ends

    C::ClosePopup(Popups::Pause, Note("closed"));
    EXPECT_TRUE(log.Contains("NoSuchClose", LogLevel::Warning));
    // A state that cannot start would never send an end event, so the popup is hidden within the
    // call instead of waiting for one.
    EXPECT_FALSE(Shown(pause));
    EXPECT_EQ(journal->Joined(), "Pause.show Pause.hide closed");
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(log.Contains("Negative animationCount!"));
}

// ---- fades ------------------------------------------------------------------------------------

TEST_F(CanvasControllerTest, FadeInOutTakesHalfASecondEachWayWhileTheGameIsFrozen) {
    ui::Image& fade = *controller().fadeToBlackImage;
    const Color black = fade.color();
    // Negative means "not run yet", as unscaled time starts at zero or later. The checks below
    // that expect a value under 0 rely on this.
    double fadedOutAt = -1, completeAt = -1;
    // Has to be recorded inside the callback: the fade back in starts right after it, so by the
    // next check the image is no longer fully opaque.
    bool shownWhenFadedOut = false;
    C::FadeInOut(
        [&] {
            fadedOutAt = time().unscaledTime();
            shownWhenFadedOut = fade.gameObject().activeSelf() && fade.color().a == 1;
        },
        [&] { completeAt = time().unscaledTime(); });
    EXPECT_TRUE(fade.gameObject().activeSelf());
    EXPECT_EQ(fade.color().a, 0);

    // Half of the first half second has passed, so the alpha should be near 0.5.
    StepSeconds(0.25);
    EXPECT_NEAR(fade.color().a, 0.5f, 0.05f);
    EXPECT_LT(fadedOutAt, 0);
    StepSeconds(0.3);
    // Callbacks run on a frame step, so one may come up to a frame after its exact time. The tiny
    // extra absorbs rounding.
    const double frame = kFrame + 1e-9;
    EXPECT_GE(fadedOutAt, 0.5 - 1e-9);
    EXPECT_LE(fadedOutAt, 0.5 + frame);
    EXPECT_TRUE(shownWhenFadedOut);
    EXPECT_LT(completeAt, 0);
    StepSeconds(0.55);
    EXPECT_GE(completeAt, 1.0 - 1e-9);
    // Two frames are allowed because each half can end up to one frame late, and the second starts
    // where the first ended.
    EXPECT_LE(completeAt, 1.0 + 2 * frame);
    EXPECT_FALSE(fade.gameObject().activeSelf());
    // Only the alpha was animated.
    EXPECT_EQ(fade.color().WithAlpha(1), black.WithAlpha(1));
    EXPECT_EQ(time().time(), 0);  // no scaled time passed at all
}

TEST_F(CanvasControllerTest, FadeOutStaysOpaqueAndTheInstantFadesSetTheImageAtOnce) {
    ui::Image& fade = *controller().fadeToBlackImage;
    bool done = false;
    C::FadeOut([&] { done = true; });
    StepSeconds(0.6);
    EXPECT_TRUE(done);
    // Long enough for a fade back in, had one followed. The image must stay up and opaque.
    StepSeconds(0.5);
    EXPECT_TRUE(fade.gameObject().activeSelf());
    EXPECT_EQ(fade.color().a, 1);

    C::HideFade();
    EXPECT_FALSE(fade.gameObject().activeSelf());
    // Leaves the image both hidden and nearly transparent, so ShowFullFade has to put right the
    // active flag and the alpha.
    fade.SetAlpha(0.2f);
    C::ShowFullFade();
    EXPECT_TRUE(fade.gameObject().activeSelf());
    EXPECT_EQ(fade.color().a, 1);
}

TEST_F(CanvasControllerTest, FadesWithoutAFadeImageStillRunTheirCallbacks) {
    controller().fadeToBlackImage.Reset();
    int calls = 0;
    C::FadeInOut([&] { ++calls; }, [&] { ++calls; });
    // Both callbacks have run with no step in between: without an image there is nothing to wait
    // for, and whatever the caller does in them still happens.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Contains("no fade image", LogLevel::Warning));
}

// ---- creation ---------------------------------------------------------------------------------

TEST_F(CanvasControllerTest, TheControllerHidesPopupsAndTheFadeAndKeepsPanelsAsAuthored) {
    // A scene authored with a popup, a panel, an overlay and the fade all left active, and the
    // count left over from an earlier screen.
    C::SetAnimationCount(3);
    // The builder is kept by the catalog and runs later, so it holds its own share of the journal
    // instead of reaching it through the fixture.
    rt().catalog().RegisterScene("Authored", [j = journal](Scene& s) {
        CanvasController& c = CreateScreenCanvas(s);
        AddScreenElement<ProbePanel>(c, Panels::Main, j).gameObject().SetActive(true);
        AddScreenElement<ProbePopup>(c, Popups::Pause, j).gameObject().SetActive(true);
        AddScreenElement<ProbeOverlay>(c, Overlays::BottomBar, j).gameObject().SetActive(true);
        c.fadeToBlackImage->gameObject().SetActive(true);
    });
    scene().Load("Authored");
    Step();

    // The test does not use controller(), which builds a canvas on first use, so the one found
    // here must come from the loaded scene.
    CanvasController* c = CanvasController::Existing();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(C::GetPopup<ProbePopup>()->gameObject().activeSelf());
    EXPECT_TRUE(C::GetPanel<ProbePanel>()->gameObject().activeSelf());
    EXPECT_TRUE(C::GetOverlay<ProbeOverlay>()->gameObject().activeSelf());
    EXPECT_FALSE(c->fadeToBlackImage->gameObject().activeSelf());
    EXPECT_EQ(c->canvas->renderMode, ui::Canvas::RenderMode::ScreenSpace);
    // The panel and the overlay are still opening: they count, the popup no longer does.
    EXPECT_EQ(C::AnimationCount(), 2);
    // Had the leftover 3 been kept, the count would have been 5 and would stop at 3 here with the
    // blocker still up. Reaching 0 shows that it was dropped.
    StepSeconds(0.5);
    EXPECT_EQ(C::AnimationCount(), 0);
    EXPECT_FALSE(c->interactionBlocker->activeSelf());
    // Kept across scene loads, and found again rather than built twice.
    EXPECT_TRUE(c->gameObject().keptOnLoad());
    EXPECT_EQ(&CreateScreenCanvas(scene()), c);
    EXPECT_EQ(C::Instance(), c);
}

}  // namespace
}  // namespace screens_test
