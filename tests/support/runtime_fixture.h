#pragma once
// A fresh runtime per test, stepped by hand at a fixed delta.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/runtime.h"

namespace testing_support {

class RuntimeTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    engine::Runtime& rt() { return *runtime_; }
    engine::Scene& scene() { return runtime_->scene(); }
    engine::Time& time() { return runtime_->time(); }
    void Step(int frames = 1, double delta = kFrame) {
        for (int i = 0; i < frames; ++i) runtime_->Step(delta);
    }
    // Steps until `seconds` of real time have passed.
    void StepSeconds(double seconds, double delta = kFrame) { Step(static_cast<int>(seconds / delta + 0.5), delta); }

private:
    // Every test starts from the same random sequence, whatever ran before it in the process.
    static std::unique_ptr<engine::Runtime> FreshRuntime() {
        engine::Random::Seed(kTestSeed);
        return std::make_unique<engine::Runtime>();
    }
    static constexpr std::uint64_t kTestSeed = 20261222;

    std::unique_ptr<engine::Runtime> runtime_ = FreshRuntime();
};

}  // namespace testing_support
