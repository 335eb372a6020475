#pragma once
// Small builders and recording components shared by the physics tests.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/runtime.h"
#include "support/runtime_fixture.h"

namespace physics_test {

using namespace engine;

// Records the trigger hooks its object receives, by the other collider's object name.
class TriggerLog : public Component {
public:
    void OnTriggerEnter2D(Collider2D& other) override { enters.push_back(other.gameObject().name); }
    void OnTriggerExit2D(Collider2D& other) override { exits.push_back(other.gameObject().name); }
    std::vector<std::string> enters, exits;
};

// Moves its transform by a fixed velocity in Update, the way units are moved by code.
class Mover : public Component {
public:
    explicit Mover(Vec2 v) : velocity(v) {}
    void Update() override { transform().Translate(Vec3(velocity * scene().time().deltaTime())); }
    Vec2 velocity;
};

inline GameObject& MakeObject(Scene& scene, const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetPosition(Vec3(at));
    return o;
}

inline Rigidbody2D& AddBody(GameObject& o, BodyType type, float gravityScale = 0) {
    Rigidbody2D& rb = o.AddComponent<Rigidbody2D>();
    rb.SetBodyType(type);
    rb.SetGravityScale(gravityScale);
    return rb;
}

inline BoxCollider2D& AddBox(GameObject& o, Vec2 size, bool trigger = false) {
    BoxCollider2D& c = o.AddComponent<BoxCollider2D>();
    c.SetSize(size);
    c.SetTrigger(trigger);
    return c;
}

inline CircleCollider2D& AddCircle(GameObject& o, float radius, bool trigger = false) {
    CircleCollider2D& c = o.AddComponent<CircleCollider2D>();
    c.SetRadius(radius);
    c.SetTrigger(trigger);
    return c;
}

// One fixed step per frame, so "a frame" and "a physics step" are the same thing in these tests.
class PhysicsTest : public testing_support::RuntimeTest {
public:
    static constexpr double kStep = Time::kDefaultFixedDelta;
    PhysicsWorld& physics() { return rt().physics(); }
    void Frames(int n) { Step(n, kStep); }
};

}  // namespace physics_test
