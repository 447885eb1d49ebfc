#pragma once
// The shared, seedable random generator every game draw goes through.
// Integer ranges include the lower and exclude the upper bound; float ranges
// include both bounds. Main thread only.

#include <cstdint>
#include <random>

namespace rig {

class Random {
public:
    static void InitState(uint32_t seed);
    // [minInclusive, maxExclusive); returns min when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both included.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1], both included.
    static float value();
    static std::mt19937& Generator();
};

}  // namespace rig
