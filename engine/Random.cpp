/*
 * Draws all numbers from one Mersenne Twister, seeded from std::random_device until InitState
 * reseeds it; any draw advances the sequence for every caller.
 */
#include "engine/Random.h"

namespace rig {
namespace {
std::mt19937& Gen() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    Gen().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int64_t> d(minInclusive, int64_t(maxExclusive) - 1);
    return static_cast<int>(d(Gen()));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // Draw an integer grid over [0, 2^24] so both ends can come up.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    // A float holds each integer up to 2^24 exactly, so a draw of 2^23 gives 0.5 and 2^24 gives 1.
    float t = static_cast<float>(d(Gen())) / static_cast<float>(1u << 24);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

std::mt19937& Random::Generator() {
    return Gen();
}

}  // namespace rig
