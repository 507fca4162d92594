#pragma once
// Seedable random numbers. One generator per engine; `--seed N` makes a whole run reproducible.
// The algorithm is ours (xoshiro128**), so a seed gives the same numbers on every platform.

#include <cstdint>

namespace eng {

class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1).
    float Value01();
    // Uniform float between min and max (both included, as the game's designers expect).
    float Range(float min, float max);
    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int maxExclusive);
    // A non-negative 31-bit integer.
    int NextInt() { return int(NextU32() >> 1); }
    // A generator seeded from this one: the "new random generator" the game asks for.
    Rng Split() { return Rng((uint64_t(NextU32()) << 32) | NextU32()); }

private:
    uint32_t s_[4];
};

// The engine's generator, and the static helpers the game calls.
class Random {
public:
    static Rng& Generator();
    static void InitState(uint64_t seed) {
        Generator().Seed(seed);
        SeedValue() = seed;
    }
    // The seed of the last InitState (1 before any): for side generators that must follow the run's
    // seed without drawing from the main one.
    static uint64_t CurrentSeed() { return SeedValue(); }
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static int Range(int min, int maxExclusive) { return Generator().Range(min, maxExclusive); }
    static float Value() { return Generator().Value01(); }
    static Rng NewGenerator() { return Generator().Split(); }

private:
    static uint64_t& SeedValue() {
        static uint64_t seed = 1;
        return seed;
    }
};

}  // namespace eng
