/*
 * Feeds pointer samples to the event system and compares the handler calls that follow with an
 * expected sequence. Handlers on the test objects append "name.event" to one shared journal, so
 * the order between objects is checked as well as who was told; the button tests count listener
 * calls instead. The fixture's helpers go straight to ProcessPointer with input reading switched
 * off, so results can be read without stepping a frame. Tests that inject into Input need a Step
 * before they look. The tests of EnsureExists during a scene build make their own scene, as the
 * fixture adds an event system of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

// One list that the handlers of a test share, which is what makes the order between two objects
// visible. Tests that look at several gestures clear the lines in between, as nothing here empties
// them.
struct Journal {
    std::vector<std::string> lines;
    std::string Joined() const {
        std::string out;
        // The space goes in only once something has been written, so "a.down" and "a.up" give
        // "a.down a.up". An empty journal gives "", which the tests use to say that no handler was
        // called.
        for (const std::string& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
};

// Receives every pointer event and writes "<name>.<event>" into a shared journal.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    explicit Recorder(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData& e) override {
        Add("begin");
        // The whole way from the press, not the last step: moves to (5, 0) and then (5, 12) leave
        // (5, 12) here, a length of 13.
        beginDelta = e.position - e.pressPosition;
    }
    void OnDrag(PointerEventData& e) override {
        Add("drag");
        // Adds up the steps, so the sum equals the full way from the press only if the first drag
        // event also carries the movement made before the threshold was crossed.
        dragged += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void Add(const char* what) { journal->lines.push_back(gameObject().name + "." + what); }

    std::shared_ptr<Journal> journal;
    Vec2 beginDelta, dragged;
};

// Only clicks: what a button looks like to the event system.
class ClickOnly : public Component,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IPointerClickHandler {
public:
    explicit ClickOnly(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void OnPointerDown(PointerEventData&) override { journal->lines.push_back(gameObject().name + ".down"); }
    void OnPointerUp(PointerEventData&) override { journal->lines.push_back(gameObject().name + ".up"); }
    void OnPointerClick(PointerEventData&) override {
        journal->lines.push_back(gameObject().name + ".click");
    }
    std::shared_ptr<Journal> journal;
};

class EventSystemTest : public UiTest {
protected:
    EventSystemTest() {
        // The scene owns the component; the fixture keeps a plain pointer that is good only while
        // that object lives.
        events_ = &scene().CreateObject("EventSystem").AddComponent<EventSystem>();
        // Leaves the helpers below as the one source of samples. With reading on, a Step would
        // process the runtime's own input as well.
        events_->readInput = false;
    }
    EventSystem& events() { return *events_; }
    // Pointer samples at canvas points.
    void Down(Vec2 p) { events_->ProcessPointer({PointerAction::Down, Px(p)}); }
    void MoveTo(Vec2 p) { events_->ProcessPointer({PointerAction::Move, Px(p)}); }
    void Up(Vec2 p) { events_->ProcessPointer({PointerAction::Up, Px(p)}); }
    // No frame runs in between: the handlers are called inside ProcessPointer, so the journal can
    // be checked right after a tap.
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }
    // The Image made by Box gives the pointer something to hit, and the Recorder on the same
    // object hears about it. Of two overlapping targets under one parent, the one made later lies
    // in front.
    Recorder& Target(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        Image& img = Box(name, pos, size, parent);
        return img.gameObject().AddComponent<Recorder>(journal);
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

private:
    EventSystem* events_;
};

struct DragCase {
    const char* name;
    std::vector<Vec2> moves;  // offsets from the press point, in order
    Vec2 release;             // offset of the release
    const char* expected;
};

// Distance is measured from the press point, not along the path: the wobble steps about 10.8 from
// (6, 0) to (0, 9) but is never more than 9 from the press, so it stays a click. A release also
// counts as a last move: at (0, 50) it begins, drags and ends in one sample, while a release where
// the pointer already was adds no drag.
TEST_F(EventSystemTest, DragThresholdDecidesBetweenClickAndDrag) {
    // A 200 x 200 target at the canvas centre; the drag threshold is 10 canvas pixels.
    const DragCase cases[] = {
        {"a tap clicks", {}, {0, 0}, "t.down t.up t.click"},
        {"a wobble below the threshold still clicks", {{6, 0}, {0, 9}}, {9, 0}, "t.down t.up t.click"},
        {"exactly the threshold begins a drag", {{10, 0}}, {10, 0}, "t.down t.begin t.drag t.up t.end"},
        {"the drag begins on the move that crosses",
         {{5, 0}, {5, 12}, {30, 30}},
         {30, 30},
         "t.down t.begin t.drag t.drag t.up t.end"},
        {"a release far away after a drag ends it, no click",
         {{50, 0}},
         {400, 0},
         "t.down t.begin t.drag t.drag t.up t.end"},
        {"a release beyond the threshold is a last drag step",
         {{4, 0}},
         {0, 50},
         "t.down t.begin t.drag t.up t.end"},
    };
    Recorder& t = Target("t", {0, 0}, {200, 200});
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One target serves every case, so the lines and the sum left by the previous case must go
        // first. beginDelta is not reset; it is read below only when this case began a drag.
        journal->lines.clear();
        t.dragged = {0, 0};
        Down(kCenter);
        for (Vec2 m : c.moves) MoveTo(kCenter + m);
        Up(kCenter + c.release);
        EXPECT_EQ(journal->Joined(), c.expected);
        if (journal->Joined().find("begin") != std::string::npos) {
            EXPECT_GE(t.beginDelta.Length(), 10.0f);
        }
        EXPECT_FALSE(events().dragging());
    }
}

// Across the canvas, a covers -200 to -100 and b covers 100 to 200, measured from the centre. The
// up still goes to a, which took the press, and b hears nothing although the pointer is released
// over it.
TEST_F(EventSystemTest, AClickNeedsTheReleaseOverThePressedObject) {
    auto& a = Box("a", {-150, 0}, {100, 100}).gameObject().AddComponent<ClickOnly>(journal);
    Box("b", {150, 0}, {100, 100}).gameObject().AddComponent<ClickOnly>(journal);
    Down(kCenter + Vec2{-150, 0});
    MoveTo(kCenter + Vec2{150, 0});  // nothing here drags, so this is no drag either
    Up(kCenter + Vec2{150, 0});
    EXPECT_EQ(journal->Joined(), "a.down a.up");
    // The pressed object can still be read after the release, until a later press replaces it.
    EXPECT_EQ(events().eventData().pointerPress.Get(), &a.gameObject());
    // Coming back over the pressed object before letting go still clicks.
    journal->lines.clear();
    Down(kCenter + Vec2{-150, 0});
    MoveTo(kCenter + Vec2{150, 0});
    // This is 10 from the press, enough to begin a drag if anything here handled one. As nothing
    // does, only the object under the release matters, not the distance or the detour over b.
    Up(kCenter + Vec2{-140, 0});
    EXPECT_EQ(journal->Joined(), "a.down a.up a.click");
}

TEST_F(EventSystemTest, DragOfAParentTakesThePressFromAChild) {
    // A scroll-view-like parent that drags, holding a button-like child that clicks.
    Recorder& list = Target("list", {0, 0}, {600, 600});
    Image& item = Box("item", {0, 0}, {100, 100}, &list.gameObject());
    // With no drag handlers on the item, the search for one goes on to its parent. Giving the item
    // drag handlers would change what this test covers.
    item.gameObject().AddComponent<ClickOnly>(journal);
    Down(kCenter);
    MoveTo(kCenter + Vec2{0, 40});
    MoveTo(kCenter + Vec2{0, 60});
    Up(kCenter + Vec2{0, 60});
    // The item gets its up as soon as the list's drag begins, not at the release, and so never
    // clicks. When one object has both press and drag, as in the threshold test, its up waits for
    // the release.
    EXPECT_EQ(journal->Joined(), "item.down list.begin item.up list.drag list.drag list.end");
    // The first drag carries the 40 travelled since the press and the second the remaining 20.
    EXPECT_EQ(list.dragged, (Vec2{0, 60}));
    // The same press without moving is the child's click, and the parent hears nothing.
    journal->lines.clear();
    // The list handles down, up and click too, but the nearest handler takes them, so they stop at
    // the item.
    Tap(kCenter);
    EXPECT_EQ(journal->Joined(), "item.down item.up item.click");
}

TEST_F(EventSystemTest, CanvasGroupsDecideWhatCatchesThePointer) {
    Target("back", {0, 0}, {300, 300});
    Recorder& front = Target("front", {0, 0}, {100, 100});
    auto& group = front.gameObject().AddComponent<CanvasGroup>();

    Tap(kCenter);
    EXPECT_EQ(journal->Joined(), "front.down front.up front.click");

    journal->lines.clear();
    group.blocksRaycasts = false;  // rays pass through to what lies behind
    Tap(kCenter);
    EXPECT_EQ(journal->Joined(), "back.down back.up back.click");
    EXPECT_EQ(events().eventData().pointerPressRaycast.gameObject.Get()->name, "back");

    journal->lines.clear();
    group.blocksRaycasts = true;
    // Unlike blocksRaycasts, this does not open the way to what lies behind: the ray still ends at
    // front, the press finds no handler willing to take it, and back stays silent.
    group.interactable = false;  // still in the way, but deaf
    Tap(kCenter);
    EXPECT_EQ(journal->Joined(), "");
    EXPECT_EQ(Canvas::Raycast(kCenter).gameObject.Get()->name, "front");

    journal->lines.clear();
    group.interactable = true;
    // The switch on the graphic itself has the same effect as a group that blocks no rays: back
    // receives the tap.
    front.GetComponent<Image>()->raycastTarget = false;
    Tap(kCenter);
    EXPECT_EQ(journal->Joined(), "back.down back.up back.click");
}

TEST_F(EventSystemTest, TheTopmostCanvasIsHitFirst) {
    // The canvas order has to win over creation order here: the shield is made first, yet order 10
    // puts it in front of a target made later on order 0.
    Canvas& popup = CreateCanvas(scene(), "Popup", 10);
    Image& shield = Box("shield", {0, 0}, {400, 400}, &popup.gameObject());
    shield.gameObject().AddComponent<Recorder>(journal);
    Target("under", {0, 0}, {100, 100});  // on the default canvas, order 0, made later
    Tap(kCenter);
    EXPECT_EQ(journal->Joined(), "shield.down shield.up shield.click");
    // Hits come front to back, so index 0 is the shield and index 1 is what it covers.
    auto all = Canvas::RaycastAll(kCenter);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].gameObject.Get()->name, "under");
    EXPECT_EQ(all[1].depth, 1);
    popup.gameObject().SetActive(false);
    journal->lines.clear();
    Tap(kCenter);
    EXPECT_EQ(journal->Joined(), "under.down under.up under.click");
}

TEST_F(EventSystemTest, MasksHideTheClippedPartFromThePointer) {
    RectTransform& view =
        MakeRect("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    view.gameObject().AddComponent<RectMask>();
    // The item reaches from -500 to 500 around the centre while the view shows only -100 to 100.
    // The tap at 300 is therefore inside the item's own rect and must be refused by the mask
    // alone.
    Target("long", {0, 0}, {200, 1000}, &view.gameObject());
    Tap(kCenter + Vec2{0, 300});  // on the item, but outside the viewport
    EXPECT_EQ(journal->Joined(), "");
    Tap(kCenter + Vec2{0, 50});
    EXPECT_EQ(journal->Joined(), "long.down long.up long.click");
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhileInteractableAndShowsItsState) {
    Image& img = Box("button", {0, 0}, {200, 100});
    auto& button = img.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Step();
    Tap(kCenter);
    EXPECT_EQ(clicks, 1);

    // Held down: pressed look (darker, shrunk) once the fade ran; released: back to normal.
    Down(kCenter);
    // The state changes at once, but the look fades towards it, so the tint and scale can be
    // compared only after some frames.
    EXPECT_TRUE(button.pressed());
    Step(10);
    EXPECT_NEAR(img.stateTint.r, button.pressedColor.r, 1e-4f);
    EXPECT_NEAR(img.rectTransform().visualScale, button.pressedScale, 1e-4f);
    Up(kCenter);
    EXPECT_EQ(clicks, 2);
    Step(10);
    EXPECT_EQ(img.stateTint, Color::White());
    EXPECT_NEAR(img.rectTransform().visualScale, 1, 1e-4f);

    // Not interactable: grey, and taps do nothing.
    button.SetInteractable(false);
    Step(10);
    EXPECT_NEAR(img.stateDesaturate, 1, 1e-4f);
    Tap(kCenter);
    // A click made from code obeys the same rule as a tap, so the count stays at 2.
    button.Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(img.color(), Color::White()) << "the authored colour is never touched";

    // A non-interactable group above disables it the same way.
    button.SetInteractable(true);
    canvas().gameObject().AddComponent<CanvasGroup>().interactable = false;
    // The button's own flag is on again at this point; the answer combines it with the groups
    // above.
    EXPECT_FALSE(button.IsInteractable());
    Tap(kCenter);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ListenersMayRemoveThemselvesWhileTheClickRuns) {
    auto& button = Box("button", {0, 0}, {200, 100}).gameObject().AddComponent<Button>();
    int a = 0, b = 0, idA = 0;
    // The listener captures idA by reference because the id exists only once AddListener has
    // returned. A copy would hold the initial 0 and remove nothing that was meant.
    idA = button.onClick.AddListener([&] {
        ++a;
        button.onClick.RemoveListener(idA);
    });
    button.onClick.AddListener([&] { ++b; });
    Tap(kCenter);
    Tap(kCenter);
    EXPECT_EQ(a, 1);
    // Two taps, two calls: the removal of the first listener during the first tap must not make
    // the loop skip the second.
    EXPECT_EQ(b, 2);
}

TEST_F(EventSystemTest, ReadsInputEachFrame) {
    Recorder& t = Target("t", {0, 0}, {200, 200});
    events().readInput = true;
    Input& in = rt().input();
    // A tap that starts and ends between two frames.
    in.InjectPointer(PointerAction::Down, Px(kCenter));
    // Both samples wait for the same Step and are handled in order. Looking only at the pointer's
    // final state would miss this tap.
    in.InjectPointer(PointerAction::Up, Px(kCenter));
    Step();
    EXPECT_EQ(journal->Joined(), "t.down t.up t.click");
    EXPECT_TRUE(events().pointer().releasedThisFrame);
    // A drag over several frames.
    journal->lines.clear();
    in.InjectPointer(PointerAction::Down, Px(kCenter));
    Step();
    EXPECT_TRUE(events().pointer().held);
    EXPECT_TRUE(events().pressStartedOnUI());
    // 30 is past the threshold, so this frame gives begin and drag. The next adds (20, 0), and the
    // release at the same place adds no drag, which makes the sum (20, 30).
    in.InjectPointer(PointerAction::Move, Px(kCenter + Vec2{0, 30}));
    Step();
    in.InjectPointer(PointerAction::Move, Px(kCenter + Vec2{20, 30}));
    Step();
    in.InjectPointer(PointerAction::Up, Px(kCenter + Vec2{20, 30}));
    Step();
    EXPECT_EQ(journal->Joined(), "t.down t.begin t.drag t.drag t.up t.end");
    EXPECT_EQ(t.dragged, (Vec2{20, 30}));
    ExpectNear(events().pointer().position, kCenter + Vec2{20, 30});
    // Off the UI: nothing is hit, and game code can tell.
    in.InjectPointer(PointerAction::Move, Px({10, 10}));
    Step();
    EXPECT_FALSE(events().IsPointerOverUI());
}

TEST_F(EventSystemTest, AHandlerDestroyedMidPressIsForgotten) {
    Recorder& t = Target("t", {0, 0}, {200, 200});
    Down(kCenter);
    MoveTo(kCenter + Vec2{0, 40});
    // By now the event system has this object as both its press and its drag target. The reference
    // t must not be used after the next Step.
    scene().Destroy(t.gameObject());
    Step();  // gone at the end of the frame
    MoveTo(kCenter + Vec2{0, 80});
    Up(kCenter + Vec2{0, 80});
    // No up and no end: the remaining samples find their receiver gone. The fixture's own hold on
    // the journal keeps the lines readable.
    EXPECT_EQ(journal->Joined(), "t.down t.begin t.drag");
    EXPECT_EQ(EventSystem::Current(), &events());
    EXPECT_EQ(&EventSystem::EnsureExists(scene()), &events());
}

TEST(EventSystemEnsure, TwoAsksWhileASceneIsBuiltMakeOneEventSystem) {
    Runtime runtime;
    runtime.catalog().RegisterScene("TwoParts", [](Scene& scene) {
        EventSystem& first = EventSystem::EnsureExists(scene);
        // This check runs only if the builder does. The count of one after the Step also catches a
        // builder that never ran.
        EXPECT_EQ(&EventSystem::EnsureExists(scene), &first);
    });
    runtime.scene().Load("TwoParts");
    runtime.Step(1.0 / 60);
    EXPECT_EQ(runtime.scene().FindObjectsOfType<EventSystem>(true).size(), 1u);
    EXPECT_NE(EventSystem::Current(), nullptr);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// Two parts of one scene build each ask for an event system before either is enabled: they must
// share one, or every tap would reach the game twice.
TEST_F(UiTest, EnsureExistsDuringASceneBuildKeepsToOneEventSystem) {
    auto journal = std::make_shared<Journal>();
    // The builder is stored in the catalog, so it captures the shared pointer by value and holds
    // its own share of the journal.
    rt().catalog().RegisterScene("Built", [journal](Scene& s) {
        EventSystem& first = EventSystem::EnsureExists(s);
        EventSystem& second = EventSystem::EnsureExists(s);
        EXPECT_EQ(&first, &second);
        Canvas& c = CreateCanvas(s, "Canvas");
        GameObject& o = CreateUiObject(s, "Button", &c.gameObject());
        o.GetComponent<RectTransform>()->SetSizeDelta({300, 300});
        o.AddComponent<Image>();
        o.AddComponent<ClickOnly>(journal);
    });
    scene().Load("Built");
    Step();
    EXPECT_EQ(scene().FindObjectsOfType<EventSystem>(true).size(), 1u);
    const Vec2 centre = Canvas::kReferenceSize * 0.5f;
    // Nothing here sets readInput, so the test also depends on a new event system reading input by
    // default. Press and release fall in separate frames.
    rt().input().InjectPointer(PointerAction::Down, centre);
    Step();
    rt().input().InjectPointer(PointerAction::Up, centre);
    Step();
    EXPECT_EQ(journal->Joined(), "Button.down Button.up Button.click");
}

}  // namespace
}  // namespace ui_test
