/*
 * Drives four kinds of singleton component through creation, lookup, duplication and destruction,
 * and checks which instance survives, what is logged and which hooks ran. The probe classes count
 * their own hook calls, and the tests compare those counters with the pointer Instance() returns.
 * Adding a component to an active object wakes it inside AddComponent, while removal waits for
 * Step(), so a doomed object is read before the step and a Handle is asked afterwards. A typed
 * suite covers what the three reporting kinds share, and separate fixtures cover what each does
 * when nothing is registered.
 */
#include "framework/singleton.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace probe::inner {

// The nested namespace matters: the name tests need a type whose full and short names differ by
// more than one separator. The counters start at 0, so a refused duplicate is recognised by both
// still being 0.
class Manager : public framework::Singleton<Manager> {
public:
    void OnEnable() override { ++enables; }
    int awakes = 0;
    int enables = 0;

protected:
    void OnAwake() override { ++awakes; }
};

}  // namespace probe::inner

namespace probe {

// The three reporting kinds, with the same counters so one typed test can cover them all.
template <class Self, template <class> class Kind>
class Counting : public Kind<Self> {
public:
    void OnEnable() override { ++enables; }
    int awakes = 0;
    int enables = 0;

protected:
    void OnAwake() override { ++awakes; }
};

// Passes itself as Self so that the singleton base, and the name it logs, belong to this class and
// not to the shared Counting template.
class SceneKind : public Counting<SceneKind, framework::SingletonScene> {};
class CreateKind : public Counting<CreateKind, framework::SingletonCreate> {};

// Adds a count of Init calls, the extra hook of this kind, and records how far creation had come
// when Init ran.
class LoadKind : public Counting<LoadKind, framework::SingletonLoad> {
public:
    void Init() override {
        ++inits;
        // Copies the counter at the moment of the call; reading awakes afterwards could not tell
        // whether OnAwake ran before or after Init.
        awakesAtInit = awakes;
    }
    int inits = 0;
    // Starts at -1 so that three outcomes stay apart: -1 means Init never ran, 0 that it ran
    // before OnAwake, and 1 that it ran after it.
    int awakesAtInit = -1;
};

}  // namespace probe

namespace {

using probe::CreateKind;
using probe::LoadKind;
using probe::SceneKind;
using probe::inner::Manager;

// ---- names ----

struct NameCase {
    const char* full;
    const char* expected;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case through it;
    // without it a failure would show the raw bytes of the struct.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.full << '"'; }
};

class ClassNameOfTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ClassNameOfTest, KeepsThePartAfterTheLastOuterSeparator) {
    EXPECT_EQ(framework::ClassNameOf(GetParam().full), GetParam().expected);
}

// Separators inside angle brackets or parentheses must not count. For "ns::Box<ns::Item>" a plain
// search for the last "::" would yield "Item>", but the last separator outside the brackets is the
// one before Box. In the Outer case the nested brackets have to close fully before the "::" in
// front of Inner counts.
INSTANTIATE_TEST_SUITE_P(Names, ClassNameOfTest,
                         ::testing::Values(NameCase{"GameManager", "GameManager"},
                                           NameCase{"game::GameManager", "GameManager"},
                                           NameCase{"a::b::c::Deep", "Deep"},
                                           NameCase{"ns::Box<ns::Item>", "Box<ns::Item>"},
                                           NameCase{"ns::Outer<a::B, c::D<e::F> >::Inner", "Inner"},
                                           NameCase{"(anonymous namespace)::Probe", "Probe"},
                                           NameCase{"Fn(int, ns::X)::Local", "Local"}, NameCase{"", ""}));

TEST(TypeNameTest, FullNameKeepsNamespacesAndClassNameDropsThem) {
    EXPECT_EQ(framework::TypeName<Manager>(), "probe::inner::Manager");
    EXPECT_EQ(framework::ClassName<Manager>(), "Manager");
}

// Uses plain TEST, not the runtime fixture, because the point is that no runtime is alive. The
// assertion stops the test at once if one is, since the lookups below would then mean something
// else.
TEST(SingletonWithoutRuntimeTest, InstanceLogsAndYieldsNothing) {
    ASSERT_FALSE(Runtime::Exists());
    LogCapture log;
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(CreateKind::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("No runtime exists", LogLevel::Error));
}

// ---- Singleton<T> ----

class SingletonTest : public testing_support::RuntimeTest {};

// The whole duplicate object goes here because the second Manager sits on an object of its own;
// the next test covers two on one object.
TEST_F(SingletonTest, SecondComponentDestroysItsOwnObjectAndInstanceStaysTheFirst) {
    LogCapture log;
    Manager& first = scene().CreateObject("first").AddComponent<Manager>();
    Manager& second = scene().CreateObject("second").AddComponent<Manager>();
    // The reference second dangles once Step() has carried out the destruction, so its flags and
    // counters are checked before that, and this handle answers afterwards.
    Handle<GameObject> secondObject(&second.gameObject());

    EXPECT_TRUE(second.gameObject().destroyRequested());
    EXPECT_TRUE(second.destroyedAsDuplicate());
    EXPECT_EQ(second.awakes, 0);
    EXPECT_EQ(second.enables, 0);  // it stops at creation: no OnEnable either
    EXPECT_EQ(first.awakes, 1);
    EXPECT_EQ(Manager::Instance(), &first);
    Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(log.Count("More than 1 singleton"), 0);  // this kind removes duplicates quietly
}

// The loser must remove just its component: destroying the shared object, as in the test above,
// would take the registered instance with it. The handle on first would then be empty after the
// step.
TEST_F(SingletonTest, DuplicateOnTheSameObjectRemovesOnlyItself) {
    GameObject& o = scene().CreateObject("both");
    Manager& first = o.AddComponent<Manager>();
    o.AddComponent<Manager>();
    Handle<Manager> kept(&first);
    Step();
    EXPECT_TRUE(kept);
    EXPECT_EQ(o.GetComponents<Manager>().size(), 1u);
    EXPECT_EQ(Manager::Instance(), &first);
}

TEST_F(SingletonTest, DestroyedInstanceResolvesAgainOnTheNextRead) {
    Manager& first = scene().CreateObject("first").AddComponent<Manager>();
    GameObject& later = scene().CreateObject("later");
    // Deactivated before the component is added, because AddComponent on an active object would
    // wake it immediately and make it a duplicate of first.
    later.SetActive(false);
    Manager& waiting = later.AddComponent<Manager>();  // inactive: no Awake, not registered
    EXPECT_EQ(Manager::Instance(), &first);

    scene().Destroy(first.gameObject());
    Step();
    // Capturing starts after the destruction step, so the expected error can come only from the
    // lookup below.
    LogCapture log;
    EXPECT_EQ(Manager::Instance(), nullptr);  // only active components are looked for
    EXPECT_TRUE(log.Contains("No instance of probe::inner::Manager found in scene!", LogLevel::Error));

    later.SetActive(true);  // its Awake registers it
    EXPECT_EQ(Manager::Instance(), &waiting);
    EXPECT_EQ(waiting.awakes, 1);
}

// Instance() is called between AddComponent and the template's Awake, so the lookup registers a
// component that has not run OnAwake. When Awake then arrives it must recognise itself as the
// registered one; treating any existing registration as a rival would destroy the sole instance.
TEST_F(SingletonTest, ResolvesAComponentThatHasNotWokenYet) {
    // A template builder may look the manager up before the template wakes.
    Manager* seen = nullptr;
    // Both pointers are filled by the builder during Instantiate. Checking added for null first
    // proves that the builder ran, since otherwise two null pointers would compare equal.
    Manager* added = nullptr;
    rt().catalog().RegisterTemplate("WithManager", [&](GameObject& root) {
        added = &root.AddComponent<Manager>();
        seen = Manager::Instance();
    });
    scene().Instantiate("WithManager");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(seen, added);
    EXPECT_EQ(added->awakes, 1);  // its own Awake found itself registered, and carried on
    EXPECT_FALSE(added->destroyedAsDuplicate());
}

// ---- the reporting kinds: duplicates at creation ----

template <class T>
struct KindTraits;
// The specialisations hold what differs between the kinds, so the typed tests need no branches.
// The primary template is only declared, so a kind added to the type list without its traits fails
// to compile where they are used.
template <>
struct KindTraits<SceneKind> {
    // A scene singleton goes away with its scene, unlike the other two kinds.
    static constexpr bool kKeptOnLoad = false;
    static constexpr const char* kType = "probe::SceneKind";
};
template <>
struct KindTraits<CreateKind> {
    static constexpr bool kKeptOnLoad = true;
    static constexpr const char* kType = "probe::CreateKind";
};
template <>
struct KindTraits<LoadKind> {
    static constexpr bool kKeptOnLoad = true;
    static constexpr const char* kType = "probe::LoadKind";
};

// The base class is a template instance here, so the test bodies reach the fixture through this->
// and TypeParam.
template <class T>
class ReportingKindTest : public testing_support::RuntimeTest {};
using ReportingKinds = ::testing::Types<SceneKind, CreateKind, LoadKind>;
TYPED_TEST_SUITE(ReportingKindTest, ReportingKinds);

// Same situation as the Manager test, but these kinds must also report the duplicate, once and
// with its full type name, before removing it.
TYPED_TEST(ReportingKindTest, SecondComponentLogsAndDestroysItsObject) {
    LogCapture log;
    TypeParam& first = this->scene().CreateObject("first").template AddComponent<TypeParam>();
    TypeParam& second = this->scene().CreateObject("second").template AddComponent<TypeParam>();
    Handle<GameObject> secondObject(&second.gameObject());

    EXPECT_EQ(log.Count("More than 1 singleton exists: " + std::string(KindTraits<TypeParam>::kType)), 1);
    EXPECT_TRUE(log.Contains("More than 1 singleton exists:", LogLevel::Error));
    EXPECT_EQ(second.awakes, 0);
    EXPECT_EQ(second.enables, 0);
    EXPECT_EQ(TypeParam::Instance(), &first);
    // Read from the survivor after the duplicate was refused, so a refusal that disturbed the
    // first object's keep flag would show up here.
    EXPECT_EQ(first.gameObject().keptOnLoad(), KindTraits<TypeParam>::kKeptOnLoad);
    this->Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(TypeParam::Instance(), &first);
    EXPECT_EQ(first.awakes, 1);
}

// The object count is compared because the creating and loading kinds could return a valid pointer
// and still leave an extra object behind. Two reads check that the first did not change the state
// for the second.
TYPED_TEST(ReportingKindTest, RegisteredInstanceIsReturnedWithoutSearching) {
    TypeParam& only = this->scene().CreateObject("only").template AddComponent<TypeParam>();
    const std::size_t objects = this->scene().objectCount();
    LogCapture log;
    EXPECT_EQ(TypeParam::Instance(), &only);
    EXPECT_EQ(TypeParam::Instance(), &only);
    EXPECT_EQ(this->scene().objectCount(), objects);
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
}

// ---- SingletonScene<T> ----

class SingletonSceneTest : public testing_support::RuntimeTest {};

// This kind also finds inactive components, which the plain Singleton does not. The lookup itself
// runs the creation hook, so the later engine Awake has to notice that the work is done: awakes
// goes from 0 to 1 at the lookup and stays 1 on activation.
TEST_F(SingletonSceneTest, InactiveInstanceIsFoundAndInitialisedOnce) {
    GameObject& o = scene().CreateObject("hidden");
    o.SetActive(false);
    SceneKind& hidden = o.AddComponent<SceneKind>();
    EXPECT_EQ(hidden.awakes, 0);

    LogCapture log;
    EXPECT_EQ(SceneKind::Instance(), &hidden);
    EXPECT_EQ(hidden.awakes, 1);
    EXPECT_EQ(hidden.enables, 0);  // initialised, but still inactive
#ifndef NDEBUG
    // Checked only where NDEBUG is not defined; a build that defines it makes no promise about
    // this informational line.
    EXPECT_TRUE(log.Contains("SingletonScene: Found probe::SceneKind in the scene", LogLevel::Info));
#endif

    o.SetActive(true);  // the engine's own Awake arrives now; it must not run OnAwake again
    EXPECT_EQ(hidden.awakes, 1);
    EXPECT_EQ(hidden.enables, 1);
    EXPECT_FALSE(hidden.destroyedAsDuplicate());
    EXPECT_EQ(SceneKind::Instance(), &hidden);
}

// All three stay inactive, so none registers or refuses itself before the lookup; the choice is
// made inside Instance(), in creation order.
TEST_F(SingletonSceneTest, SeveralFoundKeepsTheFirstAndDestroysTheOthers) {
    std::vector<Handle<GameObject>> objects;
    std::vector<SceneKind*> kinds;
    for (const char* name : {"a", "b", "c"}) {
        GameObject& o = scene().CreateObject(name);
        o.SetActive(false);
        kinds.push_back(&o.AddComponent<SceneKind>());
        objects.emplace_back(&o);
    }
    LogCapture log;
    EXPECT_EQ(SceneKind::Instance(), kinds[0]);
    // One report covers both surplus components, not one for each.
    EXPECT_EQ(log.Count("More than 1 singleton exists: probe::SceneKind"), 1);
    EXPECT_EQ(kinds[0]->awakes, 1);
    Step();
    EXPECT_TRUE(objects[0]);
    EXPECT_FALSE(objects[1]);
    EXPECT_FALSE(objects[2]);
}

// The object count guards the difference from SingletonCreate: a failed search must not leave a
// new object in the scene.
TEST_F(SingletonSceneTest, NoneFoundLogsAndYieldsNothing) {
    LogCapture log;
    EXPECT_EQ(SceneKind::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not find singleton of type: probe::SceneKind", LogLevel::Error));
    EXPECT_EQ(scene().objectCount(), 0u);
}

// ---- SingletonCreate<T> ----

class SingletonCreateTest : public testing_support::RuntimeTest {};

TEST_F(SingletonCreateTest, NoneCreatesExactlyOneObjectNamedAfterTheClass) {
    LogCapture log;
    CreateKind* made = CreateKind::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "CreateKind");
    EXPECT_EQ(scene().objectCount(), 1u);
    EXPECT_EQ(made->awakes, 1);
    EXPECT_TRUE(made->gameObject().keptOnLoad());
    EXPECT_EQ(CreateKind::Instance(), made);
    // The second read must find the object made by the first; creating again would raise the count
    // to 2.
    EXPECT_EQ(scene().objectCount(), 1u);
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
#ifndef NDEBUG
    EXPECT_EQ(log.Count("SingletonCreate: Create CreateKind"), 1);
#endif
}

TEST_F(SingletonCreateTest, CreatedWhileATemplateIsBuiltIsStillRegisteredAndKept) {
    // The engine wakes only the template being built, not another root created meanwhile.
    CreateKind* made = nullptr;
    // The builder leaves its own root empty and only asks for the singleton, so the lookup has to
    // create a second root in the middle of instantiation. That root must have been woken by the
    // time Instance() returns.
    rt().catalog().RegisterTemplate("Asker", [&](GameObject&) { made = CreateKind::Instance(); });
    scene().Instantiate("Asker");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->awakes, 1);
    EXPECT_TRUE(made->gameObject().keptOnLoad());
    EXPECT_EQ(CreateKind::Instance(), made);
}

// An inactive component is passed over here, whereas SingletonScene would have adopted it. It
// therefore meets an already registered instance when it finally wakes, and loses.
TEST_F(SingletonCreateTest, InactiveComponentsDoNotCount) {
    GameObject& hidden = scene().CreateObject("hidden");
    hidden.SetActive(false);
    CreateKind& dormant = hidden.AddComponent<CreateKind>();
    CreateKind* made = CreateKind::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, &dormant);

    LogCapture log;
    hidden.SetActive(true);  // wakes as a duplicate of the created one
    EXPECT_TRUE(log.Contains("More than 1 singleton exists: probe::CreateKind", LogLevel::Error));
    EXPECT_TRUE(hidden.destroyRequested());
    EXPECT_EQ(CreateKind::Instance(), made);
}

// The kept instance outlives the load while an ordinary object does not, and the copy from the new
// scene has to yield although its own scene placed it.
TEST_F(SingletonCreateTest, SurvivesASceneLoadAndWinsOverTheNewScenesCopy) {
    rt().catalog().RegisterScene("Next", [](Scene& s) {
        s.CreateObject("placed").AddComponent<CreateKind>();  // a copy placed in the scene
        s.CreateObject("other");
    });
    CreateKind* made = CreateKind::Instance();
    // Confirms that the object is still alive before its address is compared; equal addresses
    // alone would not show that.
    Handle<CreateKind> kept(made);
    GameObject& local = scene().CreateObject("local");
    Handle<GameObject> localHandle(&local);

    LogCapture log;
    scene().Load("Next");
    Step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(localHandle);
    EXPECT_EQ(scene().name(), "Next");
    EXPECT_EQ(CreateKind::Instance(), made);
    EXPECT_TRUE(log.Contains("More than 1 singleton exists: probe::CreateKind", LogLevel::Error));
    // The placed copy is refused while the new scene is being built, and its removal is checked
    // after one more frame.
    Step();
    EXPECT_EQ(scene().Find("placed"), nullptr);
    EXPECT_EQ(scene().FindObjectsOfType<CreateKind>().size(), 1u);
}

// ---- SingletonLoad<T> ----

class SingletonLoadTest : public testing_support::RuntimeTest {};

TEST_F(SingletonLoadTest, NoneBuildsTheTemplateNamesItAndInitsOnce) {
    int built = 0;
    // The path is "Singletons/" followed by the class name without its namespace; the lookup must
    // ask the catalog for exactly this key.
    rt().catalog().RegisterTemplate("Singletons/LoadKind", [&](GameObject& root) {
        ++built;
        root.AddComponent<LoadKind>();
        // A child built with the template shows that the whole hierarchy is kept, not just the
        // component.
        root.scene().CreateObject("Speaker", &root);
    });
    LogCapture log;
    LoadKind* loaded = LoadKind::Instance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loaded->gameObject().name, "LoadKind");
    EXPECT_NE(loaded->gameObject().FindChild("Speaker"), nullptr);
    EXPECT_TRUE(loaded->gameObject().keptOnLoad());
    EXPECT_EQ(loaded->inits, 1);
    EXPECT_EQ(loaded->awakesAtInit, 1);  // Init follows the creation hook
    EXPECT_EQ(LoadKind::Instance(), loaded);
    EXPECT_EQ(loaded->inits, 1);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
#ifndef NDEBUG
    EXPECT_TRUE(log.Contains("Singletons/LoadKind", LogLevel::Info));
#endif
}

// Waking does not call Init for a component placed by hand: inits is 0 after AddComponent, becomes
// 1 on the first read and stays there on the second.
TEST_F(SingletonLoadTest, InstancePlacedInTheSceneIsInitedOnFirstRead) {
    LoadKind& placed = scene().CreateObject("placed").AddComponent<LoadKind>();
    EXPECT_EQ(placed.inits, 0);
    EXPECT_EQ(LoadKind::Instance(), &placed);
    EXPECT_EQ(LoadKind::Instance(), &placed);
    EXPECT_EQ(placed.inits, 1);
    EXPECT_EQ(placed.gameObject().name, "placed");  // only a built template is renamed
}

TEST_F(SingletonLoadTest, MissingTemplateLogsOnceAndYieldsNothing) {
    LogCapture log;
    EXPECT_EQ(LoadKind::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not find singleton prefab Singletons/LoadKind", LogLevel::Error));
    // Takes away lines carrying the SingletonLoad: prefix, which may name the same path depending
    // on the build. Two mentions with one prefixed give 2 - 1 = 1, and a single error without it
    // gives 1 - 0 = 1.
    EXPECT_EQ(log.Count("Singletons/LoadKind") - log.Count("SingletonLoad:"), 1);  // no second line
    EXPECT_EQ(scene().objectCount(), 0u);
}

// The template does get instantiated before the missing component is noticed, so the useless root
// must be destroyed again; it is gone after the step.
TEST_F(SingletonLoadTest, TemplateWithoutTheComponentIsRemoved) {
    rt().catalog().RegisterTemplate("Singletons/LoadKind", [](GameObject&) {});
    LogCapture log;
    EXPECT_EQ(LoadKind::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Singleton prefab Singletons/LoadKind has no probe::LoadKind", LogLevel::Error));
    Step();
    EXPECT_EQ(scene().objectCount(), 0u);
}

}  // namespace
