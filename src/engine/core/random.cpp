/*
 * Draws floats and integers from a single Mersenne Twister, so the order of calls decides which
 * value each caller gets.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

std::mt19937_64& Random::Engine() {
    // A fixed starting seed makes runs repeat even when Seed is not called.
    static std::mt19937_64 engine(0x6a77u);
    return engine;
}

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both ends of [0, 1].
    auto bits = static_cast<std::uint32_t>(Engine()() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first, since b - a can exceed the int range.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every integer equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    // limit is a multiple of span, so each remainder is equally common below it; higher draws are
    // thrown away.
    do v = Engine()(); while (v >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(v % span));
}

}  // namespace engine
