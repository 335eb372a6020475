#pragma once
namespace engine {
class PhysicsWorld {
public:
    // Syncs moved transforms into bodies, steps, writes bodies back, then delivers trigger events.
    void Step(float dt);
};
}  // namespace engine
