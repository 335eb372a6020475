/*
 * Checks when trigger Enter and Exit hooks fire, and for whom, as objects move, change shape, get
 * disabled or are destroyed. Most tests place overlapping objects, step some frames and compare
 * the names collected by logging components on both sides. Changes made between frames are seen by
 * the next physics step, so the order of edits and Frames calls is part of each scenario. A
 * separate crowd simulation runs twice, with and without static bodies, and demands identical
 * event logs. The last tests cover contact filters and moving a kinematic body with MovePosition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

using Names = std::vector<std::string>;

// ---- a unit moved by its transform walks through a projectile moved by its transform ----

struct MovedPairCase {
    const char* name;
    std::optional<BodyType> unitBody;  // nullopt: a collider without a Rigidbody2D
    std::optional<BodyType> projectileBody;
    // False for the cases in which neither side has a dynamic body; the test then expects complete
    // silence on both sides.
    bool reported;
};

class MovedPairTest : public PhysicsTest, public testing::WithParamInterface<MovedPairCase> {};

// The pair closes at 6 + 1 = 7 units per second. The centres start 4 apart and the shapes touch at
// 0.5 + 0.25 = 0.75, so they meet after 3.25 / 7 = 0.46 s and stay overlapped for about 1.5 / 7 =
// 0.21 s.
TEST_P(MovedPairTest, EnterAndExitReachEveryComponentOfBothObjectsOnce) {
    const MovedPairCase& c = GetParam();
    GameObject& unit = MakeObject(scene(), "unit", {-3, 0});
    if (c.unitBody) AddBody(unit, *c.unitBody);
    AddBox(unit, {1, 1});
    unit.AddComponent<Mover>(Vec2{6, 0});
    // Two logs on one object show that a hook goes to every matching component and not just to the
    // first one found.
    auto& unitLogA = unit.AddComponent<TriggerLog>();
    auto& unitLogB = unit.AddComponent<TriggerLog>();

    GameObject& projectile = MakeObject(scene(), "projectile", {1, 0});
    if (c.projectileBody) AddBody(projectile, *c.projectileBody);
    AddCircle(projectile, 0.25f, /*trigger=*/true);
    projectile.AddComponent<Mover>(Vec2{-1, 0});
    auto& shotLog = projectile.AddComponent<TriggerLog>();

    // They meet after about half a second and overlap for a few tenths.
    int framesToEnter = 0;
    // Steps one frame at a time so that the checks below run right after the Enter. The limit of
    // 100 ends the loop for pairs that are never reported.
    while (shotLog.enters.empty() && framesToEnter < 100) {
        Frames(1);
        ++framesToEnter;
    }
    if (!c.reported) {
        // Runs on well after the two have passed each other, so a late Enter or a stray Exit would
        // show up too.
        Frames(100);
        EXPECT_TRUE(unitLogA.enters.empty() && unitLogA.exits.empty());
        EXPECT_TRUE(shotLog.enters.empty() && shotLog.exits.empty());
        return;
    }
    ASSERT_LT(framesToEnter, 100) << "the overlap was never reported";
    EXPECT_EQ(unitLogA.enters, Names{"projectile"});
    EXPECT_EQ(unitLogB.enters, Names{"projectile"});
    EXPECT_TRUE(unitLogA.exits.empty());
    // These three steps have to fit into the 0.21 s of overlap. With faster movers or a longer
    // step, the Exit would arrive here and fail the check below.
    Frames(3);  // still overlapping: nothing more
    EXPECT_EQ(shotLog.enters, Names{"unit"});
    EXPECT_TRUE(shotLog.exits.empty());
    Frames(100);  // the unit is far past
    EXPECT_EQ(unitLogA.enters, Names{"projectile"});
    EXPECT_EQ(unitLogA.exits, Names{"projectile"});
    EXPECT_EQ(unitLogB.exits, Names{"projectile"});
    EXPECT_EQ(shotLog.enters, Names{"unit"});
    EXPECT_EQ(shotLog.exits, Names{"unit"});
}

// A missing body acts as a static one, so such a pair is reported only if the other side is
// dynamic. That is why KinematicAndStatic is silent although its projectile has no Rigidbody2D at
// all.
INSTANTIATE_TEST_SUITE_P(
    BodyKinds, MovedPairTest,
    testing::Values(MovedPairCase{"BothDynamic", BodyType::Dynamic, BodyType::Dynamic, true},
                    MovedPairCase{"UnitWithoutBody", std::nullopt, BodyType::Dynamic, true},
                    MovedPairCase{"ProjectileWithoutBody", BodyType::Dynamic, std::nullopt, true},
                    MovedPairCase{"DynamicAndKinematic", BodyType::Dynamic, BodyType::Kinematic, true},
                    // Box2D never pairs two bodies of which none is dynamic.
                    MovedPairCase{"BothKinematic", BodyType::Kinematic, BodyType::Kinematic, false},
                    MovedPairCase{"KinematicAndStatic", BodyType::Kinematic, std::nullopt, false}),
    [](const testing::TestParamInfo<MovedPairCase>& info) { return std::string(info.param.name); });

// ---- triggers without a body are kept out of Box2D: they must report what a static body's
// sensor reports, step for step ----

// Records every hook its object receives into a log shared by the whole scene, with the frame.
class CrowdLog : public Component {
public:
    // Keeps a reference to the caller's frame counter, so events are stamped with the frame in
    // which they arrive and not with the one in which the component was added.
    CrowdLog(std::vector<std::string>& log, const int& frame) : log_(log), frame_(frame) {}
    void OnTriggerEnter2D(Collider2D& other) override { Record('+', other); }
    void OnTriggerExit2D(Collider2D& other) override { Record('-', other); }

private:
    void Record(char what, const Collider2D& other) {
        char line[96];
        // The zero-padded frame makes plain text order match frame order: "0009" sorts before
        // "0010". In "0012 - unit3/shot1" the sign stands at index 5, where the exit count in
        // StaticTriggerTest looks for it.
        std::snprintf(line, sizeof line, "%04d %c %s/%s", frame_, what, gameObject().name.c_str(),
                      other.gameObject().name.c_str());
        log_.emplace_back(line);
    }
    std::vector<std::string>& log_;
    const int& frame_;
};

// A walking crowd of triggers, each on a static body of its own or on none, crossed by shots moved
// by Box2D and by their transforms, and by a solid unit; some triggers are switched off and on,
// deactivated, destroyed, filtered out or resized on the way. Each run has a runtime of its own, so
// both see the same steps. Returns the log, sorted within each frame (the order of events within a
// step is not promised).
std::vector<std::string> RunCrowd(bool onStaticBodies, float fixedDelta) {
    Runtime runtime;
    runtime.time().SetFixedDeltaTime(fixedDelta);
    Scene& scene = runtime.scene();
    std::vector<std::string> log;
    int frame = 0;
    std::vector<GameObject*> units;
    for (int i = 0; i < 48; ++i) {
        // Twelve columns and four rows: unit 13 is in column 1, row 1, at (-2.45, -0.4). Columns
        // are 0.55 apart and boxes 0.75 wide, so neighbours overlap and a shot can be inside
        // several units at once.
        const Vec2 at{-3.0f + 0.55f * static_cast<float>(i % 12), -1.2f + 0.8f * static_cast<float>(i / 12)};
        GameObject& unit = MakeObject(scene, "unit" + std::to_string(i), at);
        // Spreads the tilt over -20 to 19 degrees without random numbers, so both runs build the
        // same crowd: unit 3 gets 51 % 40 - 20 = -9.
        unit.transform().localRotation = static_cast<float>(i * 17 % 40) - 20;
        if (onStaticBodies) AddBody(unit, BodyType::Static);
        if (i % 5 == 0)
            AddCircle(unit, 0.3f, true);
        else
            AddBox(unit, {0.75f, 0.9f}, true);
        // Drift depends on the index alone: unit 4 gets 4 % 3 = 1, so no sideways speed, and -0.3
        // upwards because it is even.
        unit.AddComponent<Mover>(Vec2{0.4f * static_cast<float>(i % 3) - 0.4f, i % 2 ? 0.3f : -0.3f});
        unit.AddComponent<CrowdLog>(log, frame);
        units.push_back(&unit);
    }
    for (int i = 0; i < 10; ++i) {
        const float y = -1.5f + 0.35f * static_cast<float>(i);
        GameObject& shot = MakeObject(scene, "shot" + std::to_string(i), {i % 2 ? -5.0f : 5.0f, y});
        Rigidbody2D& body = AddBody(shot, BodyType::Dynamic);
        AddCircle(shot, 0.15f, true);
        // Odd shots start on the left and fly right, even ones the reverse. Ten units at speed 6
        // take about 1.7 s, within the 2.5 s of the run. Shots 0, 3, 6 and 9 are moved by their
        // transform, the others by their body's velocity.
        const Vec2 velocity{i % 2 ? 6.0f : -6.0f, 0.5f * static_cast<float>(i % 3) - 0.5f};
        if (i % 3 == 0)
            shot.AddComponent<Mover>(velocity);
        else
            body.SetVelocity(velocity);
        shot.AddComponent<CrowdLog>(log, frame);
    }
    // The one solid shape in the scene. It sinks from y = 3 at 2 units per second and ends near
    // -2, having passed through all four rows.
    GameObject& walker = MakeObject(scene, "walker", {0, 3});
    AddBody(walker, BodyType::Dynamic);
    AddBox(walker, {0.9f, 1.5f});
    walker.AddComponent<Mover>(Vec2{0, -2});
    walker.AddComponent<CrowdLog>(log, frame);

    // Uses the variable that the CrowdLog components refer to; a counter local to the loop would
    // leave every line stamped with frame 0.
    for (frame = 0; frame < 150; ++frame) {
        if (frame == 20) units[3]->GetComponent<Collider2D>()->SetEnabled(false);
        if (frame == 24) units[3]->GetComponent<Collider2D>()->SetEnabled(true);
        if (frame == 30) units[14]->SetActive(false);
        if (frame == 45) units[14]->SetActive(true);
        // The pointer in units[26] must not be used after this; no later step touches that index.
        if (frame == 40) scene.Destroy(*units[26]);
        if (frame == 50) units[27]->GetComponent<Collider2D>()->SetFilter({0x0002, 0xfffe});
        if (frame == 70) units[27]->GetComponent<Collider2D>()->SetFilter({});
        // Unit 31 has a box because 31 is not a multiple of 5. A multiple of 5 would carry a
        // circle and have no BoxCollider2D to resize.
        if (frame == 60) units[31]->GetComponent<BoxCollider2D>()->SetSize({1.2f, 1.2f});
        // Frames of 1/60 s do not line up with either physics step length, 0.02 or 0.05, so the
        // edits above fall at varying points between physics steps.
        runtime.Step(1.0 / 60.0);
    }
    std::sort(log.begin(), log.end());
    return log;
}

// Needs no runtime fixture, since RunCrowd creates its own runtime for each run. The parameter is
// the fixed step length.
class StaticTriggerTest : public testing::TestWithParam<float> {};

TEST_P(StaticTriggerTest, ReportsWhatAStaticBodysSensorWouldStepForStep) {
    const std::vector<std::string> onStaticBodies = RunCrowd(true, GetParam());
    const std::vector<std::string> withoutBodies = RunCrowd(false, GetParam());
    const auto exits = std::count_if(onStaticBodies.begin(), onStaticBodies.end(),
                                     [](const std::string& e) { return e[5] == '-'; });
    // Two empty logs would also be equal, so the comparison means something only if the crowd has
    // produced enough events.
    ASSERT_GT(exits, 40) << "the crowd must make plenty of overlaps to compare";
    EXPECT_EQ(withoutBodies, onStaticBodies);
}

// Physics steps of one Box2D step, and of three.
INSTANTIATE_TEST_SUITE_P(StepLengths, StaticTriggerTest, testing::Values(0.02f, 0.05f));

// ---- a trigger sitting on a target, for the cases below ----

class OverlapTest : public PhysicsTest {
public:
    // The target covers -0.5 to 0.5 and the shot 0.1 to 0.5, so they overlap from the start.
    // Gravity scale is 0 and the shot is a trigger, so nothing pulls or pushes them apart. No step
    // is taken here: a test has to call Frames before it can expect the first Enter.
    OverlapTest() {
        target = &MakeObject(scene(), "target", {0, 0});
        targetBody = &AddBody(*target, BodyType::Dynamic);
        targetBox = &AddBox(*target, {1, 1});
        targetLog = &target->AddComponent<TriggerLog>();
        shot = &MakeObject(scene(), "shot", {0.3f, 0});
        shotBody = &AddBody(*shot, BodyType::Dynamic);
        shotCircle = &AddCircle(*shot, 0.2f, true);
        shotLog = &shot->AddComponent<TriggerLog>();
    }
    GameObject* target;
    Rigidbody2D* targetBody;
    BoxCollider2D* targetBox;
    TriggerLog* targetLog;
    GameObject* shot;
    Rigidbody2D* shotBody;
    CircleCollider2D* shotCircle;
    TriggerLog* shotLog;
};

TEST_F(OverlapTest, DisablingAnObjectEndsItsEventsAndTellsTheOtherSide) {
    Frames(1);
    ASSERT_EQ(shotLog->enters, Names{"target"});
    ASSERT_EQ(targetLog->enters, Names{"shot"});

    shot->SetActive(false);
    Frames(5);
    EXPECT_TRUE(shotLog->exits.empty()) << "a disabled object receives nothing";
    EXPECT_EQ(targetLog->exits, Names{"shot"});
    EXPECT_EQ(physics().triggerPairCount(), 0);

    // The pair was dropped while the shot was inactive, so the renewed overlap counts as a second
    // Enter on both sides.
    shot->SetActive(true);  // still on the target: a fresh overlap
    Frames(1);
    EXPECT_EQ(shotLog->enters, (Names{"target", "target"}));
    EXPECT_EQ(targetLog->enters, (Names{"shot", "shot"}));
}

TEST_F(OverlapTest, DisabledColliderComponentIsOutOfTheWorld) {
    shotCircle->SetEnabled(false);
    Frames(3);
    EXPECT_TRUE(shotLog->enters.empty());
    EXPECT_TRUE(targetLog->enters.empty());
    // The point is the centre of the disabled circle but also lies inside the target's box. Only
    // the box may answer.
    EXPECT_EQ(physics().OverlapPoint({0.3f, 0}), targetBox);
    shotCircle->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(targetLog->enters, Names{"shot"});
}

TEST_F(OverlapTest, ADisabledComponentDoesNotReceive) {
    // Shares its object with shotLog, which still gets the Enter: disabling one component silences
    // that component and not the whole object.
    auto& quiet = shot->AddComponent<TriggerLog>();
    quiet.SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(quiet.enters.empty());
    EXPECT_EQ(shotLog->enters, Names{"target"});
}

// Shape rebuilds and body type changes make Box2D drop a contact and make it again; the overlap
// must read as one that simply goes on.
struct KeepOverlapCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything; whatever they change
    // is passed in from the fixture.
    void (*change)(OverlapTest& t, Rigidbody2D& shotBody, CircleCollider2D& shotCircle, GameObject& target);
};

class KeepOverlapTest : public OverlapTest, public testing::WithParamInterface<KeepOverlapCase> {};

TEST_P(KeepOverlapTest, NoExitAndEnterAreMadeUp) {
    Frames(1);
    ASSERT_EQ(shotLog->enters, Names{"target"});
    // The overlap has to be established before the change and stepped after it, or there would be
    // no existing pair to keep. A pair count of 1 at the end shows that it survived and was not
    // just dropped silently.
    GetParam().change(*this, *shotBody, *shotCircle, *target);
    Frames(3);
    EXPECT_EQ(shotLog->enters, Names{"target"});
    EXPECT_TRUE(shotLog->exits.empty());
    EXPECT_EQ(targetLog->enters, Names{"shot"});
    EXPECT_TRUE(targetLog->exits.empty());
    EXPECT_EQ(physics().triggerPairCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeepOverlapTest,
    testing::Values(KeepOverlapCase{"PausedAsKinematic",
                                    [](OverlapTest&, Rigidbody2D& rb, CircleCollider2D&, GameObject&) {
                                        rb.SetVelocity({0, 0});
                                        rb.SetKinematic(true);
                                    }},
                    KeepOverlapCase{"KinematicAndBack",
                                    [](OverlapTest& t, Rigidbody2D& rb, CircleCollider2D&, GameObject&) {
                                        rb.SetKinematic(true);
                                        // Steps while the shot is kinematic. The target is still
                                        // dynamic, so the pair remains possible throughout.
                                        t.Frames(2);
                                        rb.SetKinematic(false);
                                    }},
                    KeepOverlapCase{"Resized", [](OverlapTest&, Rigidbody2D&, CircleCollider2D& c,
                                                  GameObject&) { c.SetRadius(0.3f); }},
                    KeepOverlapCase{"TargetMirrored",
                                    [](OverlapTest&, Rigidbody2D&, CircleCollider2D&, GameObject& target) {
                                        // The box is centred on its object, so mirroring rebuilds
                                        // the shape but leaves it covering the same area.
                                        target.transform().localScale.x = -1;
                                    }},
                    KeepOverlapCase{"DisabledAndEnabledBetweenSteps",
                                    [](OverlapTest&, Rigidbody2D&, CircleCollider2D& c, GameObject&) {
                                        // No step runs between the two calls, so the gap must go
                                        // unnoticed. With steps in between, as in
                                        // DisablingAnObjectEndsItsEventsAndTellsTheOtherSide, the
                                        // overlap ends and a new one starts.
                                        c.SetEnabled(false);
                                        c.SetEnabled(true);
                                    }},
                    KeepOverlapCase{"TeleportedWithinTheTarget",
                                    [](OverlapTest& t, Rigidbody2D&, CircleCollider2D&, GameObject&) {
                                        // At the new place the circle spans -0.4 to 0 in x and
                                        // -0.1 to 0.3 in y, still wholly inside the target.
                                        t.shot->transform().SetPosition({-0.2f, 0.1f, 0});
                                    }}),
    [](const testing::TestParamInfo<KeepOverlapCase>& info) { return std::string(info.param.name); });

TEST_F(OverlapTest, TurningTheTriggerSolidEndsTheTriggerOverlap) {
    Frames(1);
    // The target's box is solid as well, so from here on neither side is a trigger and the open
    // overlap must be closed with an Exit for both.
    shotCircle->SetTrigger(false);
    Frames(1);
    EXPECT_EQ(shotLog->exits, Names{"target"});
    EXPECT_EQ(targetLog->exits, Names{"shot"});
}

// ---- destroys and disables from inside the hooks ----

class DestroySelfOnEnter : public Component {
public:
    // Writes to a vector owned by the test, because the component is gone by the time the result
    // is checked. The vector has to outlive the object.
    explicit DestroySelfOnEnter(Names* hits) : hits_(hits) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        hits_->push_back(other.gameObject().name);
        scene().Destroy(gameObject());
    }

private:
    Names* hits_;
};

TEST_F(PhysicsTest, DestroyingTheObjectInsideTheEnterHookIsSafe) {
    // An enemy shot overlapping two heroes in one step hits both: its destroy waits for the frame's end.
    GameObject& a = MakeObject(scene(), "heroA", {-0.3f, 0});
    AddBody(a, BodyType::Dynamic);
    AddBox(a, {0.5f, 0.5f});
    auto& logA = a.AddComponent<TriggerLog>();
    GameObject& b = MakeObject(scene(), "heroB", {0.3f, 0});
    AddBody(b, BodyType::Dynamic);
    AddBox(b, {0.5f, 0.5f});
    auto& logB = b.AddComponent<TriggerLog>();
    GameObject& shot = MakeObject(scene(), "shot", {0, 0});
    AddBody(shot, BodyType::Dynamic);
    AddCircle(shot, 0.3f, true);
    Names hits;
    shot.AddComponent<DestroySelfOnEnter>(&hits);
    Handle<GameObject> shotHandle(&shot);

    Frames(1);
    EXPECT_FALSE(shotHandle);
    // The order in which the two heroes are reported is not fixed, so the names are sorted before
    // comparing.
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (Names{"heroA", "heroB"}));
    Frames(3);
    EXPECT_EQ(logA.enters, Names{"shot"});
    EXPECT_EQ(logB.enters, Names{"shot"});
    EXPECT_TRUE(logA.exits.empty()) << "a destroyed collider causes nothing";
    EXPECT_TRUE(logB.exits.empty());
    EXPECT_EQ(physics().triggerPairCount(), 0);
}

// On its first enter, switches off the other shot's object: that shot's overlap, made in the same
// step, must then reach nobody, now or later.
class DisableOtherShot : public Component {
public:
    void OnTriggerEnter2D(Collider2D& other) override {
        enters.push_back(other.gameObject().name);
        // Acts on the first Enter only, so the second one, after the disabled shot comes back,
        // leaves both shots active. Both pointers must be set before the first step, as they are
        // used without a null check.
        if (enters.size() == 1) (other.gameObject().name == "shot1" ? shot2 : shot1)->SetActive(false);
    }
    GameObject* shot1 = nullptr;
    GameObject* shot2 = nullptr;
    Names enters;
};

TEST_F(PhysicsTest, AnObjectDisabledBeforeItsEventIsDeliveredGetsAndCausesNothing) {
    GameObject& target = MakeObject(scene(), "target", {0, 0});
    AddBody(target, BodyType::Dynamic);
    AddBox(target, {1, 1});
    auto& guard = target.AddComponent<DisableOtherShot>();
    auto& targetLog = target.AddComponent<TriggerLog>();
    std::vector<TriggerLog*> shotLogs;
    for (const char* name : {"shot1", "shot2"}) {
        // The fifth character of the name, its digit, picks the side. The shots end at -0.1 and
        // begin at 0.1, so they overlap the target but not each other.
        GameObject& s = MakeObject(scene(), name, {name[4] == '1' ? -0.3f : 0.3f, 0});
        AddBody(s, BodyType::Dynamic);
        AddCircle(s, 0.2f, true);
        shotLogs.push_back(&s.AddComponent<TriggerLog>());
    }
    guard.shot1 = &shotLogs[0]->gameObject();
    guard.shot2 = &shotLogs[1]->gameObject();

    Frames(5);
    ASSERT_EQ(guard.enters.size(), 1u);
    // Either shot may be delivered first, so the test reads from the guard which one stayed live
    // instead of assuming an order.
    const bool firstWasShot1 = guard.enters[0] == "shot1";
    TriggerLog& live = *shotLogs[firstWasShot1 ? 0 : 1];
    TriggerLog& disabled = *shotLogs[firstWasShot1 ? 1 : 0];
    EXPECT_EQ(live.enters, Names{"target"});
    EXPECT_TRUE(disabled.enters.empty());
    EXPECT_TRUE(disabled.exits.empty());
    EXPECT_EQ(targetLog.enters, Names{live.gameObject().name});
    EXPECT_TRUE(targetLog.exits.empty()) << "no Exit for an Enter never delivered";
    disabled.gameObject().SetActive(true);  // comes back onto the target: now it is a real overlap
    Frames(1);
    EXPECT_EQ(guard.enters.size(), 2u);
    EXPECT_EQ(disabled.enters, Names{"target"});
}

TEST_F(PhysicsTest, ABodyAtRestStillSeesATriggerMovedOntoIt) {
    GameObject& unit = MakeObject(scene(), "unit", {0, 0});
    AddBody(unit, BodyType::Dynamic);
    AddBox(unit, {1, 1});
    auto& unitLog = unit.AddComponent<TriggerLog>();
    GameObject& zone = MakeObject(scene(), "zone", {5, 0});
    AddCircle(zone, 0.5f, /*trigger=*/true);  // no body: a static shape of its own
    Frames(60);                               // long enough for a resting body to fall asleep
    // The circle now reaches back to x = 0, inside the unit. Box2D does not update contacts
    // between a sleeping body and a static shape, so the move itself has to make the overlap
    // noticed.
    zone.transform().SetPosition({0.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(unitLog.enters, Names{"zone"});
}

TEST_F(PhysicsTest, EventsAlsoReachTheObjectOfTheBodyWhenTheColliderIsOnAChild) {
    GameObject& enemy = MakeObject(scene(), "enemy", {0, 0});
    AddBody(enemy, BodyType::Dynamic);
    auto& enemyLog = enemy.AddComponent<TriggerLog>();
    // The position is in world space: the part's box covers y from 0 to 1 and the shot at 0.8 is
    // inside it. The enemy has the body but no collider, so its log can fill only through the
    // child.
    GameObject& bodyPart = MakeObject(scene(), "Body", {0, 0.5f}, &enemy);
    AddBox(bodyPart, {1, 1});
    auto& partLog = bodyPart.AddComponent<TriggerLog>();
    GameObject& shot = MakeObject(scene(), "shot", {0, 0.8f});
    AddBody(shot, BodyType::Dynamic);
    AddCircle(shot, 0.1f, true);
    auto& shotLog = shot.AddComponent<TriggerLog>();

    Frames(1);
    EXPECT_EQ(partLog.enters, Names{"shot"});
    EXPECT_EQ(enemyLog.enters, Names{"shot"});
    // The shot is told about the object that carries the collider, not the one that owns the body.
    EXPECT_EQ(shotLog.enters, Names{"Body"});
}

TEST_F(PhysicsTest, IgnoredLayerPairsMakeNoEvents) {
    physics().IgnoreLayerCollision(8, 9);
    // Asks with the layers swapped, as ignoring a pair has to work in both directions.
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(9, 8));
    GameObject& enemy = MakeObject(scene(), "enemy", {0, 0});
    enemy.layer = 8;
    AddBody(enemy, BodyType::Dynamic);
    AddBox(enemy, {1, 1});
    auto& enemyLog = enemy.AddComponent<TriggerLog>();
    GameObject& enemyShot = MakeObject(scene(), "enemyShot", {0.2f, 0});
    enemyShot.layer = 9;
    AddBody(enemyShot, BodyType::Dynamic);
    AddCircle(enemyShot, 0.2f, true);
    // A control on a layer that is not ignored: its Enter shows that the enemy does receive
    // events, so the silence about enemyShot comes from the layer rule.
    GameObject& heroShot = MakeObject(scene(), "heroShot", {-0.3f, 0});
    heroShot.layer = 10;
    AddBody(heroShot, BodyType::Dynamic);
    AddCircle(heroShot, 0.2f, true);

    Frames(2);
    EXPECT_EQ(enemyLog.enters, Names{"heroShot"});
    LogCapture log;
    // Layer 40 is out of range and must be refused with an error.
    physics().IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(log.Contains("IgnoreLayerCollision", LogLevel::Error));
}

// ---- contact filters ----

struct FilterCase {
    const char* name;
    // Each filter holds a category and then a mask of accepted categories. A pair needs both masks
    // to contain the other side's category.
    Collider2D::Filter unit, shot;
    bool reported;
};

class FilterTest : public PhysicsTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, AFilterRulesOutPairsOnEitherSide) {
    const FilterCase& c = GetParam();
    GameObject& unit = MakeObject(scene(), "unit", {0, 0});
    AddBody(unit, BodyType::Dynamic);
    AddBox(unit, {1, 1}, true).SetFilter(c.unit);
    auto& unitLog = unit.AddComponent<TriggerLog>();
    GameObject& shot = MakeObject(scene(), "shot", {0.2f, 0});
    AddBody(shot, BodyType::Dynamic);
    AddCircle(shot, 0.2f, true).SetFilter(c.shot);

    Frames(2);
    EXPECT_EQ(unitLog.enters, c.reported ? Names{"shot"} : Names{});
    EXPECT_EQ(physics().triggerPairCount(), c.reported ? 1 : 0);
}

// In ShotMasksTheUnitOut the unit accepts everything, but 0x0002 & 0xfffd is 0, and one refusal is
// enough. In BothAccept each mask names exactly the other's category. SameCategoryMaskedOut shows
// that sharing a category does not override the masks, since 0x0004 & 0xfffb is 0.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilterTest,
    testing::Values(FilterCase{"Defaults", {}, {}, true},
                    FilterCase{"UnitMasksTheShotOut", {0x0002, 0xfffe}, {}, false},
                    FilterCase{"ShotMasksTheUnitOut", {0x0002, 0xffff}, {0x0001, 0xfffd}, false},
                    FilterCase{"BothAccept", {0x0002, 0x0001}, {0x0001, 0x0002}, true},
                    FilterCase{"SameCategoryMaskedOut", {0x0004, 0xfffb}, {0x0004, 0xfffb}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChangingAFilterEndsAnOverlapAtTheNextStepOrStartsOneSoonAfter) {
    GameObject& unit = MakeObject(scene(), "unit", {0, 0});
    AddBody(unit, BodyType::Dynamic);
    BoxCollider2D& box = AddBox(unit, {1, 1}, true);
    auto& unitLog = unit.AddComponent<TriggerLog>();
    GameObject& shot = MakeObject(scene(), "shot", {0.2f, 0});
    AddBody(shot, BodyType::Dynamic);
    AddCircle(shot, 0.2f, true);

    Frames(1);
    ASSERT_EQ(unitLog.enters, Names{"shot"});
    box.SetFilter({0x0002, 0xfffe});
    Frames(1);
    EXPECT_EQ(unitLog.exits, Names{"shot"}) << "the pair it no longer makes ends with Exit";
    EXPECT_EQ(physics().triggerPairCount(), 0);
    box.SetFilter({});
    // Two steps, because a new overlap may start a step later than the filter change, whereas the
    // Exit above is due at the very next step.
    Frames(2);
    EXPECT_EQ(unitLog.enters, (Names{"shot", "shot"})) << "and starts again once allowed";
    // The filter is kept when the shape is rebuilt.
    box.SetFilter({0x0002, 0xfffe});
    // Resizing builds a new shape. If that one started with the default filter, the pair would
    // form again and the count below would be 1.
    box.SetSize({1.2f, 1.2f});
    Frames(1);
    EXPECT_EQ(physics().triggerPairCount(), 0);
    EXPECT_EQ(box.filter(), (Collider2D::Filter{0x0002, 0xfffe}));
}

// The gate covers 1.75 to 2.25 and the car, once at 1.9, reaches from 1.65 to 2.15, so the arrival
// itself makes the overlap. The gate is dynamic because a kinematic car and a kinematic gate would
// never be paired.
TEST_F(PhysicsTest, MovePositionArrivesInOneStepAndLeavesNoVelocity) {
    GameObject& gate = MakeObject(scene(), "gate", {2, 0});
    AddBody(gate, BodyType::Dynamic);
    AddBox(gate, {0.5f, 2}, true);
    auto& gateLog = gate.AddComponent<TriggerLog>();
    GameObject& car = MakeObject(scene(), "car", {0, 0});
    Rigidbody2D& rb = AddBody(car, BodyType::Kinematic);
    AddBox(car, {0.5f, 0.5f});

    rb.MovePosition({1.9f, 0});
    Frames(1);
    EXPECT_NEAR(car.transform().position().x, 1.9f, 1e-4f);
    EXPECT_EQ(rb.velocity(), (Vec2{0, 0}));
    // A velocity left over from the move would carry the car on by another 1.9 in this step.
    Frames(1);
    EXPECT_NEAR(car.transform().position().x, 1.9f, 1e-4f) << "the move lasts one step";
    EXPECT_EQ(gateLog.enters, Names{"car"});
}

}  // namespace
