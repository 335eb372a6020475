/*
 * Pins down the life of scene objects: which hooks a component receives and in what order, when
 * new objects join the frame and destroyed ones leave it, and how activation, scene loads and
 * parenting act on a hierarchy. Tests build objects through scene(), drive frames with Step, and
 * mostly read the journal a Recorder writes, the update count of a Counter, or handles that turn
 * to none once their object is gone. Activating and deactivating call their hooks at once, whereas
 * destruction waits for the end of the frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// Records every hook it receives into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
};

class Recorder : public Component {
public:
    // The order of the members matters: journal is declared before keep, so it is bound from *j
    // while j still owns the journal. With keep first, j would already be moved from and *j would
    // dereference null.
    Recorder(std::shared_ptr<Journal> j, std::string id)
        : journal(*j), keep(std::move(j)), id(std::move(id)) {}
    void Awake() override { journal.Add(id, "Awake"); }
    void OnEnable() override { journal.Add(id, "OnEnable"); }
    void Start() override { journal.Add(id, "Start"); }
    void FixedUpdate() override { journal.Add(id, "FixedUpdate"); }
    void Update() override { journal.Add(id, "Update"); }
    void LateUpdate() override { journal.Add(id, "LateUpdate"); }
    void OnDisable() override { journal.Add(id, "OnDisable"); }
    void OnDestroy() override { journal.Add(id, "OnDestroy"); }
    Journal& journal;
    std::shared_ptr<Journal> keep;  // outlives the test body: OnDestroy runs at runtime teardown
    std::string id;
};

class Counter : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class SceneTest : public testing_support::RuntimeTest {};

TEST_F(SceneTest, LifecycleFollowsTheFrameOrder) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject& o = scene().CreateObject("o");
    o.AddComponent<Recorder>(jp, "r");
    // Both hooks run inside AddComponent. Start is not among them, since it waits for the first
    // step.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    j.lines.clear();
    Step(1, 0.02);  // exactly one fixed step
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    j.lines.clear();
    scene().Destroy(o);
    Step(1, 0.001);  // a destroyed object gets no more passes; it goes at the end of the frame
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(SceneTest, TemplateWakesOnlyAfterItIsBuiltWhole) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    bool sawSibling = false;
    struct Looker : Component {
        bool* saw;
        explicit Looker(bool* s) : saw(s) {}
        // Looker is added before Counter, so it finds its sibling only if Awake is put off until
        // the builder has returned.
        void Awake() override { *saw = GetComponent<Counter>() != nullptr; }
    };
    rt().catalog().RegisterTemplate("Thing", [&](GameObject& root) {
        root.AddComponent<Looker>(&sawSibling);
        root.AddComponent<Counter>();
        scene().CreateObject("child", &root).AddComponent<Recorder>(jp, "child");
        // Still inside the builder: the child's Recorder must not have woken yet, although
        // AddComponent on an ordinary active object wakes it immediately.
        EXPECT_TRUE(j.lines.empty());
    });
    GameObject* t = scene().Instantiate("Thing", Vec3{3, 4, 0});
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(sawSibling);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    EXPECT_EQ(t->transform().position(), (Vec3{3, 4, 0}));
}

TEST_F(SceneTest, UnknownTemplateLogsAndYieldsNull) {
    // Has to exist before the call below in order to catch the error logged by Instantiate.
    LogCapture log;
    EXPECT_EQ(scene().Instantiate("Nope", Vec3{}), nullptr);
    EXPECT_TRUE(log.Contains("No template named \"Nope\"", LogLevel::Error));
}

TEST_F(SceneTest, HandlesReadAsNoneAfterDestroy) {
    GameObject& parent = scene().CreateObject("parent");
    GameObject& child = scene().CreateObject("child", &parent);
    Counter& c = child.AddComponent<Counter>();
    // The handles cover the destroyed parent, its child and a component on that child, because
    // destroying the parent must take the other two along.
    Handle<GameObject> hp(&parent), hc(&child);
    Handle<Counter> hcomp(&c);
    scene().Destroy(parent);
    EXPECT_TRUE(hp && hc && hcomp);  // still there until the end of the frame
    EXPECT_TRUE(parent.destroyRequested());
    // From here on only the handles may be asked; the references parent, child and c refer to
    // objects that are gone.
    Step();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hcomp);
    EXPECT_EQ(hcomp.Get(), nullptr);
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneTest, InALargeSceneExactlyTheDestroyedObjectsGoWithWhatWasAddedToThemLate) {
    // A chain: destroying one object from another's OnDestroy.
    struct TakesAlong : Component {
        GameObject* other = nullptr;
        // Runs while the scene is already removing objects, so this request arrives in the middle
        // of the removal.
        void OnDestroy() override { scene().Destroy(*other); }
    };
    std::vector<GameObject*> objects;
    std::vector<Counter*> counters;
    for (int i = 0; i < 600; ++i) {
        objects.push_back(&scene().CreateObject("o" + std::to_string(i)));
        counters.push_back(&objects.back()->AddComponent<Counter>());
    }
    std::vector<Handle<GameObject>> gone, kept;
    // Every third object is destroyed directly, 200 of 600. Object 1 goes along with object 0,
    // which leaves 399 in kept.
    for (int i = 0; i < 600; ++i) (i % 3 == 0 ? gone : kept).emplace_back(objects[i]);
    gone.emplace_back(objects[1]);  // destroyed by object 0
    // The loop above filed object 1 under kept, as 1 is not a multiple of 3, so it has to be taken
    // out again.
    std::erase(kept, Handle<GameObject>(objects[1]));
    objects[0]->AddComponent<TakesAlong>().other = objects[1];
    for (int i = 0; i < 600; i += 3) scene().Destroy(*objects[i]);
    Counter& late = objects[3]->AddComponent<Counter>();  // on an object already on its way out
    Handle<Counter> lateHandle(&late);
    // Two steps leave room for object 1, whose destruction is requested only while object 0 is
    // being removed.
    Step();
    Step();
    for (const auto& h : gone) EXPECT_FALSE(h);
    EXPECT_FALSE(lateHandle);
    EXPECT_EQ(scene().objectCount(), kept.size());
    for (const auto& h : kept) {
        ASSERT_TRUE(h);
        // One update for each of the two steps: removing neighbours must not make a survivor miss
        // a pass or get one twice.
        EXPECT_EQ(h->GetComponent<Counter>()->updates, 2);
    }
}

TEST_F(SceneTest, DestroyAfterDelayUsesScaledTime) {
    GameObject& o = scene().CreateObject("o");
    Handle<GameObject> h(&o);
    scene().Destroy(o, 0.5f);
    time().SetTimeScale(0);
    // With the scale at 0, two seconds of frames use up none of the delay.
    Step(120);
    EXPECT_TRUE(h);
    time().SetTimeScale(1);
    // The delay of 0.5 s is 30 frames. After 29 the object must still be there, and the two that
    // follow allow one frame for rounding.
    Step(29);
    EXPECT_TRUE(h);
    Step(2);
    EXPECT_FALSE(h);
}

TEST_F(SceneTest, ObjectsCreatedDuringAPassStartOnTheNextFrame) {
    struct Spawner : Component {
        Counter* spawned = nullptr;
        void Update() override {
            // The check on spawned limits this to a single object, so the second step updates it
            // instead of replacing it.
            if (!spawned) spawned = &scene().CreateObject("late").AddComponent<Counter>();
        }
    };
    auto& s = scene().CreateObject("s").AddComponent<Spawner>();
    Step();
    ASSERT_NE(s.spawned, nullptr);
    // The object was created during the update pass, and that same pass must not go on to visit
    // it.
    EXPECT_EQ(s.spawned->updates, 0);
    Step();
    EXPECT_EQ(s.spawned->updates, 1);
}

TEST_F(SceneTest, DeactivatingAParentDisablesChildrenAndSkipsTheirUpdates) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject& parent = scene().CreateObject("parent");
    GameObject& child = scene().CreateObject("child", &parent);
    auto& counter = child.AddComponent<Counter>();
    child.AddComponent<Recorder>(jp, "c");
    Step();
    EXPECT_EQ(counter.updates, 1);
    j.lines.clear();
    parent.SetActive(false);
    // The child's own flag and its state in the hierarchy are separate. Only the parent was
    // switched off, so activeSelf stays true and the child comes back with its parent.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // OnDisable is journalled before any step, so SetActive on the parent must reach the child's
    // components itself.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.OnDisable"}));
    Step(3);
    EXPECT_EQ(counter.updates, 1);
    parent.SetActive(true);
    Step();
    EXPECT_EQ(counter.updates, 2);
}

TEST_F(SceneTest, ComponentAddedToInactiveObjectAwakesOnActivation) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject& o = scene().CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(jp, "r");
    EXPECT_TRUE(j.lines.empty());
    // The Awake held back while the object was inactive is made up for here, ahead of OnEnable and
    // within the SetActive call.
    o.SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(SceneTest, AHiddenComponentStartsOnceWhenFirstShownThenUpdatesInTheSameFrame) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject& o = scene().CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(jp, "r");
    // The frames are 1 ms long so that no fixed step comes due: all seven in this test add up to 7
    // ms, below the 20 ms of a fixed step. FixedUpdate would otherwise show up in the journals
    // compared below.
    Step(5, 0.001);
    EXPECT_TRUE(j.lines.empty());
    o.SetActive(true);
    // Drops the Awake and OnEnable that the activation just wrote, leaving only what the step
    // adds.
    j.lines.clear();
    Step(1, 0.001);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    // Hidden and shown again, even twice in one frame: no second Start.
    o.SetActive(false);
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    j.lines.clear();
    Step(1, 0.001);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.Update", "r.LateUpdate"}));
}

TEST_F(SceneTest, SceneLoadReplacesEverythingButKeptObjects) {
    int built = 0;
    rt().catalog().RegisterScene("Main", [&](Scene& s) {
        ++built;
        s.CreateObject("fresh").AddComponent<Counter>();
    });
    GameObject& kept = scene().CreateObject("kept");
    // Set on the parent alone; keptChild must survive the load through its parent.
    kept.KeepOnLoad();
    GameObject& keptChild = scene().CreateObject("keptChild", &kept);
    GameObject& gone = scene().CreateObject("gone");
    scene().CreateObject("goneChild", &gone);
    Handle<GameObject> hk(&kept), hkc(&keptChild), hg(&gone);
    scene().Load("Main");
    Step();
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(hk);
    EXPECT_TRUE(hkc);
    EXPECT_FALSE(hg);
    EXPECT_EQ(scene().name(), "Main");
    EXPECT_NE(scene().Find("fresh"), nullptr);
    // These are kept, keptChild and the new "fresh".
    EXPECT_EQ(scene().objectCount(), 3u);
    scene().Load("Main");
    Step();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(scene().objectCount(), 3u);  // the old "fresh" went, a new one came
}

TEST_F(SceneTest, TransformsComposeThroughParents) {
    GameObject& parent = scene().CreateObject("parent");
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localRotation = 90;
    parent.transform().localScale = {2, 2, 1};
    GameObject& child = scene().CreateObject("child", &parent);
    child.transform().localPosition = {1, 0, 0};
    // The parent applies scale, then rotation, then translation: (1, 0) becomes (2, 0), turned by
    // 90 degrees (0, 2), and moved (10, 2).
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    // SetPosition takes a world position and must undo the parent's transform to store a local
    // one. Here that is (0, 5): scaled (0, 10), turned (-10, 0), moved (0, 0).
    child.transform().SetPosition({0, 0, 0});
    Vec3 back = child.transform().position();
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // Reparenting keeps the world position.
    GameObject& other = scene().CreateObject("other");
    other.transform().localPosition = {-3, 5, 0};
    // The child stays at the world origin while its new parent stands at x = -3, so its local x
    // becomes 0 - (-3) = 3.
    child.SetParent(&other);
    EXPECT_NEAR(child.transform().position().x, 0, 1e-5);
    EXPECT_NEAR(child.transform().localPosition.x, 3, 1e-5);
}

}  // namespace
