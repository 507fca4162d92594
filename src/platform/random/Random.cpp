/*
 * Expands a 64-bit seed into four words of state, steps that state once per raw draw, and shapes
 * the raw 32-bit results into floats and bounded integers. Results depend on the seed and on the
 * number and order of draws, so an added draw shifts all later ones.
 */
#include "platform/random/Random.h"

namespace eng {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    // All-zero state would stay zero forever, since the step only xors, shifts and rotates.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

// The top 24 bits fit a float exactly; the largest result is 16777215/16777216, so 1 never comes
// out.
float Rng::Value01() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Rng::Range(float min, float max) {
    // 24 bits over the closed interval, so both ends can come out.
    float t = float(NextU32() >> 8) * (1.0f / 16777215.0f);
    return min + (max - min) * t;
}

int Rng::Range(int min, int maxExclusive) {
    // An empty range draws nothing and leaves the state unmoved.
    if (maxExclusive <= min) return min;
    uint32_t span = uint32_t(int64_t(maxExclusive) - min);
    // Lemire's unbiased bounded integer.
    uint64_t m = uint64_t(NextU32()) * span;
    uint32_t low = uint32_t(m);
    if (low < span) {
        // This is 2^32 mod span. For span 6 it is 4, so a low half of 0 to 3 is redrawn and the
        // six results stay equally likely.
        uint32_t threshold = uint32_t(-span) % span;
        while (low < threshold) {
            m = uint64_t(NextU32()) * span;
            low = uint32_t(m);
        }
    }
    return int(int64_t(min) + int64_t(m >> 32));
}

Rng& Random::Generator() {
    static Rng g(0x5EEDull);
    return g;
}

}  // namespace eng
