#pragma once
// The one shared random generator. Every draw in the game goes through it, so a seeded run repeats.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // A real drawn uniformly from the closed range [a, b].
    static float Range(float a, float b);
    // An integer drawn uniformly from a to b - 1; a when b <= a.
    static int Range(int a, int b);
    // A real in [0, 1]; a chance p succeeds when Value() < p.
    static float Value();
    static std::mt19937_64& Engine();
};

}  // namespace engine
